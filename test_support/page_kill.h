// Kills the process between two pages of its writes, as the kernel stops a write on a fatal
// signal, and makes flock fail as on a file system without locks. It takes the place of libc's
// pwrite and flock in the test program that includes it: include it in one source of that
// program only. Until armed, both do what libc's do.
#pragma once

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace test_support {

struct PageKill {
    // Pages still to be written before the kill; none while unarmed.
    std::optional<long> pages_left;
    // Only writes to this file count (and are cut); every file's when unset.
    std::optional<std::pair<dev_t, ino_t>> file;
    // flock fails with ENOLCK.
    bool no_locks = false;
    // Where the writes counted began and ended, lowest and highest.
    std::uint64_t written_begin = UINT64_MAX;
    std::uint64_t written_end = 0;
};

inline PageKill& page_kill() {
    static PageKill state;
    return state;
}

// Kills this process once `pages` more 4 KiB pages (by file offset, a write's first and last
// pieces counting as pages) were written, to the file at `path` alone when one is given.
inline void kill_after_pages(long pages, const std::string& path = std::string()) {
    page_kill() = PageKill();
    page_kill().pages_left = pages;
    struct stat info {};
    if (!path.empty() && ::stat(path.c_str(), &info) == 0) {
        page_kill().file = std::pair{info.st_dev, info.st_ino};
    }
}

}  // namespace test_support

extern "C" ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
    test_support::PageKill& kill = test_support::page_kill();
    struct stat info {};
    const bool counts = kill.pages_left && (!kill.file || (::fstat(fd, &info) == 0 &&
                                                           info.st_dev == kill.file->first &&
                                                           info.st_ino == kill.file->second));
    if (!counts) {
        return ::syscall(SYS_pwrite64, fd, buffer, size, offset);
    }
    // Page by page, as the kernel copies, with the kill checked before each page.
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        if (*kill.pages_left <= 0) {
            ::raise(SIGKILL);
        }
        const auto at = static_cast<std::uint64_t>(offset) + done;
        const std::size_t piece = std::min<std::size_t>(size - done, 4096 - at % 4096);
        const ssize_t n = ::syscall(SYS_pwrite64, fd, bytes + done, piece, at);
        if (n <= 0) {
            return done > 0 ? static_cast<ssize_t>(done) : n;
        }
        kill.written_begin = std::min<std::uint64_t>(kill.written_begin, at);
        kill.written_end =
            std::max<std::uint64_t>(kill.written_end, at + static_cast<std::uint64_t>(n));
        done += static_cast<std::size_t>(n);
        --*kill.pages_left;
    }
    return static_cast<ssize_t>(done);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, std::size_t size, off_t offset) {
    return pwrite(fd, buffer, size, offset);
}

extern "C" int flock(int fd, int operation) {
    if (test_support::page_kill().no_locks) {
        errno = ENOLCK;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}
