// The trainer's files: the square size, the problem base and the progress in number.txt.
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "text/numbers.h"
#include "text/text_file.h"
#include "trainer/trainer.h"

namespace trainer {

Progress parse_progress(std::string_view line) {
    const std::size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) {
        return Progress{std::string(line), 0};
    }
    return Progress{std::string(line.substr(0, comma)), text::read_number(line.substr(comma + 1))};
}

std::string format_progress(const Progress& progress) {
    return progress.base_path + "," + std::to_string(progress.last_solved);
}

bool Trainer::trainer_read_files() {
    const settings::Settings values = settings::clamped_to_dialog_ranges(
        settings::read_settings().value_or(settings::Settings{}));
    board_view.square_size = values.square_size;

    if (!position.read_problem_base()) {
        return false;
    }

    // One line is all there is to read, however large the file.
    const std::optional<std::vector<std::string>> lines =
        text::read_first_lines(std::string(kProgressFile), 1);
    const Progress stored =
        parse_progress(lines && !lines->empty() ? lines->front() : std::string());
    // Only the base named there resumes; a number below 0 can only come from a hand edit.
    position.problem_number =
        stored.base_path == position.base_path && stored.last_solved > 0 ? stored.last_solved : 0;
    return true;
}

void Trainer::save_progress() {
    // Progress that cannot be written is lost without a word; the old file stays as it was.
    static_cast<void>(
        text::replace_file(std::string(kProgressFile),
                           format_progress(Progress{position.base_path, position.problem_number})));
}

}  // namespace trainer
