// The two status texts beside the board.
#include "generator/status_texts.h"

#include "generator/texts.h"

namespace generator {

// The text is the prefix, the count and the suffix. With a batch count of 3, "3" stands between
// them.
std::string start_text(std::int32_t batch_count) {
    std::string text(texts::kStartPrefix);
    text += std::to_string(batch_count);
    text += texts::kStartSuffix;
    return text;
}

// The batch count comes before the separator and the generated count after it, as in "3 / 6".
std::string pause_text(std::int32_t batch_count, std::int64_t generated_count) {
    std::string text(texts::kGeneratedPrefix);
    text += std::to_string(batch_count);
    text += texts::kPauseSeparator;
    text += std::to_string(generated_count);
    return text;
}

std::string hundred_text(std::int64_t generated_count) {
    std::string text(texts::kGeneratedPrefix);
    text += std::to_string(generated_count);
    return text;
}

// The part about unwritten lines is added only when at least one line waits to be written. "Всего
// задач - 2" becomes "Всего задач - 2 (не записано: 1)".
std::string total_text(std::int32_t problem_count, std::size_t unwritten_count) {
    std::string text(texts::kTotalPrefix);
    text += std::to_string(problem_count);
    if (unwritten_count > 0) {
        text += texts::kUnwrittenPrefix;
        text += std::to_string(unwritten_count);
        text += texts::kUnwrittenSuffix;
    }
    return text;
}

}  // namespace generator
