// Tests of what BMP headers declare: the size, and the length of the pixel data.
#include "gui/picture_header.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/testing/picture_files.h"
#include "test_support/temp_dir.h"

namespace gui {
namespace {

using Bytes = std::vector<unsigned char>;

// Writes a real BMP of the given size and bit depth through write_bmp, then reads the whole file
// back as bytes. EXPECT_TRUE stands in for ASSERT_TRUE because gtest's fatal assertions only work
// in functions that return void.
Bytes bmp_file(Size size, int bits) {
    const test_support::TempDir folder;
    const std::string path = folder.file("picture.bmp");
    EXPECT_TRUE(write_bmp(path, size, Rgb{1, 2, 3}, Rgb{4, 5, 6}, bits));
    std::ifstream file(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Keeps the first size bytes. size must not exceed bytes.size(), or the iterator would run past
// the end.
Bytes cut(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Writes little-endian. at() keeps the bounds evident: a write past the end fails the test, and
// GCC's -O2 overflow check no longer guesses at an empty vector.
void put(Bytes& bytes, std::size_t at, std::uint32_t value, int count) {
    // Byte i takes bits 8i to 8i+7, so put(bytes, 10, 26, 4) writes 26, 0, 0, 0.
    for (int i = 0; i < count; ++i) {
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<unsigned char>(value >> (8 * i));
    }
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put(bytes, at, value, 4);
}

// Takes the bytes by value, so each case can derive a changed copy from one shared file and leave
// that file as it was.
Bytes with32(Bytes bytes, std::size_t at, std::uint32_t value) {
    put32(bytes, at, value);
    return bytes;
}

// An OS/2 file: a 12-byte header with 16-bit sizes, then 24-bit rows.
Bytes core_bmp(std::uint16_t width, std::uint16_t height) {
    // The 26 bytes are the 14-byte file header plus the 12-byte header, with no pixel data. Offset
    // 10 puts the pixels at 26 and offset 14 gives the header size 12. Then come the width, the
    // height, one plane and 24 bits per pixel.
    Bytes bytes(26, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(bytes, 10, 26, 4);
    put(bytes, 14, 12, 4);
    put(bytes, 18, width, 2);
    put(bytes, 20, height, 2);
    put(bytes, 22, 1, 2);
    put(bytes, 24, 24, 2);
    return bytes;
}

TEST(BmpLength, WholeFilesPassAndCutOnesFail) {
    // 24 bits: rows of 3 x 5 = 15 bytes padded to 16; 54 bytes of headers.
    const Bytes rgb = bmp_file({5, 4}, 24);
    ASSERT_EQ(rgb.size(), 54u + 4 * 16);
    const Bytes alpha = bmp_file({3, 3}, 32);
    // Anything that is not a BMP, including an empty buffer, counts as whole: the check only
    // judges what a BMP header declares.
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
        EXPECT_EQ(is_whole_bmp(c.bytes), c.whole);
    }
}

TEST(BmpLength, HugeSizesInTheHeadersAskForMoreThanTheFileHolds) {
    Bytes bytes = bmp_file({2, 2}, 24);
    // Offsets 18 and 22 hold the width and the height. 100000 by 100000 at 24 bits gives rows of
    // 300000 bytes, so 30,000,000,000 bytes in all, far more than the file and beyond 32 bits.
    put32(bytes, 18, 100000);
    put32(bytes, 22, 100000);
    EXPECT_FALSE(is_whole_bmp(bytes));
    put32(bytes, 22, static_cast<std::uint32_t>(-2));  // top-down rows: the height counts
    // At 2 by 2, rows of 6 bytes pad to 8, and 54 + 2 x 8 = 70 bytes is exactly the size of the
    // written file.
    put32(bytes, 18, 2);
    EXPECT_TRUE(is_whole_bmp(bytes));
}

TEST(BmpHeader, DeclaredSizeComesFromEitherKindOfHeader) {
    const Bytes rgb = bmp_file({5, 4}, 24);
    // As a signed 32-bit height, 0x80000000 is -2147483648: a top-down height one past INT_MAX, so
    // the expected size clamps it to INT_MAX. A negative width gives no size, while a negative
    // height only flips the row order. The OS/2 file and the cut file still yield a size, because
    // only the headers are read.
    const struct {
        const char* name;
        Bytes bytes;
        std::optional<Size> size;
    } cases[] = {
        {"24 bits", rgb, Size{5, 4}},
        {"32 bits with a V5 header", bmp_file({3, 7}, 32), Size{3, 7}},
        {"rows top-down", with32(rgb, 22, static_cast<std::uint32_t>(-4)), Size{5, 4}},
        {"OS/2 header", core_bmp(300, 200), Size{300, 200}},
        {"pixels cut off", cut(rgb, 60), Size{5, 4}},
        {"huge", with32(with32(rgb, 18, 20000), 22, 30000), Size{20000, 30000}},
        {"beyond int", with32(rgb, 22, 0x80000000), Size{5, INT_MAX}},
        {"no width", with32(rgb, 18, 0), std::nullopt},
        {"negative width", with32(rgb, 18, static_cast<std::uint32_t>(-5)), std::nullopt},
        {"no height", with32(rgb, 22, 0), std::nullopt},
        {"unknown header", with32(rgb, 14, 20), std::nullopt},
        {"cut within the info header", cut(rgb, 30), std::nullopt},
        {"file header only", cut(rgb, 14), std::nullopt},
        {"not a BMP", Bytes{'G', 'I', 'F', '8', '9', 'a'}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bmp_declared_size(c.bytes), c.size);
    }
}

TEST(BmpLength, CompressedDataIsMeasuredByItsAnnouncedSize) {
    // A 4 by 4 file has rows of 12 bytes, so 54 + 48 = 102 bytes. Offset 34 holds the announced
    // pixel length: announcing 48 fits, while announcing 102 asks for 54 bytes past the end.
    Bytes bytes = bmp_file({4, 4}, 24);
    put32(bytes, 30, 1);  // run-length coded, 8 bits
    put32(bytes, 34, static_cast<std::uint32_t>(bytes.size() - 54));
    EXPECT_TRUE(is_whole_bmp(bytes));
    put32(bytes, 34, static_cast<std::uint32_t>(bytes.size()));
    EXPECT_FALSE(is_whole_bmp(bytes));
}

}  // namespace
}  // namespace gui
