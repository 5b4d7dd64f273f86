// The behaviour that every implementation of the GUI layer shares, checked on each of them.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/testing/picture_files.h"
#include "gui/tests/contract_driver.h"

namespace gui {

void GuiContract::SetUp() {
    // A null driver means the implementation cannot run in this environment. The assertion ends
    // SetUp there, and the test fails with a hint about the display.
    driver_ = GetParam().make();
    ASSERT_NE(driver_, nullptr) << GetParam().name << " cannot run here (no X display? run "
                                << "under xvfb-run -a)";
    std::string pattern = (std::filesystem::temp_directory_path() / "gui-contract-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it writes through pattern.data(). folder_
    // is set only after success, so on failure it stays empty.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
}

void GuiContract::TearDown() {
    // The driver, and with it the layer, goes first; the folder is removed afterwards. An empty
    // folder_ means SetUp stopped before creating one, and nothing is removed.
    driver_.reset();
    if (!folder_.empty()) {
        std::filesystem::remove_all(folder_);
    }
}

std::string contract_name(const ::testing::TestParamInfo<ContractImplementation>& info) {
    // gtest accepts only letters, digits and underscores in parameter names. Each implementation's
    // name must keep to those, since it becomes part of every test name.
    return info.param.name;
}

namespace {

constexpr Rgb kBlue{30, 60, 200};
constexpr Rgb kWhite{255, 255, 255};

Event control_event(int window, int control, EventType type) {
    // Builds the event expected from a control, in the Event field order: kind, window, control,
    // type.
    return Event{EventKind::Control, window, control, type};
}

std::string fixture(const std::string& name) {
    // Joins the fixture folder named by the macro and the file name with a slash.
    return std::string(MATE2_GUI_FIXTURES) + "/" + name;
}

void write_text(const std::string& path, const std::string& content) {
    // The temporary stream is written and closed at the end of this statement, so the file is
    // complete before the caller uses it. Binary mode writes the bytes unchanged, and a failure to
    // open is not reported.
    std::ofstream(path, std::ios::binary) << content;
}

// Controls and windows by number

TEST_P(GuiContract, ReusedControlNumberFreesTheOldControl) {
    gui().open_window(0, {"Окно", 300, 200});
    // Creating under a number already in use replaces that control, whatever its kind. The window
    // keeps one control, and it has the label's text and bounds.
    gui().create_button(0, 5, 10, 10, 80, 25, "Старая");
    gui().create_label(0, 5, 10, 50, 80, 25, "Новая");
    EXPECT_EQ(driver().control_count(0), 1);
    EXPECT_EQ(gui().text(5), "Новая");
    EXPECT_EQ(driver().bounds(5), (Rect{10, 50, 80, 25}));

    gui().create_image_control(0, 5, 100, 100, 30, 30, -1);
    EXPECT_EQ(driver().control_count(0), 1);
    // An image control has no text, so reading text of number 5 now gives an empty string.
    EXPECT_EQ(gui().text(5), "");
}

TEST_P(GuiContract, ReopenedWindowHasNoneOfTheOldControls) {
    gui().open_window(0, {"Первое", 300, 200});
    gui().create_button(0, 1, 10, 10, 80, 25, "Кнопка");
    gui().create_label(0, 2, 10, 40, 80, 25, "Текст");
    // Opening an open window's number again empties it; the numbers of its controls no longer
    // exist.
    gui().open_window(0, {"Второе", 200, 100});
    EXPECT_TRUE(driver().has_window(0));
    EXPECT_EQ(driver().control_count(0), 0);
    EXPECT_FALSE(driver().has_control(1));
    EXPECT_FALSE(driver().has_control(2));
}

TEST_P(GuiContract, ClosedWindowTakesOnlyItsOwnControls) {
    gui().open_window(0, {"Главное", 300, 200});
    gui().open_window(1, {"Второе", 200, 100});
    gui().create_button(0, 10, 10, 10, 80, 25, "Здесь");
    gui().create_button(1, 11, 10, 10, 80, 25, "Там");
    gui().create_label(1, 12, 10, 40, 80, 25, "Там же");
    // Closing window 1 removes controls 11 and 12 with it and leaves control 10 in window 0 alone.
    gui().close_window(1);
    EXPECT_FALSE(driver().has_window(1));
    EXPECT_TRUE(driver().has_control(10));
    EXPECT_FALSE(driver().has_control(11));
    EXPECT_FALSE(driver().has_control(12));

    gui().create_button(0, 11, 100, 10, 80, 25, "Снова");  // the number is free again
    EXPECT_EQ(driver().control_count(0), 2);
    EXPECT_EQ(gui().text(11), "Снова");
}

TEST_P(GuiContract, RemovedControlDisappears) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_button(0, 67, 5, 160, 50, 25, "Конь");
    gui().create_button(0, 68, 55, 160, 50, 25, "Слон");
    gui().remove_control(67);
    EXPECT_FALSE(driver().has_control(67));
    EXPECT_TRUE(driver().has_control(68));
    EXPECT_EQ(driver().control_count(0), 1);
}

TEST_P(GuiContract, WaitReturnsTheEventsInTheOrderTheyCame) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_button(0, 96, 20, 20, 90, 25, "Следующая");
    // (60, 30) lies inside the button, which spans x 20 to 110 and y 20 to 45.
    driver().click_at(0, 60, 30, EventType::LeftClick);
    driver().request_close(0);
    EXPECT_EQ(gui().wait_event(), control_event(0, 96, EventType::LeftClick));
    EXPECT_EQ(gui().wait_event(), (Event{EventKind::Close, 0, 0, EventType::LeftClick}));
    // Both events were queued before the first wait and come out in input order. Once the queue is
    // empty, poll_event returns an event of kind None instead of waiting.
    EXPECT_EQ(gui().poll_event().kind, EventKind::None);
}

TEST_P(GuiContract, CloseRequestIsReportedAndLeavesTheWindowOpen) {
    gui().open_window(0, {"Окно", 300, 200});
    driver().request_close(0);
    // A close request comes out as a Close event with control 0 and type LeftClick. The window
    // stays until the program closes it.
    EXPECT_EQ(events(), (std::vector<Event>{{EventKind::Close, 0, 0, EventType::LeftClick}}));
    EXPECT_TRUE(driver().has_window(0));
}

// Dialogs

TEST_P(GuiContract, DialogsShownAreCounted) {
    gui().open_window(0, {"Окно", 300, 200});
    EXPECT_EQ(gui().dialog_count(), 0);
    // The driver is told before each dialog call, since it acts on the next dialog shown. The
    // count takes in every message box and file dialog, cancelled ones too: 1 + 2 = 3.
    driver().close_next_message_box();
    gui().message_box("", "Правильно!");
    EXPECT_EQ(gui().dialog_count(), 1);
    driver().cancel_next_file_dialog();
    EXPECT_EQ(gui().open_file_dialog("Открыть", folder_.string(), "pos file|*.pos"), std::nullopt);
    driver().cancel_next_file_dialog();
    EXPECT_EQ(gui().save_file_dialog("Сохранить", folder_.string(), "jpg|*.jpg"), std::nullopt);
    EXPECT_EQ(gui().dialog_count(), 3);
}

// Texts

TEST_P(GuiContract, TextsAreSetAndReadBackWithoutEvents) {
    gui().open_window(0, {"Окно", 400, 200});
    gui().create_button(0, 1, 10, 10, 120, 25, "Следующая");
    gui().create_label(0, 2, 10, 40, 120, 25, "Задача №  ");
    gui().create_entry(0, 3, 10, 70, 120, 25, "Автор");
    EXPECT_EQ(gui().text(1), "Следующая");
    EXPECT_EQ(gui().text(2), "Задача №  ");
    EXPECT_EQ(gui().text(3), "Автор");

    gui().set_text(1, "Вид");
    gui().set_text(2, "Задача №  12");
    gui().set_text(3, "");
    EXPECT_EQ(gui().text(1), "Вид");
    EXPECT_EQ(gui().text(2), "Задача №  12");
    EXPECT_EQ(gui().text(3), "");
    // Texts the program sets produce no events.
    EXPECT_TRUE(events().empty());
}

// Regression: an author read from a base of stray bytes reached the toolkit as it was, which
// takes only UTF-8; the accessibility bridge then ended the trainer.
TEST_P(GuiContract, TextsThatAreNotUtf8ShowReplacementCharacters) {
    gui().open_window(0, {"Окно", 400, 200});
    gui().create_label(0, 1, 10, 10, 200, 25, "Автор - \xFF\xD0");
    gui().create_entry(0, 2, 10, 40, 200, 25, "\xC0\x80x");
    gui().create_button(0, 3, 10, 70, 120, 25, "\xE9t\xE9");
    gui().create_combo(0, 4, 10, 100, 120, 25);
    gui().add_combo_item(4, "\xFFслон");
    // The same replacement rule as valid_utf8 applies. In "\xFF\xD0", FF is invalid and D0 starts
    // a sequence that the end cuts off, so two U+FFFD appear. "\xC0\x80" is an overlong form and
    // also gives two.
    EXPECT_EQ(gui().text(1), "Автор - \uFFFD\uFFFD");
    EXPECT_EQ(gui().text(2), "\uFFFD\uFFFDx");
    EXPECT_EQ(gui().text(3), "\uFFFDt\uFFFD");

    gui().set_text(2, "Кр\x80");
    EXPECT_EQ(gui().text(2), "Кр\uFFFD");
    gui().set_text(4, "\xFFслон");
    EXPECT_EQ(gui().text(4), "\uFFFDслон");
    EXPECT_TRUE(events().empty());
}

TEST_P(GuiContract, TypingIntoAnEntryIsReported) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_entry(0, 84, 10, 10, 60, 25, "");
    driver().type_text(84, "17");
    // Typing "17" gives a single TextChanged event, not one per character.
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 84, EventType::TextChanged)}));
    EXPECT_EQ(gui().text(84), "17");
}

