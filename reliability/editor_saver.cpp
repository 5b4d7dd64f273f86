// rel_editor_saver: the editor's own code, driven through the scripted GUI double, changing
// problem 1 of a base over and over so that a test can kill it at random moments of a change.
// Round N opens problem 1, sets its author to "rN", checks it and saves; "saving N" is written to
// standard output before the save starts and "saved N" (or "failed N") once it has ended. It
// runs until it is killed, or closes its window after two minutes so that none is left behind.
//
// Usage: rel_editor_saver [--problem K] [--rounds N] [--author-prefix PREFIX | --delete | --open]
//                         BASE.pos
//   --problem K             the rounds open problem K instead of problem 1
//   --rounds N              closes the window once round N has ended
//   --author-prefix PREFIX  odd rounds save the author PREFIX + "rN", even rounds "rN": with
//                           letters of two bytes in PREFIX, the line changes its length every
//                           round and every line after it moves
//   --delete                round N opens the problem and deletes it: "deleting N", then
//                           "deleted N" (or "failed N")
//   --open                  reads the base as the editor starts, writes "opened" and the
//                           problem count shown, and ends
// The problem must have exactly one key (but for --delete and --open).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"
#include "gui/testing/scripted_gui.h"
#include "text/size_limit.h"

namespace reliability {

// Writes one line at once, unbuffered, so that a kill loses none that was reported.
void report(std::string_view line) {
    std::string text(line);
    text += '\n';
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) {
        std::abort();
    }
}

void report(std::string_view what, int round) {
    std::string line(what);
    line += ' ';
    line += std::to_string(round);
    report(line);
}

enum class Mode { Save, Delete, Open };

// The scripted double with a script that never runs out: each time it is empty, one more round
// of user actions is queued.
class EndlessChanges : public gui::ScriptedGui {
public:
    EndlessChanges(Mode mode, std::string prefix, int problem, int rounds)
        : mode_(mode), prefix_(std::move(prefix)), problem_(problem), rounds_(rounds) {
        on_message_box([this](const gui::MessageBox& box) { note(box); });
    }

    gui::Event wait_event() override {
        const gui::Event close{gui::EventKind::Close, editor::layout::kWindow, 0,
                               gui::EventType::LeftClick};
        if (mode_ == Mode::Open) {
            std::string line = "opened ";
            line += text(editor::layout::kProblemCountLabel);
            report(line);
            return close;
        }
        if (std::chrono::steady_clock::now() - start_ > kLongestRun) {
            return close;
        }
        if (pending_actions() == 0 && rounds_ > 0 && round_ == rounds_) {
            return close;
        }
        if (pending_actions() == 0) {
            queue_round();
        }
        const gui::Event event = ScriptedGui::wait_event();
        if (event.kind == gui::EventKind::Control && event.control == editor::layout::kSaveButton) {
            report("saving", round_);
        }
        if (event.kind == gui::EventKind::Control &&
            event.control == editor::layout::kDeleteButton) {
            report("deleting", round_);
        }
        return event;
    }

private:
    void queue_round() {
        ++round_;
        type_text(editor::layout::kNumberEntry, std::to_string(problem_));
        click(editor::layout::kOpenButton);
        if (mode_ == Mode::Delete) {
            click(editor::layout::kDeleteButton);
            return;
        }
        std::string author = round_ % 2 == 1 ? prefix_ : std::string();
        author += 'r';
        author += std::to_string(round_);
        type_text(editor::layout::kAuthorEntry, author);
        click(editor::layout::kCheckButton);
        click(editor::layout::kSaveButton);
    }

    void note(const gui::MessageBox& box) {
        const std::string deleted = std::string(editor::texts::kDeletedPrefix) +
                                    std::to_string(problem_) +
                                    std::string(editor::texts::kDeletedSuffix);
        if (box.text == editor::texts::kSaved) {
            report("saved", round_);
        } else if (box.text == deleted) {
            report("deleted", round_);
        } else if (box.text == editor::texts::kWriteFailed) {
            report("failed", round_);
        } else if (box.text == editor::texts::kBaseUnreachable) {
            report("unreachable");
        } else if (box.title == editor::texts::kResultTitle &&
                   !box.text.starts_with(editor::texts::kOneKey)) {
            // Without exactly one key the save button stays off and nothing would be saved.
            std::fprintf(stderr, "rel_editor_saver: problem %d has no single key: %s\n", problem_,
                         box.text.c_str());
            std::exit(2);
        }
    }

    static constexpr std::chrono::minutes kLongestRun{2};
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const Mode mode_;
    const std::string prefix_;
    const int problem_;
    const int rounds_;  // 0: no end
    int round_ = 0;
};

}  // namespace reliability

int main(int argc, char** argv) {
    text::ignore_file_size_signal();
    reliability::Mode mode = reliability::Mode::Save;
    std::string prefix;
    int problem = 1;
    int rounds = 0;
    while (argc > 3 &&
           (std::strcmp(argv[1], "--problem") == 0 || std::strcmp(argv[1], "--rounds") == 0)) {
        int& value = std::strcmp(argv[1], "--problem") == 0 ? problem : rounds;
        value = std::atoi(argv[2]);
        argv += 2;
        argc = value >= 1 ? argc - 2 : 0;
    }
    int arg = 1;
    if (argc == 4 && std::strcmp(argv[1], "--author-prefix") == 0) {
        prefix = argv[2];
        arg = 3;
    } else if (argc == 3 && std::strcmp(argv[1], "--delete") == 0) {
        mode = reliability::Mode::Delete;
        arg = 2;
    } else if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
        mode = reliability::Mode::Open;
        arg = 2;
    } else if (argc != 2) {
        std::fprintf(stderr,
                     "usage: rel_editor_saver [--problem K] [--rounds N] [--author-prefix PREFIX | "
                     "--delete | --open] BASE.pos\n");
        return 2;
    }
    reliability::EndlessChanges gui(mode, prefix, problem, rounds);
    gui.answer_file_dialog(std::string(argv[arg]));
    const auto program = std::make_unique<editor::Editor>(gui);
    return program->editor_main();
}
