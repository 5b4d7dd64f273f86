// Fuzzes reading set_figure.txt from arbitrary bytes: the values brought into the dialog's
// ranges lie in them, and what the dialog would write reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_file.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool within(std::int32_t value, settings::Range range) {
    return value >= range.lower && value <= range.upper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const settings::Settings read = settings::parse_settings(bytes);
    // Line 14 is one line: it can hold no line end.
    check(read.first_move.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos);

    const settings::Settings clamped = settings::clamped_to_dialog_ranges(read);
    for (const std::int32_t pawns : {clamped.white_pawns, clamped.black_pawns}) {
        check(within(pawns, settings::kPawnRange));
    }
    for (const std::int32_t pieces :
         {clamped.white_knights, clamped.white_bishops, clamped.white_rooks, clamped.white_queens,
          clamped.black_knights, clamped.black_bishops, clamped.black_rooks,
          clamped.black_queens}) {
        check(within(pieces, settings::kPieceRange));
    }
    check(within(clamped.square_size, settings::kSquareSizeRange));
    check(within(clamped.black_king_edge_distance, settings::kKingEdgeRange));
    check(within(clamped.white_pawn_rank_limit, settings::kPawnRankRange));
    check(within(clamped.min_defences, settings::kDefenceRange));
    check(clamped.first_move == read.first_move && clamped.batch_size == read.batch_size);

    const std::int32_t code = settings::first_move_code(read.first_move);
    check(code == 0 || code == 2 || code == 3 || code == 4 || code == 5 || code == 9 ||
          code == 100);

    // The sixteen lines the dialog writes give back what was read.
    const std::string written = settings::format_settings(read, std::to_string(read.batch_size));
    check(settings::parse_settings(written) == read);
    return 0;
}
