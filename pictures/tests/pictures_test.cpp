// Checks the rendered square pictures as the programs will load them from BMP/ and JPG/.
#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <gtest/gtest.h>

namespace {

constexpr int kSquare = 70;
constexpr int kEmptySquare = 30;

// The folder the build renders BMP/ and JPG/ into.
std::filesystem::path assets() {
    return PICTURES_ASSETS_DIR;
}

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

int luminance(Rgb c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

int distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Rgb> rgb;

    Rgb at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

struct PixbufDeleter {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

// Decodes a picture file with GdkPixbuf, a decoder independent of the writer.
std::optional<Pixels> load(const std::filesystem::path& file) {
    GError* raw_error = nullptr;
    const std::unique_ptr<GdkPixbuf, PixbufDeleter> pixbuf(
        gdk_pixbuf_new_from_file(file.c_str(), &raw_error));
    const std::unique_ptr<GError, ErrorDeleter> error(raw_error);
    if (!pixbuf) {
        ADD_FAILURE() << file << ": " << (error ? error->message : "cannot load");
        return std::nullopt;
    }
    Pixels pixels{.width = gdk_pixbuf_get_width(pixbuf.get()),
                  .height = gdk_pixbuf_get_height(pixbuf.get()),
                  .rgb = {}};
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf.get());
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const guchar* p = data + y * stride + x * channels;
            pixels.rgb.push_back({p[0], p[1], p[2]});
        }
    }
    return pixels;
}

// A picture named from its letters: piece colour, piece letter and square colour, or the
// square colour alone for an empty square.
struct Name {
    std::string text;
    char piece_colour = 0;  // 'B', 'W', or 0 for an empty square
    char piece = 0;
    char square = 0;
};

std::vector<Name> all_names() {
    std::vector<Name> names = {{"B", 0, 0, 'B'}, {"W", 0, 0, 'W'}};
    for (const char piece : std::string("PNBRQK")) {
        for (const char colour : {'B', 'W'}) {
            for (const char square : {'B', 'W'}) {
                names.push_back({std::string{colour, piece, square}, colour, piece, square});
            }
        }
    }
    return names;
}

struct SetFolder {
    const char* folder;
    const char* extension;
    int flat_noise;  // colour distance lossy coding may add inside a flat area
    int edge_noise;  // and next to an edge
};

void PrintTo(const SetFolder& set, std::ostream* os) {
    *os << set.folder;
}

constexpr SetFolder kBmpSet = {"BMP", ".bmp", 0, 0};
constexpr SetFolder kJpgSet = {"JPG", ".jpg", 6, 60};

// Colour distance from the bare square beyond which a pixel belongs to the piece.
constexpr int kInkThreshold = 30;

std::filesystem::path file_of(const SetFolder& set, const std::string& name) {
    return assets() / set.folder / (name + set.extension);
}

// Pixels that differ from the empty square: the drawn piece.
struct Ink {
    std::vector<bool> mask;  // row by row
    std::vector<Rgb> pixels;
    int left = kSquare;
    int right = -1;
    int top = kSquare;
    int bottom = -1;
};

