// Owning handles for GLib, GObject and Pango resources; the only place that frees them.
#pragma once

#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <glib.h>

#include <memory>

#include <pango/pango.h>

namespace gui {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct GListFree {
    void operator()(GList* list) const { g_list_free(list); }
};
struct GSListFree {
    void operator()(GSList* list) const { g_slist_free(list); }
};
struct FontDescFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
struct FcPatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FcObjectSetFree {
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FcFontSetFree {
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

// Owns one reference of a GObject (GdkPixbuf, GdkGC, ...).
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
// Owns an error that a GError** out parameter returned.
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
// Owns a string that GLib or GTK allocated for the caller.
using GCharPtr = std::unique_ptr<gchar, GFree>;
using FontDescPtr = std::unique_ptr<PangoFontDescription, FontDescFree>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternFree>;
using FcObjectSetPtr = std::unique_ptr<FcObjectSet, FcObjectSetFree>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetFree>;
// Owns the links of a list, not the data they point to.
using GListPtr = std::unique_ptr<GList, GListFree>;
using GSListPtr = std::unique_ptr<GSList, GSListFree>;

// Lets a GErrorPtr be filled through a GError** parameter:
//   GErrorPtr error; call(..., ErrorOut(error));
class ErrorOut {
public:
    explicit ErrorOut(GErrorPtr& owner) : owner_(owner) {}
    ~ErrorOut() { owner_.reset(raw_); }
    ErrorOut(const ErrorOut&) = delete;
    ErrorOut& operator=(const ErrorOut&) = delete;
    operator GError**() { return &raw_; }

private:
    GErrorPtr& owner_;
    GError* raw_ = nullptr;
};

}  // namespace gui
