// Reading picture sizes from BMP and JPEG headers, and writing small BMP files for tests.
#include "gui/testing/picture_files.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "gui/picture_header.h"

namespace gui {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool is_frame_header(std::uint8_t marker) {
    // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments after the two-byte start-of-image marker. It skips fill bytes and
// markers that have no length field, and jumps over every other segment by its length. It returns
// the sides of the first frame header. Scan data, the end-of-image marker, a non-0xFF byte where a
// marker should stand, or bytes that end early all give nullopt.
std::optional<Size> jpeg_size(const Bytes& bytes) {
    std::size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length field
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9 || at + 3 >= bytes.size()) {
            return std::nullopt;  // scan data or the end before any frame header
        }
        // The big-endian length counts its own two bytes but not the marker, hence the jump of 2 +
        // length below: a segment at 2 with length 16 moves `at` to 20.
        const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (is_frame_header(marker)) {
            // A frame header holds the length (2 bytes), precision (1), height (2) and width (2),
            // so the last width byte at + 8 must lie inside the file.
            if (at + 8 >= bytes.size()) {
                return std::nullopt;
            }
            const int height = (bytes[at + 5] << 8) | bytes[at + 6];
            const int width = (bytes[at + 7] << 8) | bytes[at + 8];
            if (width == 0 || height == 0) {
                return std::nullopt;
            }
            return Size{width, height};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// Returns false when the file cannot be opened or the write fails; the trunc mode empties any
// existing file first.
bool write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Appends the low `count` bytes of value, least significant first, because BMP fields are
// little-endian: put(b, 0x1234, 2) appends 0x34 then 0x12.
void put(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

// Reads the whole file, then tells BMP by "BM" and JPEG by its start-of-image marker followed by
// another marker byte. A BMP cut before its announced pixel data has no size, and so does any
// other content.
std::optional<Size> read_picture_size(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return is_whole_bmp(bytes) ? bmp_declared_size(bytes) : std::nullopt;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return jpeg_size(bytes);
    }
    return std::nullopt;
}

// Writes an uncompressed bottom-up BMP in one colour except the top-left pixel, which takes
// corner. A value of 32 gives a 124-byte header with channel masks and 4-byte pixels; any other
// value gives 24 bits and a 40-byte header.
bool write_bmp(const std::string& path, Size size, Rgb fill, Rgb corner, int bits_per_pixel) {
    const bool with_alpha = bits_per_pixel == 32;
    const std::uint32_t info_size = with_alpha ? 124 : 40;
    const std::uint32_t pixel_offset = 14 + info_size;
    // 24-bit rows are padded to whole 4-byte words: width 5 needs 15 bytes, rounded up to 16.
    // 32-bit rows are already whole words.
    const std::uint32_t row_bytes = with_alpha
                                        ? 4 * static_cast<std::uint32_t>(size.width)
                                        : (3 * static_cast<std::uint32_t>(size.width) + 3) / 4 * 4;
    const std::uint32_t image_bytes = row_bytes * static_cast<std::uint32_t>(size.height);

    Bytes bytes{'B', 'M'};
    put(bytes, pixel_offset + image_bytes, 4);
    put(bytes, 0, 4);
    put(bytes, pixel_offset, 4);
    put(bytes, info_size, 4);
    put(bytes, static_cast<std::uint32_t>(size.width), 4);
    put(bytes, static_cast<std::uint32_t>(size.height), 4);  // positive: bottom row first
    put(bytes, 1, 2);
    put(bytes, with_alpha ? 32 : 24, 2);
    put(bytes, with_alpha ? 3 : 0, 4);  // BI_BITFIELDS or BI_RGB
    put(bytes, image_bytes, 4);
    put(bytes, 2835, 4);
    put(bytes, 2835, 4);
    put(bytes, 0, 4);
    put(bytes, 0, 4);
    if (with_alpha) {
        put(bytes, 0x00FF0000, 4);
        put(bytes, 0x0000FF00, 4);
        put(bytes, 0x000000FF, 4);
        put(bytes, 0xFF000000, 4);
        put(bytes, 0x73524742, 4);             // 'sRGB'
        bytes.resize(bytes.size() + 36 + 12);  // end points and gammas, unused for sRGB
        put(bytes, 4, 4);                      // LCS_GM_IMAGES
        put(bytes, 0, 4);
        put(bytes, 0, 4);
        put(bytes, 0, 4);
    }
    // Rows are written bottom row first, so row 0, the top row, comes last, and its column 0 is
    // the top-left pixel.
    for (int row = size.height - 1; row >= 0; --row) {
        const std::size_t row_start = bytes.size();
        for (int column = 0; column < size.width; ++column) {
            const Rgb& colour = (row == 0 && column == 0) ? corner : fill;
            bytes.push_back(colour.blue);
            bytes.push_back(colour.green);
            bytes.push_back(colour.red);
            if (with_alpha) {
                bytes.push_back(0xFF);
            }
        }
        // Zero-fills the row's padding up to row_bytes.
        bytes.resize(row_start + row_bytes);
    }

    return write_bytes(path, bytes);
}

// Writes an 8-bit run-length BMP with a two-entry palette whose only pixel data is the
// end-of-picture code. Its data size field announces exactly those two bytes, so is_whole_bmp
// checks it by that length rather than by rows.
bool write_rle_bmp(const std::string& path, Size size) {
    // The pixels follow the 14-byte file header, the 40-byte header and two 4-byte palette
    // entries: 14 + 40 + 8 = 62.
    constexpr std::uint32_t kPixelOffset = 14 + 40 + 2 * 4;
    const Bytes data{0x00, 0x01};  // the end of the picture
    Bytes bytes{'B', 'M'};
    put(bytes, kPixelOffset + static_cast<std::uint32_t>(data.size()), 4);
    put(bytes, 0, 4);
    put(bytes, kPixelOffset, 4);
    put(bytes, 40, 4);
    put(bytes, static_cast<std::uint32_t>(size.width), 4);
    put(bytes, static_cast<std::uint32_t>(size.height), 4);
    put(bytes, 1, 2);
    put(bytes, 8, 2);
    put(bytes, 1, 4);  // BI_RLE8
    put(bytes, static_cast<std::uint32_t>(data.size()), 4);
    put(bytes, 2835, 4);
    put(bytes, 2835, 4);
    put(bytes, 2, 4);  // two palette colours
    put(bytes, 0, 4);
    put(bytes, 0x00000000, 4);
    put(bytes, 0x00FFFFFF, 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return write_bytes(path, bytes);
}

}  // namespace gui
