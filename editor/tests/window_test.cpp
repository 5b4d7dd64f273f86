// The program start, the window and its controls, browsing the base and editing the board.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/tests/editor_fixture.h"

namespace editor::testing {
namespace {

TEST_F(EditorTest, CancelledStartDialogEndsBeforeAnyWindowOrSettings) {
    std::filesystem::remove("set_figure.txt");
    gui->answer_file_dialog(std::nullopt);
    EXPECT_EQ(editor->editor_main(), 0);
    EXPECT_EQ(message_texts(), std::vector<std::string>{"Выход|Файл не выбран!?"});
    EXPECT_EQ(gui->window(layout::kWindow), nullptr);
    EXPECT_FALSE(std::filesystem::exists("set_figure.txt"));
    ASSERT_EQ(gui->file_dialogs().size(), 1u);
    const gui::FileDialog& dialog = gui->file_dialogs()[0];
    EXPECT_EQ(dialog.kind, gui::FileDialogKind::Open);
    EXPECT_EQ(dialog.title, "Выберите файл базы, для редактирования");
    EXPECT_EQ(dialog.filter, "pos file|*.pos");
    EXPECT_EQ(dialog.start_folder, std::filesystem::current_path().string() + "/");
}

// A folder at the base path can be neither read as a file nor created, so the program ends at
// once.
TEST_F(EditorTest, BaseThatCanBeNeitherReadNorCreatedEndsWithAMessage) {
    std::filesystem::create_directory(base_path);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(message_texts(), std::vector<std::string>{"Выход|Файл базы недоступен!"});
}

TEST_F(EditorTest, WindowHoldsEveryControlAtItsPlace) {
    struct Expected {
        int control;
        gui::ControlKind kind;
        gui::Rect bounds;
        std::string text;
    };
    using K = gui::ControlKind;
    // The layout is checked at both ends of the square-size range with the fixture's 60-pixel
    // eraser.
    for (const int s : {40, 70}) {
        SCOPED_TRACE(s);
        restart();
        write_settings(s);
        write_base({problem_line(kQueenKey, "Автор задачи")});
        close();
        EXPECT_EQ(run(), 0);

        const gui::WindowModel* window = gui->window(layout::kWindow);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->shape.title, "Мат в 2 хода");
        EXPECT_EQ(window->shape.height, 700);
        EXPECT_FALSE(window->shape.resizable);
        EXPECT_GE(window->shape.width, 13 * s);

        // At 40 the row above the board moves up to clear it, and the move list stands beside
        // the palette, whose eraser is 60 pixels wide here.
        const int top = s == 40 ? 15 : s / 2;
        // At s = 40, eleven squares give 440, but the palette reaches 9 × 40 + 70 + 60 = 490, so
        // the list goes to 500. At s = 70 the palette ends at 760 and 11 × 70 = 770 is kept. The
        // top row at 40 sits at 15, since 20 + 25 would overlap the board at 40.
        const int list_x = s == 40 ? 9 * s + 70 + kPictureSide + 10 : 11 * s;
        // Squares are controls 1 to 64, a8 first at (s, s) and h1 last at (8s, 8s); the palette is
        // 101 to 113, and the row of buttons stands at y = 660.
        const Expected expected[] = {
            {65, K::List, {list_x, s, 120, 8 * s}, ""},
            {84, K::Entry, {s, 660, 64, 25}, ""},
            {85, K::Button, {s + 68, 660, 67, 25}, "Открыть"},
            {86, K::Label, {s + 355, top, 80, 25}, "Фигур - 3"},
            {87, K::Label, {s + 128, top, 40, 25}, "Автор"},
            {88, K::Entry, {s + 170, top, 170, 25}, "Автор задачи"},
            {89, K::Button, {s + 240, 660, 90, 25}, "Сохранить"},
            {90, K::Button, {s + 340, 660, 90, 25}, "Очистить"},
            {93, K::Label, {s + 445, top, 170, 25}, "Всего задач - 1"},
            {95, K::Label, {300, 10, 300, 25}, ""},
            {96, K::Button, {s + 440, 660, 90, 25}, "Следующая"},
            {97, K::Button, {s + 540, 660, 170, 25}, "Сохранить изображение"},
            {98, K::Button, {s + 140, 660, 90, 25}, "Проверить"},
            {99, K::Label, {s, top, 126, 25}, "Задача №  1"},
            {100, K::Button, {s + 720, 660, 90, 25}, "Удалить"},
            {101, K::Image, {9 * s + 35, 50, 30, 30}, ""},
            {106, K::Image, {9 * s + 35, 225, 30, 30}, ""},
            {107, K::Image, {9 * s + 70, 50, 30, 30}, ""},
            {112, K::Image, {9 * s + 70, 225, 30, 30}, ""},
            // The eraser shows the empty light square at the size of its file.
            {113, K::Image, {9 * s + 70, 260, kPictureSide, kPictureSide}, ""},
            {1, K::Image, {s, s, s, s}, ""},
            {64, K::Image, {8 * s, 8 * s, s, s}, ""},
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.control);
            const gui::ControlModel* model = gui->control(e.control);
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->kind, e.kind);
            EXPECT_EQ(model->bounds, e.bounds);
            // Images and the list carry no text to compare.
            if (e.kind != K::Image && e.kind != K::List) {
                EXPECT_EQ(model->text, e.text);
            }
            // Every control must lie inside the window, whose height is 700.
            EXPECT_LE(model->bounds.x + model->bounds.width, window->shape.width);
            EXPECT_LE(model->bounds.y + model->bounds.height, window->shape.height);
        }
        EXPECT_FALSE(gui->control(89)->enabled);
        EXPECT_FALSE(gui->control(85)->enabled);  // entry 84 is empty
        const gui::ControlModel* list = gui->control(65);
        ASSERT_EQ(list->columns.size(), 2u);
        EXPECT_EQ(list->columns[0].title, "№");
        EXPECT_EQ(list->columns[0].width, 40);
        EXPECT_EQ(list->columns[1].title, "MOVE");
        EXPECT_EQ(list->columns[1].width, 55);
        // These control numbers are not created.
        for (const int unused : {82, 83, 91, 92, 94}) {
            EXPECT_EQ(gui->control(unused), nullptr) << unused;
        }
    }
}

