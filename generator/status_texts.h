// The two status texts beside the board, built from the counters they report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace generator {

// Text 99 when the window opens.
std::string start_text(std::int32_t batch_count);
// Text 99 at each batch pause.
std::string pause_text(std::int32_t batch_count, std::int64_t generated_count);
// Text 99 after each hundred positions.
std::string hundred_text(std::int64_t generated_count);
// Text 93: the problems in the base, and the lines not yet written when there are any.
std::string total_text(std::int32_t problem_count, std::size_t unwritten_count);

}  // namespace generator
