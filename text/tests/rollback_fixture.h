// What the rollback tests share: a base whose lines the writes change, the changes, and a fixture
// that kills writers and opens the base as the programs do.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/file_calls.h"
#include "test_support/temp_dir.h"
#include "text/content.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"
#include "text/rollback.h"
#include "text/rollback_folder.h"

namespace text::rollback_tests {

using test_support::read_bytes;
using test_support::write_bytes;

inline constexpr std::size_t kPageSize = 4096;

inline std::string line(char c, std::size_t length) {
    return std::string(length, c) + "\n";
}

// Lines of 100 bytes, each told apart by its number.
inline std::string numbered_lines(int first, int count) {
    std::string bytes;
    for (int i = first; i < first + count; ++i) {
        std::string text = "line " + std::to_string(i) + " ";
        text.resize(99, static_cast<char>('a' + i % 26));
        bytes += text + "\n";
    }
    return bytes;
}

// Gives `now` as a rewrite of `old` does: the common start and end as ranges of the old content,
// the middle as bytes.
inline ContentWriter edit_of(const std::string& old, const std::string& now) {
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    const std::string middle = now.substr(head, now.size() - head - tail);
    const std::uint64_t old_size = old.size();
    return [head, tail, middle, old_size](ContentSink& out) {
        return out.copy(0, head) && out.put(middle) && out.copy(old_size - tail, old_size);
    };
}

// The bytes of `first` up to `at` (at most its size), then those of `second` from there: a file
// that a write of `first` over `second` left when it was stopped at `at`.
inline std::string mix(const std::string& first, const std::string& second, std::size_t at) {
    return first.substr(0, at) + (at < second.size() ? second.substr(at) : std::string());
}

// "" when the bytes are as expected; else how they differ, short enough to read.
inline std::string differs(const std::string& got, const std::string& expected) {
    if (got == expected) {
        return "";
    }
    const auto at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
        got.begin());
    return std::to_string(got.size()) + " bytes, not " + std::to_string(expected.size()) +
           "; first difference at " + std::to_string(at) + ": \"" + got.substr(at, 40) +
           "\" where \"" + expected.substr(at, 40) + "\" was expected";
}

// Where the bytes of `now` first differ from those of `old`, and where the changed bytes end.
inline std::pair<std::size_t, std::size_t> region_of(const std::string& old,
                                                     const std::string& now) {
    const auto from = static_cast<std::size_t>(
        std::mismatch(old.begin(), old.end(), now.begin(), now.end()).first - old.begin());
    if (old.size() != now.size()) {
        return {from, std::max(old.size(), now.size())};
    }
    std::size_t end = old.size();
    while (end > from && old[end - 1] == now[end - 1]) {
        --end;
    }
    return {from, end};
}

// A base of 700 lines that no write below changes, then lines that the writes change.
inline const std::string kPrefix = numbered_lines(1, 700);
inline const std::string kOld = kPrefix + numbered_lines(701, 120);