// The move list keeps its place 11 squares from the left unless it would cover the palette, and
// the row above the board keeps half a square above it unless it would cover the board; the
// window holds both.
TEST(EditorLayout, MoveListAndTopRowStayClearOfPaletteAndBoard) {
    // The range 40 to 70 is scanned with both eraser widths. With a 30-pixel eraser at s = 50 the
    // palette ends at 9 × 50 + 100 = 550, exactly 11 squares, so the list stays at 550; with 60 it
    // ends at 580 and the list must move. A 25-pixel row at s / 2 fits above the board, which
    // starts at y = s, only from s = 50 on, so only there is s / 2 required.
    for (const int eraser_width : {30, 60}) {
        for (int s = 40; s <= 70; ++s) {
            SCOPED_TRACE(::testing::Message()
                         << "square size " << s << ", eraser " << eraser_width);
            const int palette_right = 9 * s + 70 + eraser_width;
            const gui::Rect list = layout::control_bounds(layout::kMoveList, s, eraser_width);
            EXPECT_GE(list.x, palette_right);
            if (11 * s >= palette_right) {
                EXPECT_EQ(list.x, 11 * s);
            }
            EXPECT_LE(list.x + list.width, layout::window_width(s, eraser_width));
            for (const int control :
                 {layout::kProblemNumberLabel, layout::kAuthorCaption, layout::kAuthorEntry,
                  layout::kPieceCountLabel, layout::kProblemCountLabel}) {
                const gui::Rect r = layout::control_bounds(control, s, eraser_width);
                EXPECT_LE(r.y + r.height, s) << control;
                if (s >= 50) {
                    EXPECT_EQ(r.y, s / 2) << control;
                }
            }
        }
    }
}

