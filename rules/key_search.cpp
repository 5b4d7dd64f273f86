// The plain key search as a judge on the shared walk.
#include "rules/key_search.h"

#include "rules/search.h"

namespace rules {
namespace {

class KeyJudge : public JudgeHooks {
public:
    explicit KeyJudge(Keys& keys) : keys_(keys) {}

    // A key leaves Black a reply and every reply mated; the first reply White cannot mate after
    // settles that the first move is no key.
    Next judge_replies(Position&, const Move& first, Replies& replies) {
        if (replies.count() == 0) {
            return Next::kGoOn;
        }
        for (std::int32_t i = 0; i < replies.count(); ++i) {
            if (!replies.white_mates_after(i)) {
                return Next::kGoOn;
            }
        }
        keys_.moves[static_cast<std::size_t>(keys_.count)] = first;
        ++keys_.count;
        return Next::kGoOn;
    }

private:
    Keys& keys_;
};

}  // namespace

void find_mate_in_two_keys(Position& pos, Keys& keys) {
    keys.count = 0;
    KeyJudge judge(keys);
    walk_mate_in_two(pos, judge);
}

}  // namespace rules
