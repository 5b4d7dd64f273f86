// Writing a picture as a 24-bit BMP file.
#pragma once

#include <filesystem>

#include "pictures/image.h"

namespace pictures {

// Writes `image` as an uncompressed 24-bit BMP (bottom-up rows, no palette). Returns false when
// the file cannot be written.
bool write_bmp(const Image& image, const std::filesystem::path& path);

}  // namespace pictures
