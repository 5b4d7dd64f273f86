// Counts the allocations of a test binary while a test asks for it. The replacements of the
// global allocation functions are defined here: include this header from one file per binary.
#pragma once

#include <cstdlib>
#include <new>

namespace rules::testing {

struct AllocationCounter {
    bool counting = false;
    long count = 0;
};

inline AllocationCounter& allocation_counter() {
    static AllocationCounter instance;
    return instance;
}

inline void* counted_allocation(std::size_t size) {
    if (allocation_counter().counting) {
        ++allocation_counter().count;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Counts from construction to destruction.
class CountAllocations {
public:
    CountAllocations() {
        allocation_counter().count = 0;
        allocation_counter().counting = true;
    }
    ~CountAllocations() { allocation_counter().counting = false; }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    long count() const { return allocation_counter().count; }
};

// The allocations made by a call.
template <typename Call>
long allocations_of(Call call) {
    long seen = 0;
    {
        CountAllocations counting;
        call();
        seen = counting.count();
    }
    return seen;
}

}  // namespace rules::testing

void* operator new(std::size_t size) {
    return rules::testing::counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return rules::testing::counted_allocation(size);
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
