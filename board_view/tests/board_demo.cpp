// A small window of our own for the end-to-end test of the board display: a position drawn from
// the BMP pictures of the current folder, a click framing a square, a button exporting the board.
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>

#include "board_view/board_view.h"
#include "gui/gtk/gtk_gui.h"
#include "rules/position.h"

namespace {

constexpr int kSquareSize = 50;
constexpr int kExportButton = 97;

std::string working_directory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) + "/" : "./";
}

}  // namespace

int main(int argc, char** argv) {
    gui::GtkGui gui(argc, argv);
    const auto position = std::make_unique<rules::Position>();
    board_view::BoardView view(gui, *position);
    view.square_size = kSquareSize;
    view.current_dir = working_directory();

    // White: king e1, queen d1, pawn e2; Black: king e8.
    position->board[5][8] = rules::kKing;
    position->board[4][8] = rules::kQueen;
    position->board[5][7] = rules::kPawn;
    position->board[5][1] = -rules::kKing;

    view.load_pictures(board_view::PictureSet::Bmp);
    view.scale_pictures();
    gui.open_window(board_view::kBoardWindow, {"Доска", 12 * kSquareSize, 700, false});
    view.draw_board();
    view.draw_coordinates();
    gui.create_button(board_view::kBoardWindow, kExportButton, 275, 660, 170, 25,
                      "Сохранить изображение");

    for (;;) {
        const gui::Event event = gui.wait_event();
        if (event.kind == gui::EventKind::Close) {
            return 0;
        }
        if (event.kind != gui::EventKind::Control || event.type != gui::EventType::LeftClick) {
            continue;
        }
        if (event.control == kExportButton) {
            view.save_board_jpg();
            continue;
        }
        const auto square =
            board_view::square_at(gui.pointer_position(board_view::kBoardWindow), view.square_size);
        if (square) {
            view.click_col = square->col;
            view.click_row = square->row;
            view.draw_board();
            view.mark_square();
        }
    }
}