// With an empty base the palette is still shown. Controls 101 to 113 take picture numbers 26 to 38
// from the BMP folder of the working directory. The pieces are scaled to 30 pixels and the eraser,
// the last, keeps its file's 60, while pictures 0 and 25 come at the square size.
TEST_F(EditorTest, PaletteShowsEachPieceScaledAndTheEraserAsItsFile) {
    write_base({});
    close();
    ASSERT_EQ(run(), 0);
    const std::string names[] = {"WKW", "WQW", "WRW", "WBW", "WNW", "WPW", "BKW",
                                 "BQW", "BRW", "BBW", "BNW", "BPW", "W"};
    for (int i = 0; i < 13; ++i) {
        const int control = 101 + i;
        SCOPED_TRACE(control);
        const gui::ControlModel* model = gui->control(control);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->image, 26 + i);
        ASSERT_TRUE(model->picture.has_value());
        EXPECT_EQ(model->picture->path,
                  std::filesystem::current_path().string() + "/BMP/" + names[i] + ".bmp");
        const int side = control == 113 ? kPictureSide : 30;
        EXPECT_EQ(model->picture->size, (gui::Size{side, side}));
    }
    EXPECT_EQ(gui->image_size(0), (gui::Size{kSquareSize, kSquareSize}));
    EXPECT_EQ(gui->image_size(25), (gui::Size{kSquareSize, kSquareSize}));
}

// The size is the eleventh line of the settings. A missing file or an empty or non-numeric line
// gives 40, and values outside 40 to 70 go to the nearer end, so 10 gives 40 and 90 gives 70. The
// size is read back from square a8 and from the list's height of eight squares, and the settings
// file exists after each run.
TEST_F(EditorTest, SquareSizeIsBroughtIntoTheDialogRange) {
    struct Case {
        const char* settings;  // nullptr: no file
        int square_size;
    };
    const Case cases[] = {
        {nullptr, 40}, {"", 40}, {"90", 70}, {"10", 40}, {"55", 55}, {"abc", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings == nullptr ? "missing" : c.settings);
        std::filesystem::remove("set_figure.txt");
        if (c.settings != nullptr) {
            test_support::write_bytes("set_figure.txt",
                                      "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n" + std::string(c.settings));
        }
        restart();
        write_base({});
        close();
        EXPECT_EQ(run(), 0);
        const int s = c.square_size;
        EXPECT_EQ(gui->control(1)->bounds, (gui::Rect{s, s, s, s}));
        const gui::Rect list = gui->control(65)->bounds;
        EXPECT_EQ(list.y, s);
        EXPECT_EQ(list.height, 8 * s);
        EXPECT_TRUE(std::filesystem::exists("set_figure.txt"));
    }
}

// An empty and a missing base both start with no problem, and the missing one is created.
TEST_F(EditorTest, EmptyOrMissingBaseStartsAtProblemZero) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        restart();
        std::filesystem::remove(base_path);
        if (!missing) {
            write_base({});
        }
        close();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(gui->text(93), "Всего задач - 0");
        EXPECT_EQ(gui->text(99), "Задача №  0");
        EXPECT_EQ(gui->text(86), "Фигур - 0");
        EXPECT_EQ(gui->text(88), "");
        EXPECT_FALSE(gui->control(89)->enabled);
        EXPECT_TRUE(gui->control(65)->rows.empty());
        EXPECT_EQ(gui->control(1)->image, 1);  // a8: the empty light square
        EXPECT_TRUE(std::filesystem::exists(base_path));
    }
}

TEST_F(EditorTest, FirstProblemIsShownWithWhitesMovesListed) {
    write_base({problem_line(kPawnKey, "Первый"), problem_line(kQueenKey, "Второй")});
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(board_fen(), kPawnKey);
    EXPECT_EQ(text_of(99), "Задача №  1");
    EXPECT_EQ(text_of(86), "Фигур - 3");
    EXPECT_EQ(text_of(88), "Первый");
    EXPECT_EQ(text_of(93), "Всего задач - 2");
    // King a6 next to the Black king's squares a7 and b7 has three moves; the pawn one.
    EXPECT_EQ(listed_moves(),
              (std::vector<std::string>{"1\nКрa6-a5", "2\nКрa6-b6", "3\nКрa6-b5", "4\nd6-d7"}));
    // square_control(1, 3) is a6: column a, third row from the top.
    const gui::ControlModel* king = gui->control(board_view::square_control(1, 3));
    EXPECT_EQ(king->image, board_view::picture_number(100, -1).value());  // a6 is light
}