TEST_P(GuiContract, EntryLimitCutsTheTextsThatTheProgramGives) {
    const struct {
        const char* name;
        const char* created;
        const char* set;  // nullptr: none
        int limit;
        const char* shown;
    } cases[] = {
        {"longer text held", "Александр Македонский", nullptr, 20, "Александр Македонски"},
        {"text held fits", "Lichess 001Wz", nullptr, 20, "Lichess 001Wz"},
        {"longer text set", "", "abcdefghijklmnopqrstuvwxy", 20, "abcdefghijklmnopqrst"},
        {"no limit", "", "abcdefghijklmnopqrstuvwxy", 0, "abcdefghijklmnopqrstuvwxy"},
    };
    gui().open_window(0, {"Окно", 400, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Control 88 is created anew in each case, replacing the previous one, so the limits do
        // not carry over.
        gui().create_entry(0, 88, 10, 10, 170, 25, c.created);
        gui().set_max_length(88, c.limit);
        if (c.set != nullptr) {
            gui().set_text(88, c.set);
        }
        // The limit counts characters, not bytes. "Александр Македонский" has 21 characters, so a
        // limit of 20 drops the final "й". A limit of 0 leaves the text whole.
        EXPECT_EQ(gui().text(88), c.shown);
        EXPECT_TRUE(events().empty());
    }
}

TEST_P(GuiContract, TypingIntoAnEntryStopsAtItsLimit) {
    const struct {
        const char* name;
        const char* held;
        std::vector<int> limits;  // set in this order
        const char* typed;
        const char* shown;
    } cases[] = {
        {"room for part", "Автор", {8}, "Иванович", "АвторИва"},
        {"room for all", "Lichess 001Wz", {20}, "X", "Lichess 001WzX"},
        {"full", "Lichess 001Wz       ", {20}, "X", "Lichess 001Wz       "},
        {"limit lifted", "Автор", {8, 0}, "Иванович", "АвторИванович"},
    };
    gui().open_window(0, {"Окно", 400, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui().create_entry(0, 88, 10, 10, 170, 25, c.held);
        for (const int limit : c.limits) {
            gui().set_max_length(88, limit);
        }
        driver().type_text(88, c.typed);
        // One TextChanged event is expected even in the "full" case, where the 20-character text
        // takes nothing. "Автор" has 5 characters, so a limit of 8 takes only "Ива". Setting 0
        // afterwards lifts the limit.
        EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 88, EventType::TextChanged)}));
        EXPECT_EQ(gui().text(88), c.shown);
    }
}

