// The stand-ins for libc's file calls that test_support/file_calls.h arms: linked into a test
// program, they take the place of libc's for every library of that program.
#include "test_support/file_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace test_support {
namespace {

// Resolves a descriptor to a path through the kernel's /proc/self/fd link; readlink writes no
// terminating NUL, so the string is built from its returned length, and "?" stands for a
// descriptor it cannot resolve.
std::string path_of(int fd) {
    // AT_FDCWD is no real descriptor, so the current folder is opened, resolved like any other
    // descriptor, then closed.
    if (fd == AT_FDCWD) {
        fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::string path = path_of(fd);
        ::close(fd);
        return path;
    }
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string("?") : std::string(target, static_cast<std::size_t>(n));
}

// Absolute names stand alone; a relative one is joined to its folder's path, so folder /tmp/t and
// name "a" give "/tmp/t/a".
std::string path_at(int folder, const char* name) {
    return name[0] == '/' ? std::string(name) : path_of(folder) + "/" + name;
}

// Notes a call about to be made; kills the process first when it is the one chosen.
void note_call(const std::string& call) {
    FileCalls& calls = file_calls();
    // A call identical to the one just noted is neither counted nor recorded, so a loop of pwrites
    // to one file counts once.
    if (call == calls.last_call) {
        return;
    }
    calls.last_call = call;
    // Checked before the decrement: kill_before_call(2) lets "fsync a" (2 to 1) and "pwrite a" (1
    // to 0) through, then kills before a third, different call.
    if (calls.calls_left) {
        if (*calls.calls_left <= 0) {
            ::raise(SIGKILL);
        }
        --*calls.calls_left;
    }
    if (calls.recording) {
        calls.calls.push_back(call);
    }
}

bool is_watched() {
    const FileCalls& calls = file_calls();
    return calls.recording || calls.calls_left.has_value();
}

}  // namespace
}  // namespace test_support

extern "C" ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
    test_support::FileCalls& kill = test_support::file_calls();
    if (test_support::is_watched()) {
        // Noted before the syscall, so a kill chosen for this call leaves the file untouched by
        // it.
        test_support::note_call("pwrite " + test_support::path_of(fd));
    }
    struct stat info {};
    // Page counting is independent of call counting; with a file chosen, fstat compares device and
    // inode, so any name of that same file counts.
    const bool counts = kill.pages_left && (!kill.file || (::fstat(fd, &info) == 0 &&
                                                           info.st_dev == kill.file->first &&
                                                           info.st_ino == kill.file->second));
    if (!counts) {
        // The syscall itself and not ::pwrite, since this function is the program's pwrite and
        // would call itself.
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
        // Pieces end at 4096-byte offsets: offset 5000 and size 10000 give pieces of 3192, 4096
        // and 2712 bytes, three pages.
        const std::size_t piece = std::min<std::size_t>(size - done, 4096 - at % 4096);
        const ssize_t n = ::syscall(SYS_pwrite64, fd, bytes + done, piece, at);
        if (n <= 0) {
            // A failing piece after others returns the bytes already written, as a short write
            // would.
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

// Both names lead to the same counting, whichever one a library calls.
extern "C" ssize_t pwrite64(int fd, const void* buffer, std::size_t size, off_t offset) {
    return pwrite(fd, buffer, size, offset);
}

extern "C" int fsync(int fd) {
    if (test_support::is_watched()) {
        test_support::note_call("fsync " + test_support::path_of(fd));
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int ftruncate(int fd, off_t length) {
    if (test_support::is_watched()) {
        test_support::note_call("ftruncate " + test_support::path_of(fd));
    }
    return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
}

extern "C" int ftruncate64(int fd, off_t length) {
    return ftruncate(fd, length);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    if (test_support::is_watched()) {
        test_support::note_call("fallocate " + test_support::path_of(fd));
    }
    return static_cast<int>(::syscall(SYS_fallocate, fd, mode, offset, length));
}

extern "C" int fallocate64(int fd, int mode, off_t offset, off_t length) {
    return fallocate(fd, mode, offset, length);
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
    if (test_support::is_watched()) {
        test_support::note_call("unlink " + test_support::path_at(folder, name));
    }
    return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}

extern "C" int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    if (test_support::is_watched()) {
        test_support::note_call("rename " + test_support::path_at(from_folder, from) + " " +
                                test_support::path_at(to_folder, to));
    }
    return static_cast<int>(::syscall(SYS_renameat, from_folder, from, to_folder, to));
}

extern "C" int mkdir(const char* path, mode_t mode) {
    if (test_support::is_watched()) {
        test_support::note_call("mkdir " + test_support::path_at(AT_FDCWD, path));
    }
    return static_cast<int>(::syscall(SYS_mkdir, path, mode));
}

extern "C" int flock(int fd, int operation) {
    // Fails before any syscall, so no lock is taken at all.
    if (test_support::file_calls().no_locks) {
        errno = ENOLCK;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}
