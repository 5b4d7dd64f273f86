// The solid chess glyphs of DejaVu Sans as outlines, and the square pictures painted with them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "board_view/pictures.h"
#include "pictures/cairo_handles.h"
#include "pictures/colour_scheme.h"
#include "pictures/image.h"

namespace pictures {

// The tallest piece fills this share of the square; the others keep their relative size.
inline constexpr double kPieceShare = 0.85;

// Frees the font caches of fontconfig and Cairo when it goes out of scope, so that a leak check
// at exit sees only the program's own memory. Holds for the whole run, outliving every glyph use.
class FontCacheScope {
public:
    FontCacheScope() = default;
    FontCacheScope(const FontCacheScope&) = delete;
    FontCacheScope& operator=(const FontCacheScope&) = delete;
    ~FontCacheScope();
};

class PieceGlyphs {
public:
    // Loads the outlines of the six solid chess glyphs (U+265A..U+265F) from DejaVu Sans.
    // Returns nothing and says why in `error` when the font is missing or lacks a glyph.
    static std::optional<PieceGlyphs> load(std::string& error);

    // Renders `picture` as a size x size square in `scheme`: the square's colour and the piece,
    // centred across and standing on a base line shared by all pieces. White's piece is the
    // glyph's line drawing on a white body, Black's the filled glyph with a light rim.
    Image render(const board_view::Picture& picture, const ColourScheme& scheme, int size) const;

private:
    struct Outline {
        PathPtr path;  // at the reference font size, font units in pixels
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    void paint_piece(cairo_t* cr,
                     board_view::PieceKind piece,
                     bool white_piece,
                     const ColourScheme& scheme,
                     int size) const;

    std::array<Outline, board_view::kPieceKinds> outlines_;
};

}  // namespace pictures