// Pointer clicks

TEST_P(GuiContract, ButtonReportsALeftClickOnly) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_button(0, 96, 20, 20, 90, 25, "Следующая");
    driver().click_at(0, 60, 30, EventType::LeftClick);
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 96, EventType::LeftClick)}));
    // The right click on the button gives nothing, and neither does a left click once the button
    // is disabled.
    driver().click_at(0, 60, 30, EventType::RightClick);
    EXPECT_TRUE(events().empty());

    gui().set_enabled(96, false);
    EXPECT_FALSE(driver().is_enabled(96));
    driver().click_at(0, 60, 30, EventType::LeftClick);
    EXPECT_TRUE(events().empty());
}

TEST_P(GuiContract, ImageControlReportsAClickOnRelease) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_image_control(0, 7, 50, 50, 40, 40, -1);
    driver().press_at(0, 70, 70);
    // Pressing alone reports nothing; the click is reported when the button is released over the
    // control.
    EXPECT_TRUE(events().empty());
    driver().release_at(0, 70, 70);
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 7, EventType::LeftClick)}));
}

TEST_P(GuiContract, ImageControlReportsEachKindOfClick) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_image_control(0, 7, 50, 50, 40, 40, -1);
    const struct {
        const char* name;
        EventType click;
        std::vector<EventType> reported;
    } cases[] = {
        {"left", EventType::LeftClick, {EventType::LeftClick}},
        {"right", EventType::RightClick, {EventType::RightClick}},
        {"left double",
         EventType::LeftDoubleClick,
         {EventType::LeftClick, EventType::LeftDoubleClick}},
        {"right double",
         EventType::RightDoubleClick,
         {EventType::RightClick, EventType::RightDoubleClick}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver().click_at(0, 60, 80, c.click);
        std::vector<Event> expected;
        for (const EventType type : c.reported) {
            expected.push_back(control_event(0, 7, type));
        }
        // A double click reports the single click first and the double click after it. events()
        // empties the queue between cases, so each case sees only its own.
        EXPECT_EQ(events(), expected);
    }
}

