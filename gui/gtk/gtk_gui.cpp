// Start-up of the GTK layer, its tables of numbered objects, chance and pauses.
#include "gui/gtk/gtk_gui.h"

#include <cassert>
#include <functional>
#include <thread>

#include "gui/gtk/gtk_state.h"

namespace gui {
namespace {

// Spin arrows are half a text line high; the default button borders would leave no room for
// the arrow drawn inside.
constexpr const char* kSpinArrowStyle =
    "style \"mate2-spin-arrow\" {\n"
    "  xthickness = 1\n"
    "  ythickness = 1\n"
    "  GtkButton::inner-border = {0, 0, 0, 0}\n"
    "  GtkWidget::focus-line-width = 0\n"
    "  GtkWidget::focus-padding = 0\n"
    "}\n"
    "widget \"*.mate2-spin-arrow\" style \"mate2-spin-arrow\"\n";

// Controls have fixed pixel sizes (a 170-pixel button reads «Сохранить изображение»); the
// toolkit's default 10-point font and wide button padding would cut such texts.
constexpr const char* kCompactStyle =
    "gtk-font-name = \"Sans 8.5\"\n"
    "style \"mate2-button\" {\n"
    "  GtkButton::inner-border = {1, 1, 0, 0}\n"
    "}\n"
    "class \"GtkButton\" style \"mate2-button\"\n";

}  // namespace

// gtk_init may strip the options it consumes from argc and argv, which is why both are passed by
// reference. The two style strings are parsed only after it, so they apply to every widget created
// later.
GtkGui::GtkGui(int& argc, char**& argv) : state_(std::make_unique<GtkState>()) {
    gtk_init(&argc, &argv);
    gtk_rc_parse_string(kCompactStyle);
    gtk_rc_parse_string(kSpinArrowStyle);
}

GtkGui::~GtkGui() = default;

// Tables

GtkState::~GtkState() {
    // Controls are released before windows so that each ControlRecord destroys its widget while
    // the window it was put into still exists, rather than leaving that order to member
    // destruction.
    controls.clear();
    windows.clear();
}

WindowRecord* GtkState::window(int number) const {
    const auto found = windows.find(number);
    return found == windows.end() ? nullptr : found->second.get();
}

ControlRecord* GtkState::control(int number) const {
    const auto found = controls.find(number);
    return found == controls.end() ? nullptr : found->second.get();
}

// Null both for an unknown number and for a control of another kind, so a caller asking for one
// kind never gets another kind's record.
ControlRecord* GtkState::control(int number, GtkControlKind kind) const {
    ControlRecord* record = control(number);
    return record != nullptr && record->kind == kind ? record : nullptr;
}

ControlRecord& GtkState::place(
    int window_number, int control_number, GtkControlKind kind, GtkWidget* widget, Rect bounds) {
    WindowRecord* target = window(window_number);
    assert(target != nullptr);
    // A number already in use is released first, so placing control 7 twice destroys the old
    // widget instead of leaving it in the window.
    remove_control(control_number);
    gtk_widget_set_size_request(widget, bounds.width, bounds.height);
    gtk_fixed_put(GTK_FIXED(target->fixed), widget, bounds.x, bounds.y);
    gtk_widget_show_all(widget);
    // The record lives behind a unique_ptr, so the returned reference stays valid as the map
    // grows, until that number is removed or replaced.
    auto record =
        std::make_unique<ControlRecord>(*this, control_number, window_number, kind, widget);
    ControlRecord& placed = *record;
    placed.bounds = bounds;
    controls[control_number] = std::move(record);
    return placed;
}

void GtkState::remove_control(int number) {
    controls.erase(number);
}

void GtkState::remove_window(int number) {
    // Every control of the window is erased before the window itself, for the same reason as in
    // the destructor.
    std::erase_if(controls, [number](const auto& entry) { return entry.second->window == number; });
    windows.erase(number);
}

ControlRecord::ControlRecord(GtkState& owner,
                             int control_number,
                             int window_number,
                             GtkControlKind control_kind,
                             GtkWidget* placed)
    : state(owner),
      number(control_number),
      window(window_number),
      kind(control_kind),
      widget(placed) {}

ControlRecord::~ControlRecord() {
    gtk_widget_destroy(widget);
}

// Const because only the shared queue changes; events come out of wait_event and poll_event in the
// order they were queued.
void ControlRecord::queue(EventType type) const {
    state.events.push_back(Event{EventKind::Control, window, number, type});
}

void settle_display() {
    // The first flush sends pending requests to the X server, the loop handles what comes back,
    // such as exposes and resizes, and then the queued redraws are painted and flushed.
    gdk_flush();
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    gdk_window_process_all_updates();
    gdk_flush();
}

// Chance and pauses

int GtkGui::random_int(int n) {
    // An n below 1 yields 0 without creating or advancing the generator.
    if (n < 1) {
        return 0;
    }
    if (!state_->random) {
        // Seeded once, on first use, from wall-clock milliseconds XOR a hash of the calling
        // thread's id.
        const auto milliseconds = static_cast<std::uint64_t>(g_get_real_time() / 1000);
        const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
        state_->random.emplace(static_cast<std::mt19937::result_type>(milliseconds ^ thread));
    }
    // Both bounds are inclusive: n = 3 draws one of 0, 1, 2 or 3.
    std::uniform_int_distribution<int> draw(0, n);
    return draw(*state_->random);
}

void GtkGui::sleep_ms(int ms) {
    state_->show_windows();
    settle_display();
    // An ms of 0 or less only settles the display. The widening cast before multiplying keeps,
    // say, 3000000 ms from overflowing int.
    if (ms > 0) {
        g_usleep(static_cast<gulong>(ms) * 1000);
    }
}

}  // namespace gui
