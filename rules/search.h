// The walk that every mate-in-two search shares: White's first moves, Black's replies, and the
// position after each reply handed to the search's own judge.
#pragma once

#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstdint>

#include "rules/position.h"
#include "rules/search_board.h"

namespace rules {

// What a judge tells the walk after a hook.
enum class Next {
    kGoOn,  // carry on as usual
    kSkip,  // leave the replies of this first move (the rest of them, or all of them)
    kStop,  // end the whole search; the root still puts the board and its list back
};

// The replies to one first move, for a judge that asks about them in any order it likes. Each
// question makes the reply and answers as white_has_mate_in_one would after White's moves are
// listed; the position is as before when it returns. A plain position (see SearchBoard) is
// answered on the walk's own board, any other through the Position operations.
class Replies {
public:
    Replies(Position& pos, SearchBoard* fast, std::int32_t count)
        : pos_(pos), fast_(fast), count_(count) {}
    Replies(const Replies&) = delete;
    Replies& operator=(const Replies&) = delete;

    // Black's legal replies, in list order, are 0..count() - 1.
    std::int32_t count() const { return count_; }
    const Move& operator[](std::int32_t i) const {
        assert(i >= 0 && i < count_);
        return pos_.saved_replies[static_cast<std::size_t>(i)];
    }

