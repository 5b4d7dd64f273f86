// rel_editor_saver: the editor's own code, driven through the scripted GUI double, saving problem
// 1 of a base over and over so that a test can kill it at random moments of a save. Round N
// opens problem 1, sets its author to "rN", checks it and saves; "saving N" is written to
// standard output before the save starts and "saved N" (or "failed N") once it has ended. It
// runs until it is killed, or closes its window after two minutes so that none is left behind.
//
// Usage: rel_editor_saver BASE.pos   (problem 1 must have exactly one key)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"
#include "gui/testing/scripted_gui.h"

namespace reliability {

// Writes one line at once, unbuffered, so that a kill loses none that was reported.
void report(std::string_view what, int round) {
    const std::string line = std::string(what) + " " + std::to_string(round) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) {
        std::abort();
    }
}

// The scripted double with a script that never runs out: each time it is empty, one more round
// of user actions is queued.
class EndlessSaves : public gui::ScriptedGui {
public:
    EndlessSaves() {
        on_message_box([this](const gui::MessageBox& box) { note(box); });
    }

    gui::Event wait_event() override {
        if (std::chrono::steady_clock::now() - start_ > kLongestRun) {
            return gui::Event{gui::EventKind::Close, editor::layout::kWindow, 0,
                              gui::EventType::LeftClick};
        }
        if (pending_actions() == 0) {
            queue_round();
        }
        const gui::Event event = ScriptedGui::wait_event();
        if (event.kind == gui::EventKind::Control && event.control == editor::layout::kSaveButton) {
            report("saving", round_);
        }
        return event;
    }

private:
    void queue_round() {
        ++round_;
        type_text(editor::layout::kNumberEntry, "1");
        click(editor::layout::kOpenButton);
        std::string author = "r";
        author += std::to_string(round_);
        type_text(editor::layout::kAuthorEntry, author);
        click(editor::layout::kCheckButton);
        click(editor::layout::kSaveButton);
    }

    void note(const gui::MessageBox& box) {
        if (box.text == editor::texts::kSaved) {
            report("saved", round_);
        } else if (box.text == editor::texts::kWriteFailed) {
            report("failed", round_);
        } else if (box.title == editor::texts::kResultTitle &&
                   !box.text.starts_with(editor::texts::kOneKey)) {
            // Without exactly one key the save button stays off and nothing would be saved.
            std::fprintf(stderr, "rel_editor_saver: problem 1 has no single key: %s\n",
                         box.text.c_str());
            std::exit(2);
        }
    }

    static constexpr std::chrono::minutes kLongestRun{2};
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    int round_ = 0;
};

}  // namespace reliability

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rel_editor_saver BASE.pos\n");
        return 2;
    }
    reliability::EndlessSaves gui;
    gui.answer_file_dialog(std::string(argv[1]));
    const auto program = std::make_unique<editor::Editor>(gui);
    return program->editor_main();
}
