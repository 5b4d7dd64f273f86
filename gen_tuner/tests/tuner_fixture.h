// The scripted-GUI fixture of the dialog's tests: a fresh folder, the double, and helpers to
// write set_figure.txt, run the program and read what it saved.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "gen_tuner/gen_tuner.h"
#include "gui/testing/scripted_gui.h"
#include "test_support/temp_dir.h"

namespace gen_tuner::tests {

inline constexpr int kSave = 30;
inline constexpr int kList = 31;
inline constexpr int kEntry = 32;

// Sixteen values, each inside its range and none equal to a bound where that can be avoided.
inline constexpr std::string_view kInRange =
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n60\n2\n5\nладья\n25\n3\n";

// What a save right after a start on a missing or empty file writes.
inline constexpr std::string_view kSavedFromNothing =
    "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n40\n0\n2\n\n0\n1\n";

// Joins sixteen lines into a file, each ended by LF.
inline std::string file_of(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return bytes;
}

// The lines of a file as written by the dialog (LF only).
inline std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string::npos;
         end = bytes.find('\n', start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (start < bytes.size()) {
        lines.push_back(bytes.substr(start) + "<no line end>");
    }
    return lines;
}

// Runs the program over the script queued so far and returns its exit status; the whole
// script must have been played by then.
inline int run_program(gui::ScriptedGui& gui) {
    GenTuner program(gui);
    const int status = program.gen_tuner_main();
    EXPECT_EQ(gui.pending_actions(), 0U) << "the program ended before the script did";
    return status;
}

inline std::vector<std::string> spin_texts(const gui::ScriptedGui& gui) {
    std::vector<std::string> texts;
    for (int spin = 10; spin <= 23; ++spin) {
        texts.push_back(gui.text(spin));
    }
    return texts;
}

class GenTunerTest : public ::testing::Test {
protected:
    int run() { return run_program(gui_); }

    void write_file(std::string_view bytes) const {
        test_support::write_bytes(dir_.file("set_figure.txt"), bytes);
    }
    std::string saved() const { return test_support::read_bytes(dir_.file("set_figure.txt")); }
    bool file_exists() const { return std::filesystem::exists(dir_.file("set_figure.txt")); }

    const gui::ControlModel& control(int number) const {
        const gui::ControlModel* model = gui_.control(number);
        EXPECT_NE(model, nullptr) << "no control " << number;
        static const gui::ControlModel kMissing;
        return model == nullptr ? kMissing : *model;
    }

    test_support::TempDir dir_;
    gui::ScriptedGui gui_;
};

}  // namespace gen_tuner::tests
