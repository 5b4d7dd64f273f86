// Texts that the layer takes apart or mends: file dialog filters, the rows of two-column lists,
// and bytes that are not UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui {

struct FileFilter {
    std::string name;
    std::string pattern;

    bool operator==(const FileFilter&) const = default;
};

// Splits "name|pattern|name|pattern..." into filters. A pair with an empty pattern and a
// trailing name without a pattern are dropped.
std::vector<FileFilter> parse_filter(std::string_view filter);

struct ListRow {
    std::string first;
    std::string second;

    bool operator==(const ListRow&) const = default;
};

// Splits a list row at its first "\n" into the two columns' texts; without one, the whole text
// is the first column's.
ListRow split_list_row(std::string_view row);

// Returns the text with each byte that does not belong to a well-formed UTF-8 sequence (stray
// continuation bytes, cut or overlong sequences, surrogates, code points above U+10FFFF)
// replaced by U+FFFD. Texts read from files may hold any bytes; the toolkit takes only UTF-8.
std::string valid_utf8(std::string_view text);

}  // namespace gui
