// Tests of what only the test double does: its script, its answers, its records and the
// failures it reports when a program asks for more than the test gave.
#include "gui/testing/scripted_gui.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "gui/testing/picture_files.h"

namespace gui {
namespace {

constexpr Rgb kBlue{30, 60, 200};

Event control_event(int window, int control, EventType type) {
    return Event{EventKind::Control, window, control, type};
}

std::string fixture(const std::string& name) {
    return std::string(MATE2_GUI_FIXTURES) + "/" + name;
}

class ScriptedGuiTest : public ::testing::Test {
protected:
    // Every test in this fixture starts with window 0 open, 600 wide and 700 high; the tests below
    // rely on that id and on those bounds.
    void SetUp() override { gui_.open_window(0, {"Мат в 2 хода", 600, 700}); }

    ScriptedGui gui_;
};

// The script

TEST_F(ScriptedGuiTest, WaitOnAnEmptyScriptFailsTheTestAndReturnsACloseRequest) {
    // The failure is nonfatal and the call still returns, here with a Close event for window 0.
    Event event;
    EXPECT_NONFATAL_FAILURE(event = gui_.wait_event(), "nothing left in the script");
    EXPECT_EQ(event, (Event{EventKind::Close, 0, 0, EventType::LeftClick}));
}

TEST_F(ScriptedGuiTest, PollFindsNothingOnAnEmptyScriptOrWhileIdle) {
    gui_.create_button(0, 96, 275, 660, 90, 25, "Следующая");
    // idle(2) makes the next two polls find nothing before the click is played; after that, the
    // script is fully consumed.
    gui_.idle(2);
    gui_.click(96);
    EXPECT_EQ(gui_.poll_event().kind, EventKind::None);
    EXPECT_EQ(gui_.poll_event().kind, EventKind::None);
    EXPECT_EQ(gui_.poll_event(), control_event(0, 96, EventType::LeftClick));
    EXPECT_EQ(gui_.poll_event().kind, EventKind::None);
    EXPECT_EQ(gui_.pending_actions(), 0U);
}

TEST_F(ScriptedGuiTest, WaitPassesOverIdlePollsAndDroppedActions) {
    gui_.create_button(0, 89, 10, 660, 90, 25, "Сохранить");
    gui_.create_button(0, 90, 110, 660, 90, 25, "Очистить");
    gui_.set_enabled(89, false);
    gui_.idle(3);
    gui_.click(89);                         // disabled: a real click does nothing
    gui_.click(90, EventType::RightClick);  // buttons report left clicks only
    gui_.click(90);
    // wait_event keeps playing the script past the three idle polls and both dropped clicks until
    // an event comes.
    EXPECT_EQ(gui_.wait_event(), control_event(0, 90, EventType::LeftClick));
}

TEST_F(ScriptedGuiTest, ScriptingACallOnAMissingControlFailsTheTest) {
    // Scripting the action is accepted; the failure only appears when a poll plays it.
    gui_.click(42);
    EXPECT_NONFATAL_FAILURE(gui_.poll_event(), "no control 42");
    gui_.type_text(43, "7");
    EXPECT_NONFATAL_FAILURE(gui_.poll_event(), "no control 43");
}

TEST_F(ScriptedGuiTest, ClickAtGoesToTheTopmostControlUnderThePointerPastLabels) {
    gui_.create_image_control(0, 1, 50, 50, 50, 50, -1);
    gui_.create_image_control(0, 2, 75, 50, 50, 50, -1);  // made later, so above 1
    gui_.create_label(0, 66, 50, 50, 100, 20, "8");
    // Point 80,60 lies in both images (1 spans x 50 to 100, 2 spans 75 to 125) and in label 66.
    // The label is passed over and 2, the later control, wins. Point 60,60 hits only image 1
    // besides the label.
    gui_.click_at(0, 80, 60);
    gui_.click_at(0, 60, 60, EventType::RightClick);
    gui_.click_at(0, 300, 300);  // on no control
    EXPECT_EQ(gui_.wait_event(), control_event(0, 2, EventType::LeftClick));
    EXPECT_EQ(gui_.wait_event(), control_event(0, 1, EventType::RightClick));
    EXPECT_EQ(gui_.poll_event().kind, EventKind::None);
    EXPECT_EQ(gui_.pointer_position(0), (Point{300, 300})) << "the pointer stays where it went";
}

TEST_F(ScriptedGuiTest, PointerMovesInScriptOrder) {
    gui_.create_button(0, 96, 275, 660, 90, 25, "Следующая");
    // Pointer moves are script actions too: the position changes only when a poll or wait plays
    // them, in order with the clicks.
    gui_.move_pointer(0, 125, 175);
    gui_.click(96);  // from the keyboard: the pointer stays over the board
    gui_.move_pointer(0, 700, 10);
    EXPECT_EQ(gui_.pointer_position(0), (Point{-1, -1})) << "nothing played yet";
    EXPECT_EQ(gui_.wait_event(), control_event(0, 96, EventType::LeftClick));
    EXPECT_EQ(gui_.pointer_position(0), (Point{125, 175}));
    EXPECT_EQ(gui_.poll_event().kind, EventKind::None);
    EXPECT_EQ(gui_.pointer_position(0), (Point{-1, -1})) << "x 700 lies outside 600";
}

TEST_F(ScriptedGuiTest, DialogsClosedWithAClickLeaveThePointerOnTheirButton) {
    gui_.move_pointer(0, 125, 175);
    EXPECT_EQ(gui_.poll_event().kind, EventKind::None);
    gui_.message_box("Результат", "Мат не найден!");
    EXPECT_EQ(gui_.pointer_position(0), (Point{125, 175})) << "closed from the keyboard";

    // From here on, each dialog that closes moves the pointer to 300,410, the file dialog
    // included, even after the move to 125,175.
    gui_.close_dialogs_with_click_at(0, 300, 410);
    gui_.message_box("Результат", "Мат не найден!");
    EXPECT_EQ(gui_.pointer_position(0), (Point{300, 410}));
    gui_.move_pointer(0, 125, 175);
    EXPECT_EQ(gui_.poll_event().kind, EventKind::None);
    gui_.answer_file_dialog(std::nullopt);
    EXPECT_EQ(gui_.save_file_dialog("Сохраните изображение в формате JPG", "Image/", "jpg|*.jpg"),
              std::nullopt);
    EXPECT_EQ(gui_.pointer_position(0), (Point{300, 410}));
}

TEST_F(ScriptedGuiTest, CloseOfAWindowThatIsNotOpenFailsTheTest) {
    // Closing window 3 is only queued here; the test fails when the poll reaches it.
    gui_.close(3);
    EXPECT_NONFATAL_FAILURE(gui_.poll_event(), "not open");
}

// Answers

TEST_F(ScriptedGuiTest, FileDialogsTakeTheirAnswersInOrderAndAreRecorded) {
    // Answers are taken first in, first out: the path goes to the first dialog shown and the
    // nullopt to the second.
    gui_.answer_file_dialog("/tmp/base.pos");
    gui_.answer_file_dialog(std::nullopt);
    EXPECT_EQ(
        gui_.open_file_dialog("Выберите файл базы, для редактирования", "/work/", "pos file|*.pos"),
        "/tmp/base.pos");
    EXPECT_EQ(gui_.save_file_dialog("Сохраните изображение в формате JPG", "/work/Image/",
                                    "Изображения (*.jpg)|*.jpg"),
              std::nullopt);
    std::optional<std::string> unanswered = "unset";
    // With the queue empty, the dialog fails the test and answers nullopt. It is still recorded,
    // hence three records.
    EXPECT_NONFATAL_FAILURE(unanswered = gui_.open_file_dialog("Третий", "/", "file pos|*.pos"),
                            "no scripted answer");
    EXPECT_EQ(unanswered, std::nullopt);

    ASSERT_EQ(gui_.file_dialogs().size(), 3U);
    const FileDialog& first = gui_.file_dialogs()[0];
    EXPECT_EQ(first.kind, FileDialogKind::Open);
    EXPECT_EQ(first.title, "Выберите файл базы, для редактирования");
    EXPECT_EQ(first.start_folder, "/work/");
    EXPECT_EQ(first.filter, "pos file|*.pos");
    EXPECT_EQ(gui_.file_dialogs()[1].kind, FileDialogKind::Save);
    EXPECT_EQ(gui_.file_dialogs()[1].start_folder, "/work/Image/");
}

TEST_F(ScriptedGuiTest, FileDialogWithAFilterWithoutPatternFailsTheTest) {
    gui_.answer_file_dialog(std::nullopt);
    // The filter has no bar-separated pattern, unlike the "pos file|*.pos" form above, so the call
    // fails even though an answer is waiting.
    EXPECT_NONFATAL_FAILURE(gui_.open_file_dialog("Выход", "/", "*.pos"), "without a pattern");
}

TEST_F(ScriptedGuiTest, RandomNumbersComeFromTheQueueThenTheSource) {
    gui_.push_random(3);
    gui_.push_random(0);
    // A draw from 0..0 has only one possible value, so it returns 0 at once and leaves both 3 and
    // 0 queued.
    EXPECT_EQ(gui_.random_int(0), 0) << "a draw from 0..0 takes nothing from the queue";
    EXPECT_EQ(gui_.random_int(7), 3);
    EXPECT_EQ(gui_.random_int(7), 0);
    int asked = -1;
    // Once the queue is empty, draws go to the source, which receives the same upper bound: 9 / 2
    // gives 4.
    gui_.set_random_source([&asked](int n) {
        asked = n;
        return n / 2;
    });
    EXPECT_EQ(gui_.random_int(9), 4);
    EXPECT_EQ(asked, 9);
}

TEST(ScriptedGui, RandomNumberOutsideTheRangeOrMissingFailsTheTest) {
    ScriptedGui gui;
    gui.push_random(8);
    int value = -1;
    // The range is inclusive, 0..7. The queued 8 is reported and clamped to 7, and a draw with
    // nothing queued and no source fails and gives 0.
    EXPECT_NONFATAL_FAILURE(value = gui.random_int(7), "outside 0..7");
    EXPECT_EQ(value, 7);
    EXPECT_NONFATAL_FAILURE(value = gui.random_int(7), "no scripted number");
    EXPECT_EQ(value, 0);
}

TEST(ScriptedGui, SleepAdvancesTheVirtualClockOnly) {
    ScriptedGui gui;
    gui.sleep_ms(1000);
    gui.sleep_ms(10000);
    // 1000 + 10000 = 11000: the negative sleep adds nothing.
    gui.sleep_ms(-5);
    EXPECT_EQ(gui.clock_ms(), 11000);
}

// Records

TEST_F(ScriptedGuiTest, MessageBoxHookSeesTheModelAsItWasThen) {
    const ListColumn columns[] = {{"№", 40}, {"MOVE", 60}};
    gui_.create_list(0, 65, 700, 50, 120, 400, columns);
    std::vector<std::string> rows_then;
    // The hook runs during the message_box call, so it captures the one row added before it. The
    // clear_list after the box leaves that captured copy alone.
    gui_.on_message_box([&](const MessageBox& box) {
        EXPECT_EQ(box.title, "Неверно ");
        rows_then = gui_.control(65)->rows;
    });
    gui_.add_list_row(65, "1\nКрe8-d7");
    gui_.message_box("Неверно ", "Возможные ходы в списке справа  -->");
    gui_.clear_list(65);
    EXPECT_EQ(rows_then, (std::vector<std::string>{"1\nКрe8-d7"}));
    ASSERT_EQ(gui_.message_boxes().size(), 1U);
    EXPECT_EQ(gui_.message_boxes()[0].text, "Возможные ходы в списке справа  -->");
}

TEST_F(ScriptedGuiTest, CallsOnMissingOrWrongControlsFailTheTest) {
    gui_.create_button(0, 96, 275, 660, 90, 25, "Следующая");
    // Each failure message names the call and the id, and for a control of the wrong kind, what
    // that control actually is.
    EXPECT_NONFATAL_FAILURE(gui_.set_text(99, "Задача №  1"), "set_text: no control 99");
    EXPECT_NONFATAL_FAILURE(gui_.add_list_row(96, "1\na"), "is a button, not a list");
    EXPECT_NONFATAL_FAILURE(gui_.set_max_length(96, 20), "set_max_length: control 96 is a button");
    EXPECT_NONFATAL_FAILURE(gui_.remove_control(67), "no control 67");
    EXPECT_NONFATAL_FAILURE(gui_.create_label(5, 1, 0, 0, 10, 10, "x"), "no window 5");
}

TEST_F(ScriptedGuiTest, ImagesRecordTheirSourcesAndControlsThePictureTheyShow) {
    const std::string bmp = testing::TempDir() + "scripted_square.bmp";
    ASSERT_TRUE(write_bmp(bmp, {70, 70}, kBlue, kBlue));
    ASSERT_TRUE(gui_.load_image(24, bmp));
    gui_.scale_image(24, 50, 50);
    // The control takes the picture that image 24 holds when the control is created: the 70 by 70
    // BMP scaled to 50 by 50. Reloading slot 24 with the JPEG afterwards changes the image but not
    // the control.
    gui_.create_image_control(0, 8, 50, 400, 50, 50, 24);
    ASSERT_TRUE(gui_.load_image(24, fixture("tiny.jpg")));

    const ControlModel& square = *gui_.control(8);
    EXPECT_EQ(square.image, 24);
    ASSERT_TRUE(square.picture.has_value());
    EXPECT_EQ(square.picture->path, bmp);
    EXPECT_EQ(square.picture->size, (Size{50, 50}));
    EXPECT_EQ(gui_.image(24)->path, fixture("tiny.jpg"));
    std::filesystem::remove(bmp);
}

TEST_F(ScriptedGuiTest, JpegSavesRecordTheGrabbedPicture) {
    // Grabs the 415 by 420 area at 35,50 of window 0 into image 100. The save then records that
    // picture together with where it was grabbed.
    ASSERT_TRUE(gui_.grab_window_area(100, 0, 35, 50, 415, 420));
    const std::string target = testing::TempDir() + "board.jpg";
    ASSERT_TRUE(gui_.save_jpeg(100, target, 70));
    ASSERT_EQ(gui_.jpeg_saves().size(), 1U);
    const JpegSave& save = gui_.jpeg_saves()[0];
    EXPECT_EQ(save.path, target);
    EXPECT_EQ(save.quality, 70);
    EXPECT_EQ(save.picture.size, (Size{415, 420}));
    EXPECT_EQ(save.picture.grabbed_window, 0);
    EXPECT_EQ(save.picture.grabbed_area, (Rect{35, 50, 415, 420}));
    EXPECT_FALSE(std::filesystem::exists(target)) << "the double writes no file";
}

TEST_F(ScriptedGuiTest, OutlineRectanglesBelongToTheirWindow) {
    gui_.open_window(1, {"Второе", 100, 100});
    // Rectangles are kept per window in the order they were added. Clearing window 0 leaves window
    // 1's, and closing window 1 drops them.
    gui_.add_outline_rectangle(0, 250, 400, 50, 50, {255, 0, 0});
    gui_.add_outline_rectangle(0, 251, 401, 48, 48, {255, 0, 0});
    gui_.add_outline_rectangle(1, 0, 0, 10, 10, {0, 0, 255});
    EXPECT_EQ(gui_.outline_rectangles(0),
              (std::vector<OutlineRectangle>{{{250, 400, 50, 50}, {255, 0, 0}},
                                             {{251, 401, 48, 48}, {255, 0, 0}}}));
    gui_.clear_outline_rectangles(0);
    EXPECT_TRUE(gui_.outline_rectangles(0).empty());
    EXPECT_EQ(gui_.outline_rectangles(1).size(), 1U);
    gui_.close_window(1);
    EXPECT_TRUE(gui_.outline_rectangles(1).empty());
}

TEST_F(ScriptedGuiTest, FontsAndWindowsAreRecorded) {
    // Font 1 is Arial Black at size 10. The window shape keeps the title and width given in SetUp
    // and is not resizable.
    ASSERT_TRUE(gui_.load_font(1, "Arial Black", 10));
    gui_.create_label(0, 24, 40, 290, 120, 20, "Размер клетки");
    gui_.set_font(24, 1);
    gui_.set_font(24, 2);  // never loaded: the label keeps its font
    EXPECT_EQ(gui_.control(24)->font, 1);
    EXPECT_EQ(gui_.font(1), (std::pair<std::string, int>{"Arial Black", 10}));
    EXPECT_EQ(gui_.window(0)->shape.title, "Мат в 2 хода");
    EXPECT_EQ(gui_.window(0)->shape.width, 600);
    EXPECT_FALSE(gui_.window(0)->shape.resizable);
}

// Picture headers

TEST(ReadPictureSize, ReadsBmpAndJpegHeaders) {
    const std::string folder = testing::TempDir();
    ASSERT_TRUE(write_bmp(folder + "size24.bmp", {13, 7}, kBlue, kBlue));
    ASSERT_TRUE(write_bmp(folder + "size32.bmp", {6, 9}, kBlue, kBlue, 32));
    // A top-down BMP stores its height negated: 4 x 3 pixels of 24 bits, rows of 12 bytes
    // after 54 bytes of headers.
    std::vector<char> top_down(54 + 3 * 12, 0);
    // The fields are little-endian: offset 10 starts the pixels at 54, offset 14 gives the 40-byte
    // header, offset 18 the width 4 and offset 28 the 24 bits. Offsets 22 to 25 hold FD FF FF FF,
    // which is -3 as a 32-bit value.
    top_down[0] = 'B';
    top_down[1] = 'M';
    top_down[10] = 54;
    top_down[14] = 40;
    top_down[18] = 4;
    top_down[22] = -3;
    top_down[23] = top_down[24] = top_down[25] = -1;
    top_down[28] = 24;
    std::ofstream(folder + "top_down.bmp", std::ios::binary)
        .write(top_down.data(), static_cast<std::streamsize>(top_down.size()));
    // Starts with the BM signature but ends before any header fields can be read.
    std::ofstream(folder + "text.bmp") << "BM but nothing else";
    // Regression: a file cut within its pixels read as a picture of the full size.
    std::ofstream(folder + "cut.bmp", std::ios::binary)
        .write(top_down.data(), static_cast<std::streamsize>(top_down.size() - 1));

    const struct {
        std::string path;
        std::optional<Size> expected;
    } cases[] = {
        {folder + "size24.bmp", Size{13, 7}},     {folder + "size32.bmp", Size{6, 9}},
        {folder + "top_down.bmp", Size{4, 3}},    {fixture("tiny.jpg"), Size{9, 7}},
        {fixture("progressive.jpg"), Size{5, 3}}, {fixture("tiny.png"), std::nullopt},
        {folder + "text.bmp", std::nullopt},      {folder + "missing.bmp", std::nullopt},
        {folder + "cut.bmp", std::nullopt},
    };
    // The PNG, the text file, the missing file and the BMP one byte short each give nullopt, so a
    // BMP's size counts only when the file holds all its pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(read_picture_size(c.path), c.expected);
    }
}

}  // namespace
}  // namespace gui
