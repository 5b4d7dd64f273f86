// The 24-bit BMP writer: the plainest layout, which any BMP reader accepts.
#include "pictures/bmp_file.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace pictures {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
// Together with the 14-byte file header this gives the pixel data offset: 14 + 40 = 54, the value
// the pixel offset field and the file size both build on.
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

// Writes the low byte first, since BMP fields are little-endian; put32 relies on this by sending
// the low half before the high half.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

bool write_bmp(const Image& image, const std::filesystem::path& path) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    // Each row of 3-byte pixels is rounded up to a multiple of four: width 70 gives 210 bytes,
    // padded to (213 / 4) * 4 = 212; width 30 gives 90, padded to 92.
    const std::uint32_t row_bytes = (width * 3 + 3) / 4 * 4;  // rows pad to four bytes
    const std::uint32_t pixel_bytes = row_bytes * height;
    const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes;

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixel_bytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixel_bytes);
    put32(out, 0);  // reserved
    put32(out, offset);
    put32(out, kInfoHeaderBytes);
    put32(out, width);
    put32(out, height);  // positive: bottom row first
    put16(out, 1);       // planes
    put16(out, 24);      // bits per pixel
    put32(out, 0);       // no compression
    put32(out, pixel_bytes);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, 0);  // colours used: none, no palette
    put32(out, 0);  // important colours

    // Walks rows from the bottom of the image upwards, as the positive height requires; the
    // post-decrement test also ends at once when height is 0 without the unsigned y wrapping.
    for (std::uint32_t y = height; y-- > 0;) {
        const std::size_t row_start = out.size();
        for (std::uint32_t x = 0; x < width; ++x) {
            // Index into the top-down, unpadded rgb vector, three bytes per pixel.
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            // BMP stores each pixel as blue, green, red, so the RGB triple is written reversed.
            out.push_back(image.rgb[at + 2]);
            out.push_back(image.rgb[at + 1]);
            out.push_back(image.rgb[at]);
        }
        // Pads the row with zero bytes up to row_bytes, so the padding never holds leftover data
        // and repeated runs give identical files.
        out.resize(row_start + row_bytes, 0);
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    // Checked after close so that failures to open, write or flush all show as false.
    return !file.fail();
}

}  // namespace pictures
