// Replacing and extending files without ever leaving them truncated.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"
#include "text/text_file.h"

namespace {

using test_support::read_bytes;
using test_support::write_bytes;

// Makes every write beyond `bytes` fail as on a full disk, for the lifetime of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

std::size_t files_in(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

TEST(ReplaceFile, WritesNewAndExistingFiles) {
    test_support::TempDir dir;
    ASSERT_TRUE(text::replace_file("base.pos", "one\n"));
    EXPECT_EQ(read_bytes("base.pos"), "one\n");
    ASSERT_TRUE(text::replace_file("base.pos", "two\nthree\n"));
    EXPECT_EQ(read_bytes("base.pos"), "two\nthree\n");
    EXPECT_EQ(files_in(dir.path()), 1u);
}

TEST(ReplaceFile, KeepsPermissionsOfTheOldFile) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old\n");
    ASSERT_EQ(::chmod("base.pos", 0640), 0);
    ASSERT_TRUE(text::replace_file("base.pos", "new\n"));
    struct stat info {};
    ASSERT_EQ(::stat("base.pos", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, WritesThroughASymbolicLink) {
    test_support::TempDir dir;
    std::filesystem::create_directory("real");
    write_bytes("real/base.pos", "old\n");
    std::filesystem::create_symlink("real/base.pos", "link.pos");
    ASSERT_TRUE(text::replace_file("link.pos", "new\n"));
    EXPECT_TRUE(std::filesystem::is_symlink("link.pos"));
    EXPECT_EQ(read_bytes("real/base.pos"), "new\n");
}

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

TEST(AppendLine, FullDiskCutsBackToTheOldLength) {
    test_support::TempDir dir;
    write_bytes("base.pos", "old line\n");
    {
        FileSizeLimit limit(20);
        EXPECT_FALSE(text::append_line("base.pos", std::string(343, '0')));
    }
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
        text::FileLock second("base.pos");
        text::append_line("base.pos", second.is_locked() ? "child" : "unlocked");
        ::_exit(0);
    }
    ::usleep(200 * 1000);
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
    ASSERT_TRUE(text::replace_file("base.pos", "new\n"));
    // The replaced file is a new file: a lock on it is not held up by the old one.
    text::FileLock second("base.pos");
    EXPECT_TRUE(second.is_locked());
}

}  // namespace
