// Line splitting and reading with creation of missing files.
#include "text/text_file.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string_view bytes;
    Lines expected;
};

TEST(SplitLines, EndsLinesAtEveryKindOfLineEnd) {
    using namespace std::string_view_literals;
    const SplitCase cases[] = {
        {"empty", ""sv, {}},
        {"no line end", "abc"sv, {"abc"}},
        {"final LF adds nothing", "a\nb\n"sv, {"a", "b"}},
        {"extra LF is an empty line", "a\nb\n\n"sv, {"a", "b", ""}},
        {"CR LF is one end", "a\r\nb\r\n"sv, {"a", "b"}},
        {"CR alone", "a\rb"sv, {"a", "b"}},
        {"LF CR is two ends", "a\n\rb"sv, {"a", "", "b"}},
        {"NUL ends a line", "a\0b"sv, {"a", "b"}},
        {"only a line end", "\n"sv, {""}},
        {"CR CR LF", "a\r\r\nb"sv, {"a", "", "b"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::split_lines(c.bytes), c.expected);
    }
}

TEST(SplitLines, KeepsUtf8Untouched) {
    EXPECT_EQ(text::split_lines("Автор\nКр"), (Lines{"Автор", "Кр"}));
}

TEST(FirstLine, StopsAtTheFirstLineEnd) {
    using namespace std::string_view_literals;
    EXPECT_EQ(text::first_line("/a/b.pos,12"sv), "/a/b.pos,12");
    EXPECT_EQ(text::first_line("/a/b.pos,12\n"sv), "/a/b.pos,12");
    EXPECT_EQ(text::first_line("x\0y"sv), "x");
    EXPECT_EQ(text::first_line(""sv), "");
}

TEST(ReadOrCreate, CreatesAMissingFileEmpty) {
    test_support::TempDir dir;
    const auto content = text::read_or_create("number.txt");
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, "");
    struct stat info {};
    EXPECT_EQ(::stat("number.txt", &info), 0);
}

TEST(ReadOrCreate, ReadsBinaryContentWhole) {
    test_support::TempDir dir;
    const std::string bytes("a\0b\xff\r\n", 6);
    test_support::write_bytes("data.pos", bytes);
    EXPECT_EQ(text::read_or_create("data.pos"), bytes);
}

TEST(ReadOrCreate, FailsWhereNothingCanBeReadOrCreated) {
    test_support::TempDir dir;
    ASSERT_EQ(::mkdir("folder", 0755), 0);
    EXPECT_FALSE(text::read_or_create("folder").has_value());
    EXPECT_FALSE(text::read_or_create("missing/x.pos").has_value());
}

}  // namespace
