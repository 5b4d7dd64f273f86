// Problem bases on disk: reading lines as they end, files that are no base, and every change
// made to the file as it stands, byte for byte.
#include "rules/problem_base.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/child_read.h"
#include "test_support/file_calls.h"
#include "test_support/file_size_limit.h"
#include "test_support/ordinary_user.h"
#include "test_support/temp_dir.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"
#include "text/rollback.h"
#include "text/text_file.h"

namespace rules {
namespace {

using test_support::FileSizeLimit;
using test_support::read_bytes;
using test_support::write_bytes;

class ProblemBaseTest : public ::testing::Test {
protected:
    // Reads the base and checks that the lines held are those of the file, which the generator's
    // line count agrees with.
    ProblemBase read_checked(const std::string& path = "base.pos") {
        ProblemBase base;
        EXPECT_TRUE(base.read(path));
        expect_held_as_on_disk(base, path);
        return base;
    }
    static void expect_held_as_on_disk(const ProblemBase& base, const std::string& path) {
        EXPECT_EQ(base.lines(), text::split_lines(read_bytes(path)));
        EXPECT_EQ(count_base_lines(path), base.count());
    }

    test_support::TempDir dir_;
};

TEST_F(ProblemBaseTest, ReadsLinesAsTheyEnd) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"three lines ended by LF", "a\nb\nc\n", {"a", "b", "c"}},
        {"one more LF adds an empty line", "a\nb\nc\n\n", {"a", "b", "c", ""}},
        {"no LF after the last line", "a\nb", {"a", "b"}},
        {"CR LF line ends", "a\r\nb\r\n", {"a", "b"}},
        {"CR line ends", "a\rb\r", {"a", "b"}},
        {"CR, then CR LF: an empty line between", "a\r\r\nb", {"a", "", "b"}},
        {"NUL ends a line", std::string("a\0b\0", 4), {"a", "b"}},
        {"empty lines inside are kept", "a\n\nb\n", {"a", "", "b"}},
        {"a long line without line end", std::string(1000, 'x'), {std::string(1000, 'x')}},
        {"empty file", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_bytes("base.pos", row.bytes);
        const ProblemBase base = read_checked();
        ASSERT_EQ(base.count(), static_cast<std::int32_t>(row.lines.size()));
        EXPECT_EQ(base.lines(), row.lines);
        EXPECT_EQ(base[0], "");
        EXPECT_EQ(base[base.count() + 1], "");
    }
}

TEST_F(ProblemBaseTest, LineLongerThanAnyProblemIsReadOnlyInPartAndWrittenWhole) {
    const std::string junk(kMaxLineBytes + 10, 'x');
    write_bytes("base.pos", junk + "\nb\n");
    ProblemBase base;
    ASSERT_TRUE(base.read("base.pos"));
    ASSERT_EQ(base.count(), 2);
    EXPECT_EQ(base[1], junk.substr(0, kMaxLineBytes));
    EXPECT_EQ(base[2], "b");
    ASSERT_EQ(base.replace_line("base.pos", 2, "b", "B"), 2);
    EXPECT_EQ(read_bytes("base.pos"), junk + "\nB\n");
}

TEST_F(ProblemBaseTest, CountingSeesACrLfSplitBetweenTwoReads) {
    // The generator counts in blocks of 1 MiB: the CR ends one block, its LF starts the next.
    std::string bytes(std::size_t{1} << 20, 'x');
    bytes[(std::size_t{1} << 20) - 1] = '\r';
    bytes += "\nlast";
    write_bytes("base.pos", bytes);
    EXPECT_EQ(count_base_lines("base.pos"), 2);
    EXPECT_EQ(read_checked().count(), 2);
}

