// Lenient reading of numbers from text, as every file and entry of the suite is read.
#pragma once

#include <cstdint>
#include <string_view>

namespace text {

// Reads a number leniently: skips leading blanks and tabs, takes an optional sign, reads "$" as
// base 16 and "%" as base 2, and stops at the first character that is no digit of the base.
// Text without digits reads as 0; values beyond the 32-bit range saturate at its bounds.
std::int32_t read_number(std::string_view text);

}  // namespace text
