// Problem bases on disk: reading all lines of a base and writing them back whole.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rules {

// Cells, author and piece count of a problem line, in characters.
inline constexpr int kCellWidth = 5;
inline constexpr int kAuthorWidth = 20;
inline constexpr int kCountWidth = 3;
inline constexpr int kProblemLineLength = 64 * kCellWidth + kAuthorWidth + kCountWidth;
static_assert(kProblemLineLength == 343);

// Reads every line of the base, in file order, unchanged (lines end at LF, CR, CR LF or NUL; a
// line end at the very end adds no empty line). A missing file is created empty. Returns nullopt
// when the file can be neither read nor created.
std::optional<std::vector<std::string>> read_problem_base(const std::string& path);

// Writes the lines as the whole base, each followed by LF. The file is replaced in one step, so a
// failed write leaves the old base as it was; returns false then.
bool write_problem_base(const std::string& path, std::span<const std::string> lines);

}  // namespace rules
