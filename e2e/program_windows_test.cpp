// The four programs' windows as GTK lays them out under Xvfb, at the smallest and the largest
// square size: every text of a label, button, entry or list shows whole, with the longest
// numbers the programs show, and no control paints over another.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"
#include "gen_tuner/controls.h"
#include "gen_tuner/gen_tuner.h"
#include "generator/generator.h"
#include "generator/status_texts.h"
#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/tests/gtk_probe.h"
#include "rules/position.h"
#include "rules/tests/fen.h"
#include "test_support/temp_dir.h"
#include "trainer/layout.h"
#include "trainer/texts.h"
#include "trainer/trainer.h"

namespace {

// Bases of up to 9,999,999 problems: seven digits in every problem number and count.
constexpr std::int32_t kLargestCount = 9'999'999;
constexpr std::string_view kLargestNumber = "9999999";
// Entry 32 of gen_tuner takes any batch size up to nine digits.
constexpr std::string_view kLargestBatch = "999999999";

// The first problem lists the widest moves, those of a king ("Крe1-d2"), among more than a list
// shows at once, so that its scroll bar takes its room.
constexpr std::string_view kKingMoves = "4k3/8/8/8/8/8/8/R2QK2R";

// A control whose text the test replaces, once the window is shown, by the longest one the
// program may show there.
struct LongestText {
    int control;
    std::string text;
};

struct Program {
    std::string name;
    std::function<int(gui::Gui&)> run;  // from start-up to the end; returns the exit status
    std::function<std::vector<LongestText>()> longest_texts;
};

std::string with_largest_number(std::string_view prefix) {
    std::string text(prefix);
    text += kLargestNumber;
    return text;
}

const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"trainer",
         [](gui::Gui& gui) { return std::make_unique<trainer::Trainer>(gui)->trainer_main(); },
         [] {
             return std::vector<LongestText>{
                 {trainer::layout::kProblemNumberText,
                  with_largest_number(trainer::texts::kProblemNumberPrefix)},
                 {trainer::layout::kProblemCountText,
                  with_largest_number(trainer::texts::kProblemCountPrefix)},
             };
         }},
        {"editor",
         [](gui::Gui& gui) { return std::make_unique<editor::Editor>(gui)->editor_main(); },
         [] {
             return std::vector<LongestText>{
                 {editor::layout::kProblemNumberLabel,
                  with_largest_number(editor::texts::kProblemNumberPrefix)},
                 {editor::layout::kProblemCountLabel,
                  with_largest_number(editor::texts::kProblemCountPrefix)},
                 {editor::layout::kNumberEntry, std::string(kLargestNumber)},
             };
         }},
        {"generator",
         [](gui::Gui& gui) {
             return std::make_unique<generator::Generator>(gui)->generator_main();
         },
         [] {
             return std::vector<LongestText>{
                 {generator::kTotalText, generator::total_text(kLargestCount, kLargestCount)},
                 // A batch of the largest size after ten digits of positions.
                 {generator::kProgressText, generator::pause_text(999'999'999, 9'999'999'999)},
             };
         }},
        {"gen_tuner",
         [](gui::Gui& gui) { return std::make_unique<gen_tuner::GenTuner>(gui)->gen_tuner_main(); },
         [] {
             // The widest of the first-move list's words.
             return std::vector<LongestText>{{gen_tuner::kFirstMoveList, "король"}};
         }},
    };
    return all;
}

// The GTK layer with the base dialog answered at once and a look at the window at the first
// wait, which then gets a close request: the program's own start-up, over the real toolkit.
class FirstLookGui : public gui::GtkGui {
public:
    FirstLookGui(int& argc, char**& argv, std::string base, std::function<void()> look)
        : gui::GtkGui(argc, argv), base_(std::move(base)), look_(std::move(look)) {}

    std::optional<std::string> open_file_dialog(std::string_view /*title*/,
                                                const std::string& /*start_folder*/,
                                                std::string_view /*filter*/) override {
        return base_;
    }
    gui::Event wait_event() override { return first_wait(); }
    gui::Event poll_event() override { return first_wait(); }

private:
    gui::Event first_wait() {
        if (look_) {
            std::exchange(look_, nullptr)();
        }
        return gui::Event{gui::EventKind::Close, 0};
    }

    std::string base_;
    std::function<void()> look_;
};

