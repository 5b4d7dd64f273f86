// The dialog's event loop: spins that show their values again, the list and the entry, saving
// and closing.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "gen_tuner/tests/tuner_fixture.h"
#include "gui/testing/scripted_gui.h"

namespace gen_tuner::tests {
namespace {

using gui::EventKind;
using gui::EventType;
using gui::SpinArrow;

// The spins

TEST_F(GenTunerTest, TypedTextIsReplacedByTheValueAndNeverSaved) {
    struct Typing {
        int spin;
        const char* typed;
        const char* shown;
    };
    // kInRange holds 1..10 in spins 10..19, then 60, 2, 5 and 3.
    const Typing cases[] = {
        {21, "7", "2"},  {20, "55", "60"}, {10, "", "1"},   {23, "abc", "3"},
        {22, "-2", "5"}, {19, "3", "10"},  {15, " 6", "6"},
    };
    // Each case gets its own ScriptedGui and a freshly written kInRange, so text typed in one case
    // cannot reach the next case's spins or file.
    for (const Typing& c : cases) {
        SCOPED_TRACE(std::string("spin ") + std::to_string(c.spin) + " typed '" + c.typed + "'");
        gui::ScriptedGui gui;
        write_file(kInRange);
        gui.type_text(c.spin, c.typed);
        gui.click(kSave);
        EXPECT_EQ(run_program(gui), 0);
        EXPECT_EQ(gui.text(c.spin), c.shown);
        // The file comes back byte for byte because typing never changed a spin's value, so
        // save_settings writes exactly what was read.
        EXPECT_EQ(saved(), kInRange);
    }
}

TEST_F(GenTunerTest, TypingIntoASpinShowsItsValueBeforeTheNextEvent) {
    // The save fails on purpose, so that the field can be seen while the dialog still runs.
    std::filesystem::create_directory(dir_.file("set_figure.txt"));
    // With set_figure.txt a folder, the settings read as all zeros, so spin 21 (range 0 to 3)
    // reaches 2 after these two up arrows.
    gui_.click_spin_arrow(21, SpinArrow::Up);
    gui_.click_spin_arrow(21, SpinArrow::Up);
    gui_.type_text(21, "7");
    gui_.click(kSave);
    std::string shown_at_message;
    // The failed save's message box comes after the typing event was handled, so the text captured
    // here shows whether the field already read 2 again while the dialog was still running. The
    // close then ends the run with status 0.
    gui_.on_message_box([&](const gui::MessageBox&) { shown_at_message = gui_.text(21); });
    gui_.close(0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown_at_message, "2");
}

// Typing 70 into spin 20 changes only its text, so the next up arrow steps from 61 rather than 70,
// and the save writes 62.
TEST_F(GenTunerTest, ArrowsMoveTheValueOneStepAndStopAtTheBounds) {
    write_file(kInRange);
    gui_.click_spin_arrow(21, SpinArrow::Up);    // 2 -> 3
    gui_.click_spin_arrow(21, SpinArrow::Up);    // at 3 the arrow is disabled
    gui_.click_spin_arrow(21, SpinArrow::Down);  // 3 -> 2
    gui_.click_spin_arrow(21, SpinArrow::Down);  // 2 -> 1
    gui_.click_spin_arrow(10, SpinArrow::Down);  // 1 -> 0
    gui_.click_spin_arrow(10, SpinArrow::Down);  // disabled at 0
    gui_.click_spin_arrow(20, SpinArrow::Up);    // 60 -> 61
    gui_.type_text(20, "70");                    // text only
    gui_.click_spin_arrow(20, SpinArrow::Up);    // 61 -> 62
    gui_.click(kSave);
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui_.text(21), "1");
    EXPECT_EQ(gui_.text(10), "0");
    EXPECT_EQ(gui_.text(20), "62");
    EXPECT_FALSE(control(10).is_down_arrow_enabled());
    EXPECT_EQ(saved(), "0\n2\n3\n4\n5\n6\n7\n8\n9\n10\n62\n1\n5\nладья\n25\n3\n");
}

TEST_F(GenTunerTest, ArrowOfASpinAtItsBoundIsDisabledFromTheStart) {
    write_file(
        file_of({"8", "0", "10", "0", "0", "0", "0", "0", "0", "0", "70", "3", "2", "", "0", "6"}));
    gui_.close(0);
    EXPECT_EQ(run(), 0);
    struct Arrows {
        int spin;
        bool up;
        bool down;
    };
    const Arrows cases[] = {{10, false, true}, {11, true, false}, {12, false, true},
                            {20, false, true}, {21, false, true}, {22, true, false},
                            {23, false, true}};
    for (const Arrows& c : cases) {
        SCOPED_TRACE("spin " + std::to_string(c.spin));
        EXPECT_EQ(control(c.spin).is_up_arrow_enabled(), c.up);
        EXPECT_EQ(control(c.spin).is_down_arrow_enabled(), c.down);
    }
}

TEST_F(GenTunerTest, OnlyTheSpinWithTheEventShowsItsValueAgain) {
    // Square size 0: spin 20 holds 40 but shows 0 until an event of its own.
    write_file(
        file_of({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "", "0", "0"}));
    gui_.click_spin_arrow(10, SpinArrow::Up);
    gui_.type_text(kEntry, "12");
    gui_.choose_item(kList, "конь");
    // Labels report nothing; an event of one would change nothing either.
    gui_.push_event({EventKind::Control, 0, 0, EventType::LeftClick});
    // Spin 22 read 0 and was brought to its lower bound 2, but it still shows 0. A right click
    // counts as its event too, so handle_event shows 2. Spin 23 gets no event and keeps showing 0.
    gui_.push_event({EventKind::Control, 0, 22, EventType::RightClick});
    gui_.close(0);
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui_.text(10), "1");
    EXPECT_EQ(gui_.text(20), "0");
    EXPECT_EQ(control(20).value, 40);
    EXPECT_EQ(gui_.text(22), "2") << "any kind of event of a spin shows its value";
    EXPECT_EQ(gui_.text(23), "0");
    EXPECT_EQ(gui_.text(0), "Белых пешек");
}
// The first-move list

