// Taking the file lock, following files that a rewrite replaced meanwhile and putting back
// what a killed write in place left half done.
#include "text/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "text/rollback.h"

namespace text {

FileLock::FileLock(const std::string& path, LockMode mode) : path_(path) {
    const int operation = mode == LockMode::Shared ? LOCK_SH : LOCK_EX;
    // A rewrite renames a new file over the old one, so after waiting for the lock we make sure
    // that we hold the file the path names now, not one that was replaced meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt) {
        FileDescriptor fd = open_regular(path, O_RDONLY);
        bool made = false;
        if (!fd.is_open() && errno == ENOENT) {
            fd = open_regular(path, O_RDONLY | O_CREAT);
            made = fd.is_open();
        }
        if (!fd.is_open()) {
            return;
        }
        created_ = created_ || made;
        int rc = 0;
        do {
            rc = ::flock(fd.get(), operation);
        } while (rc != 0 && errno == EINTR);
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) != 0) {
            return;
        }
        if (rc != 0) {
            // No lock to be had (a file system without locks): a killed write in place cannot be
            // told from one under way, so it is not put back, and a writer leaves the file alone
            // while one waits. A reader reads the file as it is.
            if (mode == LockMode::Exclusive && has_killed_write(held)) {
                return;
            }
            fd_ = std::move(fd);
            return;
        }
        if (::stat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
            named.st_ino != held.st_ino) {
            continue;
        }
        // A writer killed in the middle of a write in place left its rollback file: the old
        // bytes go back before anyone reads or writes the file.
        if (has_killed_write(held)) {
            if (mode == LockMode::Shared) {
                ::flock(fd.get(), LOCK_UN);
                const FileLock writer(path, LockMode::Exclusive);
                if (!writer.is_open()) {
                    return;
                }
                continue;
            }
            // One that cannot be put back, or not removed, leaves the file unopened.
            if (!roll_back_killed_write(path, fd.get(), held) || has_killed_write(held)) {
                return;
            }
        }
        fd_ = std::move(fd);
        locked_ = true;
        return;
    }
}

FileDescriptor FileLock::unlock() {
    if (locked_) {
        ::flock(fd_.get(), LOCK_UN);
        locked_ = false;
    }
    return std::move(fd_);
}

}  // namespace text
