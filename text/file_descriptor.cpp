// Owning file descriptors, opening regular files without blocking, whole reads and writes.
#include "text/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace text {

void FileDescriptor::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

FileDescriptor open_regular(const std::string& path, int flags, mode_t mode) {
    // O_NONBLOCK keeps open from waiting for the other end of a FIFO; a regular file ignores it.
    FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
    if (!fd.is_open()) {
        return fd;
    }
    struct stat info {};
    // On an fstat failure fd is closed as it goes out of scope, and errno stays fstat's.
    if (::fstat(fd.get(), &info) != 0) {
        return FileDescriptor();
    }
    if (!S_ISREG(info.st_mode)) {
        // errno is set after reset, so close cannot overwrite EINVAL.
        fd.reset();
        errno = EINVAL;
        return fd;
    }
    return fd;
}

// "a.txt" gives ".", "/a" gives "/", "x/y/z" gives "x/y".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool sync_folder(const std::string& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // fsync on a folder fails with EINVAL where the file system does not support it, which counts
    // as success.
    return fd.is_open() && (::fsync(fd.get()) == 0 || errno == EINVAL);
}

std::optional<std::string> read_to_end(int fd) {
    std::string content;
    struct stat info {};
    // The size is only a hint for reserve: the loop reads until read returns 0, however the file
    // changed meanwhile.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        content.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

ssize_t read_at(int fd, char* buffer, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        // End of file: the shorter count is returned, and read_all_at turns it into false.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written counts as a failure, so the loop cannot spin.
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool write_all_at(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        // The offset advances with each partial write, as pwrite leaves the descriptor's own
        // offset alone.
        offset += n;
    }
    return true;
}

}  // namespace text
