// Replacing and extending files without ever leaving them truncated.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "test_support/file_size_limit.h"
#include "test_support/ordinary_user.h"
#include "test_support/temp_dir.h"
#include "text/size_limit.h"
#include "text/text_file.h"

namespace {

using test_support::FileSizeLimit;
using test_support::read_bytes;
using test_support::write_bytes;

// Counts every entry of the folder, hidden names included, without going into subfolders; the
// tests use a count of 1 to show that no temporary copy or other new name was left next to the
// file.
std::size_t files_in(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

// The first call makes a file that did not exist and the second replaces it; a single entry
// afterwards shows that neither write left a second name behind.
TEST(ReplaceFile, WritesNewAndExistingFiles) {
    test_support::TempDir dir;
    ASSERT_TRUE(text::replace_file("base.pos", "one\n"));
    EXPECT_EQ(read_bytes("base.pos"), "one\n");
    ASSERT_TRUE(text::replace_file("base.pos", "two\nthree\n"));
    EXPECT_EQ(read_bytes("base.pos"), "two\nthree\n");
    EXPECT_EQ(files_in(dir.path()), 1u);
}

// Masking with 07777 keeps the set-user, set-group and sticky bits along with the read, write and
// run rights, so all of them must match the old file's 0640.
TEST(ReplaceFile, KeepsPermissionsOfTheOldFile) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old\n");
    ASSERT_EQ(::chmod("base.pos", 0640), 0);
    ASSERT_TRUE(text::replace_file("base.pos", "new\n"));
    struct stat info {};
    ASSERT_EQ(::stat("base.pos", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The link must stay a link and its target must get the content, so the write resolves the path
// rather than putting a regular file in place of the link.
TEST(ReplaceFile, WritesThroughASymbolicLink) {
    test_support::TempDir dir;
    std::filesystem::create_directory("real");
    write_bytes("real/base.pos", "old\n");
    std::filesystem::create_symlink("real/base.pos", "link.pos");
    ASSERT_TRUE(text::replace_file("link.pos", "new\n"));
    EXPECT_TRUE(std::filesystem::is_symlink("link.pos"));
    EXPECT_EQ(read_bytes("real/base.pos"), "new\n");
}

// A 16-byte limit stops the 1000-byte write part way; the old bytes must survive, and the single
// entry shows that the cut-short copy was removed.
TEST(ReplaceFile, FullDiskLeavesTheOldFileAndNoLeftovers) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old content\n");
    {
        FileSizeLimit limit(16);
        EXPECT_FALSE(text::replace_file("base.pos", std::string(1000, 'x')));
    }
    EXPECT_EQ(read_bytes("base.pos"), "old content\n");
    EXPECT_EQ(files_in(dir.path()), 1u);
}

TEST(ReplaceFile, FailsInAMissingFolder) {
    test_support::TempDir dir;
    EXPECT_FALSE(text::replace_file("missing/base.pos", "x\n"));
}

// stat follows the name, so S_ISFIFO shows the pipe itself is still there and was not swapped for
// a regular file.
TEST(ReplaceFile, LeavesWhatIsNoRegularFileAlone) {
    test_support::TempDir dir;
    ASSERT_EQ(::mkfifo("fifo.pos", 0644), 0);
    EXPECT_FALSE(text::replace_file("fifo.pos", "x\n"));
    struct stat info {};
    ASSERT_EQ(::stat("fifo.pos", &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(files_in(dir.path()), 1u);
}

// What an ordinary user's write leaves, where the rights of the file or of its folder say no.
TEST(ReplaceFile, RightsOfFileAndFolderCountAsForAWriteInPlace) {
    struct Case {
        const char* name;
        mode_t file_mode;
        mode_t folder_mode;
        rlim_t size_limit;  // 0: none
        bool written;
    };
    // An ordinary user cannot make a new entry in a 0555 folder, so the third case can only
    // succeed by writing the existing file in place; in the fourth, the new content is 4 + 100 + 1
    // = 105 bytes, past the limit of 20, so nothing may change.
    const Case cases[] = {
        {"a protected file is not replaced", 0444, 0755, 0, false},
        {"a protected file in a protected folder", 0444, 0555, 0, false},
        {"a writable file in a protected folder is written in place", 0644, 0555, 0, true},
        {"in place on a full disk: nothing changes", 0644, 0555, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir dir;
        std::filesystem::create_directory("folder");
        write_bytes("folder/base.pos", "old content of the base\n");
        ASSERT_EQ(::chmod("folder/base.pos", c.file_mode), 0);
        ASSERT_EQ(::chmod("folder", c.folder_mode), 0);
        const std::string content = "new\n" + std::string(100, 'x') + "\n";
        // The limit is set inside the lambda so that it holds only where the write runs and ends
        // when the lambda returns; the optional stays empty when the case has no limit.
        const bool written = test_support::as_ordinary_user([&] {
            std::optional<FileSizeLimit> limit;
            if (c.size_limit != 0) {
                limit.emplace(c.size_limit);
            }
            return text::replace_file("folder/base.pos", content);
        });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(read_bytes("folder/base.pos"), c.written ? content : "old content of the base\n");
        struct stat info {};
        ASSERT_EQ(::stat("folder/base.pos", &info), 0);
        // The rights are checked in every case: a replacement must keep them, and a refused write
        // must not have changed them either.
        EXPECT_EQ(info.st_mode & 07777, c.file_mode);
        EXPECT_EQ(files_in("folder"), 1u);
        ::chmod("folder", 0755);
    }
}

TEST(ReplaceFile, RemovesTheCopiesThatAKilledWriterLeft) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old\n");
    // Only hidden copies of this file named with the prefix and exactly six letters or digits
    // count as stale; the kept names have five or seven characters, a '-' among the six, another
    // base name, or no leading dot.
    const char* stale[] = {".base.pos.mate2-unsaved-a1B2c3", ".base.pos.mate2-unsaved-ZZZZZZ"};
    // The user's own files, whatever their names look like, and other files' copies.
    const char* kept[] = {".base.pos.backup",
                          ".base.pos.before",
                          ".base.pos.a1B2c3",
                          ".base.pos.mate2-unsaved-a1B2c",
                          ".base.pos.mate2-unsaved-a1B2c34",
                          ".base.pos.mate2-unsaved-a1B-c3",
                          ".other.pos.mate2-unsaved-a1B2c3",
                          "base.pos.mate2-unsaved-a1B2c3"};
    for (const char* name : stale) {
        write_bytes(name, "killed half way");
    }
    for (const char* name : kept) {
        write_bytes(name, "not ours");
    }
    ASSERT_TRUE(text::replace_file("base.pos", "new\n"));
    EXPECT_EQ(read_bytes("base.pos"), "new\n");
    for (const char* name : stale) {
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
}

// The file is made if missing; "no end" gets an LF before the new line, while "a\r\n" already ends
// a line, so only the new line is added and it ends in a plain LF.
TEST(AppendLine, AddsLinesAndMendsAMissingLineEnd) {
    test_support::TempDir dir;
    ASSERT_TRUE(text::append_line("base.pos", "first"));
    EXPECT_EQ(read_bytes("base.pos"), "first\n");
    write_bytes("base.pos", "no end");
    ASSERT_TRUE(text::append_line("base.pos", "next"));
    EXPECT_EQ(read_bytes("base.pos"), "no end\nnext\n");
    write_bytes("crlf.pos", "a\r\n");
    ASSERT_TRUE(text::append_line("crlf.pos", "b"));
    EXPECT_EQ(read_bytes("crlf.pos"), "a\r\nb\n");
}

// A write that reaches the limit is cut short, the next one fails: nothing of it may stay.
TEST(AppendLine, FullDiskCutsBackToTheOldLength) {
    struct Case {
        const char* name;
        const char* old;
        rlim_t limit;
    };
    // The appended line is 343 bytes plus its LF. "old line\n" is 9 bytes, so a limit of 9 leaves
    // no room and 4 is below the old size; "old line" is 8 bytes, so 9 has room for the LF added
    // first and no more. Each case must end with the old bytes exactly, with any added LF taken
    // away again.
    const Case cases[] = {
        {"inside the line", "old line\n", 20},
        {"at the old end", "old line\n", 9},
        {"below the old end", "old line\n", 4},
        {"no line end: inside the line", "old line", 20},
        {"no line end: room for the LF put first only", "old line", 9},
        {"no line end: at the old end", "old line", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir dir;
        write_bytes("base.pos", c.old);
        {
            FileSizeLimit limit(c.limit);
            EXPECT_FALSE(text::append_line("base.pos", std::string(343, '0')));
        }
        EXPECT_EQ(read_bytes("base.pos"), c.old);
    }
}

TEST(AppendLine, FillsTheRoomUpToTheLimitExactly) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old line");
    {
        // "old line\nnew\n" is 8 + 1 + 4 = 13 bytes, so the result fills the limit exactly and the
        // append must still succeed.
        FileSizeLimit limit(std::string_view("old line\nnew\n").size());
        EXPECT_TRUE(text::append_line("base.pos", "new"));
    }
    EXPECT_EQ(read_bytes("base.pos"), "old line\nnew\n");
}

// Each program ignores the signal from its start; else the first write past the limit would end
// it with half a line in the file.
TEST(AppendLine, PastTheLimitFailsInAProgramThatIgnoresTheSignal) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old line\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action for SIGXFSZ ends the process; if the ignore call did not work, the
        // child would die by the signal and WIFEXITED would fail.
        std::signal(SIGXFSZ, SIG_DFL);  // as a program starts
        text::ignore_file_size_signal();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 20;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(text::append_line("base.pos", std::string(343, '0')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the append reported success";
    EXPECT_EQ(read_bytes("base.pos"), "old line\n");
}

TEST(FileLock, ExcludesASecondProcessUntilReleased) {
    test_support::TempDir dir;
    write_bytes("base.pos", "");
    auto lock = std::make_unique<text::FileLock>("base.pos");
    ASSERT_TRUE(lock->is_locked());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Drop the inherited descriptor: it shares the parent's lock.
        ::close_range(3, ~0U, 0);
        // The parent still holds its lock, so the child waits here; it writes "child" only once it
        // really holds the lock.
        text::FileLock second("base.pos");
        text::append_line("base.pos", second.is_locked() ? "child" : "unlocked");
        ::_exit(0);
    }
    ::usleep(200 * 1000);
    // After 200 ms the file is still empty, so the child has not appended yet and is waiting on
    // the parent's lock.
    EXPECT_EQ(read_bytes("base.pos"), "");
    lock.reset();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(read_bytes("base.pos"), "child\n");
}

TEST(FileLock, FollowsAFileReplacedWhileWaiting) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old\n");
    text::FileLock first("base.pos");
    // The replacement is made under the lock already held and gives the name a new file, so a
    // second lock on the name can be taken while the first is still alive.
    ASSERT_TRUE(text::replace_file(first, "new\n"));
    // The replaced file is a new file: a lock on it is not held up by the old one.
    text::FileLock second("base.pos");
    EXPECT_TRUE(second.is_locked());
}

}  // namespace
