// generator_check_base: checks the lines of a problem base from a given line on as the editor
// checks a position before it may be saved: one king of each colour, no pawn on the first or
// last rank, neither king attacked, and exactly one key. Prints one line per problem that fails,
// and ends with status 1 when any does.
//
// Usage: generator_check_base BASE.pos FIRST_LINE
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "rules/key_search.h"
#include "rules/position.h"
#include "text/numbers.h"

namespace {

// The editor's objection to the position on the board, or "" when it has none.
std::string objection(rules::Position& pos, rules::Keys& keys) {
    std::int32_t white_kings = 0;
    std::int32_t black_kings = 0;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::int32_t code = pos.board[col][row];
            white_kings += code == rules::kKing ? 1 : 0;
            black_kings += code == -rules::kKing ? 1 : 0;
            if ((code == rules::kPawn || code == -rules::kPawn) && (row == 1 || row == 8)) {
                return "pawn on the first or last rank";
            }
        }
    }
    if (white_kings != 1 || black_kings != 1) {
        return "not one king of each colour";
    }
    pos.white_king_attacked();
    if (pos.king_attacked == 1) {
        return "White king in check";
    }
    pos.black_king_attacked();
    if (pos.king_attacked == 1) {
        return "Black king in check";
    }
    rules::find_mate_in_two_keys(pos, keys);
    if (keys.count != 1) {
        return std::to_string(keys.count) + " keys";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: generator_check_base BASE.pos FIRST_LINE\n");
        return 2;
    }
    const auto pos = std::make_unique<rules::Position>();
    const auto keys = std::make_unique<rules::Keys>();
    pos->base_path = argv[1];
    if (!pos->read_problem_base()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    bool all_accepted = true;
    for (std::int32_t n = text::read_number(argv[2]); n <= pos->problem_count(); ++n) {
        pos->problem_number = n;
        pos->load_problem_line();
        const std::string reason = objection(*pos, *keys);
        if (!reason.empty()) {
            std::printf("line %d: %s\n", n, reason.c_str());
            all_accepted = false;
        }
    }
    return all_accepted ? 0 : 1;
}