    // Whether White, after reply i, mates in one move.
    bool white_mates_after(std::int32_t i);

private:
    Position& pos_;
    SearchBoard* fast_;  // null when the position is not plain
    std::int32_t count_;
};

// The hooks a judge may define; a judge derives from this and hides the ones it needs. Each hook
// gets the position and the first move under test. A judge must not write saved_first_moves or
// saved_replies, which hold the moves being walked, and must undo any change of the board before
// it returns.
//
// after_first_move: the first move is made (ply_marker 1, ep_file_ply1 set); Black's replies are
//     not listed yet. The place for a test of White's threat; move_list may be overwritten. What
//     the first move captured is board_backup at its target.
// on_replies: Black's legal replies are in move_list / move_count (possibly none), side_to_move
//     is -1. kGoOn walks them (none with an empty list), kSkip goes to the next first move, kStop
//     ends the search.
// on_reply: the reply is made (ply_marker 2, ep_file_ply2 set) and White's legal moves are in
//     move_list / move_count, side_to_move 1; white_has_mate_in_one() asks the usual question.
//     kSkip leaves the remaining replies of this first move, kStop ends the search.
// after_replies: the replies have been walked (all, or up to a kSkip) and unmade; the first move
//     is still on the board. kStop ends the search; anything else goes on with the next first
//     move. Not called after on_replies gave kSkip or kStop.
//
// A judge that only needs to know after which replies White mates defines instead
//     Next judge_replies(Position&, const Move& first, Replies& replies)
// which the walk calls in place of on_replies, on_reply and after_replies (after_first_move is
// called as before), with the first move made as for on_replies and its replies in move_list
// until the first question. It asks white_mates_after(i) for the replies it needs, in any order,
// and returns kStop to end the search. Its questions are answered without listing White's
// moves, which is what makes the programs' searches fast.
struct JudgeHooks {
    void after_first_move(Position&, const Move&) {}
    Next on_replies(Position&, const Move&) { return Next::kGoOn; }
    Next on_reply(Position&, const Move&, const Move&) { return Next::kGoOn; }
    Next after_replies(Position&, const Move&) { return Next::kGoOn; }
};

// A judge that defines judge_replies.
template <typename Judge>
concept JudgesRepliesAtOnce =
    requires(Judge& judge, Position& pos, const Move& first, Replies& replies) {
    { judge.judge_replies(pos, first, replies) } -> std::same_as<Next>;
};

// Whether White, to move with its legal moves in move_list, mates in one. A position in which
// White has no legal move is no mate, and white_mates_in_one is not run then.
inline bool white_has_mate_in_one(Position& pos) {
    if (pos.move_count == 0) {
        return false;
    }
    pos.white_mates_in_one();
    return pos.mate_flag == 1;
}

namespace detail {

// Lists the legal moves of side_to_move into move_list for the ply set in pos: on the walk's
// board when the position is plain, else by the generator and the legality filter.
void list_legal_moves(Position& pos, const SearchBoard* fast, std::int32_t en_passant_file);

// The second level: every legal reply to the first move on the board, in list order.
template <typename Judge>
Next walk_replies(Position& pos, Judge& judge, const Move& first) {
    const std::int32_t count = pos.move_count;
    std::copy_n(pos.move_list.begin(), count, pos.saved_replies.begin());
    for (std::int32_t i = 0; i < count; ++i) {
        const Move& reply = pos.saved_replies[static_cast<std::size_t>(i)];
#ifndef NDEBUG
        const Board before = pos.board;
#endif
        pos.ply_marker = 2;
        const MadeMove made = pos.make_move(reply);
        pos.ep_file_ply2 = double_step_file(reply);
        pos.side_to_move = kWhite;
        pos.gen_white_moves();
        pos.drop_illegal_moves();
        const Next next = judge.on_reply(pos, first, reply);
        pos.unmake_move(reply, made);
        assert(pos.board == before);
        if (next != Next::kGoOn) {
            return next;
        }
    }
    return Next::kGoOn;
}

// Hands one first move's replies to the judge through its hooks.
template <typename Judge>
Next judge_first_move(Position& pos, Judge& judge, const Move& first, SearchBoard* fast) {
    if constexpr (JudgesRepliesAtOnce<Judge>) {
        std::copy_n(pos.move_list.begin(), pos.move_count, pos.saved_replies.begin());
        Replies replies(pos, fast, pos.move_count);
        return judge.judge_replies(pos, first, replies);
    } else {
        Next next = judge.on_replies(pos, first);
        if (next == Next::kGoOn) {
            next = walk_replies(pos, judge, first);
            if (next != Next::kStop) {
                next = judge.after_replies(pos, first);
            }
        }
        return next;
    }
}

}  // namespace detail

// The root of a mate-in-two search on the position with White to move. It lists White's legal
// first moves with en passant off, copies the play area into board_backup and initial_position,
// tries each first move in list order through the judge's hooks, and ends with the board and
// move_list / move_count (White's legal first moves) as after that first listing. side_to_move,
// ply_marker, the en passant files and the flags keep what the last step set; no caller reads
// them before it sets them again. Allocates nothing.
template <typename Judge>
void walk_mate_in_two(Position& pos, Judge& judge) {
    pos.side_to_move = kWhite;
    pos.clear_en_passant();
    SearchBoard board;
    SearchBoard* const fast = board.load(pos.board) && board.is_plain() ? &board : nullptr;
    detail::list_legal_moves(pos, fast, 0);
    pos.board_backup = play_area_of(pos.board);
    pos.initial_position = pos.board_backup;
    const std::int32_t count = pos.move_count;
    std::copy_n(pos.move_list.begin(), count, pos.saved_first_moves.begin());

    for (std::int32_t i = 0; i < count; ++i) {
        const Move& first = pos.saved_first_moves[static_cast<std::size_t>(i)];
#ifndef NDEBUG
        const Board before = pos.board;
        const SearchBoard fast_before = board;
#endif
        pos.ply_marker = 1;
        const MadeMove made = pos.make_move(first);
        pos.ep_file_ply1 = double_step_file(first);
        judge.after_first_move(pos, first);
        const MadeMove fast_made = fast != nullptr ? fast->make_move(first) : MadeMove{};
        pos.side_to_move = kBlack;
        detail::list_legal_moves(pos, fast, pos.ep_file_ply1);
        const Next next = detail::judge_first_move(pos, judge, first, fast);
        if (fast != nullptr) {
            fast->unmake_move(first, fast_made);
        }
        pos.unmake_move(first, made);
        assert(pos.board == before);
        assert(board == fast_before);
        if (next == Next::kStop) {
            break;
        }
    }

    put_play_area(pos.board_backup, pos.board);
    pos.move_count = count;
    std::copy_n(pos.saved_first_moves.begin(), count, pos.move_list.begin());
}

}  // namespace rules
