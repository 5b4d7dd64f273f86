// The board on screen: 64 square pictures with coordinate labels, the move list, the frame on
// the clicked square and the board picture export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board_view/pictures.h"
#include "gui/gui.h"
#include "rules/position.h"

namespace board_view {

// Fixed numbers of the board's window, controls and snapshot image.
inline constexpr int kBoardWindow = 0;
inline constexpr int kMoveListControl = 65;
inline constexpr int kFirstRankLabel = 66;  // "8" .. "1" on 66 .. 73
inline constexpr int kFirstFileLabel = 74;  // "a" .. "h" on 74 .. 81
inline constexpr int kSnapshotImage = 100;
inline constexpr int kJpegQuality = 70;

// The control number of the square (col, row), both 1..8: a8 is 1, a1 is 8, h1 is 64.
constexpr int square_control(int col, int row) {
    return (col - 1) * 8 + row;
}

struct Square {
    std::int32_t col;
    std::int32_t row;
    bool operator==(const Square&) const = default;
};

// Returns the square under a pointer position of window 0, or nullopt when the position lies
// off the 8 x 8 squares (a position outside the window reads -1, -1).
constexpr std::optional<Square> square_at(gui::Point pointer, std::int32_t square_size) {
    if (square_size <= 0) {
        return std::nullopt;
    }
    const std::int32_t col = pointer.x / square_size;
    const std::int32_t row = pointer.y / square_size;
    if (col < 1 || col > 8 || row < 1 || row > 8) {
        return std::nullopt;
    }
    return Square{col, row};
}

// The area of window 0 that the board picture shows: the board with its rank and file labels.
constexpr gui::Rect grabbed_area(std::int32_t square_size) {
    return {square_size - 15, square_size, 8 * square_size + 15, 8 * square_size + 20};
}

// The move list's text of a move: piece letter, from square, "-", to square, and the new piece's
// letter when it differs from the moving piece ("Кg1-f3", "e7-e8Ф", "e5-d6").
std::string move_text(const rules::Move& move);

// Draws one program's position in window 0. The fields are the program-wide values the display
// reads; each program sets them at its start and when the user clicks the board.
class BoardView {
public:
    BoardView(gui::Gui& gui, const rules::Position& position) : gui_(gui), position_(position) {}
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // Loads pictures 0..25 of a set from current_dir at their file size; a picture whose file
    // cannot be read keeps what its number held.
    void load_pictures(PictureSet set);
    // Scales pictures 0..25 to square_size x square_size.
    void scale_pictures();

    // Creates the 64 square controls anew from the board; a square whose code has no picture
    // keeps its old control. Removes the frame of the last click.
    void draw_board();
    // Creates the rank labels 66..73 and the file labels 74..81.
    void draw_coordinates();
    // Fills the list control 65 with the move list, one numbered row per move.
    void show_move_list();
    // Frames the square (click_col, click_row) in red until the next draw_board.
    void mark_square();
    // Grabs the board with its labels, asks for a file name and saves the picture as JPEG; a
    // cancelled dialog writes nothing, a failed save says so in a message box.
    void save_board_jpg();

    std::int32_t square_size = 0;
    std::string current_dir;  // ends in "/"
    std::int32_t click_col = 0;
    std::int32_t click_row = 0;

private:
    gui::Gui& gui_;
    const rules::Position& position_;
};

}  // namespace board_view
