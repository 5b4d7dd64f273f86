// Writes that replace or extend a file without ever leaving it truncated, and the lock that
// serialises them between our programs.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "text/text_file.h"

namespace text {
namespace {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Follows symbolic links so that a replacement lands on the file the link points to and the
// link itself stays.
std::string resolve_links(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) {
            return current;
        }
        std::string next(target, static_cast<std::size_t>(n));
        if (next.empty() || next.front() != '/') {
            const std::size_t slash = current.rfind('/');
            next =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
        current = next;
    }
    return current;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool replace_file(const std::string& path, std::string_view content) {
    const std::string target = resolve_links(path);
    const std::string folder = folder_of(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "/." + name + ".XXXXXX";

    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    struct stat old {};
    const bool had_old = ::stat(target.c_str(), &old) == 0;
    const mode_t mode = had_old ? (old.st_mode & 07777) : (0666 & ~current_umask());
    bool ok = ::fchmod(fd, mode) == 0;
    if (ok && had_old && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Only privileged users can hand the file back to its owner; others keep their own.
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    ok = ok && write_all(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) {
        sync_folder(folder);
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

bool append_line(const std::string& path, std::string_view line) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const off_t old_size = info.st_size;
    std::string bytes;
    bytes.reserve(line.size() + 2);
    if (old_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, old_size - 1) != 1) {
            ::close(fd);
            return false;
        }
        if (last != '\n' && last != '\r') {
            bytes += '\n';
        }
    }
    bytes.append(line);
    bytes += '\n';
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) {
        // Never leave half a line behind (a full disk): cut back to where we started.
        if (::ftruncate(fd, old_size) == 0) {
            ::fsync(fd);
        }
    }
    ok = (::close(fd) == 0) && ok;
    return ok;
}

FileLock::FileLock(const std::string& path) {
    // A rewrite renames a new file over the old one, so after waiting for the lock we make sure
    // that we hold the file the path names now, not one that was replaced meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            return;
        }
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        struct stat held {};
        struct stat named {};
        if (rc != 0 || ::fstat(fd, &held) != 0) {
            ::close(fd);
            return;
        }
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino) {
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace text
