// The plain key search as a judge on the shared walk.
#include "rules/key_search.h"

#include "rules/search.h"

namespace rules {
namespace {

class KeyJudge : public JudgeHooks {
public:
    explicit KeyJudge(Keys& keys) : keys_(keys) {}

    Next on_replies(Position& pos, const Move&) {
        all_mated_ = true;
        return pos.move_count == 0 ? Next::kSkip : Next::kGoOn;
    }

    // One reply that White cannot mate settles that the first move is no key.
    Next on_reply(Position& pos, const Move&, const Move&) {
        if (white_has_mate_in_one(pos)) {
            return Next::kGoOn;
        }
        all_mated_ = false;
        return Next::kSkip;
    }

    Next after_replies(Position&, const Move& first) {
        if (all_mated_) {
            keys_.moves[static_cast<std::size_t>(keys_.count)] = first;
            ++keys_.count;
        }
        return Next::kGoOn;
    }

private:
    Keys& keys_;
    bool all_mated_ = true;
};

}  // namespace

void find_mate_in_two_keys(Position& pos, Keys& keys) {
    keys.count = 0;
    KeyJudge judge(keys);
    walk_mate_in_two(pos, judge);
}

}  // namespace rules
