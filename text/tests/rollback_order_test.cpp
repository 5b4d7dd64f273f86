// The order of the calls of a write in place and of each verdict on a rollback file: the rollback
// file and its folder are on the disk before the first byte of the file changes, and the file is
// before its rollback file goes, so that a power cut at any moment leaves a way back. A kill is
// tried before each of those calls.
#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/file_calls.h"
#include "test_support/temp_dir.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"
#include "text/rollback.h"
#include "text/tests/rollback_fixture.h"

namespace text::rollback_tests {
namespace {

// A save of a line two pages longer, so that the file grows.
const std::string kLonger = kPrefix + line('L', 8299) + numbered_lines(702, 119);
const std::string kLines = numbered_lines(5000, 3);

bool write_longer() {
    const FileLock lock("base.pos", LockMode::Exclusive);
    const FileDescriptor fd = open_regular("base.pos", O_RDWR);
    return write_in_place(fd.get(), edit_of(kOld, kLonger));
}

bool open_base() {
    return FileLock("base.pos", LockMode::Shared).is_open();
}

TEST_F(RollbackTest, EachStepOfAWriteAndOfAVerdictComesInTheOrderThatKeepsAWayBack) {
    const std::string rollback = killed_before_the_write(kOld, kLonger);
    const std::string halfway = mix(kLonger, kOld, 73728);
    std::string foreign = halfway;
    foreign[kOld.size() - 10] ^= 0x20;
    struct Row {
        const char* what;
        std::string base;  // the base before the step
        bool pending;      // the rollback file of the save waits (the cache folders are there)
        bool (*step)();
        std::vector<std::string> calls;
        std::string before;  // what a kill before the first write of the base leaves, once opened
        std::string after;   // what a kill after it leaves
    };
    const std::vector<std::string> put_back_calls = {"unlink draft",    "pwrite base",
                                                     "ftruncate base",  "fsync base",
                                                     "unlink rollback", "fsync folder"};
    const std::vector<std::string> removal_calls = {"unlink draft", "fsync base", "unlink rollback",
                                                    "fsync folder"};
    const std::vector<std::string> write_calls = {
        "mkdir cache",     "fsync dir",      "mkdir folder",    "fsync cache",    "unlink draft",
        "pwrite rollback", "fsync rollback", "fsync folder",    "fallocate base", "pwrite base",
        "ftruncate base",  "fsync base",     "unlink rollback", "fsync folder"};
    const Row rows[] = {
        {"a write in place, the cache folders made first", kOld, false, write_longer, write_calls,
         kOld, kLonger},
        // Their maker may have been killed before it flushed them: flushed again.
        {"a write in place, the cache folders there", kOld, true, write_longer, write_calls, kOld,
         kLonger},
        {"the write had ended", kLonger, true, open_base, removal_calls, kLonger, kLonger},
        {"the write stopped halfway", halfway, true, open_base, put_back_calls, kOld, kOld},
        {"the write stopped halfway, lines appended",
         halfway + kLines,
         true,
         open_base,
         {"unlink draft", "pwrite base", "fsync base", "unlink rollback", "fsync folder"},
         kOld + kLines,
         kOld + kLines},
        {"the write stopped past the old end, lines appended",
         kLonger.substr(0, 86016) + "\n" + kLines,
         true,
         open_base,
         {"unlink draft", "pwrite draft", "fsync draft", "rename draft rollback", "fsync folder",
          "pwrite base", "ftruncate base", "fsync base", "unlink rollback", "fsync folder"},
         kOld + kLines,
         kOld + kLines},
        {"another's byte since", foreign, true, open_base, removal_calls, foreign, foreign},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto set_up = [&] {
            std::filesystem::remove_all(dir_.file("cache"));
            write_bytes("base.pos", row.base);
            if (row.pending) {
                std::filesystem::create_directories(*rollback_folder());
                if (row.step != write_longer) {
                    write_bytes(rollback_path(), rollback);
                }
            }
        };
        set_up();
        EXPECT_EQ(calls_of([&] { row.step(); }), row.calls);
        EXPECT_TRUE(rollback_files().empty());
        const auto first_base_write =
            std::find(row.calls.begin(), row.calls.end(), "pwrite base") - row.calls.begin();
        for (long call = 0; call < static_cast<long>(row.calls.size()); ++call) {
            SCOPED_TRACE("killed before " + row.calls[static_cast<std::size_t>(call)] + " (call " +
                         std::to_string(call) + ")");
            set_up();
            EXPECT_FALSE(killed_before_call(call, row.step).has_value());
            EXPECT_EQ(differs(opened(), call <= first_base_write ? row.before : row.after), "");
            EXPECT_TRUE(rollback_files().empty());
        }
    }
}

}  // namespace
}  // namespace text::rollback_tests
