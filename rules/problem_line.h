// The problem line's fields and their widths.
#pragma once

namespace rules {

// Cells, author and piece count of a problem line, in characters.
inline constexpr int kCellWidth = 5;
inline constexpr int kAuthorWidth = 20;
inline constexpr int kCountWidth = 3;
inline constexpr int kProblemLineLength = 64 * kCellWidth + kAuthorWidth + kCountWidth;
static_assert(kProblemLineLength == 343);

}  // namespace rules
