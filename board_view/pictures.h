// The 26 square pictures of a set: their numbers, file names, what each one shows and which one a
// square of the board shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board_view {

// Piece kinds in the order of the picture numbering.
enum class PieceKind { Pawn, Knight, Bishop, Rook, Queen, King };
inline constexpr int kPieceKinds = 6;

inline constexpr int kPictureCount = 26;

// File names without folder and extension, indexed by picture number.
inline constexpr std::array<std::string_view, kPictureCount> kPictureNames = {
    "B",   "W",   "BPB", "BPW", "WPB", "WPW", "BNB", "BNW", "WNB", "WNW", "BBB", "BBW", "WBB",
    "WBW", "BRB", "BRW", "WRB", "WRW", "BQB", "BQW", "WQB", "WQW", "BKB", "BKW", "WKB", "WKW"};

// What one picture shows.
struct Picture {
    std::string_view name;
    std::optional<PieceKind> piece;  // empty square when absent
    bool white_piece = false;
    bool dark_square = false;
};

// Returns picture `number` (0..25): 0 and 1 are the empty dark and light squares, then four per
// piece kind starting at 2 + 4k: Black on dark, Black on light, White on dark, White on light.
constexpr Picture picture(int number) {
    Picture result;
    result.name = kPictureNames.at(static_cast<std::size_t>(number));
    result.dark_square = number % 2 == 0;
    if (number >= 2) {
        result.piece = static_cast<PieceKind>((number - 2) / 4);
        result.white_piece = (number - 2) % 4 >= 2;
    }
    return result;
}

namespace detail {

// Checks that each name spells what its number shows.
constexpr bool names_match_numbers() {
    constexpr std::string_view kPieceLetters = "PNBRQK";
    for (int number = 0; number < kPictureCount; ++number) {
        const Picture p = picture(number);
        const char square = p.dark_square ? 'B' : 'W';
        if (!p.piece) {
            if (p.name.size() != 1 || p.name[0] != square) {
                return false;
            }
            continue;
        }
        if (p.name.size() != 3 || p.name[0] != (p.white_piece ? 'W' : 'B') ||
            p.name[1] != kPieceLetters[static_cast<std::size_t>(*p.piece)] || p.name[2] != square) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::names_match_numbers());

// The two sets: folder "BMP/" with ".bmp" files and folder "JPG/" with ".jpg" files.
enum class PictureSet { Bmp, Jpg };

// Returns the path of picture `number` of a set under current_dir, which ends in "/".
inline std::string picture_path(std::string_view current_dir, PictureSet set, int number) {
    const bool bmp = set == PictureSet::Bmp;
    std::string path(current_dir);
    path += bmp ? "BMP/" : "JPG/";
    path += kPictureNames.at(static_cast<std::size_t>(number));
    path += bmp ? ".bmp" : ".jpg";
    return path;
}

// Returns the picture that shows a piece code on a square of the given colour (+1 dark, -1
// light), or nullopt for a code that has no picture (the en passant codes, any other value).
constexpr std::optional<int> picture_number(std::int32_t code, std::int32_t square_colour) {
    const int light = square_colour > 0 ? 0 : 1;
    if (code == 0) {
        return light;
    }
    constexpr std::array<std::int32_t, kPieceKinds> kCodes = {2, 3, 4, 5, 9, 100};
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        if (code == kCodes[static_cast<std::size_t>(kind)] ||
            code == -kCodes[static_cast<std::size_t>(kind)]) {
            return 2 + 4 * kind + (code > 0 ? 2 : 0) + light;
        }
    }
    return std::nullopt;
}

}  // namespace board_view
