// Start-up: the base dialog, the pictures, the files, the window and its controls.
#include <array>
#include <string>

#include "text/text_file.h"
#include "trainer/layout.h"
#include "trainer/texts.h"
#include "trainer/trainer.h"

namespace trainer {

// The start-up order matters: choose the base, load the pictures, read the files (which sets the
// square size), scale the pictures, open the window, create its controls, then run the loop.
int Trainer::trainer_main() {
    const std::string folder = text::working_folder();
    const std::optional<std::string> chosen =
        gui_.open_file_dialog(texts::kBaseDialogTitle, folder, texts::kBaseFilter);
    // A cancelled dialog or an empty path ends the program with a message and exit code 0.
    if (!chosen || chosen->empty()) {
        gui_.message_box(texts::kExitTitle, texts::kNoFileChosen);
        return 0;
    }
    position.base_path = *chosen;
    board_view.current_dir = folder;

    // The pictures are loaded before the square size is known and scaled once it is.
    image_set = board_view::PictureSet::Bmp;
    load_bmp_images();
    // If the problem base cannot be read, a message is shown and the program ends with 0 before
    // any window is opened.
    if (!trainer_read_files()) {
        gui_.message_box(texts::kExitTitle, texts::kBaseUnavailable);
        return 0;
    }
    board_view.scale_pictures();

    // The window width depends on the square size. Both 70 and 40 give 840: at 70 the 12 squares
    // need 840, and at 40 the move list at x 700 needs 840 with its margin.
    const std::int32_t s = board_view.square_size;
    gui_.open_window(board_view::kBoardWindow,
                     gui::WindowShape{std::string(texts::kWindowTitle), layout::window_width(s),
                                      layout::kWindowHeight, false});
    // The controls are created in kBoardWindow, so the window must be open first.
    create_trainer_controls();

    // The loop's first pass loads the first problem.
    verdict = Verdict::kMate;
    // The return value of run_event_loop becomes the program's exit code.
    return run_event_loop();
}

void Trainer::load_bmp_images() {
    board_view.load_pictures(board_view::PictureSet::Bmp);
}

void Trainer::load_jpg_images() {
    board_view.load_pictures(board_view::PictureSet::Jpg);
}

void Trainer::create_trainer_controls() {
    constexpr int kWindow = board_view::kBoardWindow;
    const std::int32_t s = board_view.square_size;
    // Square (col, row) stands at (col * s, row * s), so columns and rows 1..8 leave a margin one
    // square wide at the top and left.
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            // square_colour above 0 selects picture 0, otherwise picture 1.
            const int empty_picture = position.square_colour[col][row] > 0 ? 0 : 1;
            gui_.create_image_control(kWindow, board_view::square_control(col, row), col * s,
                                      row * s, s, s, empty_picture);
        }
    }

    // The move list has two columns, 40 and 60 pixels wide.
    const std::array<gui::ListColumn, 2> columns = {
        gui::ListColumn{std::string(texts::kNumberColumn), 40},
        gui::ListColumn{std::string(texts::kMoveColumn), 60}};
    const gui::Rect list = layout::move_list_area(s);
    gui_.create_list(kWindow, board_view::kMoveListControl, list.x, list.y, list.width, list.height,
                     columns);

    board_view.draw_coordinates();

    // These helpers unpack a layout Rect into the x, y, width and height arguments of the gui
    // calls.
    const auto label = [&](int control, const gui::Rect& area, const std::string& text) {
        gui_.create_label(kWindow, control, area.x, area.y, area.width, area.height, text);
    };
    const auto button = [&](int control, const gui::Rect& area, std::string_view text) {
        gui_.create_button(kWindow, control, area.x, area.y, area.width, area.height, text);
    };
    label(layout::kAuthorText, layout::author_area(s), std::string(texts::kAuthorLabel));
    // problem_count() is valid here because trainer_read_files has already read the base.
    label(layout::kProblemCountText, layout::problem_count_area(s),
          std::string(texts::kProblemCountPrefix) + std::to_string(position.problem_count()));
    button(layout::kNextButton, layout::kNextButtonArea, texts::kNextButton);
    button(layout::kSaveImageButton, layout::kSaveImageButtonArea, texts::kSaveImageButton);
    button(layout::kViewButton, layout::kViewButtonArea, texts::kViewButton);
    // The number shown is the resume point read from the progress file, or 0. The loop's first
    // pass then counts it on to the problem it loads.
    label(layout::kProblemNumberText, layout::problem_number_area(s),
          std::string(texts::kProblemNumberPrefix) + std::to_string(position.problem_number));
}

}  // namespace trainer
