// Lenient number reading.
#include "text/numbers.h"

#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string_view text;
    std::int32_t expected;
};

TEST(ReadNumber, ReadsLeniently) {
    // Worked cases: "$3C" reads as hex, 3*16+12 = 60, and "%102" as binary up to the 2, giving 2.
    // Leading spaces and tabs are skipped but a newline is not, so "\n5" gives 0.
    const Case cases[] = {
        {"", 0},     {"abc", 0},    {"42", 42},    {"  \t 42", 42}, {"-17", -17},
        {"+5", 5},   {"12abc", 12}, {"1 000", 1},  {"$3C", 60},     {"$3c", 60},
        {"%101", 5}, {"%102", 2},   {"-$10", -16}, {"$", 0},        {"$G", 0},
        {"- 5", 0},  {"007", 7},    {"5\r", 5},    {"\n5", 0},
    };
    for (const Case& c : cases) {
        // Names the failing input in the test output.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::read_number(c.text), c.expected);
    }
}

// Values beyond 32 bits clamp to INT32_MAX or INT32_MIN rather than wrapping, in decimal and hex
// alike.
TEST(ReadNumber, SaturatesBeyondThirtyTwoBits) {
    EXPECT_EQ(text::read_number("2147483647"), INT32_MAX);
    EXPECT_EQ(text::read_number("2147483648"), INT32_MAX);
    EXPECT_EQ(text::read_number("99999999999999999999"), INT32_MAX);
    EXPECT_EQ(text::read_number("-2147483648"), INT32_MIN);
    EXPECT_EQ(text::read_number("-99999999999999999999"), INT32_MIN);
    EXPECT_EQ(text::read_number("$FFFFFFFFFFFF"), INT32_MAX);
}

}  // namespace
