// The squares, the coordinate labels and the pictures behind them.
#include "board_view/board_view.h"

#include <string>

namespace board_view {

// Picture numbers 0..25 index kPictureNames, so number 24 of the Bmp set under "/work/" loads
// "/work/BMP/WKB.bmp".
void BoardView::load_pictures(PictureSet set) {
    for (int number = 0; number < kPictureCount; ++number) {
        gui_.load_image(number, picture_path(current_dir, set, number));
    }
}

void BoardView::scale_pictures() {
    for (int number = 0; number < kPictureCount; ++number) {
        gui_.scale_image(number, square_size, square_size);
    }
}

void BoardView::draw_board() {
    gui_.clear_outline_rectangles(kBoardWindow);
    const std::int32_t s = square_size;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            // Square (col, row) sits at (col * s, row * s), which leaves one square of margin
            // above and to the left for the labels: with s = 50, a8 is at 50, 50 and h1 at 400,
            // 400.
            const std::optional<int> picture =
                picture_number(position_.board[col][row], position_.square_colour[col][row]);
            if (picture) {
                gui_.create_image_control(kBoardWindow, square_control(col, row), col * s, row * s,
                                          s, s, *picture);
            }
        }
    }
}

void BoardView::draw_coordinates() {
    const std::int32_t s = square_size;
    // Label 66 is centred on row 1 and reads 74 - 66 = "8"; label 73 reads "1". x = s - 15 puts
    // the 15-pixel label in the strip left of column 1.
    for (int n = kFirstRankLabel; n < kFirstRankLabel + 8; ++n) {
        gui_.create_label(kBoardWindow, n, s - 15, s * (n - 65) + s / 2 - 3, 15, 15,
                          std::to_string(74 - n));
    }
    // n - 73 gives files 1..8. The labels sit 5 pixels below row 8, so with s = 50 file a is at
    // 72, 455.
    for (int n = kFirstFileLabel; n < kFirstFileLabel + 8; ++n) {
        gui_.create_label(kBoardWindow, n, s * (n - 73) + s / 2 - 3, 9 * s + 5, 15, 15,
                          rules::file_letters(n - 73));
    }
}

}  // namespace board_view
