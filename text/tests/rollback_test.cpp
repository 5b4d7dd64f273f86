// Writes in place: only the bytes that change are written, a writer killed at any page leaves the
// old file or the new one once the next lock has judged its rollback file, a rollback file puts
// back only the write it belongs to, and one that is not the user's own is never used.
#include "text/rollback.h"

#include <fcntl.h>
#include <sys/file.h>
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
#include "test_support/file_calls.h"
#include "test_support/file_size_limit.h"
#include "test_support/ordinary_user.h"
#include "test_support/temp_dir.h"
#include "text/digest.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"
#include "text/journal.h"
#include "text/rollback_folder.h"
#include "text/tests/rollback_fixture.h"
#include "text/text_file.h"

namespace text::rollback_tests {
namespace {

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
    const test_support::FileCalls written = test_support::file_calls();
    test_support::file_calls() = test_support::FileCalls();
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

// Where no lock can be taken, a killed write cannot be told from one under way: nobody puts the
// file back, a writer leaves it alone while its rollback file waits, and no write in place is
// made at all; a write by rename still is.
TEST_F(RollbackTest, WithoutLocksNothingIsPutBackOrWrittenInPlace) {
    const KilledSave killed = killed_save();
    leave(killed);
    test_support::file_calls().no_locks = true;
    {
        const FileLock reader("base.pos", LockMode::Shared);
        EXPECT_TRUE(reader.is_open());
        EXPECT_FALSE(reader.is_locked());
        const FileLock writer("base.pos", LockMode::Exclusive);
        EXPECT_FALSE(writer.is_open());
    }
    EXPECT_EQ(differs(read_bytes("base.pos"), killed.cut), "");
    EXPECT_EQ(rollback_files().size(), 1u);
    test_support::file_calls().no_locks = false;
    EXPECT_EQ(differs(opened(), kOld), "");
    EXPECT_TRUE(rollback_files().empty());

    std::filesystem::create_directory("folder");
    write_bytes("folder/base.pos", kOld);
    const std::string later = kOld + numbered_lines(3000, 1);
    test_support::file_calls().no_locks = true;
    for (const mode_t folder_mode : {0555, 0755}) {
        SCOPED_TRACE(folder_mode == 0555 ? "in place" : "by rename");
        ASSERT_EQ(::chmod("folder", folder_mode), 0);
        const bool written = test_support::as_ordinary_user(
            [&] { return replace_file("folder/base.pos", later) && rollback_files().empty(); });
        EXPECT_EQ(written, folder_mode == 0755);
        EXPECT_EQ(differs(read_bytes("folder/base.pos"), written ? later : kOld), "");
    }
    test_support::file_calls().no_locks = false;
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
    // A write in place, the lock taken by hand (a FileLock would put the old bytes back itself),
    // puts the old bytes back first and then changes the file as it asks.
    const std::string later = kOld + numbered_lines(3000, 1);
    const FileDescriptor fd = open_regular("base.pos", O_RDWR);
    ASSERT_EQ(::flock(fd.get(), LOCK_EX), 0);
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
}  // namespace text::rollback_tests
