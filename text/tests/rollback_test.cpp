// Writes in place: only the bytes that change are written, a writer killed at any moment leaves
// the old file or the new one once the next lock has put the old bytes back, and without a
// rollback file nothing is written at all.
#include "text/rollback.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"

namespace text {
namespace {

using test_support::read_bytes;
using test_support::write_bytes;

// A temporary folder with the rollback files in a cache folder of its own.
class RollbackTest : public ::testing::Test {
protected:
    RollbackTest() {
        const char* old = std::getenv("XDG_CACHE_HOME");
        if (old != nullptr) {
            old_cache_ = old;
        }
        ::setenv("XDG_CACHE_HOME", dir_.file("cache").c_str(), 1);
    }
    ~RollbackTest() override {
        if (old_cache_) {
            ::setenv("XDG_CACHE_HOME", old_cache_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CACHE_HOME");
        }
    }

    static std::size_t rollback_files() {
        const std::optional<std::string> folder = rollback_folder();
        if (!folder || !std::filesystem::exists(*folder)) {
            return 0;
        }
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(*folder)) {
            ++n;
        }
        return n;
    }

    // Writes `content` over base.pos in place in a child process whose writes end at `limit`
    // bytes into any file: there the kernel kills it (SIGXFSZ), as a kill -9 would. Returns
    // whether the write finished, and how.
    static std::optional<bool> write_in_place_until(const std::string& content, rlim_t limit) {
        const FileDescriptor source(::memfd_create("content", MFD_CLOEXEC));
        EXPECT_TRUE(write_all(source.get(), content));
        const pid_t child = ::fork();
        if (child == 0) {
            const FileLock lock("base.pos", LockMode::Exclusive);
            const FileDescriptor fd = open_regular("base.pos", O_RDWR);
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit cap{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            ::_exit(write_in_place(fd.get(), source.get()) ? 0 : 1);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child) {
            return std::nullopt;
        }
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
            return std::nullopt;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    test_support::TempDir dir_;
    std::optional<std::string> old_cache_;
};

std::string line(char c, std::size_t length) {
    return std::string(length, c) + "\n";
}

// Forty lines of 100 bytes, with line `n` (1-based) given, or left out when `changed` is empty.
std::string base_with(int n, const std::string& changed) {
    std::string bytes;
    for (int i = 1; i <= 40; ++i) {
        bytes += i == n ? changed : line(static_cast<char>('0' + i % 10), 99);
    }
    return bytes;
}

TEST_F(RollbackTest, KilledWriteLeavesTheOldOrTheNewFile) {
    const std::string old = base_with(0, "");
    struct Row {
        const char* name;
        std::string content;
    };
    const Row rows[] = {
        {"a longer line", base_with(30, line('L', 149))},
        {"a line removed", base_with(30, "")},
        {"a line of the same length", base_with(30, line('S', 99))},
        {"a shorter line", base_with(30, line('s', 49))},
        {"a shorter first line", base_with(1, line('f', 49))},
        {"a line added at the end", old + line('e', 99)},
    };
    int torn_on_disk = 0;
    // The kill falls in the rollback file's write (it is written first and is short), in the
    // reservation of room, or in the file's write.
    for (const Row& row : rows) {
        for (rlim_t limit = 50; limit <= 4400; limit += 150) {
            SCOPED_TRACE(std::string(row.name) + ", writes end at byte " + std::to_string(limit));
            write_bytes("base.pos", old);
            const std::optional<bool> finished = write_in_place_until(row.content, limit);
            if (finished) {
                EXPECT_EQ(read_bytes("base.pos"), *finished ? row.content : old);
            }
            const std::string on_disk = read_bytes("base.pos");
            torn_on_disk += on_disk != old && on_disk != row.content ? 1 : 0;
            // The next lock on the file, a reader's as much as a writer's, puts it right.
            const FileLock reader("base.pos", LockMode::Shared);
            EXPECT_TRUE(reader.is_locked());
            const std::string after = read_bytes("base.pos");
            EXPECT_TRUE(after == old || after == row.content);
            EXPECT_EQ(rollback_files(), 0u);
        }
    }
    // Many kills fell in the middle of the file's write, not only before or after it.
    EXPECT_GT(torn_on_disk, 10);
}

TEST_F(RollbackTest, WritesOnlyFromTheFirstToTheLastByteThatDiffers) {
    // Writes past the changed line kill the writer: a write of the whole file would not end.
    const std::string old = line('a', 99) + line('b', 99) + line('c', 99);
    const std::string content = line('a', 99) + line('B', 99) + line('c', 99);
    write_bytes("base.pos", old);
    EXPECT_EQ(write_in_place_until(content, 200), true);
    EXPECT_EQ(read_bytes("base.pos"), content);
    EXPECT_EQ(rollback_files(), 0u);
}

TEST_F(RollbackTest, WithoutRollbackFileNothingIsWritten) {
    write_bytes("not a folder", "");
    ::setenv("XDG_CACHE_HOME", dir_.file("not a folder").c_str(), 1);
    write_bytes("base.pos", "old\n");
    const FileDescriptor source(::memfd_create("content", MFD_CLOEXEC));
    ASSERT_TRUE(write_all(source.get(), "new content\n"));
    const FileDescriptor fd = open_regular("base.pos", O_RDWR);
    EXPECT_FALSE(write_in_place(fd.get(), source.get()));
    EXPECT_EQ(read_bytes("base.pos"), "old\n");
}

TEST_F(RollbackTest, UnfinishedOrForeignRollbackFilesAreOnlyRemoved) {
    write_bytes("base.pos", line('a', 99) + line('b', 99));
    const std::string before = read_bytes("base.pos");
    // A writer killed while its rollback file was written: the file was not touched yet.
    EXPECT_FALSE(write_in_place_until(line('a', 99) + line('B', 99), 40).has_value());
    ASSERT_EQ(rollback_files(), 1u);
    {
        const FileLock lock("base.pos", LockMode::Exclusive);
        EXPECT_TRUE(lock.is_locked());
    }
    EXPECT_EQ(read_bytes("base.pos"), before);
    EXPECT_EQ(rollback_files(), 0u);

    // Killed in the middle of the file's write, then someone else cut the file to another
    // length: the old bytes belong to a file that is no more, and are not put back.
    EXPECT_FALSE(write_in_place_until(line('a', 99) + line('B', 99), 190).has_value());
    ASSERT_EQ(rollback_files(), 1u);
    write_bytes("base.pos", "someone else's\n");
    {
        const FileLock lock("base.pos", LockMode::Shared);
        EXPECT_TRUE(lock.is_locked());
    }
    EXPECT_EQ(read_bytes("base.pos"), "someone else's\n");
    EXPECT_EQ(rollback_files(), 0u);
}

}  // namespace
}  // namespace text
