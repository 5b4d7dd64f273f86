// The event loop: dispatching control events, browsing the base and editing the board.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"
#include "text/numbers.h"

namespace editor {

std::string_view shown_author(std::string_view author) {
    const std::size_t last = author.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : author.substr(0, last + 1);
}

WindowEnd Editor::run_event_loop() {
    while (true) {
        const std::int32_t wanted = text::read_number(gui_.text(layout::kNumberEntry));
        gui_.set_enabled(layout::kOpenButton, wanted >= 1);
        const gui::Event event = gui_.wait_event();
        if (event.kind == gui::EventKind::Close) {
            return WindowEnd::Closed;
        }
        if (event.kind != gui::EventKind::Control) {
            continue;
        }
        const int dialogs_before = gui_.dialog_count();
        if (const std::optional<WindowEnd> end = handle_control(event.control)) {
            return *end;
        }
        // Every left click also counts as a click on the square under the pointer; off the
        // board (on a button or the palette) that does nothing. Once a dialog was shown, the
        // pointer is where the click that closed it was, over the board as likely as not.
        if (event.type == gui::EventType::LeftClick && gui_.dialog_count() == dialogs_before) {
            board_click();
        }
    }
}

std::optional<WindowEnd> Editor::handle_control(int control) {
    switch (control) {
    case layout::kDeleteButton:
        if (delete_problem()) {
            return WindowEnd::ProblemDeleted;
        }
        break;
    case layout::kOpenButton:
        open_problem();
        break;
    case layout::kSaveButton:
        if (save_problem()) {
            show_next_problem();
        }
        break;
    case layout::kClearButton:
        clear_for_new_problem();
        break;
    case layout::kNextButton:
        new_problem_mode = 0;
        gui_.set_enabled(layout::kSaveButton, false);
        position.clear_board();
        board_view.draw_board();
        show_next_problem();
        list_white_moves();
        break;
    case layout::kSaveImageButton:
        board_view.save_board_jpg();
        break;
    case layout::kCheckButton:
        check_position();
        break;
    default:
        if (const layout::PaletteEntry* entry = layout::palette_entry(control)) {
            select_piece(entry->piece);
        }
        break;
    }
    return std::nullopt;
}

void Editor::follow_base() {
    // Lines held at places that a write in place moved would show a torn or wrong problem.
    if (position.follow_problem_base()) {
        show_problem_count();
    }
}

void Editor::open_problem() {
    // The number asked for is one of the base as it now is.
    follow_base();
    // A number beyond the last problem (saturated when beyond 32 bits) opens the last one.
    const std::int32_t wanted = text::read_number(gui_.text(layout::kNumberEntry));
    position.problem_number = std::clamp(wanted, 1, std::max(position.problem_count(), 1)) - 1;
    show_next_problem();
}

void Editor::clear_for_new_problem() {
    new_problem_mode = 1;
    gui_.set_enabled(layout::kSaveButton, false);
    gui_.set_text(layout::kAuthorEntry, "");
    position.clear_board();
    board_view.draw_board();
}

void Editor::select_piece(std::int32_t piece) {
    gui_.set_enabled(layout::kSaveButton, false);
    selected_piece = piece;
}

void Editor::show_next_problem() {
    gui_.set_enabled(layout::kSaveButton, false);
    follow_base();
    position.problem_number = std::min(position.problem_number + 1, position.problem_count());
    gui_.set_text(layout::kProblemNumberLabel, std::string(texts::kProblemNumberPrefix) +
                                                   std::to_string(position.problem_number));
    position.load_problem_line();
    gui_.set_text(layout::kPieceCountLabel,
                  std::string(texts::kPieceCountPrefix) + std::to_string(position.piece_count));
    gui_.set_text(layout::kAuthorCaption, texts::kAuthorCaption);
    gui_.set_text(layout::kAuthorEntry, shown_author(position.author));
    board_view.draw_board();
}

void Editor::list_white_moves() {
    // A problem carries no en passant right, whatever the last search left behind.
    position.clear_en_passant();
    position.side_to_move = rules::kWhite;
    position.gen_white_moves();
    position.drop_illegal_moves();
    board_view.show_move_list();
}

Faults Editor::validate_position() const {
    return placement_faults(position.board);
}

void Editor::board_click() {
    const std::optional<board_view::Square> square =
        board_view::square_at(gui_.pointer_position(layout::kWindow), board_view.square_size);
    if (!square) {
        return;
    }
    board_view.click_col = square->col;
    board_view.click_row = square->row;
    std::int32_t& code = position.board[square->col][square->row];
    const std::int32_t before = code;
    code = selected_piece;
    if (validate_position().blocks_placement()) {
        code = before;
    }
    if (code != before) {
        // Only the position that the check proved may be saved.
        gui_.set_enabled(layout::kSaveButton, false);
    }
    board_view.draw_board();
    board_view.mark_square();
}

}  // namespace editor
