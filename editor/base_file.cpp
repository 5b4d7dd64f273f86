// Saving and deleting problems: each change is made to the base file as it is on disk at that
// moment, under its lock, so that what another editor or the generator wrote meanwhile stays.
#include <optional>
#include <string>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"

namespace editor {

bool Editor::save_problem() {
    const std::string author_text = gui_.text(layout::kAuthorEntry);
    if (position.problem_count() == 0) {
        new_problem_mode = 1;
    }
    const std::string line = position.build_problem_line(author_text).text;
    std::optional<std::int32_t> written;
    if (new_problem_mode == 1) {
        written = position.problem_lines.append_line(position.base_path, line);
    } else {
        // The text shown tells which line of the file is the problem shown.
        written = position.problem_lines.replace_line(position.base_path, position.problem_number,
                                                      position.loaded_line, line);
    }
    // The lines held now are the file's, with whatever other programs changed in it.
    show_problem_count();
    if (!written) {
        gui_.message_box("", texts::kWriteFailed);
        return false;
    }
    new_problem_mode = 0;
    position.problem_number = *written;
    gui_.message_box("", texts::kSaved);
    gui_.set_enabled(layout::kSaveButton, false);
    return true;
}

bool Editor::delete_problem() {
    const std::int32_t shown = position.problem_number;
    if (shown >= 1 && shown <= position.problem_count()) {
        // A line that no longer holds the problem shown (another program changed or removed
        // it) is left alone: only what the user saw is deleted.
        const std::optional<bool> removed =
            position.problem_lines.remove_line(position.base_path, shown, position.loaded_line);
        if (!removed) {
            show_problem_count();
            gui_.message_box("", texts::kWriteFailed);
            return false;
        }
        if (!*removed) {
            // Nothing was deleted, so nothing is said: the window shows the base as it now is.
            return true;
        }
    }
    gui_.message_box("", std::string(texts::kDeletedPrefix) + std::to_string(shown) +
                             std::string(texts::kDeletedSuffix));
    return true;
}

void Editor::show_problem_count() {
    gui_.set_text(layout::kProblemCountLabel, std::string(texts::kProblemCountPrefix) +
                                                  std::to_string(position.problem_count()));
}

}  // namespace editor
