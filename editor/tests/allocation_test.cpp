// The editor's key search allocates nothing beyond its report, whose room a caller can reserve.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "editor/key_search.h"
#include "rules/tests/allocation_counter.h"
#include "rules/tests/fen.h"

namespace editor {
namespace {

TEST(Allocations, KeySearchAllocatesOnlyForItsReport) {
    const auto position = std::make_unique<rules::Position>();
    KeySearch search(*position);
    // Two keys, one key, none.
    for (const char* fen :
         {"8/2P5/8/8/p7/K7/8/1k6", "1k6/8/K4Q2/8/8/8/8/8", "6k1/5ppp/8/8/8/8/8/R5K1"}) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(rules::testing::place_fen(*position, fen));
        search.result_text.clear();
        search.result_text.reserve(256);
        EXPECT_EQ(rules::testing::allocations_of([&] { search.count_mate_in_two_keys(); }), 0);
    }
    EXPECT_EQ(search.key_count, 0);

    // Without the room the report of two keys outgrows a short string: the counter sees it.
    ASSERT_TRUE(rules::testing::place_fen(*position, "8/2P5/8/8/p7/K7/8/1k6"));
    std::string().swap(search.result_text);
    EXPECT_GT(rules::testing::allocations_of([&] { search.count_mate_in_two_keys(); }), 0);
}

}  // namespace
}  // namespace editor
