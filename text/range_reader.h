// Reading ranges of a file in increasing order through one window, so that many short ranges cost
// one read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The most a read of a file takes at once.
inline constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// Reads ranges of the file open at fd, each at or after the last one for best use.
class RangeReader {
public:
    // The window fits a small file: fresh memory is costly to touch.
    explicit RangeReader(int fd);

    // Returns the bytes [begin, end), valid until the next call (fewer when the file ends or a
    // read fails).
    std::string_view read(std::uint64_t begin, std::uint64_t end);

private:
    int fd_;
    std::vector<char> window_;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
    std::string long_;
};

// The window for reading the file open at fd: its size and one byte, at least 4 KiB and at most
// kReadBlock.
std::size_t read_block_for(int fd);

}  // namespace text
