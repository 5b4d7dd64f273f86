// Program start and window start: pictures, the choice of the base, settings, the window with
// its controls and palette, the first problem.
#include "editor/editor.h"

#include <optional>
#include <string>

#include "board_view/pictures.h"
#include "editor/layout.h"
#include "editor/texts.h"
#include "rules/problem_line.h"
#include "settings/settings_file.h"
#include "text/text_file.h"

namespace editor {

Editor::Editor(gui::Gui& gui) : board_view(gui, position), key_search(position), gui_(gui) {}

// current_dir must be set before the images load, because every picture path is joined to it.
int Editor::editor_main() {
    board_view.current_dir = text::working_folder();
    load_editor_images();
    const std::optional<std::string> chosen =
        gui_.open_file_dialog(texts::kOpenBaseTitle, board_view.current_dir, texts::kBaseFilter);
    // An empty name is treated like a cancelled dialog: the program shows a message and exits with
    // the usual status.
    if (!chosen || chosen->empty()) {
        gui_.message_box(texts::kExitTitle, texts::kNoFileChosen);
        return kExitStatus;
    }
    position.base_path = *chosen;
    // A deleted problem rebuilds the window on the shortened base. Any other end leaves the loop,
    // and the exit status is the same in every case.
    while (editor_window_start() == WindowEnd::ProblemDeleted) {
    }
    return kExitStatus;
}

void Editor::load_editor_images() {
    board_view.load_pictures(board_view::PictureSet::Bmp);
    for (const layout::PaletteEntry& entry : layout::kPalette) {
        gui_.load_image(entry.image, board_view.current_dir + std::string(entry.file));
    }
}

// Missing settings fall back to the defaults and are then clamped to the dialog ranges.
// problem_number is set to 0 so that the first show_next_problem moves to problem 1.
bool Editor::editor_read_files() {
    const settings::Settings values = settings::clamped_to_dialog_ranges(
        settings::read_settings().value_or(settings::Settings{}));
    board_view.square_size = values.square_size;
    if (!position.read_problem_base()) {
        return false;
    }
    position.problem_number = 0;
    return true;
}

// When the base cannot be read, the program shows a message and the window is never opened.
WindowEnd Editor::editor_window_start() {
    if (!editor_read_files()) {
        gui_.message_box(texts::kExitTitle, texts::kBaseUnreachable);
        return WindowEnd::BaseUnreachable;
    }
    const int s = board_view.square_size;
    // Pictures are scaled to the square size before any control uses them. The eraser keeps its
    // own size, and its width helps set the window width and every control's bounds.
    board_view.scale_pictures();
    for (const layout::PaletteEntry& entry : layout::kPalette) {
        if (entry.image != layout::kEraserImage) {
            gui_.scale_image(entry.image, layout::kPaletteImageSize, layout::kPaletteImageSize);
        }
    }
    const int width = layout::window_width(s, gui_.image_size(layout::kEraserImage).width);
    gui_.open_window(layout::kWindow,
                     {std::string(texts::kWindowTitle), width, layout::kWindowHeight, false});
    create_editor_controls();
    create_piece_palette();
    // The first problem is shown first, then White's moves are listed. new_problem_mode is reset
    // last, so a restart after a deletion edits problems rather than appending.
    show_next_problem();
    list_white_moves();
    new_problem_mode = 0;
    return run_event_loop();
}

void Editor::create_editor_controls() {
    const int s = board_view.square_size;
    const int eraser_width = gui_.image_size(layout::kEraserImage).width;
    // Every square starts empty; the first problem is drawn over them right after.
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            // A square without a picture number for its colour falls back to picture 0.
            const int empty_square =
                board_view::picture_number(rules::kEmpty, position.square_colour[col][row])
                    .value_or(0);
            gui_.create_image_control(layout::kWindow, board_view::square_control(col, row),
                                      col * s, row * s, s, s, empty_square);
        }
    }
    // The moves column holds a king's move whole ("Крe1-d2").
    const gui::ListColumn columns[] = {{std::string(texts::kMoveNumberColumn), 40},
                                       {std::string(texts::kMoveColumn), 55}};
    // The list has two columns, 40 and 55 pixels wide, and takes its bounds from the shared layout
    // like the other controls.
    const gui::Rect list = layout::control_bounds(layout::kMoveList, s, eraser_width);
    gui_.create_list(layout::kWindow, layout::kMoveList, list.x, list.y, list.width, list.height,
                     columns);
    board_view.draw_coordinates();

    // The three helpers place each control by its number through layout::control_bounds, so
    // positions depend only on the square size and the eraser width.
    const auto button = [&](int control, std::string_view text) {
        const gui::Rect r = layout::control_bounds(control, s, eraser_width);
        gui_.create_button(layout::kWindow, control, r.x, r.y, r.width, r.height, text);
    };
    const auto label = [&](int control, std::string_view text) {
        const gui::Rect r = layout::control_bounds(control, s, eraser_width);
        gui_.create_label(layout::kWindow, control, r.x, r.y, r.width, r.height, text);
    };
    const auto entry = [&](int control, std::string_view text) {
        const gui::Rect r = layout::control_bounds(control, s, eraser_width);
        gui_.create_entry(layout::kWindow, control, r.x, r.y, r.width, r.height, text);
    };
    entry(layout::kNumberEntry, "");
    button(layout::kOpenButton, texts::kOpenButton);
    label(layout::kPieceCountLabel,
          std::string(texts::kPieceCountPrefix) + std::to_string(position.piece_count));
    label(layout::kAuthorCaption, texts::kAuthorCaption);
    entry(layout::kAuthorEntry, shown_author(position.author));
    // The line keeps 20 characters of author; the entry takes no more, so a save keeps all it
    // shows.
    gui_.set_max_length(layout::kAuthorEntry, rules::kAuthorWidth);
    button(layout::kSaveButton, texts::kSaveButton);
    // Saving starts disabled and is enabled only by a check that finds exactly one key.
    gui_.set_enabled(layout::kSaveButton, false);
    button(layout::kClearButton, texts::kClearButton);
    label(layout::kProblemCountLabel,
          std::string(texts::kProblemCountPrefix) + std::to_string(position.problem_count()));
    // This label starts empty.
    label(layout::kSpareLabel, "");
    button(layout::kNextButton, texts::kNextButton);
    button(layout::kSaveImageButton, texts::kSaveImageButton);
    button(layout::kCheckButton, texts::kCheckButton);
    label(layout::kProblemNumberLabel,
          std::string(texts::kProblemNumberPrefix) + std::to_string(position.problem_number));
    button(layout::kDeleteButton, texts::kDeleteButton);
}

// Palette controls take their bounds from the same layout function, so they move with the square
// size and the eraser width.
void Editor::create_piece_palette() {
    const int s = board_view.square_size;
    const int eraser_width = gui_.image_size(layout::kEraserImage).width;
    for (const layout::PaletteEntry& entry : layout::kPalette) {
        const gui::Rect r = layout::control_bounds(entry.control, s, eraser_width);
        gui_.create_image_control(layout::kWindow, entry.control, r.x, r.y, r.width, r.height,
                                  entry.image);
    }
}

}  // namespace editor