TEST_P(GuiContract, ClicksReachNeitherDisabledControlsNorLabels) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_image_control(0, 7, 50, 50, 40, 40, -1);
    gui().create_label(0, 66, 100, 50, 40, 20, "8");
    gui().set_enabled(7, false);
    driver().click_at(0, 60, 60, EventType::LeftClick);
    driver().click_at(0, 110, 60, EventType::LeftClick);
    // Nothing is reported here: the disabled image control, the label and the empty area each
    // swallow their click.
    driver().click_at(0, 250, 150, EventType::LeftClick);  // on no control at all
    EXPECT_TRUE(events().empty());

    gui().set_enabled(7, true);
    driver().click_at(0, 60, 60, EventType::LeftClick);
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 7, EventType::LeftClick)}));
}

TEST_P(GuiContract, ControlsAreReportedInTheirOwnWindow) {
    gui().open_window(0, {"Главное", 300, 200});
    gui().open_window(2, {"Второе", 300, 200});
    gui().create_button(2, 30, 10, 10, 80, 25, "Там");
    driver().click_at(2, 40, 20, EventType::LeftClick);
    // The event carries window 2, where the button lives, not the main window 0.
    EXPECT_EQ(events(), (std::vector<Event>{control_event(2, 30, EventType::LeftClick)}));
}

TEST_P(GuiContract, PointerOutsideTheControlAreaReadsMinusOne) {
    gui().open_window(0, {"Окно", 200, 150});
    const struct {
        int x;
        int y;
        Point expected;
    } cases[] = {
        {20, 30, {20, 30}},  {0, 0, {0, 0}},     {199, 149, {199, 149}}, {200, 10, {-1, -1}},
        {10, 150, {-1, -1}}, {-5, 10, {-1, -1}}, {10, -20, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.x << ", " << c.y);
        driver().move_pointer(0, c.x, c.y);
        // settle lets the layer take in the motion before the position is read. Only 0 <= x <
        // width and 0 <= y < height count as inside, so in this 200 x 150 area (199, 149) is the
        // last point and (200, 10) is outside.
        driver().settle();
        EXPECT_EQ(gui().pointer_position(0), c.expected);
    }
    // A window number that is not open also reads (-1, -1).
    EXPECT_EQ(gui().pointer_position(5), (Point{-1, -1})) << "a window that is not open";
}

TEST_P(GuiContract, PointerIsWhereTheClickWas) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_image_control(0, 7, 50, 50, 40, 40, -1);
    driver().click_at(0, 83, 61, EventType::LeftClick);
    ASSERT_EQ(events().size(), 1U);
    // A click also moves the recorded pointer, so the position is the click's own (83, 61).
    EXPECT_EQ(gui().pointer_position(0), (Point{83, 61}));
}

