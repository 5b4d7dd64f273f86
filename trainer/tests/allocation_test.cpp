// The reply table search allocates nothing: it runs for every problem the trainer shows.
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "rules/tests/allocation_counter.h"
#include "rules/tests/fen.h"
#include "trainer/reply_table.h"
#include "trainer/tests/positions.h"

namespace trainer {
namespace {

TEST(Allocations, CounterSeesAnAllocation) {
    // The pointer escapes, so the compiler cannot leave the allocation out.
    static int* volatile seen = nullptr;
    EXPECT_EQ(rules::testing::allocations_of([] { seen = new int(7); }), 1);
    delete seen;
}

TEST(Allocations, ReplyTableAllocatesNothing) {
    const auto pos = std::make_unique<rules::Position>();
    const auto table = std::make_unique<ReplyTable>();
    // Keys, refutations, replies en passant, promotions, and a board with a second White king
    // that only the operations may judge.
    for (const std::string_view fen :
         {testing::kBoxedKing, testing::kPromotion, testing::kBlackEnPassant,
          testing::kWhiteEnPassantMate, std::string_view("k7/2K5/8/8/3Q3p/7P/8/K7")}) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(rules::testing::place_fen(*pos, fen));
        EXPECT_EQ(rules::testing::allocations_of([&] { build_reply_table(*pos, *table); }), 0);
        EXPECT_GT(table->reply_count, 0);
    }
}

}  // namespace
}  // namespace trainer
