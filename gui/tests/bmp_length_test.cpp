// Tests of the BMP length check against the headers.
#include "gui/bmp_length.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/testing/picture_files.h"
#include "test_support/temp_dir.h"

namespace gui {
namespace {

using Bytes = std::vector<unsigned char>;

// Writes a BMP of the given size and bit depth into a temporary folder and reads the whole file
// back as bytes. A failed write is recorded but the test goes on with whatever bytes could be
// read.
Bytes bmp_file(Size size, int bits) {
    const test_support::TempDir folder;
    const std::string path = folder.file("picture.bmp");
    EXPECT_TRUE(write_bmp(path, size, Rgb{1, 2, 3}, Rgb{4, 5, 6}, bits));
    std::ifstream file(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Keeps the first size bytes. size must not exceed bytes.size(); every call here cuts an existing
// file, so that holds.
Bytes cut(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Stores value little-endian, low byte first: 100000 (0x000186A0) becomes A0 86 01 00. at + 4 must
// not exceed bytes.size().
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
}

TEST(BmpLength, WholeFilesPassAndCutOnesFail) {
    // 24 bits: rows of 3 x 5 = 15 bytes padded to 16; 54 bytes of headers.
    const Bytes rgb = bmp_file({5, 4}, 24);
    // Five pixels of 3 bytes give 15 bytes, which pad to 16. Four such rows after the headers make
    // 54 + 64 = 118 bytes.
    ASSERT_EQ(rgb.size(), 54u + 4 * 16);
    // At 32 bits each 3-pixel row is 12 bytes, already a multiple of 4, so no padding. Cutting 4
    // bytes removes exactly one pixel.
    const Bytes alpha = bmp_file({3, 3}, 32);
    const struct {
        const char* name;
        Bytes bytes;
        bool whole;
    } cases[] = {
        {"24 bits, whole", rgb, true},
        {"24 bits, one byte short", cut(rgb, rgb.size() - 1), false},
        {"24 bits, half", cut(rgb, rgb.size() / 2), false},
        {"headers only", cut(rgb, 54), false},
        {"file header only", cut(rgb, 14), false},
        {"cut within the info header", cut(rgb, 30), false},
        {"32 bits with a V5 header, whole", alpha, true},
        {"32 bits with a V5 header, cut", cut(alpha, alpha.size() - 4), false},
        {"not a BMP", Bytes{'G', 'I', 'F', '8'}, true},
        {"empty", Bytes{}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both non-BMP inputs, including no bytes at all, are expected to pass. The check only
        // refuses BMP data shorter than its headers announce.
        EXPECT_EQ(is_whole_bmp(c.bytes), c.whole);
    }
}

TEST(BmpLength, HugeSizesInTheHeadersAskForMoreThanTheFileHolds) {
    Bytes bytes = bmp_file({2, 2}, 24);
    // The BMP info header keeps the width at offset 18 and the height at offset 22. 100000 x
    // 100000 pixels at 24 bits needs about 3e10 bytes, far beyond the 70 held.
    put32(bytes, 18, 100000);
    put32(bytes, 22, 100000);
    EXPECT_FALSE(is_whole_bmp(bytes));
    put32(bytes, 22, static_cast<std::uint32_t>(-2));  // top-down rows: the height counts
    // 0xFFFFFFFE read as a signed height is -2. With width 2, a row of 6 bytes pads to 8, and 2
    // rows give 16 bytes: exactly the 54 + 16 the 2 x 2 file holds.
    put32(bytes, 18, 2);
    EXPECT_TRUE(is_whole_bmp(bytes));
}

TEST(BmpLength, CompressedDataIsMeasuredByItsAnnouncedSize) {
    Bytes bytes = bmp_file({4, 4}, 24);
    // Offset 30 is the compression field and offset 34 the announced size of the pixel data. Once
    // compressed, the data's length comes from offset 34, not from width and height.
    put32(bytes, 30, 1);  // run-length coded, 8 bits
    // 4 x 4 at 24 bits gives 48 bytes of pixels (rows of 12, no padding). So 102 - 54 = 48 matches
    // what follows the headers.
    put32(bytes, 34, static_cast<std::uint32_t>(bytes.size() - 54));
    EXPECT_TRUE(is_whole_bmp(bytes));
    // Announcing all 102 bytes as pixel data asks for 54 more than the file holds after its
    // headers.
    put32(bytes, 34, static_cast<std::uint32_t>(bytes.size()));
    EXPECT_FALSE(is_whole_bmp(bytes));
}

}  // namespace
}  // namespace gui
