// The parts of the shared walk that do not depend on the judge: listings and reply questions.
#include "rules/search.h"

namespace rules {

namespace detail {

void list_legal_moves(Position& pos, const SearchBoard* fast, std::int32_t en_passant_file) {
    if (fast != nullptr) {
        // The walk's board fills move_list and move_count directly, in the same order the
        // generator and filter would leave them.
        fast->list_legal_moves(pos.side_to_move, en_passant_file, pos.move_list, pos.move_count);
        return;
    }
    if (pos.side_to_move == kWhite) {
        pos.gen_white_moves();
    } else {
        pos.gen_black_moves();
    }
    pos.drop_illegal_moves();
}

}  // namespace detail

bool Replies::white_mates_after(std::int32_t i) {
    const Move& reply = (*this)[i];
    if (fast_ != nullptr) {
#ifndef NDEBUG
        const SearchBoard before = *fast_;
#endif
        const MadeMove made = fast_->make_move(reply);
        // The reply's double-step file lets White's en passant captures be considered, and no
        // listing of White's moves is needed first.
        const bool mates = fast_->white_mates_in_one(double_step_file(reply));
        fast_->unmake_move(reply, made);
        assert(*fast_ == before);
        return mates;
    }
#ifndef NDEBUG
    const Board before = pos_.board;
#endif
    // These are the same steps walk_replies takes before on_reply: ply 2 state, White to move,
    // then White's legal moves listed. The answer therefore matches what a hook-based judge would
    // see.
    pos_.ply_marker = 2;
    const MadeMove made = pos_.make_move(reply);
    pos_.ep_file_ply2 = double_step_file(reply);
    pos_.side_to_move = kWhite;
    pos_.gen_white_moves();
    pos_.drop_illegal_moves();
    const bool mates = white_has_mate_in_one(pos_);
    pos_.unmake_move(reply, made);
    // Debug builds check that making and unmaking the reply left the board as it was.
    assert(pos_.board == before);
    return mates;
}

}  // namespace rules
