// The board display through the scripted GUI double.
#include "board_view/board_view.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_view/pictures.h"
#include "gui/testing/scripted_gui.h"

namespace {

using board_view::BoardView;
using board_view::square_control;

// ScriptedGui records each created control, so the tests read back pictures, bounds, texts and
// rows without a window.
class BoardViewTest : public ::testing::Test {
protected:
    // The "/work/" folder is the base of the dialog start folder checked by the export test.
    void open(int square_size) {
        view.square_size = square_size;
        view.current_dir = "/work/";
        gui.open_window(0, {"Мат в 2 хода", 12 * square_size, 700, false});
    }
    // -2 is not a picture number, so a square with no control is told apart from picture 0.
    int picture_on(int col, int row) const {
        const gui::ControlModel* c = gui.control(square_control(col, row));
        return c == nullptr ? -2 : c->image;
    }

    // gui and position are declared before view because view keeps references to both, and members
    // are initialised in declaration order.
    gui::ScriptedGui gui;
    rules::Position position;
    BoardView view{gui, position};
};

// Row 1 is rank 8, so control 1 is a8 at 50, 50 and control 64 is h1 at 8 * 50 = 400.
TEST_F(BoardViewTest, EmptyBoardShowsSquaresOfBothColoursAtTheirPlaces) {
    open(50);
    view.draw_board();
    EXPECT_EQ(picture_on(1, 1), 1);  // a8 is light
    EXPECT_EQ(picture_on(1, 2), 0);  // a7 is dark
    EXPECT_EQ(picture_on(2, 1), 0);  // b8 is dark
    EXPECT_EQ(picture_on(8, 8), 1);  // h1 is light
    const gui::ControlModel* h1 = gui.control(64);
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->kind, gui::ControlKind::Image);
    EXPECT_EQ(h1->bounds, (gui::Rect{400, 400, 50, 50}));
    EXPECT_EQ(gui.control(1)->bounds, (gui::Rect{50, 50, 50, 50}));
}

// Every code is decoded back through picture() on both square colours. For example, the White king
// on light gives 2 + 4 * 5 + 2 + 1 = 25, and the Black king on dark gives 2 + 20 = 22.
TEST_F(BoardViewTest, EachCodeShowsItsPieceOnItsSquareColour) {
    struct Case {
        std::int32_t code;
        std::optional<board_view::PieceKind> kind;
        bool white;
    };
    using K = board_view::PieceKind;
    const Case cases[] = {
        {0, std::nullopt, false}, {2, K::Pawn, true},     {-2, K::Pawn, false},
        {3, K::Knight, true},     {-3, K::Knight, false}, {4, K::Bishop, true},
        {-4, K::Bishop, false},   {5, K::Rook, true},     {-5, K::Rook, false},
        {9, K::Queen, true},      {-9, K::Queen, false},  {100, K::King, true},
        {-100, K::King, false},
    };
    for (const Case& c : cases) {
        for (const std::int32_t colour : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " colour " << colour);
            const std::optional<int> number = board_view::picture_number(c.code, colour);
            ASSERT_TRUE(number.has_value());
            const board_view::Picture picture = board_view::picture(*number);
            EXPECT_EQ(picture.piece, c.kind);
            if (c.kind) {
                EXPECT_EQ(picture.white_piece, c.white);
            }
            EXPECT_EQ(picture.dark_square, colour > 0);
        }
    }
    EXPECT_EQ(board_view::picture_number(100, -1), 25);
    EXPECT_EQ(board_view::picture_number(-100, 1), 22);
    // None of these values is in the code table, so each has no picture.
    for (const std::int32_t odd : {20, -20, 1, 7, -101}) {
        EXPECT_FALSE(board_view::picture_number(odd, 1).has_value()) << odd;
    }
}

// The first draw gives (4, 4) the empty light square; the second draw gets no picture for 20 or
// -20, so both squares keep what they showed.
TEST_F(BoardViewTest, CodeWithoutPictureKeepsWhatTheSquareShowed) {
    open(50);
    position.board[3][3] = 9;
    view.draw_board();
    const int queen = picture_on(3, 3);
    position.board[3][3] = 20;
    position.board[4][4] = -20;
    view.draw_board();
    EXPECT_EQ(picture_on(3, 3), queen);
    EXPECT_EQ(picture_on(4, 4), 1);  // the empty light square drawn before
}

