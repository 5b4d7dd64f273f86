// An owner for POSIX file descriptors, and opening files that must be regular files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Owns one file descriptor and closes it when destroyed or reset; move-only.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    // Closes the descriptor held (if any) and takes fd instead.
    void reset(int fd = -1);
    // Gives up ownership and returns the descriptor.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Opens the file with the given open flags and mode, without ever blocking (a FIFO or a device
// would), and keeps it only when it is a regular file. Returns a closed descriptor otherwise,
// with errno telling why (EINVAL for a file of another kind).
FileDescriptor open_regular(const std::string& path, int flags, mode_t mode = 0666);

// The folder a path names its file in: "." for a bare name.
std::string folder_of(const std::string& path);
// Flushes the folder's entries to the disk, so that a file made or removed in it stays so; false
// when the folder cannot be opened or flushed (true where its file system keeps nothing to flush).
bool sync_folder(const std::string& folder);

// Reads from the descriptor's current offset to the end of the file; nullopt on a read error.
std::optional<std::string> read_to_end(int fd);

// Reads [offset, offset + size) unless the file ends first, leaving the current offset alone.
// Returns the bytes read, or -1 on an error.
ssize_t read_at(int fd, char* buffer, std::size_t size, off_t offset);
// Reads exactly [offset, offset + size); false on an error or when the file ends first.
inline bool read_all_at(int fd, char* buffer, std::size_t size, off_t offset) {
    return read_at(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Writes all bytes at the current offset; false on an error.
bool write_all(int fd, std::string_view bytes);
// Writes all bytes from `offset` on, leaving the current offset alone; false on an error.
bool write_all_at(int fd, std::string_view bytes, off_t offset);

}  // namespace text
