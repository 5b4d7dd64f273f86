// Writes in place: only the bytes that change are written, a writer killed at any page leaves the
// old file or the new one once the next lock has judged its rollback file, a rollback file puts
// back only the write it belongs to, and one that is not the user's own is never used.
#include "text/rollback.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/child_read.h"
#include "test_support/file_size_limit.h"
#include "test_support/ordinary_user.h"
#include "test_support/page_kill.h"
#include "test_support/temp_dir.h"
#include "text/digest.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"
#include "text/journal.h"
#include "text/rollback_folder.h"
#include "text/text_file.h"

namespace text {
namespace {

using test_support::read_bytes;
using test_support::write_bytes;

constexpr std::size_t kPageSize = 4096;

std::string line(char c, std::size_t length) {
    return std::string(length, c) + "\n";
}

// Lines of 100 bytes, each told apart by its number.
std::string numbered_lines(int first, int count) {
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
ContentWriter edit_of(const std::string& old, const std::string& now) {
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
std::string mix(const std::string& first, const std::string& second, std::size_t at) {
    return first.substr(0, at) + (at < second.size() ? second.substr(at) : std::string());
}

// "" when the bytes are as expected; else how they differ, short enough to read.
std::string differs(const std::string& got, const std::string& expected) {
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
std::pair<std::size_t, std::size_t> region_of(const std::string& old, const std::string& now) {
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
const std::string kPrefix = numbered_lines(1, 700);
const std::string kOld = kPrefix + numbered_lines(701, 120);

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

std::vector<Change> changes() {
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

TEST_F(RollbackTest, KillAtEveryPageOfTheWriteLeavesTheOldOrTheNewFile) {
    for (const Change& change : changes()) {
        const auto [from, end] = region_of(kOld, change.now);
        int torn_on_disk = 0;
        std::optional<bool> finished;
        for (long pages = 0; !finished && pages < 100; ++pages) {
            SCOPED_TRACE(std::string(change.name) + ", killed after " + std::to_string(pages) +
                         " pages");
            write_bytes("base.pos", kOld);
            finished = write_in_place_killed_after(edit_of(kOld, change.now), pages);
            if (finished) {
                EXPECT_TRUE(*finished);
                EXPECT_EQ(differs(read_bytes("base.pos"), change.now), "");
            }
            const std::string on_disk = read_bytes("base.pos");
            torn_on_disk += on_disk != kOld && on_disk != change.now ? 1 : 0;
            const std::string after = opened();
            EXPECT_TRUE(after == kOld || after == change.now);
            EXPECT_TRUE(finished.has_value() || after == kOld);
            EXPECT_TRUE(rollback_files().empty());
        }
        EXPECT_TRUE(finished);
        SCOPED_TRACE(change.name);
        // Where the write puts new bytes on pages, kills fell in its middle, not only before or
        // after it.
        const std::size_t written_end = kOld.size() == change.now.size() ? end : change.now.size();
        if (written_end > from + 2 * kPageSize) {
            EXPECT_GT(torn_on_disk, 0);
        }
    }
}

TEST_F(RollbackTest, EachPageOldOrNewIsPutBackAndOnlyThat) {
    for (const Change& change : changes()) {
        if (!change.writes_bytes) {
            continue;
        }
        SCOPED_TRACE(change.name);
        const std::string& now = change.now;
        const std::string rollback = killed_before_the_write(kOld, now);
        const std::size_t from = region_of(kOld, now).first;
        std::vector<std::size_t> cuts = {from, kOld.size(), now.size()};
        for (std::size_t at = (from / kPageSize + 1) * kPageSize;
             at < std::max(kOld.size(), now.size()); at += kPageSize) {
            cuts.push_back(at);
        }
        struct State {
            std::string what;
            std::string bytes;
            std::string opened;
        };
        std::vector<State> states;
        const std::string lines = numbered_lines(5000, 3);
        std::string crlf_lines = lines;
        for (std::size_t end = crlf_lines.find('\n'); end != std::string::npos;
             end = crlf_lines.find('\n', end + 2)) {
            crlf_lines.insert(end, "\r");
        }
        for (const std::size_t at : cuts) {
            const std::string at_text = " at " + std::to_string(at);
            // The write stopped there, or a put back of the old bytes after it had ended.
            std::vector<std::pair<std::string, std::string>> stopped;
            if (at <= now.size()) {
                stopped.emplace_back("written up to" + at_text, mix(now, kOld, at));
            }
            if (at <= kOld.size()) {
                stopped.emplace_back("put back up to" + at_text, mix(kOld, now, at));
            }
            for (const auto& [what, bytes] : stopped) {
                states.push_back({what, bytes, bytes == now ? now : kOld});
                // Someone else's byte in a page of the changed bytes: theirs, kept as it is.
                std::string foreign = bytes;
                foreign[std::min(from + (at - from) / 2, foreign.size() - 1)] ^= 0x20;
                states.push_back({what + ", one byte of another's", foreign, foreign});
                // Whole lines appended by another program: kept after the old bytes.
                const bool ends_line = bytes.back() == '\n';
                states.push_back({what + ", lines appended",
                                  bytes + (ends_line ? "" : "\n") + lines,
                                  (bytes == now ? now : kOld) + lines});
                // The same as CR LF lines, and appended without an LF first where the cut line
                // had no end (as `echo line >>` does): whole lines still, kept after the old
                // bytes.
                states.push_back({what + ", CR LF lines appended",
                                  bytes + (ends_line ? "" : "\n") + crlf_lines,
                                  (bytes == now ? now : kOld) + crlf_lines});
                if (!ends_line) {
                    states.push_back({what + ", lines appended without an LF first", bytes + lines,
                                      kOld + lines});
                }
                // Bytes appended that are no whole lines: another's change, kept.
                states.push_back({what + ", bytes appended", bytes + "tail", bytes + "tail"});
            }
        }
        // Another program's write of the same length after the kill: two lines swapped.
        std::string swapped = kOld;
        const auto first = static_cast<std::ptrdiff_t>(std::min(from, kOld.size() - 200));
        std::swap_ranges(swapped.begin() + first, swapped.begin() + first + 100,
                         swapped.begin() + first + 100);
        states.push_back({"two lines swapped by another", swapped, swapped});
        // Cut short by another below the old and the new length.
        const std::string cut = kOld.substr(0, std::min(kOld.size(), now.size()) - 1);
        states.push_back({"cut short by another", cut, cut});

        for (const State& state : states) {
            SCOPED_TRACE(state.what);
            write_bytes("base.pos", state.bytes);
            write_bytes(rollback_path(), rollback);
            EXPECT_EQ(differs(opened(), state.opened), "");
            EXPECT_TRUE(rollback_files().empty());
        }
    }
}

TEST_F(RollbackTest, APutBackOrARepairKilledAtAnyPageEndsAtTheNextOpen) {
    const std::string removed = kPrefix + numbered_lines(702, 119);
    const std::string longer = kPrefix + line('L', 8299) + numbered_lines(702, 119);
    const std::string lines = numbered_lines(5000, 40);
    // A page boundary past the old end, where the new bytes have no line end.
    const std::size_t grown = (kOld.size() / kPageSize + 1) * kPageSize;
    struct Row {
        const char* what;
        std::string now;
        std::string bytes;
        std::string opened;
    };
    const Row rows[] = {
        {"a put back of a line removed", removed, mix(removed, kOld, 77824), kOld},
        // The file grew by a page of new bytes when the kill came; then lines were appended,
        // which the repair moves to where the old content ends.
        {"a repair of lines appended past the old length", longer,
         longer.substr(0, grown) + "\n" + lines, kOld + lines},
    };
    for (const Row& row : rows) {
        const std::string rollback = killed_before_the_write(kOld, row.now);
        // From inside the repair's new rollback file to past the end of the base.
        std::optional<bool> opened_whole;
        for (long pages = 0; !opened_whole && pages < 100; ++pages) {
            SCOPED_TRACE(std::string(row.what) + ", killed after " + std::to_string(pages) +
                         " pages");
            write_bytes("base.pos", row.bytes);
            write_bytes(rollback_path(), rollback);
            opened_whole = open_killed_after(pages);
            EXPECT_EQ(differs(opened(), row.opened), "");
            EXPECT_TRUE(rollback_files().empty());
        }
        EXPECT_EQ(opened_whole, true);
    }
}

TEST_F(RollbackTest, WritesOnlyFromTheFirstToTheLastByteThatDiffers) {
    const std::string old = line('a', 99) + line('b', 99) + line('c', 99);
    const std::string content = line('a', 99) + line('B', 99) + line('c', 99);
    write_bytes("base.pos", old);
    const FileDescriptor fd = open_regular("base.pos", O_RDWR);
    test_support::kill_after_pages(1000, "base.pos");
    EXPECT_TRUE(write_in_place(fd.get(), content_of(content)));
    const test_support::PageKill written = test_support::page_kill();
    test_support::page_kill() = test_support::PageKill();
    EXPECT_EQ(written.written_begin, 100u);
    EXPECT_EQ(written.written_end, 199u);
    EXPECT_EQ(read_bytes("base.pos"), content);
    EXPECT_TRUE(rollback_files().empty());
}

TEST_F(RollbackTest, ARollbackFileLeftAfterAFinishedWriteUndoesNothing) {
    const KilledSave killed = killed_save();
    // The write ended and the program said so, but the rollback file could not be removed.
    write_bytes("base.pos", killed.now);
    write_bytes(rollback_path(), killed.rollback);
    EXPECT_EQ(differs(opened(), killed.now), "");
    // Then a later save of the same length by another program is kept, too.
    std::string later = killed.now;
    later[kPrefix.size() + 10] = 'X';
    write_bytes("base.pos", later);
    write_bytes(rollback_path(), killed.rollback);
    EXPECT_EQ(differs(opened(), later), "");
    EXPECT_TRUE(rollback_files().empty());
}

// A file size limit (ulimit -f) would cut a write inside a page: no write in place and no put
// back is begun under one that is too low, and the file stays as it is until one can be made.
TEST_F(RollbackTest, AFileSizeLimitBelowTheWriteRefusesItWholly) {
    write_bytes("base.pos", kOld);
    {
        const test_support::FileSizeLimit limit(kOld.size() - 1);
        const FileDescriptor fd = open_regular("base.pos", O_RDWR);
        EXPECT_FALSE(write_in_place(fd.get(), content_of(kPrefix + line('x', 99))));
    }
    EXPECT_EQ(differs(read_bytes("base.pos"), kOld), "");
    EXPECT_TRUE(rollback_files().empty());

    const KilledSave killed = killed_save();
    leave(killed);
    {
        const test_support::FileSizeLimit limit(kPrefix.size() + 1000);
        const FileLock lock("base.pos", LockMode::Exclusive);
        EXPECT_FALSE(lock.is_open());
    }
    EXPECT_EQ(differs(read_bytes("base.pos"), killed.cut), "");
    EXPECT_EQ(rollback_files().size(), 1u);
    EXPECT_EQ(differs(opened(), kOld), "");
}

// Where no lock can be taken, a reader cannot tell a killed write from one under way: it leaves
// the rollback file to the next writer.
TEST_F(RollbackTest, WithoutLocksOnlyAWriterPutsBack) {
    const KilledSave killed = killed_save();
    leave(killed);
    test_support::page_kill().no_locks = true;
    {
        const FileLock reader("base.pos", LockMode::Shared);
        EXPECT_TRUE(reader.is_open());
        EXPECT_FALSE(reader.is_locked());
    }
    EXPECT_EQ(differs(read_bytes("base.pos"), killed.cut), "");
    EXPECT_EQ(rollback_files().size(), 1u);
    {
        const FileLock writer("base.pos", LockMode::Exclusive);
        EXPECT_TRUE(writer.is_open());
    }
    test_support::page_kill().no_locks = false;
    EXPECT_EQ(differs(read_bytes("base.pos"), kOld), "");
    EXPECT_TRUE(rollback_files().empty());
}

// A content writer must give the same content each time; one that does not is caught before a
// unit it did not digest is written, and the old bytes go back.
TEST_F(RollbackTest, AWriterThatChangesItsContentIsPutBack) {
    const std::string now = kPrefix + line('L', 149) + numbered_lines(702, 119);
    const std::string other = kPrefix + line('M', 149) + numbered_lines(702, 119);
    const std::string shorter = kPrefix + line('L', 149) + numbered_lines(702, 100);
    for (const std::string* last : {&other, &shorter}) {
        write_bytes("base.pos", kOld);
        int calls = 0;
        const FileDescriptor fd = open_regular("base.pos", O_RDWR);
        EXPECT_FALSE(write_in_place(
            fd.get(), [&](ContentSink& out) { return out.put(++calls < 4 ? now : *last); }));
        EXPECT_EQ(differs(read_bytes("base.pos"), kOld), "");
        EXPECT_TRUE(rollback_files().empty());
    }
}

TEST_F(RollbackTest, WithoutRollbackFileNothingIsWritten) {
    write_bytes("not a folder", "");
    ::setenv("XDG_CACHE_HOME", dir_.file("not a folder").c_str(), 1);
    write_bytes("base.pos", "old\n");
    const FileDescriptor fd = open_regular("base.pos", O_RDWR);
    EXPECT_FALSE(write_in_place(fd.get(), content_of("new content\n")));
    EXPECT_EQ(differs(read_bytes("base.pos"), "old\n"), "");
}

TEST_F(RollbackTest, UnfinishedRollbackFilesAreOnlyRemoved) {
    write_bytes("base.pos", kOld);
    // A writer killed while its rollback file was written, before its first page and after
    // two: the file was not touched yet.
    for (const long pages : {0, 2}) {
        SCOPED_TRACE(pages);
        EXPECT_FALSE(write_in_place_killed_after(content_of(kPrefix), pages, true).has_value());
        ASSERT_EQ(rollback_files().size(), 1u);
        EXPECT_EQ(differs(opened(), kOld), "");
        EXPECT_TRUE(rollback_files().empty());
    }
}

TEST_F(RollbackTest, APendingRollbackFileIsJudgedBeforeANewWriteAndNeverReplaced) {
    const KilledSave killed = killed_save();
    // Killed in the middle: half of the new bytes are there.
    leave(killed);
    // A write in place without the lock (none could be taken) puts the old bytes back first and
    // then changes the file as it asks.
    const std::string later = kOld + numbered_lines(3000, 1);
    const FileDescriptor fd = open_regular("base.pos", O_RDWR);
    ASSERT_TRUE(write_in_place(fd.get(), edit_of(kOld, later)));
    EXPECT_EQ(differs(read_bytes("base.pos"), later), "");
    EXPECT_TRUE(rollback_files().empty());
}

TEST_F(RollbackTest, AppendWaitsWhileAKilledWriteIsNotPutBack) {
    const KilledSave killed = killed_save();
    leave(killed);
    EXPECT_FALSE(append_line("base.pos", "appended"));
    EXPECT_EQ(differs(read_bytes("base.pos"), killed.cut), "");
}

TEST_F(RollbackTest, ReadersOfFirstLinesWaitForAWriter) {
    write_bytes("settings.txt", "old 1\nold 2\n");
    auto writer = std::make_unique<FileLock>("settings.txt", LockMode::Exclusive);
    test_support::ChildRead reader([] {
        const auto lines = read_first_lines("settings.txt", 2);
        return lines && lines->size() == 2 ? (*lines)[0] + "," + (*lines)[1] : "none";
    });
    // Half written while the lock is held: the reader must not take it.
    write_bytes("settings.txt", "new 1\n");
    ::usleep(200 * 1000);
    EXPECT_TRUE(reader.is_waiting()) << "the read did not wait";
    write_bytes("settings.txt", "new 1\nnew 2\n");
    writer.reset();
    EXPECT_EQ(reader.result(), "new 1,new 2");
}

TEST_F(RollbackTest, ReadersOfFirstLinesPutACutFileBack) {
    const KilledSave killed = killed_save();
    leave(killed);
    const std::optional<std::vector<std::string>> lines = read_first_lines("base.pos", 1);
    ASSERT_TRUE(lines);
    EXPECT_EQ(differs(read_bytes("base.pos"), kOld), "");
    EXPECT_TRUE(rollback_files().empty());
}

// A rollback file whose header says something it cannot hold, signed again as one who planted it
// could: never used, only removed, and the file left alone.
TEST_F(RollbackTest, EveryHeaderFieldIsBoundedByTheFilesSizes) {
    const KilledSave killed = killed_save();
    JournalHeader good{};
    std::memcpy(&good, killed.rollback.data(), sizeof good);
    const std::uint64_t huge = std::uint64_t{1} << 62;
    struct Row {
        const char* name;
        std::function<void(JournalHeader&)> change;
    };
    const Row rows[] = {
        {"from past the stored end", [](JournalHeader& h) { h.from = h.stored_end + 1; }},
        {"stored end past the stored size",
         [](JournalHeader& h) { h.stored_end = h.stored_size + 1; }},
        {"other end past the other size", [](JournalHeader& h) { h.other_end = h.other_size + 1; }},
        {"a length change that keeps bytes short of the end",
         [](JournalHeader& h) { --h.stored_end; }},
        {"sizes beyond any file",
         [huge](JournalHeader& h) { h.stored_size = h.stored_end = huge; }},
        {"more stored bytes than it holds", [](JournalHeader& h) { h.from -= 8; }},
        {"more digests than it holds",
         [](JournalHeader& h) { h.other_end = h.other_size += 8192; }},
        {"an unknown kind", [](JournalHeader& h) { h.kind = 7; }},
        {"another file", [](JournalHeader& h) { ++h.inode; }},
        {"another birth", [](JournalHeader& h) { h.born_seconds ^= 1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (good.born_seconds == 0 && std::string_view(row.name) == "another birth") {
            continue;  // no birth times on this file system
        }
        JournalHeader header = good;
        row.change(header);
        std::string planted = killed.rollback;
        std::memcpy(planted.data(), &header, sizeof header);
        Digest sum;
        sum.add(planted.data(), planted.size() - 8);
        const std::uint64_t value = sum.value();
        std::memcpy(planted.data() + planted.size() - 8, &value, 8);
        write_bytes("base.pos", killed.cut);
        write_bytes(rollback_path(), planted);
        EXPECT_EQ(differs(opened(), killed.cut), "");
        EXPECT_TRUE(rollback_files().empty());
    }
    // The same file signed right is put back: the rows failed for their fields alone.
    leave(killed);
    EXPECT_EQ(differs(opened(), kOld), "");
}

// A folder or a rollback file that others may write, or that is another's, or a symbolic link:
// nothing in it is applied, and no write in place is made.
TEST_F(RollbackTest, OnlyTheUsersOwnFolderAndFilesAreTrusted) {
    const KilledSave killed = killed_save();
    const std::string folder = *rollback_folder();
    const bool root = ::geteuid() == 0;
    struct Row {
        const char* name;
        std::function<void()> plant;
        bool needs_root;
    };
    const Row rows[] = {
        {"a folder others may write", [&] { ::chmod(folder.c_str(), 0777); }, false},
        {"a folder its group may write", [&] { ::chmod(folder.c_str(), 0770); }, false},
        {"a rollback file others may write", [&] { ::chmod(rollback_path().c_str(), 0666); },
         false},
        {"a folder that is a symbolic link",
         [&] {
             std::filesystem::rename(folder, dir_.file("elsewhere"));
             std::filesystem::create_directory_symlink(dir_.file("elsewhere"), folder);
         },
         false},
        {"a rollback file that is a symbolic link",
         [&] {
             std::filesystem::rename(rollback_path(), dir_.file("planted"));
             std::filesystem::create_symlink(dir_.file("planted"), rollback_path());
         },
         false},
        {"a rollback file with a second name",
         [&] { ::link(rollback_path().c_str(), dir_.file("second name").c_str()); }, false},
        {"another user's folder",
         [&] {
             ::chown(folder.c_str(), test_support::kOrdinaryUser, test_support::kOrdinaryGroup);
         },
         true},
        {"another user's rollback file",
         [&] {
             ::chown(rollback_path().c_str(), test_support::kOrdinaryUser,
                     test_support::kOrdinaryGroup);
         },
         true},
    };
    for (const Row& row : rows) {
        if (row.needs_root && !root) {
            continue;
        }
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(dir_.file("elsewhere"));
        std::filesystem::remove(dir_.file("planted"));
        std::filesystem::remove(dir_.file("second name"));
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        leave(killed);
        row.plant();
        struct stat held {};
        ASSERT_EQ(::stat("base.pos", &held), 0);
        EXPECT_FALSE(has_killed_write(held));
        EXPECT_EQ(differs(opened(), killed.cut), "");
        const FileDescriptor fd = open_regular("base.pos", O_RDWR);
        EXPECT_FALSE(write_in_place(fd.get(), content_of(kOld)));
        EXPECT_EQ(differs(read_bytes("base.pos"), killed.cut), "");
        // Left where it was: not ours to remove.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(rollback_path())));
    }
}

// Root opening its own base with the rollback files in a shared temporary folder where another
// user planted one (the device, inode and birth of a file can be read by anyone): the base is not
// written, and nothing is written in place.
TEST_F(RollbackTest, RootDoesNotApplyWhatAnotherUserPlanted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const std::string shared = dir_.file("shared");
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    // A rollback file that, trusted, would put "planted" lines into the base as it now is.
    const std::string planted_text = kPrefix + line('P', 8299) + numbered_lines(702, 119);
    const std::string rollback = killed_before_the_write(planted_text, kOld);
    const std::string base = mix(kOld, planted_text, 77824);
    write_bytes("base.pos", base);
    ::chmod("base.pos", 0644);
    const std::string folder = shared + "/mate2";
    const std::string planted = folder + "/" + rollback_name([] {
                                    struct stat info {};
                                    ::stat("base.pos", &info);
                                    return info;
                                }());
    std::filesystem::create_directory(folder);
    write_bytes(planted, rollback);
    ::setenv("XDG_CACHE_HOME", shared.c_str(), 1);
    for (const mode_t mode : {0777, 0755}) {
        SCOPED_TRACE("the other user's folder with the rights " + std::to_string(mode));
        ::chown(folder.c_str(), test_support::kOrdinaryUser, test_support::kOrdinaryGroup);
        ::chown(planted.c_str(), test_support::kOrdinaryUser, test_support::kOrdinaryGroup);
        ::chmod(folder.c_str(), mode);
        EXPECT_EQ(differs(opened(), base), "");
        const FileDescriptor fd = open_regular("base.pos", O_RDWR);
        EXPECT_FALSE(write_in_place(fd.get(), content_of(kPrefix)));
        EXPECT_EQ(differs(read_bytes("base.pos"), base), "");
    }
    // Root's own, it would have been applied: what kept the base was the check alone.
    ::chown(folder.c_str(), 0, 0);
    ::chown(planted.c_str(), 0, 0);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(differs(opened(), planted_text), "");
}

}  // namespace
}  // namespace text