// With s = 50: rank 8 is at x = 35, y = 50 + 25 - 3 = 72; rank 1 is at y = 422; file a is at x =
// 72, y = 9 * 50 + 5 = 455; file h is at x = 422.
TEST_F(BoardViewTest, CoordinatesFollowTheSquareSize) {
    struct Case {
        int size;
        gui::Rect rank8;
        gui::Rect rank1;
        gui::Rect file_a;
        gui::Rect file_h;
    };
    const Case cases[] = {
        {40, {25, 57, 15, 15}, {25, 337, 15, 15}, {57, 365, 15, 15}, {337, 365, 15, 15}},
        {50, {35, 72, 15, 15}, {35, 422, 15, 15}, {72, 455, 15, 15}, {422, 455, 15, 15}},
        {70, {55, 102, 15, 15}, {55, 592, 15, 15}, {102, 635, 15, 15}, {592, 635, 15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        open(c.size);
        view.draw_coordinates();
        EXPECT_EQ(gui.control(66)->bounds, c.rank8);
        EXPECT_EQ(gui.control(73)->bounds, c.rank1);
        EXPECT_EQ(gui.control(74)->bounds, c.file_a);
        EXPECT_EQ(gui.control(81)->bounds, c.file_h);
    }
    // The texts read below are those of the last open, size 70.
    std::string ranks;
    std::string files;
    for (int n = 66; n <= 73; ++n) {
        EXPECT_EQ(gui.control(n)->kind, gui::ControlKind::Label);
        ranks += gui.text(n);
    }
    for (int n = 74; n <= 81; ++n) {
        files += gui.text(n);
    }
    EXPECT_EQ(ranks, "87654321");
    EXPECT_EQ(files, "abcdefgh");
}

// The fields run from_col, from_row, to_col, to_row, piece, new_piece, with row 8 as rank 1. Black
// pieces spell the same letters as White. A promotion appends the new piece's letter, and the pawn
// case with new_piece 20 appends none.
TEST(MoveText, WritesPieceSquaresAndPromotion) {
    struct Case {
        rules::Move move;
        std::string text;
    };
    const Case cases[] = {
        {{7, 8, 6, 6, 3, 3}, "Кg1-f3"},   {{5, 8, 5, 7, 100, 100}, "Крe1-e2"},
        {{5, 2, 5, 1, 2, 3}, "e7-e8К"},   {{5, 2, 5, 1, 2, 9}, "e7-e8Ф"},
        {{5, 4, 4, 3, 2, 20}, "e5-d6"},   {{1, 8, 1, 1, 5, 5}, "Лa1-a8"},
        {{3, 1, 8, 6, -4, -4}, "Сc8-h3"}, {{2, 7, 2, 8, -2, -5}, "b2-b1Л"},
        {{4, 5, 5, 6, -2, -20}, "d4-e3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(board_view::move_text(c.move), c.text);
    }
}

// Two calls in a row must still give two rows, not four. A move_count of 0 must empty the list.
TEST_F(BoardViewTest, MoveListIsReplacedNotExtended) {
    open(50);
    gui.create_list(0, 65, 700, 50, 120, 400,
                    std::vector<gui::ListColumn>{{"№", 40}, {"MOVE", 60}});
    position.move_list[0] = {7, 8, 6, 6, 3, 3};
    position.move_list[1] = {5, 2, 5, 1, 2, 9};
    position.move_count = 2;
    view.show_move_list();
    view.show_move_list();
    EXPECT_EQ(gui.control(65)->rows, (std::vector<std::string>{"1\nКg1-f3", "2\ne7-e8Ф"}));
    position.move_count = 0;
    view.show_move_list();
    EXPECT_TRUE(gui.control(65)->rows.empty());
}

TEST_F(BoardViewTest, FrameMarksTheClickedSquareUntilTheNextDraw) {
    open(50);
    view.click_col = 5;
    view.click_row = 8;
    view.draw_board();
    view.mark_square();
    const gui::Rgb red{255, 0, 0};
    EXPECT_EQ(
        gui.outline_rectangles(0),
        (std::vector<gui::OutlineRectangle>{{{250, 400, 50, 50}, red}, {{251, 401, 48, 48}, red}}));
    view.draw_board();
    EXPECT_TRUE(gui.outline_rectangles(0).empty());
}

// The area is s - 15, s, 8s + 15, 8s + 20: at s = 50 that is 35, 50, 415, 420. The start folder is
// current_dir followed by "Image/".
TEST_F(BoardViewTest, ExportGrabsTheBoardWithItsLabelsAndSavesAtQualitySeventy) {
    struct Case {
        int size;
        gui::Rect area;
    };
    const Case cases[] = {
        {40, {25, 40, 335, 340}}, {50, {35, 50, 415, 420}}, {70, {55, 70, 575, 580}}};
    const std::string test_support_dir_ = ::testing::TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        open(c.size);
        // The name lies under the test's temporary folder, unlike the missing folder of the
        // failure test, and it is saved exactly as given.
        const std::string name = test_support_dir_ + "board" + std::to_string(c.size);
        gui.answer_file_dialog(name);
        view.save_board_jpg();
        const gui::FileDialog& dialog = gui.file_dialogs().back();
        EXPECT_EQ(dialog.kind, gui::FileDialogKind::Save);
        EXPECT_EQ(dialog.title, "Сохраните изображение в формате JPG");
        EXPECT_EQ(dialog.start_folder, "/work/Image/");
        EXPECT_EQ(dialog.filter, "Изображения (*.jpg)|*.jpg");
        ASSERT_FALSE(gui.jpeg_saves().empty());
        const gui::JpegSave& save = gui.jpeg_saves().back();
        EXPECT_EQ(save.path, name);  // no extension added
        EXPECT_EQ(save.quality, 70);
        EXPECT_EQ(save.picture.grabbed_area, c.area);
        EXPECT_EQ(save.image, 100);
    }
    EXPECT_TRUE(gui.message_boxes().empty());
}

// A nullopt answer stands for a cancelled dialog. A folder that does not exist makes save_jpeg
// fail, which must add exactly one message box with an empty title.
TEST_F(BoardViewTest, CancelledExportWritesNothingAndFailedExportSaysSo) {
    open(50);
    gui.answer_file_dialog(std::nullopt);
    view.save_board_jpg();
    EXPECT_TRUE(gui.jpeg_saves().empty());
    EXPECT_TRUE(gui.message_boxes().empty());

    gui.answer_file_dialog("/no/such/folder/board.jpg");
    view.save_board_jpg();
    EXPECT_TRUE(gui.jpeg_saves().empty());
    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, "");
    EXPECT_EQ(gui.message_boxes()[0].text, "Не удалось сохранить изображение!");
}

}  // namespace
