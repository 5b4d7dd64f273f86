// The editor's key search and the lines of its report.
#include "editor/key_search.h"

namespace editor {

std::string key_line(const rules::Move& move) {
    std::string line(rules::piece_letters(move.new_piece));
    line += rules::file_letters(move.from_col);
    line += rules::rank_digits(move.from_row);
    line += '-';
    line += rules::file_letters(move.to_col);
    line += rules::rank_digits(move.to_row);
    line += '\n';
    return line;
}

// The library search fills keys_; key_count and the report both come from the same keys_.count, so
// the count always matches the number of lines added.
void KeySearch::count_mate_in_two_keys() {
    rules::find_mate_in_two_keys(position_, keys_);
    key_count = keys_.count;
    // Lines are appended and result_text is never cleared here, so a caller that searches again
    // clears it first, as the allocation test does.
    for (std::int32_t i = 0; i < keys_.count; ++i) {
        result_text += key_line(keys_.moves[static_cast<std::size_t>(i)]);
    }
}

}  // namespace editor