// The entry enables «Открыть» only for a number above 0. Leading spaces and trailing letters are
// skipped, and numbers past the count of 8 open the last problem, even one too large for 32 bits.
// A % or $ prefix reads the rest in another base, so %11 opens 3 and $A, beyond 8, opens the last.
TEST_F(EditorTest, OpenFollowsTheNumberInTheEntry) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 8; ++n) {
        lines.push_back(problem_line(kBareKings, numbered("P", n)));
    }
    struct Case {
        const char* typed;
        bool enabled;
        int shown;
    };
    const Case cases[] = {
        {"", false, 1},  {"0", false, 1},          {"-3", false, 1}, {"abc", false, 1},
        {"2", true, 2},  {"  7abc", true, 7},      {"9", true, 8},   {"%11", true, 3},
        {"$A", true, 8}, {"99999999999", true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        restart();
        write_base(lines);
        open_number(c.typed);
        close();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(gui->control(85)->enabled, c.enabled);
        EXPECT_EQ(gui->text(99), numbered("Задача №  ", c.shown));
        // The first two characters of the author are the P and the one-digit number written for
        // that problem.
        EXPECT_EQ(gui->text(88).substr(0, 2), numbered("P", c.shown));
    }
}

// With no problem to open, the board is empty and problem 0 is shown.
TEST_F(EditorTest, OpenWithAnEmptyBaseShowsProblemZero) {
    write_base({});
    open_number("5");
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(text_of(99), "Задача №  0");
    EXPECT_EQ(board_fen(), "8/8/8/8/8/8/8/8");
}

// The first «Следующая» goes from 1 to 2; the second, already at the last problem, reads 2 again,
// which drops the Black queen placed on e4 and lists the four moves of the pawn board.
TEST_F(EditorTest, NextShowsTheFollowingProblemAndRereadsTheLast) {
    write_base({problem_line(kBareKings, "P1"), problem_line(kPawnKey, "P2")});
    press(layout::kNextButton);
    place(-9, "e4");  // lost by the next "Следующая"
    press(layout::kNextButton);
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(text_of(99), "Задача №  2");
    EXPECT_EQ(board_fen(), kPawnKey);
    EXPECT_EQ(listed_moves().size(), 4u);
}

// Unlike «Следующая», «Открыть» does not relist the moves.
TEST_F(EditorTest, OpenLeavesTheMoveListAsItWas) {
    write_base({problem_line(kBareKings, "P1"), problem_line(kPawnKey, "P2")});
    open_number("2");
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(board_fen(), kPawnKey);
    // Still the moves of the bare kings: the White king in the corner h1 has three.
    EXPECT_EQ(listed_moves().size(), 3u);
}