Ink ink_of(const Pixels& piece, const Pixels& empty) {
    Ink ink;
    ink.mask.assign(piece.rgb.size(), false);
    for (int y = 0; y < piece.height; ++y) {
        for (int x = 0; x < piece.width; ++x) {
            if (distance(piece.at(x, y), empty.at(x, y)) > kInkThreshold) {
                ink.mask[static_cast<std::size_t>(y * piece.width + x)] = true;
                ink.pixels.push_back(piece.at(x, y));
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// Returns the piece's pixels at least two pixels inside its drawn area: its body without the
// outline and the anti-aliased edge.
std::vector<Rgb> body_of(const Pixels& piece, const Ink& ink) {
    std::vector<Rgb> body;
    for (int y = 2; y < piece.height - 2; ++y) {
        for (int x = 2; x < piece.width - 2; ++x) {
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy) {
                for (int dx = -2; dx <= 2 && inside; ++dx) {
                    inside = ink.mask[static_cast<std::size_t>((y + dy) * piece.width + x + dx)];
                }
            }
            if (inside) {
                body.push_back(piece.at(x, y));
            }
        }
    }
    return body;
}

// A piece's drawn area sampled on a grid over its bounding box, so that size does not count.
constexpr int kShapeCells = 16;
using Shape = std::array<bool, kShapeCells * kShapeCells>;

Shape shape_of(const Ink& ink) {
    Shape shape{};
    const double width = ink.right - ink.left + 1;
    const double height = ink.bottom - ink.top + 1;
    for (int j = 0; j < kShapeCells; ++j) {
        for (int i = 0; i < kShapeCells; ++i) {
            const int x = ink.left + static_cast<int>((i + 0.5) * width / kShapeCells);
            const int y = ink.top + static_cast<int>((j + 0.5) * height / kShapeCells);
            shape[static_cast<std::size_t>(j * kShapeCells + i)] =
                ink.mask[static_cast<std::size_t>(y * kSquare + x)];
        }
    }
    return shape;
}

int cells_apart(const Shape& a, const Shape& b) {
    int apart = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        apart += a[k] != b[k] ? 1 : 0;
    }
    return apart;
}

class PictureSet : public testing::TestWithParam<SetFolder> {
protected:
    void SetUp() override {
        for (const Name& name : all_names()) {
            std::optional<Pixels> pixels = load(file_of(GetParam(), name.text));
            ASSERT_TRUE(pixels) << name.text;
            pictures_.push_back({name, std::move(*pixels)});
        }
        make_bare_squares();
    }

    // The bare square at the size of a piece picture: the empty pictures are smaller and flat.
    const Pixels& empty(char square) const { return square == 'B' ? bare_dark_ : bare_light_; }

    void make_bare_squares() {
        for (const char square : {'B', 'W'}) {
            const Pixels& file = pictures_[square == 'B' ? 0 : 1].pixels;
            Pixels& bare = square == 'B' ? bare_dark_ : bare_light_;
            bare = Pixels{kSquare, kSquare, std::vector<Rgb>(kSquare * kSquare, file.rgb.at(0))};
        }
    }

    struct Loaded {
        Name name;
        Pixels pixels;
    };
    std::vector<Loaded> pictures_;
    Pixels bare_dark_;
    Pixels bare_light_;
};

TEST_P(PictureSet, PiecesAreSeventyPixelsSquareAndEmptySquaresThirty) {
    ASSERT_EQ(pictures_.size(), 26u);
    for (const Loaded& p : pictures_) {
        SCOPED_TRACE(p.name.text);
        const int size = p.name.piece_colour == 0 ? kEmptySquare : kSquare;
        EXPECT_EQ(p.pixels.width, size);
        EXPECT_EQ(p.pixels.height, size);
    }
}

TEST_P(PictureSet, EmptySquaresAreFlatWithDarkDarkerThanLight) {
    for (const char square : {'B', 'W'}) {
        SCOPED_TRACE(square);
        const Pixels& pixels = pictures_[square == 'B' ? 0 : 1].pixels;
        for (const Rgb& c : pixels.rgb) {
            ASSERT_LE(distance(c, pixels.rgb[0]), GetParam().flat_noise);
        }
    }
    EXPECT_GE(luminance(empty('W').at(15, 15)) - luminance(empty('B').at(15, 15)), 40);
}

TEST_P(PictureSet, BorderShowsTheSquareColourAroundEveryPiece) {
    // A two-pixel ring must be bare square: a piece touching it would be clipped or off centre,
    // and a wrong background would show as a seam between squares.
    for (const Loaded& p : pictures_) {
        if (p.name.piece_colour == 0) {
            continue;  // flat, as checked above
        }
        SCOPED_TRACE(p.name.text);
        const Pixels& bare = empty(p.name.square);
        int worst = 0;
        for (int y = 0; y < kSquare; ++y) {
            for (int x = 0; x < kSquare; ++x) {
                if (x < 2 || y < 2 || x >= kSquare - 2 || y >= kSquare - 2) {
                    worst = std::max(worst, distance(p.pixels.at(x, y), bare.at(x, y)));
                }
            }
        }
        EXPECT_LE(worst, GetParam().edge_noise);
    }
}

TEST_P(PictureSet, WhitePiecesHaveLightBodiesAndBlackOnesDark) {
    for (const Loaded& p : pictures_) {
        if (p.name.piece_colour == 0) {
            continue;
        }
        SCOPED_TRACE(p.name.text);
        const std::vector<Rgb> body = body_of(p.pixels, ink_of(p.pixels, empty(p.name.square)));
        ASSERT_GE(body.size(), 100u);
        int sum = 0;
        for (const Rgb& c : body) {
            sum += luminance(c);
        }
        const int mean = sum / static_cast<int>(body.size());
        if (p.name.piece_colour == 'W') {
            EXPECT_GE(mean, 140);
        } else {
            EXPECT_LE(mean, 100);
        }
    }
}

TEST_P(PictureSet, PiecesAreLargeAndCentred) {
    for (const Loaded& p : pictures_) {
        if (p.name.piece_colour == 0) {
            continue;
        }
        SCOPED_TRACE(p.name.text);
        const Ink ink = ink_of(p.pixels, empty(p.name.square));
        ASSERT_FALSE(ink.pixels.empty());
        EXPECT_NEAR((ink.left + ink.right) / 2.0, (kSquare - 1) / 2.0, 3.0);
        // Every piece fills over half the square's height; king and queen over three quarters.
        const int height = ink.bottom - ink.top + 1;
        EXPECT_GE(height, kSquare / 2);
        if (p.name.piece == 'K' || p.name.piece == 'Q') {
            EXPECT_GE(height, kSquare * 3 / 4);
        }
    }
}

TEST_P(PictureSet, EachPieceDrawsItsOwnShape) {
    // A missing glyph would leave the square bare, or draw one shape (a box, say) for every
    // piece; shapes are compared at one size, as the pieces differ in height.
    for (const Loaded& a : pictures_) {
        if (a.name.piece_colour == 0) {
            continue;
        }
        SCOPED_TRACE(a.name.text);
        const Ink ink = ink_of(a.pixels, empty(a.name.square));
        EXPECT_GE(ink.pixels.size(), static_cast<std::size_t>(kSquare * kSquare / 10));
        for (const Loaded& b : pictures_) {
            if (b.name.piece_colour != a.name.piece_colour || b.name.square != a.name.square ||
                b.name.piece <= a.name.piece) {
                continue;
            }
            SCOPED_TRACE(b.name.text);
            const Shape other = shape_of(ink_of(b.pixels, empty(b.name.square)));
            EXPECT_GE(cells_apart(shape_of(ink), other), kShapeCells * kShapeCells / 12);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets,
                         PictureSet,
                         testing::Values(kBmpSet, kJpgSet),
                         [](const testing::TestParamInfo<SetFolder>& param) {
                             return std::string(param.param.folder);
                         });

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(BmpPictures, AreUncompressedTwentyFourBitWithTheSimplestHeader) {
    // The plainest layout, which every BMP reader loads.
    for (const Name& name : all_names()) {
        SCOPED_TRACE(name.text);
        const std::uint32_t size = name.piece_colour == 0 ? kEmptySquare : kSquare;
        const std::uint32_t row_bytes = (size * 3 + 3) / 4 * 4;
        const std::vector<std::uint8_t> bytes = read_bytes(file_of(kBmpSet, name.text));
        ASSERT_EQ(bytes.size(), 54u + row_bytes * size);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(le32(bytes, 2), bytes.size());
        EXPECT_EQ(le32(bytes, 10), 54u);  // pixels right after the headers
        EXPECT_EQ(le32(bytes, 14), 40u);  // BITMAPINFOHEADER
        EXPECT_EQ(le32(bytes, 18), size);
        EXPECT_EQ(le32(bytes, 22), size);  // positive: rows bottom-up
        EXPECT_EQ(le16(bytes, 26), 1u);
        EXPECT_EQ(le16(bytes, 28), 24u);
        EXPECT_EQ(le32(bytes, 30), 0u);  // no compression
        EXPECT_EQ(le32(bytes, 46), 0u);  // no palette
    }
}

TEST(PictureSets, DifferInSquareColours) {
    // The trainer's switch between the sets must show.
    for (const char* name : {"B", "W"}) {
        SCOPED_TRACE(name);
        const std::optional<Pixels> bmp = load(file_of(kBmpSet, name));
        const std::optional<Pixels> jpg = load(file_of(kJpgSet, name));
        ASSERT_TRUE(bmp && jpg);
        EXPECT_GE(distance(bmp->at(15, 15), jpg->at(15, 15)), 40);
    }
}

TEST(RenderPictures, WritesTheSameBytesEveryRun) {
    // A second run into a fresh folder must match the build's files byte for byte: uninitialised
    // padding or anything taken from the environment would show here.
    std::string dir_template = (std::filesystem::temp_directory_path() / "pictures-XXXXXX");
    ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
    const std::filesystem::path dir = dir_template;
    const std::string command =
        std::string("'") + RENDER_PICTURES_PATH + "' '" + dir.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const SetFolder& set : {kBmpSet, kJpgSet}) {
        for (const Name& name : all_names()) {
            const std::string file = std::string(set.folder) + "/" + name.text + set.extension;
            SCOPED_TRACE(file);
            const std::vector<std::uint8_t> built = read_bytes(assets() / file);
            const std::vector<std::uint8_t> again = read_bytes(dir / file);
            ASSERT_FALSE(built.empty());
            ASSERT_EQ(again.size(), built.size());
            const auto [first, ignored] = std::mismatch(built.begin(), built.end(), again.begin());
            EXPECT_EQ(first, built.end()) << "first differing byte at " << first - built.begin();
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
