// Writing a picture as a JPEG file.
#pragma once

#include <filesystem>

#include "pictures/image.h"

namespace pictures {

inline constexpr int kJpegQuality = 90;

// Writes `image` as a baseline JPEG of kJpegQuality with full-resolution colour. Returns false
// when the file cannot be written.
bool write_jpeg(const Image& image, const std::filesystem::path& path);

}  // namespace pictures
