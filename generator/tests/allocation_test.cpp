// The generator's search and the minimiser's trials allocate nothing: they run for every random
// position and for every piece of an accepted one.
#include <gtest/gtest.h>

#include "generator/generator.h"
#include "generator/tests/fixture.h"
#include "rules/tests/allocation_counter.h"

namespace generator {
namespace {

class Allocations : public testing::GeneratorTest {
protected:
    template <typename Call>
    static long count(Call call) {
        return rules::testing::allocations_of(call);
    }
};

TEST_F(Allocations, CounterSeesAnAllocation) {
    // The pointer escapes, so the compiler cannot leave the allocation out.
    static int* volatile seen = nullptr;
    EXPECT_EQ(count([] { seen = new int(7); }), 1);
    delete seen;
}

TEST_F(Allocations, SearchAndMinimiserAllocateNothing) {
    // Every acceptance rule comes into play in these positions: keys, threats, captures, checks.
    for (const char* fen : {"8/5R2/k5B1/3P4/3K4/6p1/2N3Q1/8", "4B3/5R2/8/5K2/3k4/p7/4Q3/8",
                            "8/8/5K2/B6k/8/R3p3/Q7/8", "5R2/4Q3/8/B7/p2k4/8/8/5K2"}) {
        SCOPED_TRACE(fen);
        place(fen);
        generator->settings.min_defences = 1;
        EXPECT_EQ(count([this] { generator->solve_mate_in_two(); }), 0);
    }
    place("8/5R2/k5B1/3P4/3K4/6p1/2N3Q1/8");
    generator->solve_mate_in_two();
    generator->saved_key_from_col = generator->key_from_col;
    generator->saved_key_from_row = generator->key_from_row;
    generator->saved_key_to_col = generator->key_to_col;
    generator->saved_key_to_row = generator->key_to_row;
    EXPECT_EQ(count([this] { generator->remove_superfluous_pieces(); }), 0);
}

TEST_F(Allocations, ThreatTestAllocatesNothing) {
    // After a quiet first move, after a checking one, and on a board with two White kings.
    for (const char* fen : {"k7/8/1K6/8/8/8/8/7R", "k6R/8/1K6/8/8/8/8/8", "k7/8/1K6/8/8/8/8/K6R"}) {
        SCOPED_TRACE(fen);
        place(fen);
        generator->position.ply_marker = 1;
        EXPECT_EQ(count([this] { generator->find_mate_threat(); }), 0);
    }
}

}  // namespace
}  // namespace generator