// Spins, drop-down lists and lists

TEST_P(GuiContract, SpinKeepsItsValueApartFromItsText) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_spin(0, 21, 50, 50, 50, 25, 0, 3);
    EXPECT_EQ(gui().spin_value(21), 0);
    EXPECT_EQ(gui().text(21), "");
    EXPECT_FALSE(driver().is_arrow_enabled(21, SpinArrow::Down));
    EXPECT_TRUE(driver().is_arrow_enabled(21, SpinArrow::Up));

    gui().set_spin_value(21, 7);
    // set_spin_value clamps into the range given at creation, here 0 to 3. An arrow is disabled
    // when the value sits at its bound.
    EXPECT_EQ(gui().spin_value(21), 3) << "brought down to the upper bound";
    EXPECT_EQ(gui().text(21), "") << "setting the value leaves the text";
    EXPECT_FALSE(driver().is_arrow_enabled(21, SpinArrow::Up));
    EXPECT_TRUE(driver().is_arrow_enabled(21, SpinArrow::Down));

    gui().set_text(21, "9");
    EXPECT_EQ(gui().text(21), "9");
    EXPECT_EQ(gui().spin_value(21), 3) << "setting the text leaves the value";

    gui().set_spin_value(21, -4);
    EXPECT_EQ(gui().spin_value(21), 0) << "brought up to the lower bound";
    EXPECT_TRUE(events().empty()) << "the program's own changes report nothing";
}

TEST_P(GuiContract, SpinArrowsMoveTheValueByOneUpToTheBounds) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_spin(0, 21, 50, 50, 50, 25, 0, 3);
    // The value and the text are set separately, because neither follows the other.
    gui().set_spin_value(21, 3);
    gui().set_text(21, "3");

    // The Up arrow is disabled at 3, so clicking it gives no event and leaves the value.
    driver().click_spin_arrow(21, SpinArrow::Up);  // disabled at the upper bound
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(gui().spin_value(21), 3);

    driver().click_spin_arrow(21, SpinArrow::Down);
    // An enabled arrow reports a LeftClick and moves the value by one, here from 3 to 2, which
    // enables Up again.
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 21, EventType::LeftClick)}));
    EXPECT_EQ(gui().spin_value(21), 2);
    EXPECT_EQ(gui().text(21), "3") << "an arrow changes the value, not the text";
    EXPECT_TRUE(driver().is_arrow_enabled(21, SpinArrow::Up));

    driver().click_spin_arrow(21, SpinArrow::Up);
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 21, EventType::LeftClick)}));
    EXPECT_EQ(gui().spin_value(21), 3);
    EXPECT_FALSE(driver().is_arrow_enabled(21, SpinArrow::Up)) << "back at the upper bound";
}

TEST_P(GuiContract, TypingIntoASpinChangesOnlyItsText) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_spin(0, 20, 50, 50, 50, 25, 40, 70);
    gui().set_spin_value(20, 55);
    driver().type_text(20, "7");
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 20, EventType::TextChanged)}));
    EXPECT_EQ(gui().text(20), "7");
    // Typing changes only the text. The value stays at 55 although "7" lies outside 40 to 70.
    EXPECT_EQ(gui().spin_value(20), 55);
}

TEST_P(GuiContract, DisabledSpinHasNoArrowsAndGetsThemBackWhenEnabled) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_spin(0, 22, 50, 50, 50, 25, 2, 7);
    gui().set_spin_value(22, 7);
    gui().set_enabled(22, false);
    EXPECT_FALSE(driver().is_enabled(22));
    // A disabled spin has both arrows disabled. After enabling, they again follow the value, which
    // is 7, the upper bound: Down is on, Up is off.
    EXPECT_FALSE(driver().is_arrow_enabled(22, SpinArrow::Down));
    gui().set_enabled(22, true);
    EXPECT_TRUE(driver().is_arrow_enabled(22, SpinArrow::Down));
    EXPECT_FALSE(driver().is_arrow_enabled(22, SpinArrow::Up));
}

