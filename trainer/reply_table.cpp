// The reply table search: a judge on the shared mate-in-two walk.
#include "trainer/reply_table.h"

#include "rules/search.h"

namespace trainer {
namespace {

// Judges one first move after the other. A first move is a key when Black has a legal reply
// and White mates in one after each; Black then answers with its last reply in list order.
// Otherwise Black answers with the last reply that White cannot mate after, so the replies are
// asked from the end of the list and the first one White cannot mate after decides.
class ReplyJudge : public rules::JudgeHooks {
public:
    explicit ReplyJudge(ReplyTable& table) : table_(table) {}

    rules::Next judge_replies(rules::Position&, const rules::Move& first, rules::Replies& replies) {
        if (replies.count() == 0) {
            append(ReplyKind::kNoReply, first, rules::Move{});
            return rules::Next::kGoOn;
        }
        for (std::int32_t i = replies.count() - 1; i >= 0; --i) {
            if (!replies.white_mates_after(i)) {
                append(ReplyKind::kRefuted, first, replies[i]);
                return rules::Next::kGoOn;
            }
        }
        append(ReplyKind::kKey, first, replies[replies.count() - 1]);
        return rules::Next::kGoOn;
    }

private:
    void append(ReplyKind kind, const rules::Move& first, const rules::Move& answer) {
        ReplyEntry& entry = table_.entries[static_cast<std::size_t>(table_.reply_count)];
        entry.kind = kind;
        entry.white_move = first;
        entry.black_move = answer;
        ++table_.reply_count;
    }

    ReplyTable& table_;
};

}  // namespace

const ReplyEntry* ReplyTable::find(const rules::Move& first) const {
    for (std::int32_t i = 0; i < reply_count; ++i) {
        const ReplyEntry& entry = entries[static_cast<std::size_t>(i)];
        const rules::Move& move = entry.white_move;
        if (move.from_col == first.from_col && move.from_row == first.from_row &&
            move.to_col == first.to_col && move.to_row == first.to_row &&
            move.new_piece == first.new_piece) {
            return &entry;
        }
    }
    return nullptr;
}

void build_reply_table(rules::Position& pos, ReplyTable& table) {
    table.reply_count = 0;
    ReplyJudge judge(table);
    rules::walk_mate_in_two(pos, judge);
}

}  // namespace trainer
