// rel_generator_appender: the generator's own code, driven through the scripted GUI double, making
// and appending problems to a base without a window, so that a test can kill it at random
// moments of its appends many times over. Its batch pauses take no time. It runs until it is
// killed, or ends on a close request after two minutes so that none is left behind.
//
// Usage: rel_generator_appender BASE.pos   (set_figure.txt of the current folder applies)
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "board_view/board_view.h"
#include "generator/generator.h"
#include "gui/testing/scripted_gui.h"
#include "text/size_limit.h"

namespace reliability {

// The scripted double whose window never gets an event until the time is up.
class EndlessRun : public gui::ScriptedGui {
public:
    EndlessRun() : chance_(std::random_device{}()) {
        set_random_source(
            [this](int n) { return std::uniform_int_distribution<int>(0, n)(chance_); });
    }

    gui::Event poll_event() override {
        if (std::chrono::steady_clock::now() - start_ > kLongestRun) {
            return gui::Event{gui::EventKind::Close, board_view::kBoardWindow, 0,
                              gui::EventType::LeftClick};
        }
        return ScriptedGui::poll_event();
    }

private:
    static constexpr std::chrono::minutes kLongestRun{2};
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mt19937 chance_;
};

}  // namespace reliability

int main(int argc, char** argv) {
    text::ignore_file_size_signal();
    if (argc != 2) {
        std::fprintf(stderr, "usage: rel_generator_appender BASE.pos\n");
        return 2;
    }
    reliability::EndlessRun gui;
    gui.answer_file_dialog(std::string(argv[1]));
    const auto program = std::make_unique<generator::Generator>(gui);
    return program->generator_main();
}
