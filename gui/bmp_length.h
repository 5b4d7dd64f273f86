// Whether a BMP file holds all the pixel data that its headers announce.
#pragma once

#include <span>

namespace gui {

// Returns false for bytes that start like a BMP file ("BM") but end before the pixel data its
// headers announce: uncompressed rows (their size follows from width, height and bits per
// pixel) or the announced size of compressed data. Decoders take such a cut file without a
// word and show its missing rows black. Returns true for every other content, which the
// decoder then judges.
bool is_whole_bmp(std::span<const unsigned char> bytes);

}  // namespace gui