// A temporary folder, with the rollback files in a cache folder of its own.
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

    static std::vector<std::string> rollback_files() {
        const std::optional<std::string> folder = rollback_folder();
        std::vector<std::string> names;
        if (!folder || !std::filesystem::exists(*folder)) {
            return names;
        }
        for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    static std::string rollback_path() {
        struct stat info {};
        EXPECT_EQ(::stat("base.pos", &info), 0);
        return *rollback_folder() + "/" + rollback_name(info);
    }

    // Writes the content over base.pos in place in a child process that is killed once `pages`
    // pages of base.pos (of any file, when `any_file`) were written: between two pages, as the
    // kernel stops a write on a kill. Returns whether the write finished, and how.
    static std::optional<bool> write_in_place_killed_after(const ContentWriter& write,
                                                           long pages,
                                                           bool any_file = false) {
        const pid_t child = ::fork();
        if (child == 0) {
            const FileLock lock("base.pos", LockMode::Exclusive);
            const FileDescriptor fd = open_regular("base.pos", O_RDWR);
            test_support::kill_after_pages(pages, any_file ? std::string() : "base.pos");
            ::_exit(write_in_place(fd.get(), write) ? 0 : 1);
        }
        return wait_for(child);
    }

    // Opens base.pos as the programs do, in a child process killed once `pages` pages of any
    // file were written. Returns whether it opened the file, or nothing when it was killed.
    static std::optional<bool> open_killed_after(long pages) {
        const pid_t child = ::fork();
        if (child == 0) {
            test_support::kill_after_pages(pages);
            const FileLock lock("base.pos", LockMode::Shared);
            ::_exit(lock.is_open() ? 0 : 1);
        }
        return wait_for(child);
    }

    // Runs `step` in a child process killed right before its call number `call` (from 0) that
    // writes, flushes, cuts, renames or removes a file or makes a folder. Returns whether `step`
    // returned true, or nothing when the child was killed.
    static std::optional<bool> killed_before_call(long call, const std::function<bool()>& step) {
        const pid_t child = ::fork();
        if (child == 0) {
            test_support::kill_before_call(call);
            ::_exit(step() ? 0 : 1);
        }
        return wait_for(child);
    }

    // The calls that `step` makes that write, flush, cut, rename or remove a file or make a
    // folder, in order, each run of one call on one file as one, with the paths named: base,
    // rollback, draft, folder (of rollback files), cache, dir (the test's folder).
    std::vector<std::string> calls_of(const std::function<void()>& step) const {
        struct stat base {};
        EXPECT_EQ(::stat("base.pos", &base), 0);
        const std::string folder = *rollback_folder();
        const std::pair<std::string, std::string> names[] = {
            {dir_.file("base.pos"), "base"},
            {folder + "/" + rollback_name(base), "rollback"},
            {folder + "/" + rollback_draft_name(base), "draft"},
            {folder, "folder"},
            {dir_.file("cache"), "cache"},
            {dir_.path().string(), "dir"},
        };
        test_support::record_calls();
        step();
        std::vector<std::string> calls = std::move(test_support::file_calls().calls);
        test_support::file_calls() = test_support::FileCalls();
        for (std::string& call : calls) {
            std::string named;
            std::size_t start = 0;
            for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
                end = call.find(' ', start);
                std::string word = call.substr(start, end - start);
                for (const auto& [path, name] : names) {
                    if (word == path) {
                        word = name;
                    }
                }
                named += (named.empty() ? "" : " ") + word;
            }
            call = named;
        }
        return calls;
    }

    static std::optional<bool> wait_for(pid_t child) {
        int status = 0;
        if (::waitpid(child, &status, 0) != child) {
            return std::nullopt;
        }
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return std::nullopt;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Opens base.pos as the programs do and returns what it then holds.
    static std::string opened() {
        const FileLock reader("base.pos", LockMode::Shared);
        EXPECT_TRUE(reader.is_open());
        return read_bytes("base.pos");
    }

    // Leaves base.pos holding `old` and the complete rollback file of a write of `now` that was
    // killed before it touched the file; returns that rollback file's bytes.
    static std::string killed_before_the_write(const std::string& old, const std::string& now) {
        write_bytes("base.pos", old);
        EXPECT_FALSE(write_in_place_killed_after(edit_of(old, now), 0).has_value());
        EXPECT_EQ(differs(read_bytes("base.pos"), old), "");
        return read_bytes(rollback_path());
    }

    // A save of a longer line 701 over kOld, killed halfway through its write.
    struct KilledSave {
        std::string now;       // the base it was writing
        std::string rollback;  // its rollback file's bytes
        std::string cut;       // the base as the kill left it
    };
    static KilledSave killed_save() {
        KilledSave killed;
        killed.now = kPrefix + line('L', 149) + numbered_lines(702, 119);
        killed.rollback = killed_before_the_write(kOld, killed.now);
        killed.cut = mix(killed.now, kOld, 73728);
        return killed;
    }
    // Leaves base.pos cut and the rollback file waiting, as the kill left them.
    static void leave(const KilledSave& killed) {
        write_bytes("base.pos", killed.cut);
        write_bytes(rollback_path(), killed.rollback);
    }

    test_support::TempDir dir_;
    std::optional<std::string> old_cache_;
};

struct Change {
    const char* name;
    std::string now;
    bool writes_bytes = true;  // false: only cut short, which no kill can stop halfway
};

inline std::vector<Change> changes() {
    return {
        {"a line of the same length", kPrefix + line('S', 99) + numbered_lines(702, 119)},
        {"two lines of the same length, far apart", kPrefix + line('S', 99) +
                                                        numbered_lines(702, 100) + line('T', 99) +
                                                        numbered_lines(803, 18)},
        {"a longer line", kPrefix + line('L', 149) + numbered_lines(702, 119)},
        {"a line two pages longer", kPrefix + line('L', 8299) + numbered_lines(702, 119)},
        {"a shorter line", kPrefix + line('s', 49) + numbered_lines(702, 119)},
        {"a line removed", kPrefix + numbered_lines(702, 119)},
        {"lines added at the end", kOld + numbered_lines(900, 60)},
        {"all but the first lines removed", kPrefix, false},
    };
}

}  // namespace text::rollback_tests
