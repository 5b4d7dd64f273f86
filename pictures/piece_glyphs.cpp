// Outlines of the chess glyphs via Pango, painted with Cairo onto the squares.
#include "pictures/piece_glyphs.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include <pango/pangocairo.h>

namespace pictures {
namespace {

constexpr std::string_view kFontFamily = "DejaVu Sans";
// Large enough that the outline is exact when scaled down to a square.
constexpr double kReferencePixels = 256.0;

// Solid glyphs in picture order: pawn, knight, bishop, rook, queen, king. Both sides use them:
// the hollow ones of this font draw White with lines too heavy for a small square.
constexpr std::array<std::string_view, board_view::kPieceKinds> kSolidGlyphs = {
    "\u265F", "\u265E", "\u265D", "\u265C", "\u265B", "\u265A"};

// Heights relative to the king, in picture order. The font draws every piece as tall as the king;
// a chess set's pawn is clearly smaller and its rook a little.
constexpr std::array<double, board_view::kPieceKinds> kRelativeHeights = {0.78, 0.93, 0.95,
                                                                          0.86, 0.97, 1.0};

void set_source(cairo_t* cr, Rgb colour) {
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

// Checks that every glyph of the layout comes from the wanted family, so that no fallback font
// (an emoji font, say) paints a different set.
bool is_drawn_in_family(PangoLayout* layout, std::string_view family) {
    if (pango_layout_get_unknown_glyphs_count(layout) != 0) {
        return false;
    }
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (line == nullptr || line->runs == nullptr) {
        return false;
    }
    for (GSList* node = line->runs; node != nullptr; node = node->next) {
        const auto* run = static_cast<const PangoLayoutRun*>(node->data);
        const FontDescPtr desc(pango_font_describe(run->item->analysis.font));
        const char* run_family = pango_font_description_get_family(desc.get());
        if (run_family == nullptr || family != run_family) {
            return false;
        }
    }
    return true;
}

// Splits a path into its closed contours; the parts point into `path`'s data.
std::vector<cairo_path_t> split_contours(const cairo_path_t* path) {
    std::vector<cairo_path_t> contours;
    int start = 0;
    while (start < path->num_data) {
        int end = start + path->data[start].header.length;
        while (end < path->num_data && path->data[end].header.type != CAIRO_PATH_MOVE_TO) {
            end += path->data[end].header.length;
        }
        contours.push_back({CAIRO_STATUS_SUCCESS, path->data + start, end - start});
        start = end;
    }
    return contours;
}

// Returns the signed area of the contour's control polygon: its sign tells the winding, which
// the font uses to tell holes from outer edges.
double signed_area(const cairo_path_t& contour) {
    std::vector<cairo_path_data_t> points;
    for (int i = 0; i < contour.num_data; i += contour.data[i].header.length) {
        for (int k = 1; k < contour.data[i].header.length; ++k) {
            points.push_back(contour.data[i + k]);
        }
    }
    double twice_area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i].point;
        const auto& q = points[(i + 1) % points.size()].point;
        twice_area += p.x * q.y - q.x * p.y;
    }
    return twice_area / 2.0;
}

// Fills each contour on its own, so that holes are filled too: the piece's silhouette.
void fill_silhouette(cairo_t* cr, const std::vector<cairo_path_t>& contours) {
    for (const cairo_path_t& contour : contours) {
        cairo_new_path(cr);
        cairo_append_path(cr, &contour);
        cairo_fill(cr);
    }
}

// Strokes the outer contours with one width and the holes with another.
void stroke_contours(cairo_t* cr,
                     const std::vector<cairo_path_t>& contours,
                     double outer_width,
                     double hole_width) {
    // The largest contour is an outer edge; holes wind the other way.
    double outer_sign = 0;
    double largest = 0;
    for (const cairo_path_t& contour : contours) {
        const double area = signed_area(contour);
        if (std::abs(area) > largest) {
            largest = std::abs(area);
            outer_sign = area;
        }
    }
    for (const cairo_path_t& contour : contours) {
        const bool is_hole = signed_area(contour) * outer_sign < 0;
        cairo_set_line_width(cr, is_hole ? hole_width : outer_width);
        cairo_new_path(cr);
        cairo_append_path(cr, &contour);
        cairo_stroke(cr);
    }
}

}  // namespace

FontCacheScope::~FontCacheScope() {
    // Cairo's caches hold fontconfig patterns, so they go first.
    cairo_debug_reset_static_data();
    FcFini();
}

