// Saving and deleting problems: each rewrites the whole base, keeping the lines that another
// program appended meanwhile.
#include <cassert>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"
#include "rules/problem_line.h"
#include "text/text_file.h"

namespace editor {

bool Editor::save_problem() {
    const std::string author_text = gui_.text(layout::kAuthorEntry);
    if (position.problem_count() == 0) {
        new_problem_mode = 1;
    }
    bool written = false;
    {
        const text::FileLock lock(position.base_path);
        take_appended_lines();
        if (new_problem_mode == 1) {
            new_problem_mode = 0;
            position.problem_lines.emplace_back();
            position.problem_number = position.problem_count();
        }
        assert(position.problem_number >= 1 && position.problem_number <= position.problem_count());
        position.problem_lines[static_cast<std::size_t>(position.problem_number)] =
            position.build_problem_line(author_text).text;
        written = position.write_problem_base();
        if (written) {
            known_line_count_ = position.problem_count();
        }
    }
    show_problem_count();
    if (!written) {
        gui_.message_box("", texts::kWriteFailed);
        return false;
    }
    gui_.message_box("", texts::kSaved);
    gui_.set_enabled(layout::kSaveButton, false);
    return true;
}

bool Editor::delete_problem() {
    bool written = false;
    {
        const text::FileLock lock(position.base_path);
        take_appended_lines();
        std::vector<std::string> kept;
        kept.reserve(static_cast<std::size_t>(position.problem_count()));
        for (std::int32_t n = 1; n <= position.problem_count(); ++n) {
            if (n != position.problem_number) {
                kept.push_back(position.problem_lines[static_cast<std::size_t>(n)]);
            }
        }
        written = rules::write_problem_base(position.base_path, kept);
    }
    if (!written) {
        show_problem_count();
        gui_.message_box("", texts::kWriteFailed);
        return false;
    }
    gui_.message_box("", std::string(texts::kDeletedPrefix) +
                             std::to_string(position.problem_number) +
                             std::string(texts::kDeletedSuffix));
    return true;
}

void Editor::take_appended_lines() {
    std::optional<std::vector<std::string>> file = rules::read_problem_base(position.base_path);
    if (!file || file->size() <= static_cast<std::size_t>(known_line_count_)) {
        return;
    }
    const auto appended = static_cast<std::int32_t>(file->size()) - known_line_count_;
    // Lines that only the editor holds (a new problem whose save failed) stay after them.
    auto& lines = position.problem_lines;
    lines.insert(lines.begin() + 1 + known_line_count_,
                 std::make_move_iterator(file->begin() + known_line_count_),
                 std::make_move_iterator(file->end()));
    if (position.problem_number > known_line_count_) {
        position.problem_number += appended;
    }
    known_line_count_ += appended;
}

void Editor::show_problem_count() {
    gui_.set_text(layout::kProblemCountLabel, std::string(texts::kProblemCountPrefix) +
                                                  std::to_string(position.problem_count()));
}

}  // namespace editor
