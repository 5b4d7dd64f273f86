// The reply table search: a judge on the shared mate-in-two walk.
#include "trainer/reply_table.h"

#include "rules/search.h"

namespace trainer {
namespace {

// Judges one first move after the other. A first move is a key when Black has a legal reply
// and White mates in one after each; otherwise Black answers with the last reply in list order
// that White cannot mate after. Every reply is tried: the last one decides.
class ReplyJudge : public rules::JudgeHooks {
public:
    explicit ReplyJudge(ReplyTable& table) : table_(table) {}

    rules::Next on_replies(rules::Position& pos, const rules::Move& first) {
        if (pos.move_count == 0) {
            append(ReplyKind::kNoReply, first, rules::Move{});
            return rules::Next::kSkip;
        }
        reply_total_ = pos.move_count;
        mated_replies_ = 0;
        return rules::Next::kGoOn;
    }

    rules::Next on_reply(rules::Position& pos, const rules::Move&, const rules::Move& reply) {
        if (rules::white_has_mate_in_one(pos)) {
            ++mated_replies_;
        } else {
            refutation_ = reply;
        }
        last_reply_ = reply;
        return rules::Next::kGoOn;
    }

    rules::Next after_replies(rules::Position&, const rules::Move& first) {
        if (mated_replies_ == reply_total_) {
            append(ReplyKind::kKey, first, last_reply_);
        } else {
            append(ReplyKind::kRefuted, first, refutation_);
        }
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
    std::int32_t reply_total_ = 0;
    std::int32_t mated_replies_ = 0;
    rules::Move refutation_{};
    rules::Move last_reply_{};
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
