// The user's moves, the promotion chooser and Black's answers.
#include <array>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "trainer/layout.h"
#include "trainer/texts.h"
#include "trainer/trainer.h"

namespace trainer {
namespace {

// The chooser's buttons in order, with the White piece each one puts on the board.
constexpr std::array<std::pair<std::string_view, std::int32_t>, layout::kPromotionButtons>
    kPromotionChoices = {{{texts::kKnightButton, rules::kKnight},
                          {texts::kBishopButton, rules::kBishop},
                          {texts::kRookButton, rules::kRook},
                          {texts::kQueenButton, rules::kQueen}}};

// An en passant capture differs in its new piece too, but the pawn stays a pawn.
bool is_promotion(const rules::Move& move) {
    return move.new_piece != move.piece && std::abs(move.new_piece) != rules::kEnPassant;
}

}  // namespace

void Trainer::apply_clicked_move() {
    const rules::Move* listed = nullptr;
    for (std::int32_t i = 0; i < position.move_count && listed == nullptr; ++i) {
        const rules::Move& move = position.move_list[static_cast<std::size_t>(i)];
        if (move.from_col == prev_col && move.from_row == prev_row &&
            move.to_col == board_view.click_col && move.to_row == board_view.click_row) {
            listed = &move;
        }
    }
    if (listed != nullptr) {
        rules::Move played = *listed;
        if (is_promotion(played)) {
            played.new_piece = choose_promotion_piece();
        }
        play_move(played);
        draw_board_and_pause();

        bool black_has_no_move = false;
        if (user_moves == 0) {
            const ReplyEntry* entry = reply_table.find(played);
            // The table was built on this position and holds every legal first move.
            assert(entry != nullptr);
            if (entry == nullptr || entry->kind == ReplyKind::kNoReply) {
                black_has_no_move = true;
            } else {
                play_move(entry->black_move);
            }
        }
        board_view.draw_board();
        position.side_to_move = rules::kWhite;
        ++user_moves;
        if (black_has_no_move) {
            user_moves = 2;
            judge_black_without_moves();
        } else {
            check_after_move();
        }
    }
    prev_col = 0;
    prev_row = 0;
}

std::int32_t Trainer::choose_promotion_piece() {
    for (int i = 0; i < layout::kPromotionButtons; ++i) {
        const gui::Rect area = layout::promotion_button_area(i);
        gui_.create_button(board_view::kBoardWindow, layout::kFirstPromotionButton + i, area.x,
                           area.y, area.width, area.height,
                           kPromotionChoices[static_cast<std::size_t>(i)].first);
    }
    gui_.message_box(texts::kPromotionTitle, texts::kPromotionPrompt);

    // Only the chooser's buttons count; every other event, a close request too, is dropped.
    std::int32_t piece = rules::kEmpty;
    while (piece == rules::kEmpty) {
        const gui::Event event = gui_.wait_event();
        const int choice = event.control - layout::kFirstPromotionButton;
        if (event.kind == gui::EventKind::Control && choice >= 0 &&
            choice < layout::kPromotionButtons) {
            piece = kPromotionChoices[static_cast<std::size_t>(choice)].second;
        }
    }

    for (int i = 0; i < layout::kPromotionButtons; ++i) {
        gui_.remove_control(layout::kFirstPromotionButton + i);
    }
    return piece;
}

void Trainer::play_move(const rules::Move& move) {
    // Moves in play are never taken back: a restart puts the whole position back instead.
    static_cast<void>(position.make_move(move));
    double_step_file = rules::double_step_file(move);
}

void Trainer::draw_board_and_pause() {
    constexpr int kPauseMs = 1000;
    board_view.draw_board();
    gui_.sleep_ms(kPauseMs);
}

}  // namespace trainer
