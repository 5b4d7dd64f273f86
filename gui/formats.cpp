// Taking apart file dialog filters and list rows, and mending bytes that are not UTF-8.
#include "gui/formats.h"

namespace gui {
namespace {

// Returns the length of the well-formed UTF-8 sequence at the start of text, or 0 when there is
// none. The ranges of the second byte exclude overlong forms, surrogates and values above
// U+10FFFF.
std::size_t sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto within = [&](std::size_t i, unsigned lower, unsigned upper) {
        return i < text.size() && byte(i) >= lower && byte(i) <= upper;
    };
    const unsigned first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        lower = first == 0xE0 ? 0xA0 : 0x80;
        upper = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        lower = first == 0xF0 ? 0x90 : 0x80;
        upper = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (!within(1, lower, upper)) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!within(i, 0x80, 0xBF)) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::vector<FileFilter> parse_filter(std::string_view filter) {
    std::vector<std::string_view> fields;
    while (!filter.empty()) {
        const auto bar = filter.find('|');
        fields.push_back(filter.substr(0, bar));
        if (bar == std::string_view::npos) {
            break;
        }
        filter.remove_prefix(bar + 1);
    }
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (!fields[i + 1].empty()) {
            filters.push_back({std::string(fields[i]), std::string(fields[i + 1])});
        }
    }
    return filters;
}

ListRow split_list_row(std::string_view row) {
    const auto newline = row.find('\n');
    if (newline == std::string_view::npos) {
        return {std::string(row), ""};
    }
    return {std::string(row.substr(0, newline)), std::string(row.substr(newline + 1))};
}

std::string valid_utf8(std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string mended;
    mended.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequence_length(text);
        if (length == 0) {
            mended += kReplacement;
            text.remove_prefix(1);
        } else {
            mended += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return mended;
}

}  // namespace gui