TEST_P(GuiContract, DropDownListSelectsTheFirstEqualItemOrNone) {
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_combo(0, 31, 50, 50, 70, 25);
    for (const char* item : {"пешка", "конь", "слон", "любая"}) {
        gui().add_combo_item(31, item);
    }
    EXPECT_EQ(gui().text(31), "") << "nothing is selected at first";
    const struct {
        const char* set;
        const char* read;
    } cases[] = {
        {"конь", "конь"}, {"Конь", ""},  {"любая", "любая"},
        {"", ""},         {"ферзь", ""}, {"пешка", "пешка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        gui().set_text(31, c.set);
        // set_text selects the first item exactly equal to the text, case included, so "Конь"
        // selects nothing. An empty or unknown text clears the selection, and text then reads "".
        EXPECT_EQ(gui().text(31), c.read);
    }
    EXPECT_TRUE(events().empty()) << "the program's own choices report nothing";

    driver().choose_item(31, "слон");
    // Only the user's choice of an item reports TextChanged.
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 31, EventType::TextChanged)}));
    EXPECT_EQ(gui().text(31), "слон");
}

TEST_P(GuiContract, ListHoldsTheRowsAddedSinceItWasCleared) {
    gui().open_window(0, {"Окно", 300, 300});
    const ListColumn columns[] = {{"№", 40}, {"MOVE", 60}};
    gui().create_list(0, 65, 150, 20, 120, 250, columns);
    EXPECT_TRUE(driver().list_rows(65).empty());
    gui().add_list_row(65, "1\nКg1-f3");
    gui().add_list_row(65, "2\ne7-e8Ф");
    // Rows come back as given, with the number and the move joined by a line feed.
    EXPECT_EQ(driver().list_rows(65), (std::vector<std::string>{"1\nКg1-f3", "2\ne7-e8Ф"}));
    gui().clear_list(65);
    EXPECT_TRUE(driver().list_rows(65).empty());
    gui().add_list_row(65, "1\nКрe1-e2");
    EXPECT_EQ(driver().list_rows(65), (std::vector<std::string>{"1\nКрe1-e2"}));
}

TEST_P(GuiContract, ListReportsClicksOnItsRows) {
    gui().open_window(0, {"Окно", 300, 300});
    const ListColumn columns[] = {{"№", 40}, {"MOVE", 60}};
    gui().create_list(0, 65, 150, 20, 120, 250, columns);
    gui().add_list_row(65, "1\nКg1-f3");
    // (190, 60) lies inside the list, which spans x 150 to 270 and y 20 to 270. Both the left and
    // the right click are reported.
    driver().click_at(0, 190, 60, EventType::LeftClick);
    driver().click_at(0, 190, 60, EventType::RightClick);
    EXPECT_EQ(events(), (std::vector<Event>{control_event(0, 65, EventType::LeftClick),
                                            control_event(0, 65, EventType::RightClick)}));
}

// Images

