// The move list control and the frame on the clicked square.
#include <string>

#include "board_view/board_view.h"

namespace board_view {

std::string move_text(const rules::Move& move) {
    std::string text(rules::piece_letters(move.piece));
    text += rules::file_letters(move.from_col);
    text += rules::rank_digits(move.from_row);
    text += '-';
    text += rules::file_letters(move.to_col);
    text += rules::rank_digits(move.to_row);
    if (move.new_piece != move.piece) {
        text += rules::piece_letters(move.new_piece);
    }
    return text;
}

// Clearing first makes each call replace the rows instead of appending to them. A move_count of 0
// leaves the list empty.
void BoardView::show_move_list() {
    gui_.clear_list(kMoveListControl);
    // Rows are numbered from 1, while move_list is indexed from 0, so row i shows move_list[i -
    // 1].
    for (std::int32_t i = 1; i <= position_.move_count; ++i) {
        const rules::Move& move = position_.move_list[static_cast<std::size_t>(i - 1)];
        gui_.add_list_row(kMoveListControl, std::to_string(i) + "\n" + move_text(move));
    }
}

void BoardView::mark_square() {
    constexpr gui::Rgb kRed{255, 0, 0};
    const std::int32_t s = square_size;
    const std::int32_t x = click_col * s;
    const std::int32_t y = click_row * s;
    // The second rectangle is inset by one pixel on every side, giving a two-pixel frame: click
    // (5, 8) at s = 50 draws 250, 400, 50, 50 and 251, 401, 48, 48. draw_board clears both.
    gui_.add_outline_rectangle(kBoardWindow, x, y, s, s, kRed);
    gui_.add_outline_rectangle(kBoardWindow, x + 1, y + 1, s - 2, s - 2, kRed);
}

}  // namespace board_view
