// Start-up through the scripted GUI: the base dialog, the window and its controls, the picture
// sets and the "Вид" and "Сохранить изображение" buttons.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "gui/testing/picture_files.h"
#include "trainer/layout.h"
#include "trainer/tests/positions.h"
#include "trainer/tests/trainer_fixture.h"

namespace trainer {
namespace {

using testing::kSquareSize;
using testing::TrainerTest;

using StartUp = TrainerTest;

// The current folder with a trailing slash, the form the program uses for dialog start folders and
// picture paths.
std::string working_folder() {
    return std::filesystem::current_path().string() + "/";
}

TEST_F(StartUp, CancelledDialogEndsWithoutWindowOrFiles) {
    // The fixture wrote the settings file; removing it shows that a cancelled start writes neither
    // file.
    std::filesystem::remove("set_figure.txt");
    // nullopt answers the open dialog as if the user cancelled it.
    gui.answer_file_dialog(std::nullopt);

    // Cancelling still ends with status 0.
    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.file_dialogs().size(), 1u);
    const gui::FileDialog& dialog = gui.file_dialogs()[0];
    EXPECT_EQ(dialog.kind, gui::FileDialogKind::Open);
    EXPECT_EQ(dialog.title, "Выберите файл базы, для решений задач");
    EXPECT_EQ(dialog.start_folder, working_folder());
    EXPECT_EQ(dialog.filter, "file pos|*.pos");
    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, "Выход");
    EXPECT_EQ(gui.message_boxes()[0].text, "Файл не выбран!?");
    EXPECT_EQ(gui.window(0), nullptr);
    EXPECT_FALSE(std::filesystem::exists("set_figure.txt"));
    EXPECT_FALSE(std::filesystem::exists("number.txt"));
}

TEST_F(StartUp, BaseThatCannotBeOpenedEnds) {
    // A path inside a folder that does not exist, so the base can be neither read nor created.
    gui.answer_file_dialog(dir.file("no-such-folder/problems.pos"));

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, "Выход");
    EXPECT_EQ(gui.message_boxes()[0].text, "Файл базы недоступен!");
    EXPECT_EQ(gui.window(0), nullptr);
}

TEST_F(StartUp, WindowAndControls) {
    // Two problems, so the count label shows 2; the queued close of window 0 ends the run after
    // start-up.
    open_base({testing::kRookMate, testing::kSecondRookMate});
    gui.close(0);

    EXPECT_EQ(run(), 0);

    const gui::WindowModel* window = gui.window(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shape.title, "Мат в 2 хода");
    EXPECT_EQ(window->shape.width, 840);
    EXPECT_EQ(window->shape.height, 700);
    EXPECT_FALSE(window->shape.resizable);

    // Positions of the board-related controls scale with the square size, here 60 from the
    // fixture.
    const int s = kSquareSize;
    const struct {
        int control;
        gui::ControlKind kind;
        gui::Rect bounds;
        std::string text;
    } expected[] = {
        {90, gui::ControlKind::Label, {s + 140, s / 2, 240, 25}, "Автор - Test                "},
        {93, gui::ControlKind::Label, {s + 400, s / 2, 170, 25}, "Всего задач - 2"},
        {96, gui::ControlKind::Button, {275, 660, 90, 25}, "Следующая"},
        {97, gui::ControlKind::Button, {385, 660, 170, 25}, "Сохранить изображение"},
        {98, gui::ControlKind::Button, {575, 660, 70, 25}, "Вид"},
        {99, gui::ControlKind::Label, {s, s / 2, 130, 25}, "Задача №  1"},
        {66, gui::ControlKind::Label, {s - 15, s + s / 2 - 3, 15, 15}, "8"},
        {81, gui::ControlKind::Label, {8 * s + s / 2 - 3, 9 * s + 5, 15, 15}, "h"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.control);
        const gui::ControlModel* control = gui.control(e.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, e.kind);
        EXPECT_EQ(control->bounds, e.bounds);
        EXPECT_EQ(control->text, e.text);
    }

    // Control 65 is the move list: two columns, number and move.
    const gui::ControlModel* list = gui.control(65);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, gui::ControlKind::List);
    EXPECT_EQ(list->bounds, (gui::Rect{700, s, 120, 8 * s}));
    ASSERT_EQ(list->columns.size(), 2u);
    EXPECT_EQ(list->columns[0].title, "№");
    EXPECT_EQ(list->columns[0].width, 40);
    EXPECT_EQ(list->columns[1].title, "MOVE");
    EXPECT_EQ(list->columns[1].width, 60);

    for (int col = 1; col <= 8; ++col) {
        for (int row = 1; row <= 8; ++row) {
            // Square controls are numbered (col - 1) * 8 + row: a8 is 1, a7 is 2, h1 is 64, each
            // one square in size at (col * s, row * s).
            const gui::ControlModel* square = gui.control((col - 1) * 8 + row);
            ASSERT_NE(square, nullptr);
            EXPECT_EQ(square->kind, gui::ControlKind::Image);
            EXPECT_EQ(square->bounds, (gui::Rect{col * s, row * s, s, s}));
        }
    }
}

