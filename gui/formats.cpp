// Taking apart file dialog filters and list rows.
#include "gui/formats.h"

namespace gui {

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

}  // namespace gui
