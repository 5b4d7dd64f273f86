// Stands in for libc's calls that write, flush, cut, rename, remove and lock files, in a test
// program built with test_support/file_calls.cpp: it records them in order, kills the process
// between two pages of a write (as the kernel stops a write on a fatal signal) or before a chosen
// call, and makes flock fail as on a file system without locks. Until armed, each does what
// libc's does.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct FileCalls {
    // Pages still to be written before the kill; none while unarmed.
    std::optional<long> pages_left;
    // Only writes to this file count (and are cut); every file's when unset.
    std::optional<std::pair<dev_t, ino_t>> file;
    // Calls still to be made before the kill, which comes before the next one; none while
    // unarmed. A call repeated on one file right after itself counts once.
    std::optional<long> calls_left;
    // The calls made while recording, as "call path" (or "rename from to"), each run of repeats
    // as one.
    bool recording = false;
    std::vector<std::string> calls;
    std::string last_call;
    // flock fails with ENOLCK.
    bool no_locks = false;
    // Where the writes counted began and ended, lowest and highest.
    std::uint64_t written_begin = UINT64_MAX;
    std::uint64_t written_end = 0;
};

inline FileCalls& file_calls() {
    static FileCalls state;
    return state;
}

// Kills this process once `pages` more 4 KiB pages (by file offset, a write's first and last
// pieces counting as pages) were written, to the file at `path` alone when one is given.
inline void kill_after_pages(long pages, const std::string& path = std::string()) {
    file_calls() = FileCalls();
    file_calls().pages_left = pages;
    struct stat info {};
    if (!path.empty() && ::stat(path.c_str(), &info) == 0) {
        file_calls().file = std::pair{info.st_dev, info.st_ino};
    }
}

// Kills this process right before its call number `calls` (from 0) from now on.
inline void kill_before_call(long calls) {
    file_calls() = FileCalls();
    file_calls().calls_left = calls;
}

// Records the calls from now on, afresh.
inline void record_calls() {
    file_calls() = FileCalls();
    file_calls().recording = true;
}

// The path the descriptor was opened by (as the kernel keeps it).
}  // namespace test_support
