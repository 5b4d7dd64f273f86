// Checking the length of BMP files against their headers.
#include "gui/bmp_length.h"

#include <cstdint>
#include <cstdlib>

namespace gui {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // the old OS/2 header, 16-bit sizes
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;

std::uint32_t little_endian(std::span<const unsigned char> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

}  // namespace

bool is_whole_bmp(std::span<const unsigned char> bytes) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        return true;
    }
    if (bytes.size() < kFileHeaderSize + 4) {
        return false;
    }
    const std::uint32_t header_size = little_endian(bytes, kFileHeaderSize, 4);
    if (header_size != kCoreHeaderSize && header_size < 40) {
        return true;  // no header we know: the decoder refuses it
    }
    if (bytes.size() < kFileHeaderSize + header_size) {
        return false;
    }
    const std::uint64_t pixel_offset = little_endian(bytes, 10, 4);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bits = 0;
    std::uint32_t compression = kUncompressed;
    std::uint64_t data_size = 0;
    if (header_size == kCoreHeaderSize) {
        width = little_endian(bytes, 18, 2);
        height = little_endian(bytes, 20, 2);
        bits = little_endian(bytes, 24, 2);
    } else {
        width = static_cast<std::uint64_t>(
            std::abs(std::int64_t{static_cast<std::int32_t>(little_endian(bytes, 18, 4))}));
        height = static_cast<std::uint64_t>(
            std::abs(std::int64_t{static_cast<std::int32_t>(little_endian(bytes, 22, 4))}));
        bits = little_endian(bytes, 28, 2);
        compression = little_endian(bytes, 30, 4);
        data_size = little_endian(bytes, 34, 4);
    }
    std::uint64_t needed = 0;
    if (compression == kRunLength8 || compression == kRunLength4) {
        needed = data_size;  // 0 when the writer left it out; nothing to check then
    } else {
        // Rows are padded to whole 32-bit words. Sizes fit 32 bits, so the product fits 64.
        needed = (width * bits + 31) / 32 * 4 * height;
    }
    return bytes.size() >= pixel_offset + needed;
}

}  // namespace gui
