// Start-up of the dialog: its window and controls, and what they show of set_figure.txt; a save
// at once writes what was read, brought into the ranges.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "gen_tuner/tests/tuner_fixture.h"
#include "gen_tuner/texts.h"
#include "gui/testing/scripted_gui.h"
#include "settings/settings_file.h"

namespace gen_tuner::tests {
namespace {

using gui::ControlKind;
using gui::Rect;

// The window and its controls

struct ExpectedControl {
    int number;
    ControlKind kind;
    Rect bounds;
    std::string_view text;  // as shown after start-up on kInRange
};

constexpr ExpectedControl kLayout[] = {
    {0, ControlKind::Label, {30, 20, 120, 20}, "Белых пешек"},
    {1, ControlKind::Label, {30, 60, 120, 20}, "Белых коней"},
    {2, ControlKind::Label, {30, 100, 120, 20}, "Белых слонов"},
    {3, ControlKind::Label, {30, 140, 120, 20}, "Белых ладей"},
    {4, ControlKind::Label, {30, 180, 120, 20}, "Белых ферзей"},
    {5, ControlKind::Label, {300, 20, 120, 20}, "Черных пешек"},
    {6, ControlKind::Label, {300, 60, 120, 20}, "Черных коней"},
    {7, ControlKind::Label, {300, 100, 120, 20}, "Черных слонов"},
    {8, ControlKind::Label, {300, 140, 120, 20}, "Черных ладей"},
    {9, ControlKind::Label, {300, 180, 120, 20}, "Черных ферзей"},
    {10, ControlKind::Spin, {170, 20, 50, 25}, "1"},
    {11, ControlKind::Spin, {170, 60, 50, 25}, "2"},
    {12, ControlKind::Spin, {170, 100, 50, 25}, "3"},
    {13, ControlKind::Spin, {170, 140, 50, 25}, "4"},
    {14, ControlKind::Spin, {170, 180, 50, 25}, "5"},
    {15, ControlKind::Spin, {440, 20, 50, 25}, "6"},
    {16, ControlKind::Spin, {440, 60, 50, 25}, "7"},
    {17, ControlKind::Spin, {440, 100, 50, 25}, "8"},
    {18, ControlKind::Spin, {440, 140, 50, 25}, "9"},
    {19, ControlKind::Spin, {440, 180, 50, 25}, "10"},
    {20, ControlKind::Spin, {170, 290, 50, 25}, "60"},
    {21, ControlKind::Spin, {540, 290, 50, 25}, "2"},
    {22, ControlKind::Spin, {540, 330, 50, 25}, "5"},
    {23, ControlKind::Spin, {310, 410, 50, 25}, "3"},
    {24, ControlKind::Label, {40, 290, 120, 20}, "Размер клетки"},
    {25, ControlKind::Label, {300, 290, 220, 20}, "Черный король от края доски"},
    {26, ControlKind::Label, {300, 330, 220, 20}, "Белые пешки не далее"},
    {27, ControlKind::Label, {40, 330, 120, 20}, "Первый ход"},
    {28, ControlKind::Label, {40, 370, 250, 20}, "Генерировать позиций для анализа -"},
    {29, ControlKind::Label, {40, 410, 255, 20}, "Черные имеют ходов-защит не менее -"},
    {30, ControlKind::Button, {40, 480, 170, 30}, "Сохранить"},
    {31, ControlKind::Combo, {170, 330, 76, 25}, "ладья"},
    {32, ControlKind::Entry, {310, 370, 80, 20}, "25"},
};

TEST_F(GenTunerTest, OpensItsResizableWindowWithThirtyThreeControlsInPlace) {
    write_file(kInRange);
    gui_.close(0);
    EXPECT_EQ(run(), 0);

    const gui::WindowModel* window = gui_.window(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shape.title, "Настройка генератора задач");
    EXPECT_EQ(window->shape.width, 800);
    EXPECT_EQ(window->shape.height, 600);
    EXPECT_TRUE(window->shape.resizable);

    std::vector<int> expected_numbers;
    for (const ExpectedControl& expected : kLayout) {
        expected_numbers.push_back(expected.number);
    }
    // This compares against numbers 0 to 32 in order, so any missing, extra or renumbered control
    // fails here.
    EXPECT_EQ(gui_.controls_of(0), expected_numbers);

    for (const ExpectedControl& expected : kLayout) {
        SCOPED_TRACE("control " + std::to_string(expected.number));
        const gui::ControlModel& model = control(expected.number);
        EXPECT_EQ(model.kind, expected.kind);
        EXPECT_EQ(model.bounds, expected.bounds);
        EXPECT_EQ(gui_.text(expected.number), expected.text);
        EXPECT_TRUE(model.enabled);
    }
}

TEST_F(GenTunerTest, LabelsAloneUseArialBlackOrANarrowerFaceWhereItIsMissing) {
    const struct {
        const char* name;
        std::vector<std::string> installed;
        std::pair<std::string, int> label_font;
    } cases[] = {
        {"Arial Black installed", {"DejaVu Sans", "Arial Black"}, {"Arial Black", 10}},
        {"Arial Black missing",
         {"DejaVu Sans", "DejaVu Sans Condensed"},
         {"DejaVu Sans Condensed", 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // has_font_family decides the label font: Arial Black at 10 points when installed,
        // otherwise the condensed face at 9. set_font is called for labels only, so every other
        // control keeps font -1.
        gui_.set_installed_font_families(c.installed);
        gui_.close(0);
        EXPECT_EQ(run(), 0);

        for (const ExpectedControl& expected : kLayout) {
            SCOPED_TRACE("control " + std::to_string(expected.number));
            const int font = control(expected.number).font;
            if (expected.kind == ControlKind::Label) {
                ASSERT_NE(font, -1);
                EXPECT_EQ(gui_.font(font), c.label_font);
            } else {
                EXPECT_EQ(font, -1) << "only the labels change the font";
            }
        }
    }
}

TEST_F(GenTunerTest, CreatesItsControlsInTheDialogsOrder) {
    gui_.close(0);
    EXPECT_EQ(run(), 0);

    std::vector<int> numbers = gui_.controls_of(0);
    std::sort(numbers.begin(), numbers.end(),
              [this](int a, int b) { return control(a).creation < control(b).creation; });
    // This matches create_controls: labels 0 to 9 and 24 to 28, then entry 32, label 29, spins 10
    // to 23 in kSpins order, list 31 and finally button 30.
    const std::vector<int> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  24,
                                       25, 26, 27, 28, 32, 29, 10, 11, 12, 13, 14,
                                       15, 16, 17, 18, 19, 20, 21, 22, 23, 31, 30};
    EXPECT_EQ(numbers, expected);
}

TEST_F(GenTunerTest, SpinsHoldTheirRangesAndTheListItsSevenWords) {
    struct Bounds {
        int spin;
        int lower;
        int upper;
    };
    // These are the ranges kSpins gives: pawns 0 to 8, other pieces 0 to 10, square size 40 to 70,
    // king edge 0 to 3, pawn rank 2 to 7 and defences 1 to 6.
    constexpr Bounds kRanges[] = {
        {10, 0, 8},  {11, 0, 10}, {12, 0, 10}, {13, 0, 10},  {14, 0, 10}, {15, 0, 8}, {16, 0, 10},
        {17, 0, 10}, {18, 0, 10}, {19, 0, 10}, {20, 40, 70}, {21, 0, 3},  {22, 2, 7}, {23, 1, 6},
    };
    gui_.close(0);
    EXPECT_EQ(run(), 0);

    for (const Bounds& range : kRanges) {
        SCOPED_TRACE("spin " + std::to_string(range.spin));
        EXPECT_EQ(control(range.spin).lower, range.lower);
        EXPECT_EQ(control(range.spin).upper, range.upper);
    }
    EXPECT_EQ(control(kList).items, (std::vector<std::string>{"пешка", "конь", "слон", "ладья",
                                                              "ферзь", "король", "любая"}));
}

TEST(FirstMoveItems, EachItemIsAWordTheGeneratorReadsInTheSameOrder) {
    // These are the codes first_move_code gives the list's items in order, so пешка gives 2 and
    // the last item, любая, gives 0. The settings fuzzer allows only these seven codes.
    const std::vector<std::int32_t> expected = {2, 3, 4, 5, 9, 100, 0};
    std::vector<std::int32_t> codes;
    for (const std::string_view item : kFirstMoveItems) {
        codes.push_back(settings::first_move_code(item));
    }
    EXPECT_EQ(codes, expected);
}
// Saving right after start

TEST_F(GenTunerTest, SaveAtOnceOnAMissingFileWritesTheDefaultSixteenLines) {
    // With no file, every setting reads as 0. The save writes the spins' values, which
    // set_spin_value had already brought into range during start-up.
    gui_.click(kSave);
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(saved(), kSavedFromNothing);
    // Before the save every field showed what was read: 0, even where the spin holds more.
    for (int spin = 10; spin <= 23; ++spin) {
        EXPECT_EQ(gui_.text(spin), "0") << "spin " << spin;
    }
    EXPECT_EQ(gui_.text(kEntry), "0");
    EXPECT_EQ(gui_.text(kList), "");
}

TEST_F(GenTunerTest, SaveAtOnceOnAnEmptyFileWritesTheDefaultSixteenLines) {
    write_file("");
    gui_.click(kSave);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(saved(), kSavedFromNothing);
}

// Reading a missing file creates it empty, and a close then writes nothing more into it.
TEST_F(GenTunerTest, CloseOnAMissingFileLeavesItCreatedEmpty) {
    gui_.close(0);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(file_exists());
    EXPECT_EQ(saved(), "");
}

struct BoundCase {
    const char* name;
    std::string file;
    std::vector<std::string> shown;  // spins 10..23 until their first event
    std::string saved;
};

TEST_F(GenTunerTest, ValuesOutsideTheRangesAreSavedAsTheNearestBound) {
    // In the lenient case each line yields its leading number. Spaces and tabs before it and text
    // after it are skipped, and + is allowed. $ reads hexadecimal and % binary ($3C gives 60, %101
    // gives 5), and a line with no number gives 0.
    const BoundCase cases[] = {
        {"above every upper bound",
         file_of({"9", "11", "12", "99", "2147483647", "9", "11", "11", "11", "11", "71", "4", "8",
                  "слон", "5", "7"}),
         {"9", "11", "12", "99", "2147483647", "9", "11", "11", "11", "11", "71", "4", "8", "7"},
         file_of({"8", "10", "10", "10", "10", "8", "10", "10", "10", "10", "70", "3", "7", "слон",
                  "5", "6"})},
        {"below every lower bound",
         file_of({"-1", "-2", "-3", "-4", "-2147483648", "-1", "-1", "-1", "-1", "-1", "39", "-1",
                  "1", "", "5", "0"}),
         {"-1", "-2", "-3", "-4", "-2147483648", "-1", "-1", "-1", "-1", "-1", "39", "-1", "1",
          "0"},
         file_of({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "40", "0", "2", "", "5", "1"})},
        {"leniently read numbers",
         file_of({"3 pawns", " 2", "\t1", "+4", "$A", "%101", "7x", "", "abc", "10", "$3C", "%11",
                  "5.9", "ладья", "25", "4"}),
         {"3", "2", "1", "4", "10", "5", "7", "0", "0", "10", "60", "3", "5", "4"},
         file_of({"3", "2", "1", "4", "10", "5", "7", "0", "0", "10", "60", "3", "5", "ладья", "25",
                  "4"})},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        gui::ScriptedGui gui;
        write_file(c.file);
        gui.click(kSave);
        EXPECT_EQ(run_program(gui), 0);
        EXPECT_EQ(spin_texts(gui), c.shown);
        EXPECT_EQ(lines_of(saved()), lines_of(c.saved));
    }
}
// The first-move list

TEST_F(GenTunerTest, LineFourteenSelectsOnlyAnExactlyEqualItem) {
    struct Line14 {
        const char* line;
        const char* selected;
    };
    const Line14 cases[] = {
        {"конь", "конь"},   {"любая", "любая"}, {"король", "король"},
        {"пешка", "пешка"}, {"Конь", ""},       {"конь ", ""},
        {" конь", ""},      {"КОРОЛЬ", ""},     {"", ""},
        {"knight", ""},     {"2", ""},
    };
    for (const Line14& c : cases) {
        SCOPED_TRACE(std::string("line 14 '") + c.line + "'");
        gui::ScriptedGui gui;
        write_file(file_of({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "60", "2", "5",
                            c.line, "25", "3"}));
        gui.click(kSave);
        EXPECT_EQ(run_program(gui), 0);
        EXPECT_EQ(gui.text(kList), c.selected);
        EXPECT_EQ(lines_of(saved()).at(13), c.selected);
    }
}

// The batch size entry

TEST_F(GenTunerTest, EntryShowsTheNumberReadFromLineFifteen) {
    struct Line15 {
        const char* line;
        const char* shown;
    };
    const Line15 cases[] = {
        {"250", "250"}, {"12abc", "12"}, {"  25", "25"}, {"xyz", "0"},
        {"", "0"},      {"$10", "16"},   {"-7", "-7"},   {"1 000", "1"},
    };
    for (const Line15& c : cases) {
        SCOPED_TRACE(std::string("line 15 '") + c.line + "'");
        gui::ScriptedGui gui;
        write_file(file_of({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "60", "2", "5",
                            "ладья", c.line, "3"}));
        gui.click(kSave);
        EXPECT_EQ(run_program(gui), 0);
        EXPECT_EQ(gui.text(kEntry), c.shown);
        EXPECT_EQ(lines_of(saved()).at(14), c.shown);
    }
}

}  // namespace
}  // namespace gen_tuner::tests