// Piece codes are signed, White positive: 100 is the king, 9 the queen, 2 the pawn and 0 the
// eraser. A click is undone when the board after it would hold a second king or a pawn on rank 1
// or 8. A placement on a board loaded invalid is also refused until the fault is erased, as the
// two cases with two Black kings show. No refusal opens a box.
TEST_F(EditorTest, BoardClicksPlaceTheSelectedPieceUnlessThePlacementIsInvalid) {
    struct Step {
        std::int32_t piece;
        const char* square;
    };
    struct Case {
        const char* name;
        std::string_view start;
        std::vector<Step> steps;
        std::string result;
    };
    const Case cases[] = {
        {"second White king", kBareKings, {{100, "e4"}}, "k7/8/8/8/8/8/8/7K"},
        {"second Black king", kBareKings, {{-100, "e4"}}, "k7/8/8/8/8/8/8/7K"},
        {"White king on its own square", kBareKings, {{100, "h1"}}, "k7/8/8/8/8/8/8/7K"},
        {"king moved by erasing first", kBareKings, {{0, "h1"}, {100, "e4"}}, "k7/8/8/8/4K3/8/8/8"},
        {"eraser takes a king", kBareKings, {{0, "a8"}}, "8/8/8/8/8/8/8/7K"},
        {"White pawn on rank 8", kBareKings, {{2, "d8"}}, "k7/8/8/8/8/8/8/7K"},
        {"White pawn on rank 1", kBareKings, {{2, "d1"}}, "k7/8/8/8/8/8/8/7K"},
        {"Black pawn on rank 1", kBareKings, {{-2, "d1"}}, "k7/8/8/8/8/8/8/7K"},
        {"Black pawn on rank 8", kBareKings, {{-2, "d8"}}, "k7/8/8/8/8/8/8/7K"},
        {"pawns on ranks 7 and 2", kBareKings, {{2, "d7"}, {-2, "d2"}}, "k7/3P4/8/8/8/8/3p4/7K"},
        {"piece over a piece", kBareKings, {{9, "a8"}}, "Q7/8/8/8/8/8/8/7K"},
        {"invalid loaded board keeps refusing",
         "k6k/8/8/8/8/8/8/7K",
         {{9, "d4"}},
         "k6k/8/8/8/8/8/8/7K"},
        {"invalid loaded board takes its fix",
         "k6k/8/8/8/8/8/8/7K",
         {{0, "h8"}, {9, "d4"}},
         "k7/8/8/8/3Q4/8/8/7K"},
        {"pawn on a back rank loaded", "k2P4/8/8/8/8/8/8/7K", {{0, "d8"}}, "k7/8/8/8/8/8/8/7K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        write_base({problem_line(c.start)});
        for (const Step& step : c.steps) {
            place(step.piece, step.square);
        }
        close();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(board_fen(), c.result);
        EXPECT_TRUE(gui->message_boxes().empty());
    }
}

// Only the last clicked square keeps its frame: two red outlines, the inner one a pixel inside,
// around c5 at 150, 200 with s = 50; the frame of e4 is gone even though that click was undone.
TEST_F(EditorTest, ClickedSquareIsFramedAndShowsItsPiece) {
    write_base({problem_line(kBareKings)});
    place(100, "e4");  // undone, but framed all the same
    place(-4, "c5");
    close();
    ASSERT_EQ(run(), 0);
    const gui::Rgb red{255, 0, 0};
    const int s = kSquareSize;
    EXPECT_EQ(gui->outline_rectangles(0),
              (std::vector<gui::OutlineRectangle>{{{3 * s, 4 * s, s, s}, red},
                                                  {{3 * s + 1, 4 * s + 1, s - 2, s - 2}, red}}));
    // c5 is a dark square.
    EXPECT_EQ(gui->control(board_view::square_control(3, 4))->image,
              board_view::picture_number(-4, 1).value());
}

// A right click on d5 with the White knight selected neither places the knight nor frames the
// square.
TEST_F(EditorTest, RightClickOnASquareDoesNothing) {
    write_base({problem_line(kBareKings)});
    press(105);  // White knight
    gui->click_at(0, 4 * kSquareSize + 5, 4 * kSquareSize + 5, gui::EventType::RightClick);
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(board_fen(), kBareKings);
    EXPECT_TRUE(gui->outline_rectangles(0).empty());
}

// «Очистить» empties the board and the author only; the labels and the list still show problem 1,
// and new_problem_mode becomes 1.
TEST_F(EditorTest, ClearEmptiesBoardAndAuthorButKeepsLabelsAndMoves) {
    write_base({problem_line(kPawnKey, "Автор")});
    press(layout::kClearButton);
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(board_fen(), "8/8/8/8/8/8/8/8");
    EXPECT_EQ(text_of(88), "");
    EXPECT_EQ(text_of(99), "Задача №  1");
    EXPECT_EQ(text_of(86), "Фигур - 3");
    EXPECT_EQ(listed_moves().size(), 4u);
    EXPECT_EQ(editor->new_problem_mode, 1);
}

}  // namespace
}  // namespace editor::testing