TEST_F(ProblemBaseTest, MissingBaseIsCreatedEmpty) {
    ProblemBase base;
    ASSERT_TRUE(base.read("new.pos"));
    EXPECT_EQ(base.count(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file("new.pos"));
    EXPECT_EQ(count_base_lines("other.pos"), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file("other.pos"));
}

TEST_F(ProblemBaseTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    std::filesystem::create_directory("folder.pos");
    ASSERT_EQ(::mkfifo("fifo.pos", 0644), 0);
    // A FIFO without a writer would block an ordinary open for good; devices read without end.
    for (const char* path : {"missing/base.pos", "folder.pos", "fifo.pos", "/dev/zero"}) {
        SCOPED_TRACE(path);
        ProblemBase base = ProblemBase::from_bytes("kept\n");
        EXPECT_FALSE(base.read(path));
        EXPECT_EQ(base.lines(), std::vector<std::string>{"kept"});
        EXPECT_FALSE(count_base_lines(path).has_value());
        EXPECT_FALSE(base.append_line(path, "x").has_value());
        EXPECT_FALSE(base.replace_line(path, 1, "kept", "x").has_value());
        EXPECT_FALSE(base.remove_line(path, 1, "kept").has_value());
        EXPECT_EQ(base.lines(), std::vector<std::string>{"kept"});
    }
}

// A change as the editor makes it, on a base read before.
struct Change {
    const char* name;
    std::function<std::optional<std::int32_t>(ProblemBase&)> apply;
};

TEST_F(ProblemBaseTest, ChangesWriteEveryOtherLineAsItWasRead) {
    const Change replace_2{"replace line 2",
                           [](ProblemBase& b) { return b.replace_line("base.pos", 2, "b", "B"); }};
    const Change remove_2{"remove line 2", [](ProblemBase& b) -> std::optional<std::int32_t> {
                              const std::optional<bool> removed = b.remove_line("base.pos", 2, "b");
                              return removed ? std::optional<std::int32_t>(*removed) : std::nullopt;
                          }};
    const Change append{"append", [](ProblemBase& b) { return b.append_line("base.pos", "N"); }};
    struct Row {
        const char* name;
        std::string bytes;
        const Change& change;
        std::string expected;
        std::int32_t result;
    };
    const std::string nul("a\0b\0c\0", 6);
    const Row rows[] = {
        {"LF", "a\nb\nc\n", replace_2, "a\nB\nc\n", 2},
        {"LF", "a\nb\nc\n", remove_2, "a\nc\n", 1},
        {"LF", "a\nb\nc\n", append, "a\nb\nc\nN\n", 4},
        // A rewrite ends every line with one LF; an append leaves the old bytes alone.
        {"CR LF", "a\r\nb\r\nc\r\n", replace_2, "a\nB\nc\n", 2},
        {"CR LF", "a\r\nb\r\nc\r\n", remove_2, "a\nc\n", 1},
        {"CR LF", "a\r\nb\r\nc\r\n", append, "a\r\nb\r\nc\r\nN\n", 4},
        {"CR", "a\rb\rc", replace_2, "a\nB\nc\n", 2},
        {"NUL", nul, remove_2, "a\nc\n", 1},
        {"NUL", nul, append, nul + "N\n", 4},
        {"no line end at the end", "a\nb\nc", replace_2, "a\nB\nc\n", 2},
        {"no line end at the end", "a\nb\nc", append, "a\nb\nc\nN\n", 4},
        {"the last line changed", "a\nb", replace_2, "a\nB\n", 2},
        {"empty lines kept", "\nb\n\n", remove_2, "\n\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.change.name);
        write_bytes("base.pos", row.bytes);
        ProblemBase base = read_checked();
        EXPECT_EQ(row.change.apply(base), row.result);
        EXPECT_EQ(read_bytes("base.pos"), row.expected);
        expect_held_as_on_disk(base, "base.pos");
    }
}

// Several blocks of the file, so that long runs of lines go across by themselves.
TEST_F(ProblemBaseTest, LargeBaseChangesInPlaceOfItsLines) {
    constexpr int kLines = 20000;
    constexpr std::size_t kLine = 344;
    std::string bytes;
    bytes.reserve(kLines * kLine);
    for (int n = 1; n <= kLines; ++n) {
        char tail[8];
        std::snprintf(tail, sizeof tail, "%03d\n", n % 1000);
        bytes.append(340, static_cast<char>('a' + n % 26));
        bytes += tail;
    }
    write_bytes("base.pos", bytes);
    ProblemBase base;
    ASSERT_TRUE(base.read("base.pos"));
    EXPECT_EQ(base.count(), kLines);
    const std::string middle = base[10000];
    EXPECT_EQ(middle, bytes.substr(9999 * kLine, 343));
    const std::string longer(500, 'L');
    ASSERT_EQ(base.replace_line("base.pos", 10000, middle, longer), 10000);
    std::string expected = bytes;
    expected.replace(9999 * kLine, 343, longer);
    EXPECT_EQ(read_bytes("base.pos"), expected);
    ASSERT_EQ(base.remove_line("base.pos", 1, bytes.substr(0, 343)), true);
    expected.erase(0, kLine);
    EXPECT_EQ(read_bytes("base.pos"), expected);
    EXPECT_EQ(base.count(), kLines - 1);
    EXPECT_EQ(base[9999], longer);
    EXPECT_EQ(base[10000], bytes.substr(10000 * kLine, 343));
    EXPECT_EQ(count_base_lines("base.pos"), kLines - 1);
}

TEST_F(ProblemBaseTest, LineIsFoundByItsTextWhereAnotherProgramMovedIt) {
    struct Row {
        const char* name;
        std::string on_disk;  // the file when the change is made; the editor read "a b c d"
        std::string after_replace;
        std::int32_t replaced_at;
        std::string after_remove;
    };
    const Row rows[] = {
        {"unchanged", "a\nb\nc\nd\n", "a\nb\nX\nd\n", 3, "a\nb\nd\n"},
        {"a line removed before it", "a\nc\nd\n", "a\nX\nd\n", 2, "a\nd\n"},
        {"a line added before it", "a\nn\nb\nc\nd\n", "a\nn\nb\nX\nd\n", 4, "a\nn\nb\nd\n"},
        {"lines appended", "a\nb\nc\nd\ng\n", "a\nb\nX\nd\ng\n", 3, "a\nb\nd\ng\n"},
        {"the same text twice: the nearer", "c\nw\nx\nc\n", "c\nw\nx\nX\n", 4, "c\nw\nx\n"},
        // Changed or removed by another program: nothing of theirs is lost, nor the user's.
        {"changed by another", "a\nb\nC\nd\n", "a\nb\nC\nd\nX\n", 5, "a\nb\nC\nd\n"},
        {"removed by another", "a\nb\nd\n", "a\nb\nd\nX\n", 4, "a\nb\nd\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_bytes("base.pos", "a\nb\nc\nd\n");
        ProblemBase base = read_checked();
        write_bytes("base.pos", row.on_disk);
        ASSERT_EQ(base.replace_line("base.pos", 3, "c", "X"), row.replaced_at);
        EXPECT_EQ(read_bytes("base.pos"), row.after_replace);
        expect_held_as_on_disk(base, "base.pos");

        write_bytes("base.pos", "a\nb\nc\nd\n");
        base = read_checked();
        write_bytes("base.pos", row.on_disk);
        const bool found = row.after_remove != row.on_disk;
        EXPECT_EQ(base.remove_line("base.pos", 3, "c"), found);
        EXPECT_EQ(read_bytes("base.pos"), row.after_remove);
        expect_held_as_on_disk(base, "base.pos");
    }
}

TEST_F(ProblemBaseTest, FailedWriteKeepsTheFileAndTheLinesHeld) {
    write_bytes("base.pos", "a\r\nb\r\nc\r\n");
    ProblemBase base = read_checked();
    const std::string before = read_bytes("base.pos");
    {
        const FileSizeLimit limit(2);
        EXPECT_FALSE(base.replace_line("base.pos", 2, "b", "B").has_value());
        EXPECT_FALSE(base.remove_line("base.pos", 2, "b").has_value());
        EXPECT_FALSE(base.append_line("base.pos", "N").has_value());
    }
    EXPECT_EQ(read_bytes("base.pos"), before);
    EXPECT_EQ(base.lines(), (std::vector<std::string>{"a", "b", "c"}));
    // No temporary copy is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A limit that the write reaches part way: the first write is cut short, the next fails.
TEST_F(ProblemBaseTest, WriteStoppedPartWayByTheSizeLimitChangesNothing) {
    const std::string line(343, 'N');
    const Change append{"append", [&](ProblemBase& b) { return b.append_line("base.pos", line); }};
    const Change append_by_count{
        "append by line count only", [&](ProblemBase&) -> std::optional<std::int32_t> {
            return append_base_line("base.pos", line) ? std::optional<std::int32_t>(0)
                                                      : std::nullopt;
        }};
    const Change replace_2{"a longer line 2", [&](ProblemBase& b) {
                               return b.replace_line("base.pos", 2, b[2], line);
                           }};
    const Change remove_1{"remove line 1", [](ProblemBase& b) -> std::optional<std::int32_t> {
                              const std::optional<bool> removed =
                                  b.remove_line("base.pos", 1, b[1]);
                              return removed ? std::optional<std::int32_t>(*removed) : std::nullopt;
                          }};
    struct Row {
        const char* name;
        std::string bytes;
        std::int64_t room;  // the limit beyond the file's size; negative: below it
        const Change& change;
    };
    // More than a block of a copy, so that the kernel copies the lines after line 1.
    std::string large;
    for (int n = 0; n < 4000; ++n) {
        large += std::string(343, static_cast<char>('a' + n % 26)) + "\n";
    }
    const Row rows[] = {
        {"after an LF", "a\nb\n", 2, append},
        {"after a last line without LF: room for the LF only", "a\nb", 1, append},
        {"after a last line without LF", "a\nb", 2, append_by_count},
        {"three lines", "a\nb\nc\n", 3, replace_2},
        {"4,000 lines", large, -static_cast<std::int64_t>(large.size()) / 2, remove_1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.change.name);
        write_bytes("base.pos", row.bytes);
        ProblemBase base = read_checked();
        {
            const FileSizeLimit limit(
                static_cast<rlim_t>(static_cast<std::int64_t>(row.bytes.size()) + row.room));
            EXPECT_FALSE(row.change.apply(base).has_value());
        }
        EXPECT_EQ(read_bytes("base.pos"), row.bytes);
        expect_held_as_on_disk(base, "base.pos");
        // No temporary copy is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// Writes the bytes over the file in place (its inode stays), as `cat x > base.pos` or a write in
// a folder without write rights does, a second later than its last change.
void write_in_place_later(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    write_bytes(path, bytes);
    const timespec later[2] = {{before.st_atim.tv_sec + 1, 0}, {before.st_mtim.tv_sec + 1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
}

TEST_F(ProblemBaseTest, FollowsAFileRewrittenInPlace) {
    struct Row {
        const char* name;
        std::string before;
        std::string after;  // written over it in place
        bool read_again;
        std::vector<std::string> lines;  // held afterwards
    };
    const Row rows[] = {
        {"first line removed", "a1\nb2\nc3\nd4\n", "b2\nc3\nd4\n", true, {"b2", "c3", "d4"}},
        {"CR LF made LF", "a1\r\nb2\r\nc3\r\n", "a1\nb2\nc3\n", true, {"a1", "b2", "c3"}},
        {"cut to its first lines", "a1\nb2\nc3\nd4\n", "a1\nb2\n", true, {"a1", "b2"}},
        {"a line changed, same length", "a1\nb2\nc3\n", "a1\nX9\nc3\n", true, {"a1", "X9", "c3"}},
        {"a line put before the others", "a1\nb2\n", "z0\na1\nb2\n", true, {"z0", "a1", "b2"}},
        // Appended lines move no line: the lines held stay good, and their count too.
        {"lines appended", "a1\nb2\n", "a1\nb2\nc3\nd4\n", false, {"a1", "b2"}},
        {"appended after a last line without end", "a1\nb2", "a1\nb2\nc3\n", false, {"a1", "b2"}},
        // A change that keeps the size is never an append: read again, whatever it was.
        {"only touched", "a1\nb2\n", "a1\nb2\n", true, {"a1", "b2"}},
        {"one line a byte shorter, a later one a byte longer",
         "a1\nb22\nc3\nd4\n",
         "a\nb22\nc3\nd44\n",
         true,
         {"a", "b22", "c3", "d44"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_bytes("base.pos", row.before);
        ProblemBase base = read_checked();
        EXPECT_FALSE(base.reread_if_changed("base.pos"));
        write_in_place_later("base.pos", row.after);
        EXPECT_EQ(base.reread_if_changed("base.pos"), row.read_again);
        EXPECT_EQ(base.lines(), row.lines);
        EXPECT_FALSE(base.reread_if_changed("base.pos"));
    }
}

// Lines of 100 bytes numbered from 1, with line `shorter` a byte shorter and line `longer` a byte
// longer.
std::string hundred_byte_lines(int count, int shorter = 0, int longer = 0) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        std::string text = "line " + std::to_string(i) + " ";
        text.resize(i == shorter ? 98 : i == longer ? 100 : 99, '.');
        bytes += text + "\n";
    }
    return bytes;
}

TEST_F(ProblemBaseTest, ReadsAgainARewriteOfTheSameSizeFarFromItsEnds) {
    write_bytes("base.pos", hundred_byte_lines(3000));
    ProblemBase base = read_checked();
    // Both ends stay as they were: only the size and times tell, and the size is the same.
    write_in_place_later("base.pos", hundred_byte_lines(3000, 1000, 1500));
    EXPECT_TRUE(base.reread_if_changed("base.pos"));
    expect_held_as_on_disk(base, "base.pos");
}

// Writes, in a child process killed after `pages` pages of the base, the base without its line at
// [begin, end) in place, as a program killed in the middle of a delete in a folder where no file
// can be made leaves it.
void kill_a_delete_in_place(std::uint64_t begin, std::uint64_t end, long pages) {
    const std::uint64_t size = std::filesystem::file_size("base.pos");
    const pid_t child = ::fork();
    if (child == 0) {
        const text::FileLock lock("base.pos", text::LockMode::Exclusive);
        const text::FileDescriptor fd = text::open_regular("base.pos", O_RDWR);
        test_support::kill_after_pages(pages, "base.pos");
        ::_exit(text::write_in_place(fd.get(),
                                     [&](text::ContentSink& out) {
                                         return out.copy(0, begin) && out.copy(end, size);
                                     })
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST_F(ProblemBaseTest, ShowsNoCutBaseWhileAKilledWriteWaits) {
    ::setenv("XDG_CACHE_HOME", dir_.file("cache").c_str(), 1);
    const std::string old = hundred_byte_lines(3000);
    write_bytes("base.pos", old);
    ProblemBase base = read_checked();
    // Line 2000 removed, killed 3 pages into the base's write: the size is the same and both
    // ends are as they were, but lines from 2000 on are cut.
    kill_a_delete_in_place(199900, 200000, 3);
    const std::string cut = read_bytes("base.pos");
    EXPECT_NE(cut, old);
    EXPECT_EQ(cut.size(), old.size());
    EXPECT_TRUE(base.reread_if_changed("base.pos"));
    EXPECT_EQ(read_bytes("base.pos"), old);
    expect_held_as_on_disk(base, "base.pos");
    struct stat info {};
    ASSERT_EQ(::stat("base.pos", &info), 0);
    EXPECT_FALSE(text::has_killed_write(info));
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(ProblemBaseTest, NothingIsAppendedToABaseWhoseKilledWriteCannotBePutBack) {
    write_bytes("base.pos", hundred_byte_lines(3000));
    // As an ordinary user, for whom a file without write rights cannot be put back.
    EXPECT_TRUE(test_support::as_ordinary_user([] {
        kill_a_delete_in_place(199900, 200000, 3);
        const std::string cut = read_bytes("base.pos");
        ::chmod("base.pos", 0444);
        ProblemBase base = ProblemBase::from_bytes("");
        const bool refused = !append_base_line("base.pos", "new line") &&
                             !base.append_line("base.pos", "new line").has_value() &&
                             !base.read("base.pos");
        return refused && read_bytes("base.pos") == cut;
    }));
}

TEST_F(ProblemBaseTest, FollowsItsOwnWritesWithoutReadingAgain) {
    write_bytes("base.pos", "a1\nb2\nc3\n");
    ProblemBase base = read_checked();
    ASSERT_EQ(base.replace_line("base.pos", 2, "b2", "longer line"), 2);
    EXPECT_FALSE(base.reread_if_changed("base.pos"));
    ASSERT_EQ(base.append_line("base.pos", "d4"), 4);
    EXPECT_FALSE(base.reread_if_changed("base.pos"));
    EXPECT_EQ(base.lines(), (std::vector<std::string>{"a1", "longer line", "c3", "d4"}));
}

TEST_F(ProblemBaseTest, KeepsTheFileItReadWhenAnotherReplacesIt) {
    write_bytes("base.pos", "a1\nb2\n");
    ProblemBase base = read_checked();
    ASSERT_TRUE(text::replace_file("base.pos", "x\n"));
    EXPECT_FALSE(base.reread_if_changed("base.pos"));
    EXPECT_EQ(base.lines(), (std::vector<std::string>{"a1", "b2"}));
}

TEST_F(ProblemBaseTest, FileOfMoreLinesThanABaseHoldsIsRefused) {
    const auto most = static_cast<std::size_t>(kMaxBaseLines);
    // Up to the bound the lines are read, and the base takes no line more.
    write_bytes("base.pos", std::string(most, '\n'));
    ProblemBase base;
    ASSERT_TRUE(base.read("base.pos"));
    EXPECT_EQ(base.count(), kMaxBaseLines);
    EXPECT_FALSE(base.append_line("base.pos", "x").has_value());
    EXPECT_EQ(std::filesystem::file_size("base.pos"), most);

    // One line end more is refused by the readers; so is a sparse file of 20 GB, whose NUL
    // bytes end lines.
    write_bytes("base.pos", std::string(most + 1, '\n'));
    EXPECT_FALSE(count_base_lines("base.pos").has_value());
    write_bytes("sparse.pos", "");
    ASSERT_EQ(::truncate("sparse.pos", std::int64_t{20} << 30), 0);
    base = ProblemBase::from_bytes("kept\n");
    EXPECT_FALSE(base.read("sparse.pos"));
    EXPECT_EQ(base.lines(), std::vector<std::string>{"kept"});
}

TEST_F(ProblemBaseTest, ReadWaitsForAWriterHoldingTheLock) {
    write_bytes("base.pos", "a\n");
    auto writer = std::make_unique<text::FileLock>("base.pos", text::LockMode::Exclusive);
    ASSERT_TRUE(writer->is_locked());
    test_support::ChildRead reader([] {
        ProblemBase base;
        return base.read("base.pos") ? std::to_string(base.count()) : "x";
    });
    // Half a line on disk while the lock is held: the reader must not take it.
    ASSERT_TRUE(text::append_line("base.pos", "b"));
    ::usleep(200 * 1000);
    EXPECT_TRUE(reader.is_waiting()) << "the read did not wait";
    ASSERT_TRUE(text::append_line("base.pos", "c"));
    writer.reset();
    EXPECT_EQ(reader.result(), "3");
}

}  // namespace
}  // namespace rules
