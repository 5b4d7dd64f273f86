// Fuzzes loading a problem line, building it back, and generating and searching on its board.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rules/key_search.h"
#include "rules/position.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

std::int32_t occupied_squares(const rules::Board& board) {
    std::int32_t count = 0;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            count += board[col][row] != rules::kEmpty ? 1 : 0;
        }
    }
    return count;
}

void list_legal_moves(rules::Position& pos, std::int32_t side) {
    const rules::Board before = pos.board;
    pos.side_to_move = side;
    if (side == rules::kWhite) {
        pos.gen_white_moves();
    } else {
        pos.gen_black_moves();
    }
    pos.drop_illegal_moves();
    check(pos.board == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pos = std::make_unique<rules::Position>();
    // A line of a base ends at the first line end; the rest would be further lines.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string line(bytes.substr(0, bytes.find_first_of(std::string_view("\n\r\0", 3))));
    pos->problem_lines = rules::ProblemBase::from_bytes(line + "\n");
    pos->problem_number = 1;
    pos->load_problem_line();
    const rules::Board loaded = pos->board;

    // Every cell holds at most five characters, so the built line keeps every square.
    const rules::BuiltLine built = pos->build_problem_line(pos->author);
    check(built.piece_count == occupied_squares(loaded));
    pos->problem_lines = rules::ProblemBase::from_bytes(line + "\n" + built.text + "\n");
    pos->problem_number = 2;
    pos->load_problem_line();
    check(pos->board == loaded);
    check(pos->piece_count == built.piece_count);

    // Stale en passant values of any size, under every ply marker.
    for (std::int32_t ply = 0; ply <= 3; ++ply) {
        pos->ply_marker = ply;
        pos->ep_file_ply1 = pos->ep_file_ply2 = pos->ep_file_ply3 = pos->piece_count;
        list_legal_moves(*pos, rules::kBlack);
        list_legal_moves(*pos, rules::kWhite);
        pos->white_mates_in_one();
        check(pos->board == loaded);
    }
    pos->white_king_attacked();
    pos->black_king_attacked();

    // The full search grows quickly with the number of pieces.
    if (built.piece_count <= 8) {
        const auto keys = std::make_unique<rules::Keys>();
        rules::find_mate_in_two_keys(*pos, *keys);
        check(pos->board == loaded);
    }
    return 0;
}
