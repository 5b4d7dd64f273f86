// Board clicks: the square under the pointer, the selected square and its frame.
#include <gtest/gtest.h>

#include "trainer/layout.h"
#include "trainer/tests/positions.h"
#include "trainer/tests/trainer_fixture.h"

namespace trainer {
namespace {

using testing::kSquareSize;
using testing::TrainerTest;

using BoardClick = TrainerTest;

std::vector<gui::OutlineRectangle> frame_of(std::int32_t col, std::int32_t row) {
    const int s = kSquareSize;
    const gui::Rgb red{255, 0, 0};
    return {{{col * s, row * s, s, s}, red}, {{col * s + 1, row * s + 1, s - 2, s - 2}, red}};
}

TEST_F(BoardClick, SelectsAndFramesTheClickedSquare) {
    open_base({testing::kRookMate});
    click("a2");
    click("a2");  // again: no move, only the board and the frame again
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(trainer->prev_col, 1);
    EXPECT_EQ(trainer->prev_row, 7);
    EXPECT_EQ(gui.outline_rectangles(0), frame_of(1, 7));
    EXPECT_EQ(gui.clock_ms(), 0);
    EXPECT_EQ(at("a2"), rules::kRook);
}

TEST_F(BoardClick, OtherClicksChangeNothing) {
    open_base({testing::kRookMate});
    click("a2");
    const testing::SquareName a8 = testing::square("a8");
    const int x = a8.col * kSquareSize + 5;
    const int y = a8.row * kSquareSize + 5;
    gui.click_at(0, x, y, gui::EventType::RightClick);
    gui.click_at(0, x, y, gui::EventType::LeftDoubleClick);
    gui.move_pointer(0, 750, 100);  // over the move list
    gui.click(board_view::kMoveListControl);
    gui.move_pointer(0, 20, 20);  // beside the board
    gui.click(layout::kViewButton);
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(trainer->prev_col, 1);
    EXPECT_EQ(trainer->prev_row, 7);
    EXPECT_EQ(at("a2"), rules::kRook);
    EXPECT_EQ(at("a8"), rules::kEmpty);
    // "Вид" drew the board anew, which takes the frame away.
    EXPECT_TRUE(gui.outline_rectangles(0).empty());
}

// A button pressed while the pointer rests over a square (from the keyboard, say) also counts
// as a click on that square.
TEST_F(BoardClick, ButtonClickOverASquareAlsoClicksIt) {
    open_base({testing::kRookMate});
    const testing::SquareName a2 = testing::square("a2");
    gui.move_pointer(0, a2.col * kSquareSize + 5, a2.row * kSquareSize + 5);
    gui.click(layout::kViewButton);
    click("a8");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(at("a8"), rules::kRook);
    EXPECT_EQ(at("b8"), -rules::kRook);  // Black's answer to the key
    EXPECT_EQ(trainer->user_moves, 1);
    // After a move the square moved to is the selected one.
    EXPECT_EQ(trainer->prev_col, 1);
    EXPECT_EQ(trainer->prev_row, 1);
    EXPECT_EQ(gui.outline_rectangles(0), frame_of(1, 1));
}

// Regression: the click that closed the picture's save dialog, or the box after a failed
// save, lay over the board and counted as a click on the square under it: with the rook on a2
// selected, a dialog closed over a8 played the key.
TEST_F(BoardClick, ClickThatClosesADialogNeverReachesTheBoard) {
    const struct {
        const char* name;
        std::optional<std::string> answer;
        std::size_t messages;
    } cases[] = {
        {"saved", "board.jpg", 0},
        {"cancelled", std::nullopt, 0},
        {"failed, then the box", "no/such/folder/board.jpg", 1},
    };
    const testing::SquareName a2 = testing::square("a2");
    const testing::SquareName a8 = testing::square("a8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui::ScriptedGui fresh_gui;
        const auto fresh = std::make_unique<Trainer>(fresh_gui);
        fresh_gui.answer_file_dialog(write_base({testing::kRookMate}));
        fresh_gui.answer_file_dialog(c.answer ? std::optional(dir.file(*c.answer)) : std::nullopt);
        fresh_gui.close_dialogs_with_click_at(0, a8.col * kSquareSize + 5,
                                              a8.row * kSquareSize + 5);
        fresh_gui.click_at(0, a2.col * kSquareSize + 5, a2.row * kSquareSize + 5);
        fresh_gui.click(layout::kSaveImageButton);
        fresh_gui.close(0);

        EXPECT_EQ(fresh->trainer_main(), 0);

        EXPECT_EQ(fresh_gui.file_dialogs().size(), 2U);
        EXPECT_EQ(fresh_gui.message_boxes().size(), c.messages);
        EXPECT_EQ(fresh->position.board[a2.col][a2.row], rules::kRook);
        EXPECT_EQ(fresh->position.board[a8.col][a8.row], rules::kEmpty);
        EXPECT_EQ(fresh->user_moves, 0);
        EXPECT_EQ(fresh->prev_col, a2.col);
        EXPECT_EQ(fresh->prev_row, a2.row);
    }
}

TEST_F(BoardClick, MoveListFollowsThePlay) {
    open_base({testing::kRookMate});
    move("a2", "a8");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    // After Black's answer the list holds White's legal second moves.
    ASSERT_FALSE(list_rows().empty());
    EXPECT_EQ(list_rows()[0], "1\nЛa8-b8");
    EXPECT_EQ(list_rows().size(), static_cast<std::size_t>(trainer->position.move_count));
}

}  // namespace
}  // namespace trainer