// Every control lies inside the window, whatever the square size.
TEST_F(StartUp, WindowHoldsEveryControlWhole) {
    // Sizes on both sides of the default 60, checked against the layout functions without running
    // the program.
    for (const std::int32_t size : {40, 47, 59, 60, 69, 70}) {
        SCOPED_TRACE(size);
        const int width = layout::window_width(size);
        // The window is at least twelve squares wide at every size.
        EXPECT_GE(width, 12 * size);
        // The last area is the bottom-right board square; promotion_button_area(3) is the last of
        // the four chooser buttons.
        for (const gui::Rect& area :
             {layout::move_list_area(size), layout::author_area(size),
              layout::problem_count_area(size), layout::problem_number_area(size),
              layout::kNextButtonArea, layout::kSaveImageButtonArea, layout::kViewButtonArea,
              layout::promotion_button_area(3), gui::Rect{8 * size, 8 * size, size, size}}) {
            EXPECT_LE(area.x + area.width, width);
            EXPECT_LE(area.y + area.height, layout::kWindowHeight);
        }
    }
}

TEST_F(StartUp, EmptyBoardBeforeTheFirstProblem) {
    // An empty base: the first pass of the loop finds no problem and shows the end message.
    open_base({});
    const std::int32_t s = kSquareSize;
    // These checks run while the end message is shown, which is the only point where the window
    // still exists.
    gui.on_message_box([&](const gui::MessageBox&) {
        // The board was never drawn from a position: light and dark empty squares only.
        EXPECT_EQ(gui.control(1)->image, 1);  // a8 is light
        EXPECT_EQ(gui.control(2)->image, 0);  // a7 is dark
        EXPECT_EQ(gui.control(64)->image, 1);
        EXPECT_EQ(gui.text(99), "Задача №  0");
        EXPECT_EQ(gui.text(93), "Всего задач - 0");
        // The top-left square a8 sits one square in from both window edges.
        EXPECT_EQ(gui.control(1)->bounds, (gui::Rect{s, s, s, s}));
    });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, "Завершение");
    EXPECT_EQ(gui.message_boxes()[0].text, "Все задачи решены !");
}

// Picture files of both sets, 30 x 30, except the empty light square of the BMP set.
void write_pictures() {
    // Both picture folders are made under the working folder, where the program loads them from.
    std::filesystem::create_directories("BMP");
    std::filesystem::create_directories("JPG");
    // A JPEG file's start as far as its frame header, which holds the size.
    const std::string jpeg_start("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x1E\x00\x1E\x03\x01\x22\x00",
                                 15);
    // One file per picture name in each set, so both sets are complete apart from "W" in BMP.
    for (int number = 0; number < board_view::kPictureCount; ++number) {
        const std::string name(board_view::kPictureNames[static_cast<std::size_t>(number)]);
        // Skipping "W" leaves the BMP set without that picture, which the tests below rely on.
        if (name != "W") {
            ASSERT_TRUE(gui::write_bmp("BMP/" + name + ".bmp", {30, 30}, {1, 2, 3}, {4, 5, 6}));
        }
        test_support::write_bytes("JPG/" + name + ".jpg", jpeg_start + std::string(8, '\0'));
    }
}

