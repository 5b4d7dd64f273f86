// Start-up: the base dialog, the settings and the base, the pictures and the window.
#include <algorithm>
#include <optional>
#include <string>

#include "generator/generator.h"
#include "generator/status_texts.h"
#include "generator/texts.h"
#include "rules/problem_base.h"
#include "text/text_file.h"

namespace generator {

Generator::Generator(gui::Gui& gui) : view(gui, position), gui_(gui) {}

// The base dialog opens in the working folder. A cancelled or empty choice ends the run with
// kExitStatus before anything is read. Otherwise the settings and the base are read, the window is
// opened and the loop runs, and main returns the loop's result.
int Generator::generator_main() {
    const std::string current_dir = text::working_folder();
    const std::optional<std::string> chosen =
        gui_.open_file_dialog(texts::kBaseDialogTitle, current_dir, texts::kBaseFilter);
    if (!chosen || chosen->empty()) {
        gui_.message_box(texts::kExitTitle, texts::kNoFileChosen);
        return kExitStatus;
    }
    position.base_path = *chosen;
    position.author = texts::kAuthor;
    view.current_dir = current_dir;
    view.load_pictures(board_view::PictureSet::Bmp);
    if (!generator_read_files()) {
        gui_.message_box(texts::kExitTitle, texts::kBaseUnavailable);
        return kExitStatus;
    }
    // Scaling comes only after generator_read_files, because that call sets view.square_size from
    // the settings. The window width at the next line is derived from the same size.
    view.scale_pictures();
    gui_.open_window(board_view::kBoardWindow,
                     gui::WindowShape{std::string(texts::kWindowTitle),
                                      window_width(view.square_size), kWindowHeight, false});
    create_generator_controls();
    show_drawing();
    // White is set to move only after the controls are drawn, just before the loop starts.
    position.side_to_move = rules::kWhite;
    return generate_loop();
}

// Returns false only when the base lines cannot be counted. The settings, first_move and
// black_king_span are set even in that case.
bool Generator::generator_read_files() {
    // A settings file that cannot be read reads as an empty one.
    settings = settings::clamped_to_dialog_ranges(
        settings::read_settings().value_or(settings::Settings{}));
    first_move = settings::first_move_code(settings.first_move);
    black_king_span = black_king_span_of(settings.black_king_edge_distance);
    view.square_size = settings.square_size;
    const std::optional<std::int64_t> lines = rules::count_base_lines(position.base_path);
    if (!lines) {
        return false;
    }
    // A line count above INT32_MAX is held at INT32_MAX, so the narrowing cast cannot wrap. For
    // example, 3000000000 lines read as 2147483647.
    problem_count = static_cast<std::int32_t>(std::min<std::int64_t>(*lines, INT32_MAX));
    return true;
}

// Both labels sit half a square down. With a square size of 40 they are at y 20, and the progress
// label starts one square in, at x 40.
void Generator::create_generator_controls() {
    const std::int32_t s = view.square_size;
    // The board is empty, so every square shows its empty picture.
    view.draw_board();
    gui_.create_label(board_view::kBoardWindow, kTotalText, total_text_x(s), s / 2, kTotalTextWidth,
                      kStatusTextHeight, total_text());
    // Until the first pause, the progress label shows the batch count the run starts with.
    gui_.create_label(board_view::kBoardWindow, kProgressText, s, s / 2, kProgressTextWidth,
                      kStatusTextHeight, start_text(batch_count));
    view.draw_coordinates();
}

}  // namespace generator
