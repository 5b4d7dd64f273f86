// Numbered images: loading BMP and JPEG files, scaling, grabbing a window area, saving JPEG.
#include <fstream>
#include <iterator>
#include <vector>

#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/gtk_state.h"
#include "gui/gtk/jpeg.h"
#include "gui/picture_header.h"
#include "text/text_file.h"

namespace gui {
namespace {

using Bytes = std::vector<unsigned char>;

bool starts_with(const Bytes& bytes, std::initializer_list<unsigned char> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// GdkPixbuf's BMP loader only, so that no other format slips in through a file's content. The
// loader takes a file cut short without an error, and allocates whatever size the headers
// declare, so both are checked first.
GObjectPtr<GdkPixbuf> decode_bmp(const Bytes& bytes) {
    const std::optional<Size> declared = bmp_declared_size(bytes);
    if (!declared || !is_decodable_size(*declared) || !is_whole_bmp(bytes)) {
        return nullptr;
    }
    GErrorPtr error;
    const GObjectPtr<GdkPixbufLoader> loader(
        gdk_pixbuf_loader_new_with_type("bmp", ErrorOut(error)));
    if (!loader) {
        return nullptr;
    }
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), ErrorOut(error)) != 0;
    GErrorPtr close_error;
    const bool closed = gdk_pixbuf_loader_close(loader.get(), ErrorOut(close_error)) != 0;
    GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!written || !closed || picture == nullptr) {
        return nullptr;
    }
    return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(picture)));
}

}  // namespace

bool GtkGui::load_image(int image, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    GObjectPtr<GdkPixbuf> picture;
    if (starts_with(bytes, {0xFF, 0xD8, 0xFF})) {
        picture = decode_jpeg(bytes);
    } else if (starts_with(bytes, {'B', 'M'})) {
        picture = decode_bmp(bytes);
    }
    if (!picture) {
        return false;
    }
    state_->images[image] = std::move(picture);
    return true;
}

void GtkGui::scale_image(int image, int width, int height) {
    const auto found = state_->images.find(image);
    if (found == state_->images.end() || width < 1 || height < 1) {
        return;
    }
    GdkPixbuf* picture = found->second.get();
    if (gdk_pixbuf_get_width(picture) == width && gdk_pixbuf_get_height(picture) == height) {
        return;
    }
    GObjectPtr<GdkPixbuf> scaled(
        gdk_pixbuf_scale_simple(picture, width, height, GDK_INTERP_BILINEAR));
    if (scaled) {
        found->second = std::move(scaled);
    }
}

Size GtkGui::image_size(int image) const {
    const auto found = state_->images.find(image);
    if (found == state_->images.end()) {
        return Size{};
    }
    return Size{gdk_pixbuf_get_width(found->second.get()),
                gdk_pixbuf_get_height(found->second.get())};
}

bool GtkGui::grab_window_area(int image, int window, int x, int y, int width, int height) {
    const WindowRecord* record = state_->window(window);
    if (record == nullptr || width < 1 || height < 1 || x < 0 || y < 0) {
        return false;
    }
    // Without this, an area that a dialog has just uncovered comes out as a grey hole.
    state_->show_windows();
    settle_display();
    GtkAllocation area;
    gtk_widget_get_allocation(record->fixed, &area);
    GdkWindow* surface = gtk_widget_get_window(record->fixed);
    if (surface == nullptr || !gdk_window_is_viewable(surface) || x + width > area.width ||
        y + height > area.height) {
        return false;
    }
    GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_get_from_drawable(
        nullptr, surface, nullptr, area.x + x, area.y + y, 0, 0, width, height));
    if (!picture) {
        return false;
    }
    state_->images[image] = std::move(picture);
    return true;
}

bool GtkGui::save_jpeg(int image, const std::string& path, int quality) {
    const auto found = state_->images.find(image);
    if (found == state_->images.end() || quality < 1 || quality > 100) {
        return false;
    }
    const std::optional<Bytes> bytes = encode_jpeg(found->second.get(), quality);
    // Replaced in one step: a failure (a full disk) leaves the old file, not a partial one.
    return bytes &&
           text::replace_file(
               path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace gui
