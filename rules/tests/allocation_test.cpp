// Generation, filtering, attack tests, the mate-in-one test and a whole search allocate nothing.
#include <cstdlib>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "rules/key_search.h"
#include "rules/position.h"
#include "rules/tests/fen.h"

namespace {

// Counts the allocations of the whole test binary while a test switches counting on.
struct AllocationCounter {
    bool counting = false;
    long count = 0;
};

AllocationCounter& counter() {
    static AllocationCounter instance;
    return instance;
}

void* allocate(std::size_t size) {
    if (counter().counting) {
        ++counter().count;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

class CountAllocations {
public:
    CountAllocations() {
        counter().count = 0;
        counter().counting = true;
    }
    ~CountAllocations() { counter().counting = false; }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    long count() const { return counter().count; }
};

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace rules {
namespace {

TEST(Allocations, CounterSeesAnAllocation) {
    long seen = 0;
    {
        CountAllocations counting;
        const auto box = std::make_unique<int>(7);
        seen = counting.count();
    }
    EXPECT_EQ(seen, 1);
}

TEST(Allocations, RulesOperationsAndSearchAllocateNothing) {
    const auto pos = std::make_unique<Position>();
    const auto keys = std::make_unique<Keys>();
    // A problem with en passant chances for both sides and promotions.
    ASSERT_TRUE(testing::place_fen(*pos, "1r2k3/2P1p3/8/1P1P4/5p2/8/4P1P1/4K3"));
    long seen = 0;
    {
        CountAllocations counting;
        pos->side_to_move = kWhite;
        pos->gen_white_moves();
        pos->drop_illegal_moves();
        pos->white_mates_in_one();
        pos->gen_black_moves();
        pos->white_king_attacked();
        pos->black_king_attacked();
        find_mate_in_two_keys(*pos, *keys);
        seen = counting.count();
    }
    EXPECT_EQ(seen, 0);
    EXPECT_GT(pos->move_count, 0);
}

}  // namespace
}  // namespace rules
