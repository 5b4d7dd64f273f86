// Build tool: renders both sets of square pictures into <folder>/BMP and <folder>/JPG.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "board_view/pictures.h"
#include "pictures/bmp_file.h"
#include "pictures/colour_scheme.h"
#include "pictures/image.h"
#include "pictures/jpeg_file.h"
#include "pictures/piece_glyphs.h"

namespace {

// The largest square the programs show; they scale the pictures down from here.
constexpr int kSquarePixels = 70;
// The empty squares are one flat colour and lose nothing when scaled up. The editor shows the
// light one as its eraser at the file's own size, beside palette pieces of 30 pixels.
constexpr int kEmptySquarePixels = 30;

struct PictureSet {
    std::string_view folder;
    std::string_view extension;
    const pictures::ColourScheme& scheme;
    bool (*write)(const pictures::Image&, const std::filesystem::path&);
};

bool render_set(const pictures::PieceGlyphs& glyphs,
                const PictureSet& set,
                const std::filesystem::path& root) {
    const std::filesystem::path folder = root / set.folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "render_pictures: cannot create " << folder << ": " << ec.message() << '\n';
        return false;
    }
    for (int number = 0; number < board_view::kPictureCount; ++number) {
        const board_view::Picture picture = board_view::picture(number);
        const std::filesystem::path file =
            folder / (std::string(picture.name) + std::string(set.extension));
        const int size = picture.piece ? kSquarePixels : kEmptySquarePixels;
        if (!set.write(glyphs.render(picture, set.scheme, size), file)) {
            std::cerr << "render_pictures: cannot write " << file << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_pictures OUTPUT_FOLDER\n";
        return 2;
    }
    const pictures::FontCacheScope font_caches;
    std::string error;
    const std::optional<pictures::PieceGlyphs> glyphs = pictures::PieceGlyphs::load(error);
    if (!glyphs) {
        std::cerr << "render_pictures: " << error << '\n';
        return 1;
    }
    const std::filesystem::path root = argv[1];
    const PictureSet sets[] = {
        {"BMP", ".bmp", pictures::kWoodScheme, pictures::write_bmp},
        {"JPG", ".jpg", pictures::kGreenScheme, pictures::write_jpeg},
    };
    for (const PictureSet& set : sets) {
        if (!render_set(*glyphs, set, root)) {
            return 1;
        }
    }
    return 0;
}
