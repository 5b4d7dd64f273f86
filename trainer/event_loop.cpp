// The solving loop: verdicts and restarts, the buttons, board clicks, and the next problem.
#include <string>

#include "trainer/layout.h"
#include "trainer/texts.h"
#include "trainer/trainer.h"

namespace trainer {

int Trainer::run_event_loop() {
    while (run_one_pass() == Flow::kGoOn) {
    }
    return 0;
}

Flow Trainer::run_one_pass() {
    if (verdict == Verdict::kMate) {
        verdict = Verdict::kNone;
        user_moves = 0;
        position.side_to_move = rules::kWhite;
        if (next_problem() == Flow::kEnd) {
            return Flow::kEnd;
        }
        check_after_move();
    }
    if (user_moves == 2 && verdict == Verdict::kNone) {
        restart_after_wrong_move();
    }
    if (user_moves == 2 && verdict == Verdict::kStalemate) {
        restart_after_stalemate();
    }

    const gui::Event event = gui_.wait_event();
    if (event.kind == gui::EventKind::Close) {
        return Flow::kEnd;
    }
    if (event.kind != gui::EventKind::Control) {
        return Flow::kGoOn;
    }
    const int dialogs_before = gui_.dialog_count();
    if (handle_control(event) == Flow::kEnd) {
        return Flow::kEnd;
    }
    // Any left click counts as a click on the square under the pointer, a button's included,
    // unless a dialog was shown: the pointer is then where the click that closed it was.
    if (event.type == gui::EventType::LeftClick && gui_.dialog_count() == dialogs_before) {
        handle_board_click();
    }
    return Flow::kGoOn;
}

Flow Trainer::handle_control(const gui::Event& event) {
    switch (event.control) {
    case layout::kViewButton:
        switch_picture_set();
        break;
    case layout::kNextButton:
        verdict = Verdict::kNone;
        user_moves = 0;
        position.side_to_move = rules::kWhite;
        position.clear_board();
        board_view.draw_board();
        if (next_problem() == Flow::kEnd) {
            return Flow::kEnd;
        }
        check_after_move();
        break;
    case layout::kSaveImageButton:
        board_view.save_board_jpg();
        break;
    default:
        break;
    }
    return Flow::kGoOn;
}

void Trainer::handle_board_click() {
    const std::optional<board_view::Square> square = board_view::square_at(
        gui_.pointer_position(board_view::kBoardWindow), board_view.square_size);
    if (!square) {
        return;
    }
    board_view.click_col = square->col;
    board_view.click_row = square->row;
    if (square->col != prev_col || square->row != prev_row) {
        apply_clicked_move();
    }
    // After every click the clicked square is the selected one, also right after a move to it.
    if (prev_col == 0 && prev_row == 0) {
        prev_col = square->col;
        prev_row = square->row;
    }
    board_view.draw_board();
    board_view.mark_square();
}

void Trainer::switch_picture_set() {
    if (image_set == board_view::PictureSet::Jpg) {
        image_set = board_view::PictureSet::Bmp;
        load_bmp_images();
    } else {
        image_set = board_view::PictureSet::Jpg;
        load_jpg_images();
    }
    board_view.scale_pictures();
    board_view.draw_board();
}

void Trainer::restart_after_wrong_move() {
    // The list still shows Black's legal moves while the box is open.
    gui_.message_box(texts::kWrongTitle, texts::kSeeMoveList);
    position.restore_initial_position();
    user_moves = 0;
    build_reply_table();
    position.side_to_move = rules::kWhite;
    board_view.draw_board();
    board_view.show_move_list();
}

void Trainer::restart_after_stalemate() {
    verdict = Verdict::kNone;
    gui_.message_box(texts::kWrongTitle, texts::kStalemate);
    position.restore_initial_position();
    user_moves = 0;
    board_view.draw_board();
    list_moves_in_play();
    board_view.show_move_list();
}

void Trainer::list_moves_in_play() {
    // A problem carries no en passant right; only a double step just played gives one.
    position.clear_en_passant();
    const std::int32_t file = user_moves > 0 ? double_step_file : 0;
    if (position.side_to_move == rules::kWhite) {
        if (file != 0) {
            position.ply_marker = 2;
            position.ep_file_ply2 = file;
        }
        position.gen_white_moves();
    } else {
        if (file != 0) {
            position.ply_marker = 3;
            position.ep_file_ply3 = file;
        }
        position.gen_black_moves();
    }
    position.drop_illegal_moves();
}

void Trainer::check_after_move() {
    if (user_moves == 2) {
        position.side_to_move = rules::kBlack;
    }
    list_moves_in_play();
    board_view.show_move_list();
    if (user_moves == 2 && position.move_count == 0) {
        judge_black_without_moves();
    }
}

void Trainer::judge_black_without_moves() {
    position.black_king_attacked();
    if (position.king_attacked == 1) {
        gui_.message_box(texts::kSolvedTitle, texts::kSolved);
        verdict = Verdict::kMate;
        save_progress();
    } else {
        verdict = Verdict::kStalemate;
    }
}

Flow Trainer::next_problem() {
    // Lines held at places that a write in place moved would show a torn or wrong problem; the
    // next problem is the one after the problem solved, wherever that now stands.
    if (position.follow_problem_base()) {
        gui_.set_text(layout::kProblemCountText, std::string(texts::kProblemCountPrefix) +
                                                     std::to_string(position.problem_count()));
    }
    // Compared before counting on, so that no stored number can overflow.
    if (position.problem_number >= position.problem_count()) {
        gui_.message_box(texts::kEndTitle, texts::kAllSolved);
        return Flow::kEnd;
    }
    ++position.problem_number;
    gui_.set_text(layout::kProblemNumberText, std::string(texts::kProblemNumberPrefix) +
                                                  std::to_string(position.problem_number));
    position.load_problem_line();
    gui_.set_text(layout::kAuthorText, std::string(texts::kAuthorPrefix) + position.author);
    build_reply_table();
    position.side_to_move = rules::kWhite;
    board_view.draw_board();
    return Flow::kGoOn;
}

void Trainer::build_reply_table() {
    trainer::build_reply_table(position, reply_table);
}

}  // namespace trainer
