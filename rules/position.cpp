// Program start of the position state, and the operations that move whole positions.
#include "rules/position.h"

namespace rules {

Position::Position() {
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            // Squares whose col + row is even get -1, the others 1: (1,1) gets -1 and (2,1) gets
            // 1.
            square_colour[col][row] = (col + row) % 2 == 0 ? -1 : 1;
        }
    }
}

// Only the play area is cleared, so the border keeps its zeros.
void Position::clear_board() {
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            board[col][row] = kEmpty;
        }
    }
}

void Position::restore_initial_position() {
    // Only the board and the side to move change; the en passant fields stay as they were.
    put_play_area(initial_position, board);
    side_to_move = kWhite;
}

void Position::clear_en_passant() {
    ply_marker = 0;
    ep_file_ply1 = 0;
    ep_file_ply2 = 0;
    ep_file_ply3 = 0;
}

PlayArea play_area_of(const Board& board) {
    // Value-initialised, so row and column 0 of the copy hold 0.
    PlayArea area{};
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            area[col][row] = board[col][row];
        }
    }
    return area;
}

void put_play_area(const PlayArea& area, Board& board) {
    // Only 1..8 is written, so the board's border zeros stay.
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            board[col][row] = area[col][row];
        }
    }
}

}  // namespace rules
