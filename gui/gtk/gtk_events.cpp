// Window events: the signal handlers that queue them, the waits that hand them out, and the
// pointer position.
#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/gtk_state.h"

namespace gui {
namespace {

constexpr guint kLeftButton = 1;
constexpr guint kRightButton = 3;

}  // namespace

void on_button_clicked(GtkButton* /*button*/, gpointer control) {
    static_cast<const ControlRecord*>(control)->queue(EventType::LeftClick);
}

// Image controls and lists: clicks count on release; after a double click the closing release
// counts no more.
gboolean on_pointer_button(GtkWidget* /*widget*/, GdkEventButton* event, gpointer control) {
    auto& record = *static_cast<ControlRecord*>(control);
    const bool left = event->button == kLeftButton;
    if (!left && event->button != kRightButton) {
        return FALSE;
    }
    switch (event->type) {
    case GDK_2BUTTON_PRESS:
        record.queue(left ? EventType::LeftDoubleClick : EventType::RightDoubleClick);
        record.swallow_release = true;
        break;
    case GDK_BUTTON_RELEASE:
        if (record.swallow_release) {
            record.swallow_release = false;
        } else {
            record.queue(left ? EventType::LeftClick : EventType::RightClick);
        }
        break;
    default:
        break;
    }
    return FALSE;  // the list still selects the row
}

void on_text_changed(GtkEditable* /*editable*/, gpointer control) {
    const auto& record = *static_cast<const ControlRecord*>(control);
    if (record.quiet == 0) {
        record.queue(EventType::TextChanged);
    }
}

void on_combo_changed(GtkComboBox* /*combo*/, gpointer control) {
    const auto& record = *static_cast<const ControlRecord*>(control);
    if (record.quiet == 0) {
        record.queue(EventType::TextChanged);
    }
}

gboolean on_delete(GtkWidget* /*toplevel*/, GdkEvent* /*event*/, gpointer window) {
    const auto& record = *static_cast<const WindowRecord*>(window);
    record.state.events.push_back(Event{EventKind::Close, record.number, 0, EventType::LeftClick});
    return TRUE;  // the window stays; the program decides
}

Event GtkGui::wait_event() {
    state_->show_windows();
    while (state_->events.empty()) {
        gtk_main_iteration();
    }
    const Event next = state_->events.front();
    state_->events.pop_front();
    return next;
}

Event GtkGui::poll_event() {
    state_->show_windows();
    if (state_->events.empty() && gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
    if (state_->events.empty()) {
        return Event{};
    }
    const Event next = state_->events.front();
    state_->events.pop_front();
    return next;
}

Point GtkGui::pointer_position(int window) const {
    const WindowRecord* record = state_->window(window);
    if (record == nullptr || !gtk_widget_get_realized(record->fixed)) {
        return Point{};
    }
    int x = -1;
    int y = -1;
    gtk_widget_get_pointer(record->fixed, &x, &y);
    GtkAllocation area;
    gtk_widget_get_allocation(record->fixed, &area);
    if (x < 0 || y < 0 || x >= area.width || y >= area.height) {
        return Point{};
    }
    return Point{x, y};
}

}  // namespace gui
