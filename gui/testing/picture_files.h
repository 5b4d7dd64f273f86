// Picture files for tests: the size that a BMP or JPEG file's header gives, and small BMP files
// written on the fly.
#pragma once

#include <optional>
#include <string>

#include "gui/gui.h"

namespace gui {

// Returns the width and height that the file's header gives when its content starts like a
// BMP ("BM", holding all its pixel data) or a JPEG (FF D8) file; nullopt for anything else or an
// unreadable file.
std::optional<Size> read_picture_size(const std::string& path);

// Writes an uncompressed BMP file filled with one colour: 24 bits per pixel, or 32 bits with
// an alpha mask (BITMAPV5 header), which decoders return with an alpha channel. The pixel at
// (0, 0), the top left, gets corner instead, so that a flipped picture can be told apart.
// Returns false when the file cannot be written.
bool write_bmp(const std::string& path, Size size, Rgb fill, Rgb corner, int bits_per_pixel = 24);

// Writes an 8-bit run-length coded BMP file of the given size whose data only ends the picture:
// 64 bytes that a decoder expands to every pixel of that size. Returns false when the file
// cannot be written.
bool write_rle_bmp(const std::string& path, Size size);

}  // namespace gui
