// Owning pointers for the Cairo and Pango objects the renderer creates.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <memory>

#include <pango/pango.h>

namespace pictures {

// Overloads pick the matching destroy function by pointer type, so this one deleter serves the
// cairo_t, surface, path and font options aliases below.
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

// PangoFontDescription is a plain struct with its own free function; every other pointer given
// here converts to gpointer and is released by g_object_unref, which is how the font map, context
// and layout aliases drop their reference.
struct PangoDeleter {
    void operator()(PangoFontDescription* desc) const { pango_font_description_free(desc); }
    void operator()(gpointer object) const { g_object_unref(object); }
};

using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using PathPtr = std::unique_ptr<cairo_path_t, CairoDeleter>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, CairoDeleter>;
using FontDescPtr = std::unique_ptr<PangoFontDescription, PangoDeleter>;
using FontMapPtr = std::unique_ptr<PangoFontMap, PangoDeleter>;
using ContextPtr = std::unique_ptr<PangoContext, PangoDeleter>;
using LayoutPtr = std::unique_ptr<PangoLayout, PangoDeleter>;

}  // namespace pictures
