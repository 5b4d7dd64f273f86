// Tests of taking apart file dialog filters and list rows.
#include "gui/formats.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

// Each case gives a filter string and the name/pattern pairs expected from it. Bars split the
// string, and names and patterns alternate, starting with a name.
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
        // A pair is kept only when both parts are present and its pattern is non-empty. A trailing
        // name is dropped, and so is "none" with its empty pattern. Text without a bar yields no
        // pairs.
        EXPECT_EQ(parse_filter(c.filter), c.expected);
    }
}

TEST(SplitListRow, SplitsAtTheFirstLineFeed) {
    // Only the first line feed splits the row, so later line feeds stay in the second part
    // ("1\na\nb" gives "a\nb"). With no line feed the second part is empty.
    EXPECT_EQ(split_list_row("12\nКрe1-e2"), (ListRow{"12", "Крe1-e2"}));
    EXPECT_EQ(split_list_row("1\na\nb"), (ListRow{"1", "a\nb"}));
    EXPECT_EQ(split_list_row("\ne7-e8Ф"), (ListRow{"", "e7-e8Ф"}));
    EXPECT_EQ(split_list_row("7"), (ListRow{"7", ""}));
}

TEST(ValidUtf8, ReplacesEachByteOutsideAWellFormedSequence) {
    // A hex escape followed by a letter that is a hex digit, as in "\xFFb", would read as one
    // escape. Such literals are therefore split into adjacent strings.
    const struct {
        const char* name;
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"ASCII", "Valid 100", "Valid 100"},
        {"Cyrillic and a four-byte character", "Кр e1 \U0001F600", "Кр e1 \U0001F600"},
        {"empty", "", ""},
        {"byte FF",
         "a\xFF"
         "b",
         "a\uFFFD"
         "b"},
        {"stray continuation bytes", "\x80\xBF", "\uFFFD\uFFFD"},
        {"sequence cut at the end", "Кр\xD0", "Кр\uFFFD"},
        {"sequence cut by ASCII",
         "\xE2\x82"
         "a",
         "\uFFFD\uFFFD"
         "a"},
        {"overlong NUL", "\xC0\x80", "\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"NUL kept", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each byte that is not part of a well-formed sequence becomes its own U+FFFD. A two-byte
        // start cut short by "a" yields two replacements, and overlong forms, surrogates and code
        // points above U+10FFFF yield one per byte. The NUL case needs an explicit length, since a
        // view built from a bare pointer would stop at the NUL.
        EXPECT_EQ(valid_utf8(c.text), c.expected);
    }
}

}  // namespace
}  // namespace gui
