// The board picture export.
#include <optional>
#include <string>

#include "board_view/board_view.h"
#include "board_view/texts.h"

namespace board_view {

void BoardView::save_board_jpg() {
    const gui::Rect area = grabbed_area(square_size);
    // Grabbed before the dialog opens, so the picture shows the board as it was when asked for.
    gui_.grab_window_area(kSnapshotImage, kBoardWindow, area.x, area.y, area.width, area.height);
    const std::optional<std::string> name =
        gui_.save_file_dialog(texts::kSaveDialogTitle,
                              current_dir + std::string(texts::kImageFolder), texts::kJpegFilter);
    if (!name || name->empty()) {
        return;
    }
    if (!gui_.save_jpeg(kSnapshotImage, *name, kJpegQuality)) {
        gui_.message_box("", texts::kSaveFailed);
    }
}

}  // namespace board_view
