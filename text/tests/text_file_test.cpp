// Line splitting and reading with creation of missing files.
#include "text/text_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// One table row: the name that SCOPED_TRACE reports when the row fails, the input bytes and the
// lines expected from them.
struct SplitCase {
    const char* name;
    std::string_view bytes;
    Lines expected;
};

TEST(SplitLines, EndsLinesAtEveryKindOfLineEnd) {
    using namespace std::string_view_literals;
    // The sv literals keep embedded NUL bytes, so "a\0b" is three bytes long; a plain C string
    // would end at the NUL.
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

// Bytes with the high bit set are not line ends, so a multibyte UTF-8 letter is never cut.
TEST(SplitLines, KeepsUtf8Untouched) {
    EXPECT_EQ(text::split_lines("Автор\nКр"), (Lines{"Автор", "Кр"}));
}

TEST(ReadOrCreate, CreatesAMissingFileEmpty) {
    test_support::TempDir dir;
    const auto content = text::read_or_create("number.txt");
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, "");
    struct stat info {};
    // stat returns 0 only if the file now exists, which shows that the read also created it.
    EXPECT_EQ(::stat("number.txt", &info), 0);
}

TEST(ReadOrCreate, ReadsBinaryContentWhole) {
    test_support::TempDir dir;
    // The explicit length of 6 keeps the NUL and the bytes after it. read_or_create does not split
    // lines, so NUL, 0xff and CR LF all come back unchanged.
    const std::string bytes("a\0b\xff\r\n", 6);
    test_support::write_bytes("data.pos", bytes);
    EXPECT_EQ(text::read_or_create("data.pos"), bytes);
}

TEST(ReadOrCreate, FailsWhereNothingCanBeReadOrCreated) {
    test_support::TempDir dir;
    ASSERT_EQ(::mkdir("folder", 0755), 0);
    // "missing/x.pos" cannot be created because its folder does not exist; the folder, the FIFO
    // and /dev/zero exist but are not regular files.
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    // A FIFO without a writer must not block; a device must not be read without end.
    for (const char* path : {"folder", "missing/x.pos", "fifo", "/dev/zero"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(text::read_or_create(path).has_value());
        // read_first_lines opens through the file lock and must refuse the same paths.
        EXPECT_FALSE(text::read_first_lines(path, 16).has_value());
    }
}

// Bytes this process has read through read calls so far.
long bytes_read_so_far() {
    // The rchar counter in /proc/self/io counts the bytes that read calls returned. If that line
    // is never found, the function returns -1.
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

TEST(ReadFirstLines, KeepsTheLinesAskedForAndNoMore) {
    test_support::TempDir dir;
    std::string bytes;
    for (int n = 1; n <= 20; ++n) {
        bytes += std::to_string(n) + (n % 2 == 0 ? "\r\n" : "\n");
    }
    test_support::write_bytes("set_figure.txt", bytes);
    const auto lines = text::read_first_lines("set_figure.txt", 16);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 16u);
    EXPECT_EQ(lines->front(), "1");
    EXPECT_EQ(lines->back(), "16");

    test_support::write_bytes("short.txt", "60\n\nfree text");
    // The empty middle line is kept, and the last line counts even though it has no line end.
    EXPECT_EQ(text::read_first_lines("short.txt", 16), (Lines{"60", "", "free text"}));
    EXPECT_EQ(text::read_first_lines("new.txt", 16), Lines{});
    EXPECT_TRUE(std::filesystem::is_regular_file("new.txt"));

    // A CR LF split between two reads is still one line end.
    test_support::write_bytes("split.txt", std::string((1 << 14) - 1, 'a') + "\r\nb");
    // 16383 'a' bytes fill the 16384-byte buffer with their CR, so the LF starts the next read.
    // That LF must still pair with the CR. The line is cut to kMaxKeptLineBytes.
    EXPECT_EQ(text::read_first_lines("split.txt", 16),
              (Lines{std::string(text::kMaxKeptLineBytes, 'a'), "b"}));
}

TEST(ReadFirstLines, AHugeFileCostsOnlyItsFirstLines) {
    test_support::TempDir dir;
    // Sixteen lines, then a gigabyte of NUL bytes (a sparse file: nothing on the disk).
    test_support::write_bytes("set_figure.txt",
                              "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n60\n3\n7\nконь\n5\n2\n");
    // Resizing to 1 << 30 bytes (1 GiB) adds NUL bytes, and each of them would end a line.
    std::filesystem::resize_file("set_figure.txt", std::uintmax_t{1} << 30);
    // A first line of a megabyte keeps only its first bytes.
    test_support::write_bytes("number.txt", std::string(1 << 20, '7') + ",5");

    const long before = bytes_read_so_far();
    const auto settings = text::read_first_lines("set_figure.txt", 16);
    const auto number = text::read_first_lines("number.txt", 1);
    // The difference in rchar is the number of bytes that the two reads took from the disk.
    const long read = bytes_read_so_far() - before;

    ASSERT_TRUE(settings.has_value());
    ASSERT_EQ(settings->size(), 16u);
    EXPECT_EQ((*settings)[10], "60");
    EXPECT_EQ((*settings)[13], "конь");
    ASSERT_TRUE(number.has_value());
    ASSERT_EQ(number->size(), 1u);
    EXPECT_EQ(number->front(), std::string(text::kMaxKeptLineBytes, '7'));
    // The bound is 2 MiB. number.txt costs about 1 MiB, because its only line has no line end and
    // is read to the end of the file. set_figure.txt gives all 16 lines from its first 16 KiB
    // read.
    EXPECT_LT(read, 2L << 20);
}

}  // namespace
