// Writing a rewrite's content to a new file.
#include "text/content.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "text/file_descriptor.h"

namespace text {
namespace {

// The buffer's flush threshold is the reader's block size.
constexpr std::size_t kBlock = kReadBlock;

}  // namespace

bool FileSink::put(std::string_view bytes) {
    // Flushing first keeps the order: any put larger than kBlock also overflows the buffer, so
    // buffered bytes are out before it is written directly.
    if (buffer_.size() + bytes.size() > kBlock && !flush()) {
        return false;
    }
    if (bytes.size() > kBlock) {
        return write_all(out_, bytes);
    }
    buffer_.append(bytes);
    return true;
}

bool FileSink::copy(std::uint64_t begin, std::uint64_t end) {
    if (end - begin <= kBlock) {
        const std::string_view bytes = reader_.read(begin, end);
        return bytes.size() == end - begin && put(bytes);
    }
    // Flushed before the kernel copies, since those bytes land at out's current offset and must
    // follow what is buffered.
    if (!flush()) {
        return false;
    }
    // In the kernel where it can: the bytes never pass through our memory.
    auto from = static_cast<loff_t>(begin);
    while (static_cast<std::uint64_t>(from) < end) {
        const auto left = static_cast<std::size_t>(end - static_cast<std::uint64_t>(from));
        // With a null out offset the kernel advances out's own offset, and it advances from for
        // the source.
        const ssize_t n = ::copy_file_range(source_, &from, out_, nullptr, left, 0);
        if (n > 0 || (n < 0 && errno == EINTR)) {
            continue;
        }
        // Zero means the old content ended first; any error other than those of an unsupported
        // copy fails.
        if (n == 0 ||
            (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
            return false;
        }
        // Resumes in memory from where the kernel stopped.
        return copy_through_memory(static_cast<std::uint64_t>(from), end);
    }
    return true;
}

bool FileSink::flush() {
    const bool ok = write_all(out_, buffer_);
    buffer_.clear();
    return ok;
}

bool FileSink::copy_through_memory(std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t at = begin; at < end;) {
        const std::uint64_t stop = std::min<std::uint64_t>(end, at + kBlock);
        const std::string_view bytes = reader_.read(at, stop);
        // A short read means the old content ended first.
        if (bytes.size() != stop - at || !write_all(out_, bytes)) {
            return false;
        }
        at = stop;
    }
    return true;
}

}  // namespace text
