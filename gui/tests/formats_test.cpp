// Tests of taking apart file dialog filters and list rows.
#include "gui/formats.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(ParseFilter, SplitsNamePatternPairs) {
    const struct {
        const char* name;
        const char* filter;
        std::vector<FileFilter> expected;
    } cases[] = {
        {"one pair", "file pos|*.pos", {{"file pos", "*.pos"}}},
        {"Cyrillic name, pattern with a space",
         "Изображения (*.jpg)|*.jpg",
         {{"Изображения (*.jpg)", "*.jpg"}}},
        {"two pairs", "pos|*.pos|all|*", {{"pos", "*.pos"}, {"all", "*"}}},
        {"trailing name without a pattern", "pos|*.pos|all", {{"pos", "*.pos"}}},
        {"empty pattern dropped", "none||pos|*.pos", {{"pos", "*.pos"}}},
        {"no bar", "*.pos", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_filter(c.filter), c.expected);
    }
}

TEST(SplitListRow, SplitsAtTheFirstLineFeed) {
    EXPECT_EQ(split_list_row("12\nКрe1-e2"), (ListRow{"12", "Крe1-e2"}));
    EXPECT_EQ(split_list_row("1\na\nb"), (ListRow{"1", "a\nb"}));
    EXPECT_EQ(split_list_row("\ne7-e8Ф"), (ListRow{"", "e7-e8Ф"}));
    EXPECT_EQ(split_list_row("7"), (ListRow{"7", ""}));
}

}  // namespace
}  // namespace gui