std::optional<PieceGlyphs> PieceGlyphs::load(std::string& error) {
    const SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    const CairoPtr cr(cairo_create(surface.get()));
    // A font map of our own, freed with the fonts it loaded once the outlines are taken.
    const FontMapPtr font_map(pango_cairo_font_map_new());
    const ContextPtr context(pango_font_map_create_context(font_map.get()));
    pango_cairo_update_context(cr.get(), context.get());

    // Plain outlines independent of the desktop's font settings keep the renders identical.
    const FontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options.get());
    const LayoutPtr layout(pango_layout_new(context.get()));

    const FontDescPtr desc(pango_font_description_new());
    pango_font_description_set_family(desc.get(), std::string(kFontFamily).c_str());
    pango_font_description_set_absolute_size(desc.get(), kReferencePixels * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), desc.get());

    // Takes the outline of one glyph; false when the font cannot draw it.
    const auto take_outline = [&](std::string_view text, Outline& outline) {
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        if (!is_drawn_in_family(layout.get(), kFontFamily)) {
            error = "font \"" + std::string(kFontFamily) + "\" cannot draw chess glyph \"" +
                    std::string(text) + "\" (is fonts-dejavu-core installed?)";
            return false;
        }
        cairo_new_path(cr.get());
        pango_cairo_layout_path(cr.get(), layout.get());
        cairo_path_extents(cr.get(), &outline.left, &outline.top, &outline.right, &outline.bottom);
        outline.path.reset(cairo_copy_path(cr.get()));
        if (outline.path->status != CAIRO_STATUS_SUCCESS || outline.right <= outline.left ||
            outline.bottom <= outline.top) {
            error = "chess glyph \"" + std::string(text) + "\" has no outline";
            return false;
        }
        return true;
    };

    PieceGlyphs glyphs;
    for (std::size_t kind = 0; kind < board_view::kPieceKinds; ++kind) {
        if (!take_outline(kSolidGlyphs[kind], glyphs.outlines_[kind])) {
            return std::nullopt;
        }
    }
    return glyphs;
}

void PieceGlyphs::paint_piece(cairo_t* cr,
                              board_view::PieceKind piece,
                              bool white_piece,
                              const ColourScheme& scheme,
                              int size) const {
    // One scale for every glyph, so that the king and queen fill the same share of the square.
    double tallest = 0;
    double widest = 0;
    for (const Outline& outline : outlines_) {
        tallest = std::max(tallest, outline.bottom - outline.top);
        widest = std::max(widest, outline.right - outline.left);
    }
    const double scale = kPieceShare * size / std::max(tallest, widest);
    // The tallest piece is centred; the others stand on the same base line.
    const double base = (size + tallest * scale) / 2.0;

    const auto kind = static_cast<std::size_t>(piece);
    const Outline& outline = outlines_[kind];
    cairo_save(cr);
    cairo_translate(cr, size / 2.0, base);
    cairo_scale(cr, scale * kRelativeHeights[kind], scale * kRelativeHeights[kind]);
    cairo_translate(cr, -(outline.left + outline.right) / 2.0, -outline.bottom);
    cairo_new_path(cr);
    cairo_append_path(cr, outline.path.get());
    cairo_restore(cr);  // the path stays where it was placed; the copy below is in pixels
    const PathPtr placed(cairo_copy_path(cr));

    const std::vector<cairo_path_t> contours = split_contours(placed.get());

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (white_piece) {
        // A line drawing of the solid glyph: its outer edge and, thinner, the edges of its holes.
        set_source(cr, scheme.white_body);
        fill_silhouette(cr, contours);
        set_source(cr, scheme.white_line);
        stroke_contours(cr, contours, scheme.white_line_width, scheme.white_detail_width);
    } else {
        // The outer half of the stroke stays visible as a light rim around the black body.
        set_source(cr, scheme.black_edge);
        stroke_contours(cr, contours, scheme.black_edge_width, scheme.black_edge_width);
        // Holes of the solid glyph are its detail lines.
        set_source(cr, scheme.black_detail);
        fill_silhouette(cr, contours);
        set_source(cr, scheme.black_body);
        cairo_new_path(cr);
        cairo_append_path(cr, placed.get());
        cairo_fill(cr);
    }
}

Image PieceGlyphs::render(const board_view::Picture& picture,
                          const ColourScheme& scheme,
                          int size) const {
    const SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size));
    const CairoPtr cr(cairo_create(surface.get()));
    set_source(cr.get(), picture.dark_square ? scheme.dark_square : scheme.light_square);
    cairo_paint(cr.get());
    if (picture.piece) {
        paint_piece(cr.get(), *picture.piece, picture.white_piece, scheme, size);
    }
    cairo_surface_flush(surface.get());

    Image image{.width = size, .height = size, .rgb = {}};
    image.rgb.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t pixel = 0;  // 0xXXRRGGBB in native byte order
            std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
            image.rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
            image.rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
            image.rgb.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    return image;
}

}  // namespace pictures
