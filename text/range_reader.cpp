// Reading ranges of a file through one window.
#include "text/range_reader.h"

#include <sys/stat.h>

#include <algorithm>

#include "text/file_descriptor.h"

namespace text {

// A 100-byte file gets 4096; a 10 MiB file gets kReadBlock; a failed fstat counts as size 0, so
// 4096.
std::size_t read_block_for(int fd) {
    struct stat info {};
    const std::uint64_t size =
        ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(size + 1, 4096, kReadBlock));
}

RangeReader::RangeReader(int fd) : fd_(fd), window_(read_block_for(fd)) {}

std::string_view RangeReader::read(std::uint64_t begin, std::uint64_t end) {
    const auto size = static_cast<std::size_t>(end - begin);
    // Served from the window, with no read, only when the whole range lies within the bytes the
    // last fill got.
    if (begin >= start_ && end <= start_ + filled_) {
        return std::string_view(window_.data() + (begin - start_), size);
    }
    // A range larger than the window goes to long_, leaving the window untouched for later ranges.
    if (size > window_.size()) {
        long_.resize(size);
        const ssize_t n = read_at(fd_, long_.data(), size, static_cast<off_t>(begin));
        long_.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return long_;
    }
    // Otherwise the window is refilled from begin, so a range before start_ costs a read.
    start_ = begin;
    const ssize_t n = read_at(fd_, window_.data(), window_.size(), static_cast<off_t>(begin));
    filled_ = n < 0 ? 0 : static_cast<std::size_t>(n);
    return std::string_view(window_.data(), std::min(size, filled_));
}

}  // namespace text
