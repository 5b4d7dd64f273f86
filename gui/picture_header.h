// What the headers of picture files declare: a BMP file's size and whether it holds all its
// pixel data, and which sizes the layer decodes at all.
#pragma once

#include <optional>
#include <span>

#include "gui/gui.h"

namespace gui {

// Returns whether a picture of this size may be decoded: neither side above
// kLargestPictureSide. A few bytes may declare a picture of gigabytes.
constexpr bool is_decodable_size(Size size) {
    return size.width <= kLargestPictureSide && size.height <= kLargestPictureSide;
}

// Returns the width and height that a BMP file's headers declare (rows stored top-down count
// by their number); nullopt for bytes that do not start like a BMP file ("BM"), headers cut
// short or of a kind the decoder does not take, or a side of 0 or below. Sides beyond the
// range of int read as the largest int.
std::optional<Size> bmp_declared_size(std::span<const unsigned char> bytes);

// Returns false for bytes that start like a BMP file ("BM") but end before the pixel data its
// headers announce: uncompressed rows (their size follows from width, height and bits per
// pixel) or the announced size of compressed data. Decoders take such a cut file without a
// word and show its missing rows black. Returns true for every other content, which the
// decoder then judges.
bool is_whole_bmp(std::span<const unsigned char> bytes);

}  // namespace gui
