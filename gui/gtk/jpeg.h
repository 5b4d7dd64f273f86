// JPEG pictures through libjpeg: decoding into a pixbuf and encoding a pixbuf as RGB.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gui/gtk/gtk_handles.h"

namespace gui {

// Decodes a whole JPEG file's bytes into an RGB pixbuf; nullptr for anything that libjpeg
// rejects, that ends before the picture does or whose header declares a size that is not
// decodable. Never ends the process.
GObjectPtr<GdkPixbuf> decode_jpeg(std::span<const unsigned char> bytes);

// Encodes the pixbuf (3 or 4 channels; alpha is dropped) as a JPEG file's bytes, RGB with
// libjpeg's defaults at the given quality 1..100. nullopt when libjpeg fails.
std::optional<std::vector<unsigned char>> encode_jpeg(const GdkPixbuf* picture, int quality);

}  // namespace gui
