// Top-level windows and the outline rectangles drawn over their controls.
#include "gui/formats.h"
#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/gtk_state.h"

namespace gui {

WindowRecord::WindowRecord(GtkState& owner, int window_number, const WindowShape& shape)
    : state(owner), number(window_number) {
    toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(toplevel), fixed);
    gtk_window_set_title(GTK_WINDOW(toplevel), valid_utf8(shape.title).c_str());
    gtk_window_set_position(GTK_WINDOW(toplevel), GTK_WIN_POS_CENTER);
    if (shape.resizable) {
        gtk_window_set_default_size(GTK_WINDOW(toplevel), shape.width, shape.height);
    } else {
        // The control area keeps its size whatever the controls need; controls beyond its
        // edges are cut.
        gtk_widget_set_size_request(fixed, shape.width, shape.height);
        gtk_window_set_resizable(GTK_WINDOW(toplevel), FALSE);
    }
    g_signal_connect(toplevel, "delete-event", G_CALLBACK(on_delete), this);
    // Connected after the default handler, so the rectangles come after the children.
    g_signal_connect_after(fixed, "expose-event", G_CALLBACK(on_expose), this);

    // Window manager hints: a fixed window can be minimised but not maximised; the resizable
    // one has neither button.
    gtk_widget_realize(toplevel);
    GdkWindow* frame = gtk_widget_get_window(toplevel);
    if (shape.resizable) {
        gdk_window_set_decorations(
            frame, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_RESIZEH |
                                                GDK_DECOR_TITLE | GDK_DECOR_MENU));
        gdk_window_set_functions(
            frame, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_RESIZE | GDK_FUNC_CLOSE));
    } else {
        gdk_window_set_decorations(
            frame, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                                GDK_DECOR_MENU | GDK_DECOR_MINIMIZE));
        gdk_window_set_functions(
            frame, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
    }
}

WindowRecord::~WindowRecord() {
    gtk_widget_destroy(toplevel);
}

void GtkState::show_windows() {
    for (auto& [number, record] : windows) {
        if (!record->shown) {
            // Shown, a window would give the focus to its first entry or spin with the text
            // selected, and the user's first key would replace that text. With no control to
            // take it, the focus waits for the user's click (or Tab) into a control.
            gtk_container_set_focus_chain(GTK_CONTAINER(record->fixed), nullptr);
            gtk_widget_show_all(record->toplevel);
            gtk_container_unset_focus_chain(GTK_CONTAINER(record->fixed));
            record->shown = true;
        }
    }
}

void GtkGui::open_window(int window, const WindowShape& shape) {
    state_->remove_window(window);
    state_->windows[window] = std::make_unique<WindowRecord>(*state_, window, shape);
}

void GtkGui::close_window(int window) {
    state_->remove_window(window);
}

void GtkGui::add_outline_rectangle(int window, int x, int y, int width, int height, Rgb colour) {
    WindowRecord* record = state_->window(window);
    if (record == nullptr) {
        return;
    }
    record->outlines.push_back({{x, y, width, height}, colour});
    gtk_widget_queue_draw(record->fixed);
}

void GtkGui::clear_outline_rectangles(int window) {
    WindowRecord* record = state_->window(window);
    if (record == nullptr) {
        return;
    }
    record->outlines.clear();
    gtk_widget_queue_draw(record->fixed);
}

gboolean on_expose(GtkWidget* fixed, GdkEventExpose* /*event*/, gpointer window) {
    const auto& record = *static_cast<const WindowRecord*>(window);
    if (record.outlines.empty()) {
        return FALSE;
    }
    GdkWindow* surface = gtk_widget_get_window(fixed);
    GtkAllocation area;
    gtk_widget_get_allocation(fixed, &area);
    const GObjectPtr<GdkGC> pen(gdk_gc_new(surface));
    for (const WindowRecord::Outline& outline : record.outlines) {
        if (outline.area.width <= 0 || outline.area.height <= 0) {
            continue;
        }
        GdkColor colour = {0, static_cast<guint16>(outline.colour.red * 257),
                           static_cast<guint16>(outline.colour.green * 257),
                           static_cast<guint16>(outline.colour.blue * 257)};
        gdk_gc_set_rgb_fg_color(pen.get(), &colour);
        // An unfilled rectangle of w x h covers w + 1 x h + 1 pixels.
        gdk_draw_rectangle(surface, pen.get(), FALSE, area.x + outline.area.x,
                           area.y + outline.area.y, outline.area.width - 1,
                           outline.area.height - 1);
    }
    return FALSE;
}

}  // namespace gui