TEST_F(GenTunerTest, ChosenItemIsSaved) {
    write_file(kInRange);
    // Only the last choice counts, because save_settings reads the list's text at the moment the
    // button is pressed.
    gui_.choose_item(kList, "ферзь");
    gui_.choose_item(kList, "король");
    gui_.click(kSave);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(saved(), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n60\n2\n5\nкороль\n25\n3\n");
}
// The batch size entry

TEST_F(GenTunerTest, LineFifteenIsSavedExactlyAsTyped) {
    // Empty, padded, non-numeric, spaced and leading-zero texts are all treated alike.
    // save_settings hands the entry's text straight to write_settings and never reads it as a
    // number.
    const char* const typed[] = {"", "  7 ", "abc", "1 000", "сто двадцать", "-5", "007"};
    for (const char* text : typed) {
        SCOPED_TRACE(std::string("typed '") + text + "'");
        gui::ScriptedGui gui;
        write_file(kInRange);
        gui.type_text(kEntry, text);
        gui.click(kSave);
        EXPECT_EQ(run_program(gui), 0);
        EXPECT_EQ(gui.text(kEntry), text) << "the entry keeps what was typed";
        const std::vector<std::string> lines = lines_of(saved());
        ASSERT_EQ(lines.size(), 16U);
        EXPECT_EQ(lines[14], text);
        EXPECT_EQ(lines[15], "3");
    }
}
// Saving and closing

TEST_F(GenTunerTest, SaveWithoutChangesRewritesTheFileInItsPlainForm) {
    // The read is lenient: it accepts CRLF ends, the leading zero in 060, the words after 25 and
    // the lines after the sixteenth. The save writes each value back with plain line ends, which
    // gives exactly kInRange.
    write_file(
        "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n060\r\n2\r\n5\r\nладья\r\n25 "
        "positions\r\n3\r\nextra\r\nlines\r\n");
    gui_.click(kSave);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(saved(), kInRange);
}

TEST_F(GenTunerTest, CloseAfterChangesLeavesTheFileAsItWas) {
    const std::string before =
        "9\r\n-1\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n0\r\n2\r\n5"
        "\r\nКонь\r\nabc\r\n3\r\nextra";
    write_file(before);
    gui_.click_spin_arrow(21, SpinArrow::Up);
    gui_.type_text(20, "50");
    gui_.choose_item(kList, "слон");
    gui_.type_text(kEntry, "99");
    gui_.close(0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(saved(), before);
    EXPECT_TRUE(gui_.message_boxes().empty());
}

TEST_F(GenTunerTest, SaveThatCannotWriteSaysSoAndKeepsTheDialogOpen) {
    // A folder where the file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(dir_.file("set_figure.txt"));
    test_support::write_bytes(dir_.file("set_figure.txt/keep.txt"), "kept");
    // Spin 10 starts at 0 because the unreadable path reads as all zeros. Its final text 2, after
    // two arrows and two failed saves, shows the loop kept running.
    gui_.click_spin_arrow(10, SpinArrow::Up);
    gui_.click(kSave);
    gui_.click_spin_arrow(10, SpinArrow::Up);
    gui_.click(kSave);
    gui_.close(0);
    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui_.message_boxes().size(), 2U);
    for (const gui::MessageBox& box : gui_.message_boxes()) {
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.text, "Ошибка записи файла настроек!");
    }
    EXPECT_EQ(gui_.text(10), "2") << "the dialog went on after the failed saves";
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("set_figure.txt")));
    EXPECT_EQ(test_support::read_bytes(dir_.file("set_figure.txt/keep.txt")), "kept");
}

TEST_F(GenTunerTest, SaveAfterAFailedOneWritesWhatTheDialogShowsThen) {
    std::filesystem::create_directory(dir_.file("set_figure.txt"));
    gui_.click_spin_arrow(20, SpinArrow::Up);
    gui_.click(kSave);
    // The user clears the way while the message is shown, then presses again.
    gui_.on_message_box([this](const gui::MessageBox&) {
        std::filesystem::remove_all(dir_.file("set_figure.txt"));
    });
    gui_.type_text(kEntry, "30");
    gui_.click(kSave);
    // No close is scripted here, so the run ends only because the second save succeeds.
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui_.message_boxes().size(), 1U);
    EXPECT_EQ(saved(), "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n41\n0\n2\n\n30\n1\n");
}
}  // namespace
}  // namespace gen_tuner::tests
