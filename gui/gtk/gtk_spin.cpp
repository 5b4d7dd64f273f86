// Spins: a text field and two arrow buttons around a value that is kept apart from the text.
#include <algorithm>

#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/gtk_state.h"

namespace gui {
namespace {

// Width in pixels of the arrow column, taken out of the spin's requested width so that the entry
// and the arrows together fill it: a spin 50 wide gets an entry 34 wide and arrows 16 wide.
constexpr int kArrowWidth = 16;

// The button cannot take the focus, so a click on an arrow leaves the keyboard focus where it was.
GtkWidget* arrow_button(GtkArrowType direction) {
    GtkWidget* button = gtk_button_new();
    gtk_container_add(GTK_CONTAINER(button), gtk_arrow_new(direction, GTK_SHADOW_NONE));
    gtk_widget_set_can_focus(button, FALSE);
    gtk_widget_set_name(button, "mate2-spin-arrow");  // see the style in gtk_gui.cpp
    return button;
}

}  // namespace

// A spin over 0..8 at value 0 gets a live up arrow and a dead down arrow; when lower equals upper,
// both arrows are disabled.
void update_spin_arrows(ControlRecord& spin) {
    gtk_widget_set_sensitive(spin.up_arrow, spin.value < spin.upper ? TRUE : FALSE);
    gtk_widget_set_sensitive(spin.down_arrow, spin.value > spin.lower ? TRUE : FALSE);
}

// GtkSpinButton keeps its text and its value in step, which the programs rely on not to
// happen; hence a spin of our own.
void GtkGui::create_spin(
    int window, int control, int x, int y, int width, int height, int lower, int upper) {
    // place requires an existing window, so without one nothing is built.
    if (state_->window(window) == nullptr) {
        return;
    }
    GtkWidget* entry = gtk_entry_new();
    GtkWidget* up = arrow_button(GTK_ARROW_UP);
    GtkWidget* down = arrow_button(GTK_ARROW_DOWN);
    GtkWidget* arrows = gtk_vbox_new(TRUE, 0);
    gtk_box_pack_start(GTK_BOX(arrows), up, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(arrows), down, TRUE, TRUE, 0);
    gtk_widget_set_size_request(arrows, kArrowWidth, height);
    // The max keeps the entry's request at least 1 pixel, so a spin 16 or fewer pixels wide never
    // asks for a width of zero or less; GTK reads -1 as "natural size".
    gtk_widget_set_size_request(entry, std::max(width - kArrowWidth, 1), height);
    GtkWidget* box = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), entry, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), arrows, FALSE, FALSE, 0);

    // place frees any earlier control of this number first, so the record is new. The handlers
    // below receive its address, which stays valid while the control's unique_ptr sits in the map.
    ControlRecord& record =
        state_->place(window, control, GtkControlKind::Spin, box, {x, y, width, height});
    record.text_widget = entry;
    record.up_arrow = up;
    record.down_arrow = down;
    record.lower = lower;
    // An upper below lower is raised to lower, so the range is never empty: 5..2 becomes 5..5, and
    // both arrows start disabled.
    record.upper = std::max(lower, upper);
    // The value starts at lower whatever the entry shows. The text and the value are separate:
    // typing changes only the text, and the arrows change only the value.
    record.value = lower;
    update_spin_arrows(record);
    // Typing in the entry reports a text change through the same handler as other text controls.
    // The arrows step the value instead.
    g_signal_connect(entry, "changed", G_CALLBACK(on_text_changed), &record);
    g_signal_connect(up, "clicked", G_CALLBACK(on_spin_up), &record);
    g_signal_connect(down, "clicked", G_CALLBACK(on_spin_down), &record);
}

// The value is clamped into range, so 12 on a 0..8 spin becomes 8. The entry text is left alone.
// An unknown control number, or a control that is not a spin, is ignored.
void GtkGui::set_spin_value(int control, int value) {
    if (ControlRecord* record = state_->control(control, GtkControlKind::Spin)) {
        record->value = std::clamp(value, record->lower, record->upper);
        update_spin_arrows(*record);
    }
}

// An unknown control, or one that is not a spin, reads as 0, which cannot be told apart from a
// real 0.
int GtkGui::spin_value(int control) const {
    const ControlRecord* record = state_->control(control, GtkControlKind::Spin);
    return record == nullptr ? 0 : record->value;
}

// The value moves one step only while it is below upper, and each step is reported as a LeftClick.
// A click at the bound changes nothing and queues nothing. The text is never touched.
void on_spin_up(GtkButton* /*button*/, gpointer control) {
    auto& spin = *static_cast<ControlRecord*>(control);
    if (spin.value < spin.upper) {
        ++spin.value;
        update_spin_arrows(spin);
        spin.queue(EventType::LeftClick);
    }
}

// Mirrors on_spin_up: one step down while above lower, reported as a LeftClick, with nothing done
// at the bound.
void on_spin_down(GtkButton* /*button*/, gpointer control) {
    auto& spin = *static_cast<ControlRecord*>(control);
    if (spin.value > spin.lower) {
        --spin.value;
        update_spin_arrows(spin);
        spin.queue(EventType::LeftClick);
    }
}

}  // namespace gui
