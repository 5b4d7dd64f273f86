// The GTK layer's tables of windows, controls, images and fonts, and its queue of events.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "gui/gtk/gtk_handles.h"
#include "gui/gui.h"

namespace gui {

struct GtkState;

// One top-level window: a GtkWindow holding a GtkFixed, the control area.
struct WindowRecord {
    struct Outline {
        Rect area;
        Rgb colour;
    };

    WindowRecord(GtkState& owner, int window_number, const WindowShape& shape);
    ~WindowRecord();  // destroys the top-level window
    WindowRecord(const WindowRecord&) = delete;
    WindowRecord& operator=(const WindowRecord&) = delete;

    GtkState& state;
    const int number;
    GtkWidget* toplevel = nullptr;
    GtkWidget* fixed = nullptr;
    std::vector<Outline> outlines;  // drawn over the controls on every expose
    bool shown = false;
};

enum class GtkControlKind { Button, Label, Entry, Image, List, Combo, Spin };

// One control. The widget belongs to its window's GtkFixed; the record destroys it.
struct ControlRecord {
    ControlRecord(GtkState& owner,
                  int control_number,
                  int window_number,
                  GtkControlKind control_kind,
                  GtkWidget* placed);
    ~ControlRecord();
    ControlRecord(const ControlRecord&) = delete;
    ControlRecord& operator=(const ControlRecord&) = delete;

    void queue(EventType type) const;

    GtkState& state;
    const int number;
    const int window;
    const GtkControlKind kind;
    GtkWidget* widget;                 // the widget placed in the window
    Rect bounds;                       // where it was placed, and its size
    GtkWidget* text_widget = nullptr;  // the GtkLabel or GtkEntry that shows the text
    GtkListStore* rows = nullptr;      // lists: the rows, owned by the tree view
    std::vector<std::string> items;    // drop-down lists
    GtkWidget* up_arrow = nullptr;     // spins
    GtkWidget* down_arrow = nullptr;
    int value = 0;
    int lower = 0;
    int upper = 0;
    bool swallow_release = false;  // the release that ends a double click reports nothing
    int quiet = 0;                 // > 0 while the program itself changes the control
};

struct GtkState {
    GtkState() = default;
    ~GtkState();  // frees the controls before their windows
    GtkState(const GtkState&) = delete;
    GtkState& operator=(const GtkState&) = delete;

    WindowRecord* window(int number) const;
    ControlRecord* control(int number) const;
    ControlRecord* control(int number, GtkControlKind kind) const;
    // Frees the control of that number, then puts the widget into the window at (x, y) with
    // the size width x height and records it. The window must exist.
    ControlRecord& place(
        int window_number, int control_number, GtkControlKind kind, GtkWidget* widget, Rect bounds);
    void remove_control(int number);
    void remove_window(int number);
    // Shows the windows opened since the last wait. A window appears only once the program
    // waits, with all the controls it made meanwhile, so that no click lands on a half-built
    // window.
    void show_windows();

    std::map<int, std::unique_ptr<WindowRecord>> windows;
    std::map<int, std::unique_ptr<ControlRecord>> controls;
    std::map<int, GObjectPtr<GdkPixbuf>> images;
    std::map<int, FontDescPtr> fonts;
    std::deque<Event> events;
    int dialog_count = 0;  // modal dialogs shown so far
    std::optional<std::mt19937> random;
};

// Sends pending requests to the X server and handles every pending event and redraw, so that
// the screen shows what the program has made. Events for the program are queued, not lost.
void settle_display();

// Signal handlers; each gets its record as user data and only queues an event.
void on_button_clicked(GtkButton* button, gpointer control);
gboolean on_pointer_button(GtkWidget* widget, GdkEventButton* event, gpointer control);
void on_text_changed(GtkEditable* editable, gpointer control);
void on_combo_changed(GtkComboBox* combo, gpointer control);
void on_spin_up(GtkButton* button, gpointer control);
void on_spin_down(GtkButton* button, gpointer control);
gboolean on_delete(GtkWidget* toplevel, GdkEvent* event, gpointer window);
gboolean on_expose(GtkWidget* fixed, GdkEventExpose* event, gpointer window);

// Enables each arrow of a spin unless the value stands at the arrow's bound.
void update_spin_arrows(ControlRecord& spin);

}  // namespace gui
