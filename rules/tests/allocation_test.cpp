// Generation, filtering, attack tests, the mate-in-one test and whole searches allocate nothing,
// on the searches' own board and through the operations alike; reading a base allocates the same
// whatever its number of lines.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "rules/key_search.h"
#include "rules/position.h"
#include "rules/search_board.h"
#include "rules/tests/allocation_counter.h"
#include "rules/tests/fen.h"
#include "test_support/temp_dir.h"

namespace rules {
namespace {

using testing::allocations_of;

TEST(Allocations, CounterSeesAnAllocation) {
    // The pointer escapes, so the compiler cannot leave the allocation out.
    static int* volatile seen = nullptr;
    EXPECT_EQ(allocations_of([] { seen = new int(7); }), 1);
    delete seen;
}

TEST(Allocations, RulesOperationsAndSearchAllocateNothing) {
    const auto pos = std::make_unique<Position>();
    const auto keys = std::make_unique<Keys>();
    // A problem with en passant chances for both sides and promotions.
    ASSERT_TRUE(testing::place_fen(*pos, "1r2k3/2P1p3/8/1P1P4/5p2/8/4P1P1/4K3"));
    EXPECT_EQ(allocations_of([&] {
                  pos->side_to_move = kWhite;
                  pos->gen_white_moves();
                  pos->drop_illegal_moves();
                  pos->white_mates_in_one();
                  pos->gen_black_moves();
                  pos->white_king_attacked();
                  pos->black_king_attacked();
                  find_mate_in_two_keys(*pos, *keys);
              }),
              0);
    EXPECT_GT(pos->move_count, 0);
}

TEST(Allocations, SearchesOnTheirOwnBoardAndThroughTheOperationsAllocateNothing) {
    const auto pos = std::make_unique<Position>();
    const auto keys = std::make_unique<Keys>();
    // A plain problem with a key, searched on the walk's board; then the same with a second
    // White king, which only the operations may judge.
    for (const char* fen : {"r5nr/3pqp1k/1p2p2p/4P3/6R1/Pn4P1/2R1B2P/2B3K1",
                            "r5nr/3pqp1k/1p2p2p/4P3/6R1/Pn4P1/2R1B2P/K1B3K1"}) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(testing::place_fen(*pos, fen));
        EXPECT_EQ(allocations_of([&] { find_mate_in_two_keys(*pos, *keys); }), 0);
    }
    ASSERT_TRUE(testing::place_fen(*pos, "r5nr/3pqp1k/1p2p2p/4P3/6R1/Pn4P1/2R1B2P/2B3K1"));
    SearchBoard board;
    ASSERT_TRUE(board.load(pos->board));
    EXPECT_EQ(allocations_of([&] {
                  board.list_legal_moves(kBlack, 0, pos->move_list, pos->move_count);
                  board.white_mates_in_one(0);
                  board.white_mates_in_one_keeping_files(0, 0);
              }),
              0);
}

TEST(Allocations, ReadingABaseAllocatesTheSameForTenOrTenThousandLines) {
    // The lines are places in the file, not strings of their own: a larger base only makes
    // the one block of places larger.
    const test_support::TempDir dir;
    const std::string line(343, '0');
    long seen[2] = {};
    const int sizes[2] = {10, 10000};
    for (int i = 0; i < 2; ++i) {
        std::string bytes;
        for (int n = 0; n < sizes[i]; ++n) {
            bytes += line + "\n";
        }
        test_support::write_bytes("base.pos", bytes);
        ProblemBase base;
        seen[i] = allocations_of([&] { ASSERT_TRUE(base.read("base.pos")); });
        EXPECT_EQ(base.count(), sizes[i]);
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_LE(seen[1], 8);
}

}  // namespace
}  // namespace rules
