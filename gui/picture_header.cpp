// Reading BMP headers: the declared size and the length of the pixel data.
#include "gui/picture_header.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace gui {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // the old OS/2 header, 16-bit sizes
constexpr std::uint32_t kInfoHeaderSize = 40;  // and every later one, which starts like it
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

bool starts_like_bmp(std::span<const unsigned char> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool has_header_size(std::span<const unsigned char> bytes) {
    return bytes.size() >= kFileHeaderSize + 4;
}

std::uint32_t header_size_of(std::span<const unsigned char> bytes) {
    return little_endian(bytes, kFileHeaderSize, 4);
}

bool is_known_header(std::uint32_t header_size) {
    return header_size == kCoreHeaderSize || header_size >= kInfoHeaderSize;
}

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    std::uint64_t bits = 0;
    std::uint32_t compression = kUncompressed;
    std::uint64_t data_size = 0;  // of compressed data; 0 when the writer left it out
    std::uint64_t pixel_offset = 0;
};

// Reads the headers of bytes that hold a whole header of a known kind.
BmpHeader read_header(std::span<const unsigned char> bytes, std::uint32_t header_size) {
    BmpHeader header;
    header.pixel_offset = little_endian(bytes, 10, 4);
    if (header_size == kCoreHeaderSize) {
        header.width = little_endian(bytes, 18, 2);
        header.height = little_endian(bytes, 20, 2);
        header.bits = little_endian(bytes, 24, 2);
        return header;
    }
    header.width = static_cast<std::int32_t>(little_endian(bytes, 18, 4));
    header.height = static_cast<std::int32_t>(little_endian(bytes, 22, 4));
    header.bits = little_endian(bytes, 28, 2);
    header.compression = little_endian(bytes, 30, 4);
    header.data_size = little_endian(bytes, 34, 4);
    return header;
}

int saturated(std::int64_t side) {
    return static_cast<int>(std::min<std::int64_t>(side, INT_MAX));
}

}  // namespace

std::optional<Size> bmp_declared_size(std::span<const unsigned char> bytes) {
    if (!starts_like_bmp(bytes) || !has_header_size(bytes)) {
        return std::nullopt;
    }
    const std::uint32_t header_size = header_size_of(bytes);
    if (!is_known_header(header_size) || bytes.size() < kFileHeaderSize + header_size) {
        return std::nullopt;
    }
    const BmpHeader header = read_header(bytes, header_size);
    if (header.width <= 0 || header.height == 0) {
        return std::nullopt;
    }
    return Size{saturated(header.width), saturated(std::abs(header.height))};
}

bool is_whole_bmp(std::span<const unsigned char> bytes) {
    if (!starts_like_bmp(bytes)) {
        return true;
    }
    if (!has_header_size(bytes)) {
        return false;
    }
    const std::uint32_t header_size = header_size_of(bytes);
    if (!is_known_header(header_size)) {
        return true;  // the decoder refuses it
    }
    if (bytes.size() < kFileHeaderSize + header_size) {
        return false;
    }
    const BmpHeader header = read_header(bytes, header_size);
    std::uint64_t needed = 0;
    if (header.compression == kRunLength8 || header.compression == kRunLength4) {
        needed = header.data_size;  // nothing to check when the writer left it out
    } else {
        // Rows are padded to whole 32-bit words. Sizes fit 32 bits, so the product fits 64.
        const auto width = static_cast<std::uint64_t>(std::abs(header.width));
        const auto height = static_cast<std::uint64_t>(std::abs(header.height));
        needed = (width * header.bits + 31) / 32 * 4 * height;
    }
    return bytes.size() >= header.pixel_offset + needed;
}

}  // namespace gui