bool is_empty(const gui::Rect& r) {
    return r.width <= 0 || r.height <= 0;
}

bool contains(const gui::Rect& outer, const gui::Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool overlap(const gui::Rect& a, const gui::Rect& b) {
    return !is_empty(a) && !is_empty(b) && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string shown(const gui::Rect& r) {
    return ::testing::PrintToString(r);
}

// Every text whole inside the room its control gives it, every control inside the window and
// no two painting over each other.
void expect_whole_and_apart(const std::vector<gui::ShownControl>& controls, gui::Size window) {
    const gui::Rect area{0, 0, window.width, window.height};
    for (const gui::ShownControl& control : controls) {
        for (const gui::ShownText& text : control.texts) {
            EXPECT_TRUE(contains(text.room, text.extent))
                << "control " << control.number << " cuts «" << text.text << "»: its text takes "
                << shown(text.extent) << ", the room is " << shown(text.room);
        }
        EXPECT_TRUE(is_empty(control.painted) || contains(area, control.painted))
            << "control " << control.number << " at " << shown(control.painted)
            << " is cut by the window's edge at " << window.width << " x " << window.height;
    }
    for (auto a = controls.begin(); a != controls.end(); ++a) {
        for (auto b = a + 1; b != controls.end(); ++b) {
            EXPECT_FALSE(overlap(a->painted, b->painted))
                << "controls " << a->number << " at " << shown(a->painted) << " and " << b->number
                << " at " << shown(b->painted) << " paint over each other";
        }
    }
}

void write_settings(int square_size) {
    // Line 15, the batch size, at its largest: gen_tuner's entry 32 shows it as read.
    test_support::write_bytes("set_figure.txt",
                              "0\n1\n1\n1\n1\n0\n0\n0\n0\n0\n" + std::to_string(square_size) +
                                  "\n3\n7\nлюбая\n" + std::string(kLargestBatch) + "\n2\n");
}

void copy_pictures() {
    std::filesystem::copy(std::string(MATE2_ASSETS) + "/BMP", "BMP");
}

std::string write_base(const test_support::TempDir& dir) {
    const auto position = std::make_unique<rules::Position>();
    EXPECT_TRUE(rules::testing::place_fen(*position, kKingMoves));
    const std::string path = dir.file("base.pos");
    test_support::write_bytes(path, position->build_problem_line("Lichess 001Wz").text + "\n");
    return path;
}

struct WindowCase {
    const Program* program;
    int square_size;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.program->name << " at square size " << c.square_size;
}

class ProgramWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ProgramWindows, ShowEveryTextWholeAndNothingCovered) {
    ASSERT_TRUE(gui::GtkProbe::has_display()) << "no X display: run under xvfb-run -a";
    const Program& program = *GetParam().program;
    const test_support::TempDir dir;
    write_settings(GetParam().square_size);
    copy_pictures();
    const std::string base = write_base(dir);

    int argc = 1;
    char name[] = "program_windows_test";
    char* arguments[] = {name, nullptr};
    char** argv = arguments;
    std::unique_ptr<gui::GtkProbe> probe;
    bool looked = false;
    FirstLookGui gui(argc, argv, base, [&] {
        looked = true;
        const gui::Size window{probe->control_area_on_screen(0).width,
                               probe->control_area_on_screen(0).height};
        {
            SCOPED_TRACE("as the window opens");
            expect_whole_and_apart(probe->shown_controls(0), window);
        }
        for (const LongestText& longest : program.longest_texts()) {
            gui.set_text(longest.control, longest.text);
        }
        probe->settle();
        SCOPED_TRACE("with the longest numbers");
        expect_whole_and_apart(probe->shown_controls(0), window);
    });
    probe = std::make_unique<gui::GtkProbe>(gui);
    EXPECT_EQ(program.run(gui), 0);
    EXPECT_TRUE(looked) << "the program never waited for an event";
}

std::vector<WindowCase> window_cases() {
    std::vector<WindowCase> cases;
    for (const Program& program : programs()) {
        for (const int square_size : {40, 70}) {
            cases.push_back({&program, square_size});
        }
    }
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<WindowCase>& info) {
    return info.param.program->name + "_" + std::to_string(info.param.square_size);
}

INSTANTIATE_TEST_SUITE_P(X11, ProgramWindows, ::testing::ValuesIn(window_cases()), case_name);

}  // namespace
