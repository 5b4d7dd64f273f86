// The advisory lock that our programs take around every read and write of a shared file.
#pragma once

#include <string>

#include "text/file_descriptor.h"

namespace text {

enum class LockMode {
    Shared,     // readers: many at once, none while a writer holds the file
    Exclusive,  // writers: one at a time, alone
};

// Holds a lock on the file at a path for as long as it lives. The file is opened read-only
// (created empty when missing) and must be a regular file; a file that a rewrite replaced while
// we waited is followed to the file the path names now, and the old bytes of a write in place
// that was killed are put back first. When the file cannot be opened or the lock cannot be taken,
// is_locked() is false and the caller goes on without it; when a killed write cannot be put back,
// and for a writer without the lock when one waits at all, the file is not opened.
class FileLock {
public:
    explicit FileLock(const std::string& path, LockMode mode = LockMode::Exclusive);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool is_locked() const { return locked_; }
    // The locked file, open read-only at offset 0; closed when it could not be opened as a
    // regular file.
    int fd() const { return fd_.get(); }
    bool is_open() const { return fd_.is_open(); }
    // Whether taking the lock created the file.
    bool created() const { return created_; }
    const std::string& path() const { return path_; }
    // Releases the lock and hands over the file, still open; the object then holds nothing.
    FileDescriptor unlock();

private:
    std::string path_;
    FileDescriptor fd_;
    bool locked_ = false;
    bool created_ = false;
};

}  // namespace text