TEST_P(GuiContract, ImageControlTakesThePicturesSizeOrTheGivenOne) {
    ASSERT_TRUE(write_bmp(path("wide.bmp"), {20, 10}, kBlue, kWhite));
    ASSERT_TRUE(gui().load_image(3, path("wide.bmp")));
    gui().open_window(0, {"Окно", 300, 200});
    const struct {
        const char* name;
        int image;
        Rect bounds;
        Size picture;
    } cases[] = {
        {"with a picture", 3, {5, 6, 20, 10}, {20, 10}},
        {"no image", -1, {5, 6, 50, 40}, {0, 0}},
        {"an image number without a picture", 42, {5, 6, 50, 40}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Control 1 is created anew in each case. With a loaded picture it takes the picture's 20
        // x 10 over the given 50 x 40. Without one, whether the number is -1 or an empty one like
        // 42, it keeps 50 x 40 and shows 0 x 0.
        gui().create_image_control(0, 1, 5, 6, 50, 40, c.image);
        EXPECT_EQ(driver().bounds(1), c.bounds);
        EXPECT_EQ(driver().shown_picture_size(1), c.picture);
    }
}

TEST_P(GuiContract, ImageControlKeepsThePictureItWasCreatedWith) {
    ASSERT_TRUE(write_bmp(path("small.bmp"), {20, 10}, kBlue, kWhite));
    ASSERT_TRUE(gui().load_image(3, path("small.bmp")));
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_image_control(0, 1, 5, 6, 50, 40, 3);
    gui().scale_image(3, 30, 30);
    EXPECT_EQ(gui().image_size(3), (Size{30, 30}));
    // After image 3 is scaled to 30 x 30, the control is expected to still show 20 x 10.
    EXPECT_EQ(driver().shown_picture_size(1), (Size{20, 10}));
}

TEST_P(GuiContract, FailedLoadKeepsTheOldPicture) {
    ASSERT_TRUE(write_bmp(path("good.bmp"), {20, 10}, kBlue, kWhite));
    write_text(path("empty.bmp"), "");
    write_text(path("text.jpg"), "not a picture\n");
    write_text(path("cut.bmp"), "BM\x10");
    // A PNG under a .bmp name is expected to fail to load, although LoaderGoesByContentNotByName
    // shows that content, not the name, picks the format.
    std::filesystem::copy_file(fixture("tiny.png"), path("other.bmp"));
    // Regression: the toolkit's decoder shows a file cut within its pixels, or after its
    // headers, as a picture with black rows.
    std::ifstream good(path("good.bmp"), std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(good), {}};
    write_text(path("half.bmp"), whole.substr(0, whole.size() / 2));
    // These two files are half of a whole BMP and its 54 bytes of headers. They fail only through
    // the length check that bmp_length_test covers.
    write_text(path("headers.bmp"), whole.substr(0, 54));
    ASSERT_TRUE(gui().load_image(3, path("good.bmp")));
    for (const char* bad : {"missing.bmp", "empty.bmp", "text.jpg", "cut.bmp", "other.bmp",
                            "half.bmp", "headers.bmp"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(gui().load_image(3, path(bad)));
        EXPECT_EQ(gui().image_size(3), (Size{20, 10}));
        EXPECT_FALSE(gui().load_image(4, path(bad)));
        // A failed load leaves number 3 at its old 20 x 10 and number 4 empty.
        EXPECT_EQ(gui().image_size(4), (Size{0, 0})) << "an empty number stays empty";
    }
}

// Regression: a BMP file of 1 KB declaring 20000 x 20000 pixels took 1.6 GB to load, and a
// JPEG file of a few hundred bytes declaring 30000 x 30000 froze the program for 20 seconds.
TEST_P(GuiContract, PictureDeclaringASideAboveTheLimitIsRefused) {
    const int limit = kLargestPictureSide;
    ASSERT_TRUE(write_bmp(path("good.bmp"), {20, 10}, kBlue, kWhite));
    ASSERT_TRUE(write_bmp(path("widest.bmp"), {limit, 1}, kBlue, kWhite));
    ASSERT_TRUE(write_bmp(path("too_wide.bmp"), {limit + 1, 1}, kBlue, kWhite));
    ASSERT_TRUE(write_bmp(path("too_high.bmp"), {1, limit + 1}, kBlue, kWhite));
    ASSERT_TRUE(write_rle_bmp(path("small_rle.bmp"), {30, 20}));
    ASSERT_TRUE(write_rle_bmp(path("bomb.bmp"), {20000, 20000}));
    const struct {
        std::string file;
        std::optional<Size> loaded;
    } cases[] = {
        {path("widest.bmp"), Size{limit, 1}},    {path("too_wide.bmp"), std::nullopt},
        {path("too_high.bmp"), std::nullopt},    {path("small_rle.bmp"), Size{30, 20}},
        {path("bomb.bmp"), std::nullopt},        {fixture("widest.jpg"), Size{limit, 8}},
        {fixture("too_wide.jpg"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // good.bmp is reloaded before each case, so a refusal shows up as size 20 x 10 kept. A
        // load that succeeds shows the new size.
        ASSERT_TRUE(gui().load_image(3, path("good.bmp")));
        // The limit applies to each side separately: limit x 1 loads, and limit + 1 in either
        // direction is refused. The compressed 20000 x 20000 file is refused by its declared size,
        // although the file itself is small.
        EXPECT_EQ(gui().load_image(3, c.file), c.loaded.has_value());
        EXPECT_EQ(gui().image_size(3), c.loaded.value_or(Size{20, 10}));
    }
}

TEST_P(GuiContract, LoaderGoesByContentNotByName) {
    std::filesystem::copy_file(fixture("tiny.jpg"), path("jpeg.bmp"));
    ASSERT_TRUE(write_bmp(path("bitmap.jpg"), {12, 5}, kBlue, kWhite));
    EXPECT_TRUE(gui().load_image(1, path("jpeg.bmp")));
    // tiny.jpg is expected at 9 x 7. The .bmp name does not stop it from loading as a JPEG, and
    // bitmap.jpg loads as a BMP.
    EXPECT_EQ(gui().image_size(1), (Size{9, 7}));
    EXPECT_TRUE(gui().load_image(2, path("bitmap.jpg")));
    EXPECT_EQ(gui().image_size(2), (Size{12, 5}));
}

TEST_P(GuiContract, ScalingChangesOnlyAPictureThatExists) {
    ASSERT_TRUE(write_bmp(path("square.bmp"), {70, 70}, kBlue, kWhite));
    ASSERT_TRUE(gui().load_image(0, path("square.bmp")));
    gui().scale_image(0, 50, 50);
    EXPECT_EQ(gui().image_size(0), (Size{50, 50}));
    gui().scale_image(0, 30, 40);
    EXPECT_EQ(gui().image_size(0), (Size{30, 40}));
    gui().scale_image(9, 50, 50);
    // Scaling a number with no picture leaves it empty, at 0 x 0.
    EXPECT_EQ(gui().image_size(9), (Size{0, 0}));
}

TEST_P(GuiContract, GrabTakesOnlyAnAreaInsideAnOpenWindow) {
    gui().open_window(0, {"Окно", 300, 200});
    ASSERT_TRUE(write_bmp(path("old.bmp"), {5, 5}, kBlue, kWhite));
    ASSERT_TRUE(gui().load_image(100, path("old.bmp")));
    const struct {
        const char* name;
        int window;
        Rect area;
    } refused[] = {
        {"past the right edge", 0, {250, 10, 60, 20}}, {"past the bottom", 0, {10, 190, 20, 20}},
        {"left of the window", 0, {-1, 10, 20, 20}},   {"empty", 0, {10, 10, 0, 20}},
        {"no such window", 3, {10, 10, 20, 20}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            gui().grab_window_area(100, c.window, c.area.x, c.area.y, c.area.width, c.area.height));
        EXPECT_EQ(gui().image_size(100), (Size{5, 5}));
    }
    // 35 + 265 = 300 and 50 + 150 = 200 reach the edges exactly, so the grab is taken and the
    // image takes the area's size.
    EXPECT_TRUE(gui().grab_window_area(100, 0, 35, 50, 265, 150));
    EXPECT_EQ(gui().image_size(100), (Size{265, 150}));
}

TEST_P(GuiContract, JpegSaveFailsWithoutAPictureOrAFolder) {
    EXPECT_FALSE(gui().save_jpeg(7, path("none.jpg"), 70));
    ASSERT_TRUE(write_bmp(path("p.bmp"), {8, 8}, kBlue, kWhite));
    ASSERT_TRUE(gui().load_image(7, path("p.bmp")));
    EXPECT_FALSE(gui().save_jpeg(7, path("missing/p.jpg"), 70));
    // Saving into a missing folder fails without creating that folder.
    EXPECT_FALSE(std::filesystem::exists(path("missing")));
    EXPECT_FALSE(gui().save_jpeg(7, folder_.string(), 70)) << "a folder is no file";
}

// Fonts

TEST_P(GuiContract, FontNeedsAFamilyAndASize) {
    EXPECT_TRUE(gui().load_font(1, "Arial Black", 10));
    // An unknown family still loads, through a fallback font. An empty family or a size of 0
    // fails.
    EXPECT_TRUE(gui().load_font(2, "No Such Family", 12)) << "falls back to another font";
    EXPECT_FALSE(gui().load_font(3, "", 10));
    EXPECT_FALSE(gui().load_font(4, "DejaVu Sans", 0));
    gui().open_window(0, {"Окно", 300, 200});
    gui().create_label(0, 0, 30, 20, 120, 20, "Белых пешек");
    gui().set_font(0, 1);
    // Setting a font on the label leaves its text unchanged.
    EXPECT_EQ(gui().text(0), "Белых пешек");
}

TEST_P(GuiContract, InstalledFontFamiliesAreToldFromStandIns) {
    // The DejaVu families are installed wherever the suite is built.
    EXPECT_TRUE(gui().has_font_family("DejaVu Sans"));
    EXPECT_TRUE(gui().has_font_family("dejavu sans condensed"))
        << "a family's other name, any case";
    EXPECT_FALSE(gui().has_font_family("No Such Family")) << "a stand-in is no installed font";
    EXPECT_FALSE(gui().has_font_family(""));
}

}  // namespace
}  // namespace gui
