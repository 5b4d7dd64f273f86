// Reducing an accepted problem to the pieces its solution needs.
#include "generator/generator.h"

namespace generator {

void Generator::remove_superfluous_pieces() {
    rules::Board& board = position.board;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::int32_t code = board[col][row];
            if (code == rules::kEmpty || code == rules::kKing || code == -rules::kKing) {
                continue;
            }
            board[col][row] = rules::kEmpty;
            // A removal that opens a line onto the Black king would leave White to move with
            // Black in check; no search is needed to refuse it.
            position.black_king_attacked();
            if (position.king_attacked == 1) {
                board[col][row] = code;
                continue;
            }
            solve_mate_in_two();
            if (!has_accepted_key() || !has_saved_key_squares()) {
                board[col][row] = code;
            }
        }
    }
    // The loop's final test reads the reduced position's result.
    solve_mate_in_two();
}

bool Generator::has_saved_key_squares() const {
    return key_from_col == saved_key_from_col && key_from_row == saved_key_from_row &&
           key_to_col == saved_key_to_col && key_to_row == saved_key_to_row;
}

}  // namespace generator
