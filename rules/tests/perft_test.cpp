// Node counts to depth 3 (first move, reply, second move) through the search walk, against the
// counts of an independent move generator.
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "rules/position.h"
#include "rules/search.h"
#include "rules/tests/fen.h"
#include "rules/tests/test_data.h"

namespace rules {
namespace {

// Counts White's legal second moves after each reply, per first move.
class NodeCounter : public JudgeHooks {
public:
    // Setting the entry to 0 here lists a first move even when no reply follows, so it is compared
    // against an expected 0 instead of being absent.
    void after_first_move(Position&, const Move& first) { counts[testing::uci_text(first)] = 0; }
    // Each reply adds the position's move_count at that moment to its first move's total, and
    // returning kGoOn lets the walk go on through every reply.
    Next on_reply(Position& pos, const Move& first, const Move&) {
        counts[testing::uci_text(first)] += pos.move_count;
        return Next::kGoOn;
    }

    std::map<std::string, long> counts;
};

// Merges both maps by move text, with -1 for a side that lacks the move: ours {e2e4: 5} against
// theirs {d2d4: 3} prints e2e4: 5 / -1 and d2d4: -1 / 3, both marked as differing.
std::string side_by_side(const std::map<std::string, long>& ours,
                         const std::map<std::string, long>& theirs) {
    std::map<std::string, std::pair<long, long>> rows;
    for (const auto& [move, count] : ours) {
        rows[move] = {count, -1};
    }
    for (const auto& [move, count] : theirs) {
        // try_emplace keeps our count when the move is already a row and only fills in the
        // expected side.
        rows.try_emplace(move, -1, -1).first->second.second = count;
    }
    std::ostringstream text;
    text << "first move: ours / expected (-1 = not listed)\n";
    for (const auto& [move, pair] : rows) {
        text << "  " << move << ": " << pair.first << " / " << pair.second
             << (pair.first == pair.second ? "" : "   <-- differs") << "\n";
    }
    return text.str();
}

TEST(Perft, DepthThreeMatchesAnIndependentGenerator) {
    // Each row holds a name, a FEN, the total node count and space-separated move:count items.
    const auto rows = testing::read_tsv("perft3.tsv");
    ASSERT_GE(rows.size(), 30u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE(row[0] + ": " + row[1]);
        std::map<std::string, long> expected;
        std::istringstream moves(row[3]);
        std::string item;
        while (moves >> item) {
            // For an item such as e2e4:20 the key is the text before the colon and the count the
            // number after it.
            const std::size_t colon = item.find(':');
            expected[item.substr(0, colon)] = std::stol(item.substr(colon + 1));
        }

        Position pos;
        ASSERT_TRUE(testing::place_fen(pos, row[1]));
        NodeCounter counter;
        walk_mate_in_two(pos, counter);
        long total = 0;
        for (const auto& [move, count] : counter.counts) {
            total += count;
        }
        EXPECT_EQ(total, std::stol(row[2]));
        // Map equality also fails when a first move is listed on only one side, which a matching
        // total alone could hide.
        if (counter.counts != expected) {
            ADD_FAILURE() << side_by_side(counter.counts, expected);
        }
    }
}

}  // namespace
}  // namespace rules
