// The reply table: for every legal first move of a problem, the Black answer the trainer plays.
#pragma once

#include <array>
#include <cstdint>

#include "rules/position.h"

namespace trainer {

enum class ReplyKind {
    kKey,      // Black answers the key with its last legal reply in list order
    kRefuted,  // Black answers with the refutation: the last reply that White cannot mate after
    kNoReply,  // Black has no legal reply; whether that is mate is told when it is played
};

// The black_piece of a first move that leaves Black no legal reply.
inline constexpr std::int32_t kNoReplyPiece = 50;

struct ReplyEntry {
    ReplyKind kind = ReplyKind::kNoReply;
    rules::Move white_move{};  // the first move, its promotion piece included
    rules::Move black_move{};  // Black's answer; meaningless for kNoReply

    // Returns the code Black's answer leaves on its target (-20 for an en passant capture), or
    // kNoReplyPiece when there is no answer.
    std::int32_t black_piece() const {
        return kind == ReplyKind::kNoReply ? kNoReplyPiece : black_move.new_piece;
    }
};

struct ReplyTable {
    std::array<ReplyEntry, rules::kMaxMoves> entries{};
    std::int32_t reply_count = 0;

    // Returns the entry of a first move, matched by its squares and its new piece (so each
    // promotion has its own), or nullptr when the table has none.
    const ReplyEntry* find(const rules::Move& first) const;
};

// Fills the table for the position on the board, White to move: one entry for each of White's
// legal first moves, in list order. Leaves the board, initial_position, board_backup and the
// move list (White's legal first moves, listed without en passant) as the shared walk does.
// Allocates nothing.
void build_reply_table(rules::Position& pos, ReplyTable& table);

}  // namespace trainer