// The set starts as Bmp; the first View click switches to JPG, the second back to BMP.
TEST_F(StartUp, ViewSwitchesBetweenThePictureSets) {
    write_pictures();
    open_base({testing::kRookMate});
    const std::string folder = working_folder();
    std::vector<std::string> paths_seen;
    const auto look = [&] {
        // g6 shows picture 25, a White king on a light square.
        paths_seen.push_back(gui.image(25)->path);
        EXPECT_EQ(gui.image(25)->size, (gui::Size{kSquareSize, kSquareSize}));
        // Square (7, 3) is g6; its control must show the same picture as number 25.
        EXPECT_EQ(gui.control(board_view::square_control(7, 3))->picture->path,
                  gui.image(25)->path);
    };
    // Each wrong two-move attempt ends in a message box, so look runs once per set.
    gui.on_message_box([&](const gui::MessageBox&) { look(); });
    // Each wrong attempt ends in a box, while the board shows the set in use.
    gui.click(layout::kViewButton);
    // In kRookMate the rook stands on a2; two rook moves use up the attempt without mate, and the
    // restart puts it back on a2 for the second attempt.
    move("a2", "a3");
    move("a3", "a4");
    gui.click(layout::kViewButton);
    move("a2", "a3");
    move("a3", "a4");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(paths_seen.size(), 2u);
    EXPECT_EQ(paths_seen[0], folder + "JPG/WKW.jpg");
    EXPECT_EQ(paths_seen[1], folder + "BMP/WKW.bmp");
    // The set without an empty light square keeps the picture that number held.
    EXPECT_EQ(gui.image(1)->path, folder + "JPG/W.jpg");
    EXPECT_EQ(trainer->image_set, board_view::PictureSet::Bmp);
}

TEST_F(StartUp, MissingPictureLeavesItsNumberEmpty) {
    write_pictures();
    open_base({testing::kRookMate});
    gui.close(0);

    EXPECT_EQ(run(), 0);

    // At start the BMP set is loaded, and its missing W.bmp leaves number 1 with no picture.
    EXPECT_EQ(gui.image(1), nullptr);
    ASSERT_NE(gui.image(0), nullptr);
    // A loaded picture is scaled to the square size, not kept at the file's 30 x 30.
    EXPECT_EQ(gui.image(0)->size, (gui::Size{kSquareSize, kSquareSize}));
}

TEST_F(StartUp, SaveImageAsksForANameUnderImage) {
    open_base({testing::kRookMate});
    gui.answer_file_dialog(dir.file("board.jpg"));
    gui.click(layout::kSaveImageButton);
    gui.close(0);

    EXPECT_EQ(run(), 0);

    // The first dialog opened the base; the second is the save dialog.
    ASSERT_EQ(gui.file_dialogs().size(), 2u);
    EXPECT_EQ(gui.file_dialogs()[1].kind, gui::FileDialogKind::Save);
    EXPECT_EQ(gui.file_dialogs()[1].start_folder, working_folder() + "Image/");
    ASSERT_EQ(gui.jpeg_saves().size(), 1u);
    EXPECT_EQ(gui.jpeg_saves()[0].path, dir.file("board.jpg"));
    // The board picture is saved as JPEG at quality 70, to the path chosen in the dialog.
    EXPECT_EQ(gui.jpeg_saves()[0].quality, 70);
}

}  // namespace
}  // namespace trainer
