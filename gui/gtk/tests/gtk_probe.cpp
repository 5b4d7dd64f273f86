// Test access to a GtkGui's widgets: X events sent to its windows and what they show.
#include "gui/gtk/tests/gtk_probe.h"

#include <X11/Xlib.h>

#include <algorithm>

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

#include "gui/gtk/gtk_state.h"

namespace gui {
namespace {

// Far more than any double-click time: separate clicks never pair up.
constexpr unsigned long kTimeBetweenClicks = 10000;
constexpr unsigned long kTimeWithinDoubleClick = 50;

// GDK pairs a press with the one before it by their times, whatever probe sent them, so the
// times run on across all probes of the process.
unsigned long next_button_time(unsigned long step) {
    // Every press and release takes the next time from this one counter. For example, the first
    // click of a process is pressed at 10000 and released at 10050, and the next press comes at
    // 20050.
    static unsigned long time = 0;
    time += step;
    return time;
}

// An empty target, with a null display, stands for an unknown window; send_button and move_pointer
// then do nothing.
struct XTarget {
    Display* display = nullptr;
    Window window = 0;
    int x = 0;  // the control area's origin in the X window
    int y = 0;
};

// Controls are placed in the window's fixed, so the fixed's allocation is the offset from the
// toplevel's X window to the control area. Adding x and y turns control-area coordinates into
// window coordinates.
XTarget x_target(const GtkState& state, int window) {
    const WindowRecord* record = state.window(window);
    if (record == nullptr) {
        return XTarget{};
    }
    GdkWindow* surface = gtk_widget_get_window(record->toplevel);
    GtkAllocation area;
    gtk_widget_get_allocation(record->fixed, &area);
    return XTarget{GDK_WINDOW_XDISPLAY(surface), GDK_WINDOW_XID(surface), area.x, area.y};
}

// Builds a synthetic button event at a point given in control-area coordinates and sends it to the
// window's X window.
void send_button(
    const XTarget& target, int x, int y, MouseButton button, bool press, unsigned long time) {
    if (target.display == nullptr) {
        return;
    }
    XEvent event{};
    XButtonEvent& click = event.xbutton;
    click.type = press ? ButtonPress : ButtonRelease;
    click.display = target.display;
    click.window = target.window;
    click.root = DefaultRootWindow(target.display);
    click.time = time;
    click.x = target.x + x;
    click.y = target.y + y;
    click.button = static_cast<unsigned int>(button);
    // X reports the state from before the event, so a release carries the mask of the button still
    // held down. Any button other than Left gets Button3Mask.
    if (!press) {
        click.state = button == MouseButton::Left ? Button1Mask : Button3Mask;
    }
    // Fills in the root coordinates of the same point; the call's result says whether both windows
    // share a screen.
    Window child = 0;
    click.same_screen = XTranslateCoordinates(target.display, target.window, click.root, click.x,
                                              click.y, &click.x_root, &click.y_root, &child);
    // GDK's error trap catches X errors from the warp and the send, so they do not reach GDK's
    // handler.
    gdk_error_trap_push();
    // Moves the real pointer to the click point, so the pointer position that the server reports
    // matches the event.
    XWarpPointer(target.display, None, target.window, 0, 0, 0, 0, click.x, click.y);
    XSendEvent(target.display, target.window, True, press ? ButtonPressMask : ButtonReleaseMask,
               &event);
    // Waits until the server has handled both requests, so any error they raise arrives before the
    // trap is popped.
    XSync(target.display, False);
    gdk_error_trap_pop();
}

// Both allocations are read in the same coordinates, so their difference is the widget's place in
// the control area. For example, a widget at (30,40) in a fixed at (0,20) gives (30,20).
Rect relative_bounds(GtkWidget* widget, GtkWidget* fixed) {
    GtkAllocation own;
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &own);
    gtk_widget_get_allocation(fixed, &area);
    return Rect{own.x - area.x, own.y - area.y, own.width, own.height};
}

// The logical rectangle covers the full line height, not just the inked glyphs. It is shifted by
// the layout's origin (x, y).
Rect logical_extent(PangoLayout* layout, int x, int y) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return Rect{x + logical.x, y + logical.y, logical.width, logical.height};
}

// A GtkLabel, alone or inside a button, draws its text within its own allocation.
ShownText label_text(GtkWidget* label, GtkWidget* fixed) {
    gint x = 0;
    gint y = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);  // in the fixed's window
    GtkAllocation area;
    // Subtracting the fixed's origin moves the layout offsets into control-area coordinates. The
    // label's own allocation is the room the text may use.
    gtk_widget_get_allocation(fixed, &area);
    return ShownText{gtk_label_get_text(GTK_LABEL(label)),
                     logical_extent(gtk_label_get_layout(GTK_LABEL(label)), x - area.x, y - area.y),
                     relative_bounds(label, fixed)};
}

// A GtkEntry draws its text in a window of its own inside its frame, scrolled when it does not
// fit.
ShownText entry_text(GtkWidget* entry, GtkWidget* fixed) {
    const Rect own = relative_bounds(entry, fixed);
    gint x = 0;
    gint y = 0;
    gtk_entry_get_layout_offsets(GTK_ENTRY(entry), &x, &y);  // from the entry's corner
    GdkWindow* text_window = gtk_entry_get_text_window(GTK_ENTRY(entry));
    Rect room;
    // The text window's position is relative to its parent, which sits at the entry's corner.
    // Adding own.x and own.y therefore places the room in the control area.
    gdk_window_get_position(text_window, &room.x, &room.y);
    gdk_drawable_get_size(text_window, &room.width, &room.height);
    room.x += own.x;
    room.y += own.y;
    return ShownText{gtk_entry_get_text(GTK_ENTRY(entry)),
                     logical_extent(gtk_entry_get_layout(GTK_ENTRY(entry)), own.x + x, own.y + y),
                     room};
}

// Every cell of a list: the renderer draws its text inside its padding within the cell, and
// only what lies inside the view shows.
std::vector<ShownText> list_texts(const ControlRecord& list, GtkWidget* fixed) {
    std::vector<ShownText> texts;
    // The list control is a bin whose child is the tree view. The rows come from the record's own
    // model.
    GtkTreeView* view = GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(list.widget)));
    const Rect origin = relative_bounds(GTK_WIDGET(view), fixed);
    GtkTreeModel* model = GTK_TREE_MODEL(list.rows);
    GtkTreeIter row;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row)) {
        const std::unique_ptr<GtkTreePath, decltype(&gtk_tree_path_free)> path(
            gtk_tree_model_get_path(model, &row), gtk_tree_path_free);
        // Column i of the view is read from column i of the model, so every model column shown
        // must hold a string. The loop ends when the view has no column i.
        for (int i = 0; GtkTreeViewColumn* column = gtk_tree_view_get_column(view, i); ++i) {
            gchar* cell_text = nullptr;
            // The model hands out a copy that the caller frees, or null for an unset cell;
            // GCharPtr owns it.
            gtk_tree_model_get(model, &row, i, &cell_text, -1);
            const GCharPtr text(cell_text);
            GdkRectangle cell;
            // The cell area is in the view's bin-window coordinates. Converting it to widget
            // coordinates adds any header height before it is offset by the view's origin.
            gtk_tree_view_get_cell_area(view, path.get(), column, &cell);
            gint x = 0;
            gint y = 0;
            gtk_tree_view_convert_bin_window_to_widget_coords(view, cell.x, cell.y, &x, &y);
            const GListPtr renderers(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column)));
            gint pad_x = 0;
            gint pad_y = 0;
            // Only the first renderer's padding is read, so each column needs at least one
            // renderer.
            gtk_cell_renderer_get_padding(GTK_CELL_RENDERER(renderers.get()->data), &pad_x, &pad_y);
            // A layout made by the view itself uses the view's font, so it measures the text as
            // the list draws it.
            const GObjectPtr<PangoLayout> layout(
                gtk_widget_create_pango_layout(GTK_WIDGET(view), text ? text.get() : ""));
            Rect extent = logical_extent(layout.get(), origin.x + x + pad_x, origin.y + y);
            // Centres the text vertically in the cell. For example, a 24-pixel cell with 17-pixel
            // text moves it down by (24-17)/2 = 3.
            extent.y += (cell.height - extent.height) / 2;
            Rect room{origin.x + x + pad_x, origin.y + y, cell.width - 2 * pad_x, cell.height};
            // Only the right edge is clipped to the view. For example, with the view at x 10 and
            // width 200, a room at x 180 and width 50 becomes min(50, 210-180) = 30 wide.
            room.width = std::min(room.width, origin.x + origin.width - room.x);
            texts.push_back(ShownText{text ? text.get() : "", extent, room});
        }
    }
    return texts;
}

// A drop-down list shows its chosen item in a cell view beside its arrow.
ShownText combo_text(GtkWidget* combo, GtkWidget* fixed) {
    // Null when nothing is chosen; the text then counts as empty.
    const GCharPtr chosen(gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo)));
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(combo));
    const Rect room = relative_bounds(view, fixed);
    const GObjectPtr<PangoLayout> layout(
        gtk_widget_create_pango_layout(view, chosen ? chosen.get() : ""));
    // As in a list cell, the first renderer of the cell view supplies the horizontal padding. The
    // text is centred vertically in the view.
    const GListPtr renderers(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(view)));
    gint pad_x = 0;
    gint pad_y = 0;
    gtk_cell_renderer_get_padding(GTK_CELL_RENDERER(renderers.get()->data), &pad_x, &pad_y);
    Rect extent = logical_extent(layout.get(), room.x + pad_x, room.y);
    extent.y += (room.height - extent.height) / 2;
    return ShownText{chosen ? chosen.get() : "", extent,
                     Rect{room.x + pad_x, room.y, room.width - 2 * pad_x, room.height}};
}

// Maps each GTK control kind to the kind tests see. A value outside the enum falls through to
// Label.
ControlKind shown_kind(GtkControlKind kind) {
    switch (kind) {
    case GtkControlKind::Button:
        return ControlKind::Button;
    case GtkControlKind::Label:
        return ControlKind::Label;
    case GtkControlKind::Entry:
        return ControlKind::Entry;
    case GtkControlKind::Image:
        return ControlKind::Image;
    case GtkControlKind::List:
        return ControlKind::List;
    case GtkControlKind::Combo:
        return ControlKind::Combo;
    case GtkControlKind::Spin:
        return ControlKind::Spin;
    }
    return ControlKind::Label;
}

}  // namespace

// The probe reads windows and controls by number through the gui's state.
GtkProbe::GtkProbe(GtkGui& gui) : state_(*gui.state_) {}

bool GtkProbe::has_display() {
    // An X server started without -noreset starts afresh whenever its last client leaves and
    // refuses connections meanwhile; a test that starts in that moment tries again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // gtk_init_check returns nonzero once a display is open. Twenty tries 100 ms apart wait
        // about two seconds in all.
        if (gtk_init_check(nullptr, nullptr) != 0) {
            return true;
        }
        g_usleep(100 * 1000);
    }
    return false;
}

void GtkProbe::settle() {
    show();
}

void GtkProbe::show() const {
    // What the user sees: the windows appear once the program waits.
    state_.show_windows();
    settle_display();
}

void GtkProbe::press_at(int window, int x, int y, MouseButton button) {
    settle();  // a user can only click what is shown
    // The long step keeps this press from pairing with any earlier one.
    send_button(x_target(state_, window), x, y, button, true, next_button_time(kTimeBetweenClicks));
}

// Does not settle first, so the release follows its press with nothing handled in between.
void GtkProbe::release_at(int window, int x, int y, MouseButton button) {
    send_button(x_target(state_, window), x, y, button, false,
                next_button_time(kTimeWithinDoubleClick));
}

void GtkProbe::click_at(int window, int x, int y, MouseButton button) {
    press_at(window, x, y, button);
    release_at(window, x, y, button);
}

// Sends press, release, press and release; even i is a press. Only the first step is long, so the
// second press comes 100 time units after the first and both clicks pair as one double click.
void GtkProbe::double_click_at(int window, int x, int y, MouseButton button) {
    settle();
    const XTarget target = x_target(state_, window);
    for (int i = 0; i < 4; ++i) {
        send_button(target, x, y, button, i % 2 == 0,
                    next_button_time(i == 0 ? kTimeBetweenClicks : kTimeWithinDoubleClick));
    }
}

// Only moves the pointer; no button event is sent. An unknown window is ignored.
void GtkProbe::move_pointer(int window, int x, int y) {
    settle();
    const XTarget target = x_target(state_, window);
    if (target.display == nullptr) {
        return;
    }
    XWarpPointer(target.display, None, target.window, 0, 0, 0, 0, target.x + x, target.y + y);
    XSync(target.display, False);
}

// Clicks the centre of the chosen arrow widget. For example, an arrow at (100,20) sized 16 by 12
// is clicked at (108,26). The spin's window must be known, since its record is used without a
// check.
void GtkProbe::click_spin_arrow(int control, bool up) {
    const ControlRecord* spin = state_.control(control, GtkControlKind::Spin);
    if (spin == nullptr) {
        return;
    }
    settle();
    const Rect arrow =
        relative_bounds(up ? spin->up_arrow : spin->down_arrow, state_.window(spin->window)->fixed);
    click_at(spin->window, arrow.x + arrow.width / 2, arrow.y + arrow.height / 2,
             MouseButton::Left);
}

// Only works on controls whose text widget is a GtkEntry; others are ignored. The text goes in at
// the end, whose position is counted in characters, while its length is given in bytes. Going
// through GtkEditable emits the insert-text signal as typing would.
void GtkProbe::type_text(int control, std::string_view text) {
    const ControlRecord* record = state_.control(control);
    if (record == nullptr || record->text_widget == nullptr || !GTK_IS_ENTRY(record->text_widget)) {
        return;
    }
    GtkEditable* field = GTK_EDITABLE(record->text_widget);
    gint end = static_cast<gint>(g_utf8_strlen(gtk_entry_get_text(GTK_ENTRY(field)), -1));
    gtk_editable_insert_text(field, text.data(), static_cast<gint>(text.size()), &end);
}

// The item's index in the record's list is used as the combo's row, so the record's items must
// match the combo's rows in order. With duplicates the first match wins; an item that is not found
// changes nothing.
void GtkProbe::choose_item(int control, std::string_view item) {
    const ControlRecord* record = state_.control(control, GtkControlKind::Combo);
    if (record == nullptr) {
        return;
    }
    const auto found = std::find(record->items.begin(), record->items.end(), item);
    if (found != record->items.end()) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(record->widget),
                                 static_cast<gint>(found - record->items.begin()));
    }
}

// Sends WM_DELETE_WINDOW the way a window manager asks a client to close a window; GTK turns it
// into a delete-event on the toplevel.
void GtkProbe::request_close(int window) {
    settle();
    const XTarget target = x_target(state_, window);
    if (target.display == nullptr) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target.window;
    event.xclient.message_type = XInternAtom(target.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(target.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(target.display, target.window, False, NoEventMask, &event);
    XSync(target.display, False);
}

// TRUE invalidates child windows too, and settling lets the redraw happen.
void GtkProbe::repaint(int window) {
    if (const WindowRecord* record = state_.window(window)) {
        gdk_window_invalidate_rect(gtk_widget_get_window(record->toplevel), nullptr, TRUE);
        settle();
    }
}

// The first answer of a batch clears the facts of the last batch and starts a 20 ms timer. The
// timer runs until every queued answer is used, and answers are given to dialogs in the order they
// appear.
void GtkProbe::answer_next_dialog(Answer answer, std::string name) {
    if (answers_.empty()) {
        answered_.clear();
        last_answered_ = nullptr;
        g_timeout_add(20, &GtkProbe::watch_dialogs, this);
    }
    answers_.push_back({answer, std::move(name)});
}

// With no dialog answered yet, this returns a default DialogFacts.
const GtkProbe::DialogFacts& GtkProbe::last_dialog() const {
    static const DialogFacts kNone;
    return answered_.empty() ? kNone : answered_.back();
}

namespace {

// Returns the shown dialog on top: a message dialog (a question over a file dialog) before
// any other.
GtkWidget* topmost_dialog() {
    // Only mapped dialogs count. Once a message dialog is found it is kept; until then a later
    // dialog in the toplevel list replaces an earlier one.
    GtkWidget* dialog = nullptr;
    const GListPtr toplevels(gtk_window_list_toplevels());
    for (GList* link = toplevels.get(); link != nullptr; link = link->next) {
        GtkWidget* window = GTK_WIDGET(link->data);
        if (GTK_IS_DIALOG(window) && gtk_widget_get_mapped(window) &&
            (dialog == nullptr || !GTK_IS_MESSAGE_DIALOG(dialog))) {
            dialog = window;
        }
    }
    return dialog;
}

// Reads what a test checks about a dialog. The title's width is measured in a bold copy of the
// dialog's style font, the frame's place is in root coordinates, and the message and file-chooser
// details are filled in only for those dialog types.
GtkProbe::DialogFacts facts_of(GtkWidget* dialog) {
    GtkProbe::DialogFacts facts;
    facts.seen = true;
    facts.title = gtk_window_get_title(GTK_WINDOW(dialog)) != nullptr
                      ? gtk_window_get_title(GTK_WINDOW(dialog))
                      : "";
    const GObjectPtr<PangoLayout> title(
        gtk_widget_create_pango_layout(dialog, facts.title.c_str()));
    const FontDescPtr bold(pango_font_description_copy(gtk_widget_get_style(dialog)->font_desc));
    pango_font_description_set_weight(bold.get(), PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(title.get(), bold.get());
    pango_layout_get_pixel_size(title.get(), &facts.title_width, nullptr);
    GdkWindow* frame = gtk_widget_get_window(dialog);
    gdk_window_get_origin(frame, &facts.on_screen.x, &facts.on_screen.y);
    gdk_drawable_get_size(frame, &facts.on_screen.width, &facts.on_screen.height);
    if (GTK_IS_MESSAGE_DIALOG(dialog)) {
        gchar* text = nullptr;
        GtkMessageType type = GTK_MESSAGE_OTHER;
        g_object_get(dialog, "text", &text, "message-type", &type, nullptr);
        const GCharPtr text_owner(text);
        facts.text = text != nullptr ? text : "";
        facts.is_info = type == GTK_MESSAGE_INFO;
        // True when the window's focus widget is the button that answers GTK_RESPONSE_OK.
        facts.ok_has_focus =
            gtk_window_get_focus(GTK_WINDOW(dialog)) ==
            gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    if (GTK_IS_FILE_CHOOSER(dialog)) {
        facts.is_file_chooser = true;
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        const GCharPtr folder(gtk_file_chooser_get_current_folder(chooser));
        facts.folder = folder ? folder.get() : "";
        // The filter list is a new list the caller frees, while the filters in it stay owned by
        // the chooser.
        const GSListPtr filters(gtk_file_chooser_list_filters(chooser));
        for (GSList* link = filters.get(); link != nullptr; link = link->next) {
            facts.filters.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(link->data)));
        }
        if (GtkFileFilter* selected = gtk_file_chooser_get_filter(chooser)) {
            facts.selected_filter = gtk_file_filter_get_name(selected);
        }
    }
    return facts;
}

}  // namespace

// Runs on the timer that answer_next_dialog starts; returning TRUE keeps it running. The queue is
// never empty here, because the timer stops as soon as it empties.
int GtkProbe::watch_dialogs(void* data) {
    auto& probe = *static_cast<GtkProbe*>(data);
    GtkWidget* dialog = topmost_dialog();
    // The dialog answered last may still be shown: a file dialog checks a chosen file before it
    // asks about it.
    if (dialog == nullptr || dialog == probe.last_answered_) {
        return TRUE;  // look again at the next tick
    }
    // A file chooser is answered only once it reports its current folder, so the recorded facts
    // include that folder.
    if (GTK_IS_FILE_CHOOSER(dialog)) {
        const GCharPtr folder(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog)));
        if (!folder) {
            return TRUE;  // the chooser has not taken in its folder yet
        }
    }
    probe.answered_.push_back(facts_of(dialog));
    probe.last_answered_ = dialog;
    const QueuedAnswer answer = probe.answers_.front();
    probe.answers_.pop_front();
    GdkWindow* frame = gtk_widget_get_window(dialog);
    switch (answer.answer) {
    // A real Return key press and release go to the dialog's window, so the dialog's own key
    // handling decides what happens. The other answers emit a response directly.
    case Answer::PressReturn:
        gdk_test_simulate_key(frame, -1, -1, GDK_KEY_Return, static_cast<GdkModifierType>(0),
                              GDK_KEY_PRESS);
        gdk_test_simulate_key(frame, -1, -1, GDK_KEY_Return, static_cast<GdkModifierType>(0),
                              GDK_KEY_RELEASE);
        break;
    case Answer::Cancel:
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        break;
    case Answer::Accept:
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        break;
    // Types the file name into the chooser before accepting it.
    case Answer::SaveAs:
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), answer.name.c_str());
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        break;
    }
    // Stopping the timer here means the next answer_next_dialog starts a fresh one.
    return probe.answers_.empty() ? FALSE : TRUE;
}

// Checks the toplevel's visible flag, which is set when it is asked to show, not when it is
// mapped.
bool GtkProbe::has_window(int window) const {
    show();
    const WindowRecord* record = state_.window(window);
    return record != nullptr && gtk_widget_get_visible(record->toplevel);
}

// Counts every visible toplevel of the process, dialogs included, not only the gui's windows.
int GtkProbe::visible_toplevel_count() const {
    show();
    const GListPtr toplevels(gtk_window_list_toplevels());
    int count = 0;
    for (GList* link = toplevels.get(); link != nullptr; link = link->next) {
        if (gtk_widget_get_visible(GTK_WIDGET(link->data))) {
            ++count;
        }
    }
    return count;
}

// Counts every child of the fixed, whether or not it is a registered control.
int GtkProbe::control_count(int window) const {
    show();
    const WindowRecord* record = state_.window(window);
    if (record == nullptr) {
        return 0;
    }
    const GListPtr children(gtk_container_get_children(GTK_CONTAINER(record->fixed)));
    return static_cast<int>(g_list_length(children.get()));
}

bool GtkProbe::has_control(int control) const {
    return state_.control(control) != nullptr;
}

// Sensitivity here also reflects the widget's ancestors.
bool GtkProbe::is_enabled(int control) const {
    const ControlRecord* record = state_.control(control);
    return record != nullptr && gtk_widget_is_sensitive(record->widget);
}

// The control also has focus when the focus widget lies inside it, as in an entry within a spin or
// a tree view within a list.
bool GtkProbe::has_focus(int control) const {
    show();
    const ControlRecord* record = state_.control(control);
    if (record == nullptr) {
        return false;
    }
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(state_.window(record->window)->toplevel));
    return focus != nullptr &&
           (focus == record->widget || gtk_widget_is_ancestor(focus, record->widget));
}

// True only when the text widget is editable and has a non-empty selection.
bool GtkProbe::has_selected_text(int control) const {
    show();
    const ControlRecord* record = state_.control(control);
    return record != nullptr && record->text_widget != nullptr &&
           GTK_IS_EDITABLE(record->text_widget) &&
           gtk_editable_get_selection_bounds(GTK_EDITABLE(record->text_widget), nullptr, nullptr);
}

Rect GtkProbe::bounds(int control) const {
    show();
    const ControlRecord* record = state_.control(control);
    if (record == nullptr) {
        return Rect{};
    }
    settle_display();
    return relative_bounds(record->widget, state_.window(record->window)->fixed);
}

// Walks every control in the state and keeps those of the given window, in the state's order. By
// default the painted area is the whole control.
std::vector<ShownControl> GtkProbe::shown_controls(int window) const {
    show();
    std::vector<ShownControl> shown;
    const WindowRecord* owner = state_.window(window);
    if (owner == nullptr) {
        return shown;
    }
    for (const auto& [number, record] : state_.controls) {
        if (record->window != window) {
            continue;
        }
        ShownControl control;
        control.number = number;
        control.kind = shown_kind(record->kind);
        control.bounds = relative_bounds(record->widget, owner->fixed);
        control.painted = control.bounds;
        switch (record->kind) {
        case GtkControlKind::Label:
            control.texts.push_back(label_text(record->text_widget, owner->fixed));
            // A label paints only its text, so its painted area is the text's extent, or empty
            // when it has no text.
            control.painted =
                control.texts.back().text.empty() ? Rect{} : control.texts.back().extent;
            break;
        case GtkControlKind::Button:
            control.texts.push_back(label_text(record->text_widget, owner->fixed));
            break;
        case GtkControlKind::Entry:
        case GtkControlKind::Spin:
            control.texts.push_back(entry_text(record->text_widget, owner->fixed));
            break;
        case GtkControlKind::List:
            control.texts = list_texts(*record, owner->fixed);
            break;
        case GtkControlKind::Combo:
            control.texts.push_back(combo_text(record->widget, owner->fixed));
            break;
        case GtkControlKind::Image:
            break;
        }
        shown.push_back(std::move(control));
    }
    return shown;
}

// Each row joins model columns 0 and 1 with a newline, for example "a\nb"; an unset cell adds
// nothing on its side.
std::vector<std::string> GtkProbe::list_rows(int control) const {
    std::vector<std::string> rows;
    const ControlRecord* record = state_.control(control, GtkControlKind::List);
    if (record == nullptr) {
        return rows;
    }
    GtkTreeModel* model = GTK_TREE_MODEL(record->rows);
    GtkTreeIter row;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row)) {
        gchar* first = nullptr;
        gchar* second = nullptr;
        gtk_tree_model_get(model, &row, 0, &first, 1, &second, -1);
        const GCharPtr first_owner(first);
        const GCharPtr second_owner(second);
        rows.push_back(std::string(first != nullptr ? first : "") + "\n" +
                       (second != nullptr ? second : ""));
    }
    return rows;
}

std::vector<std::string> GtkProbe::list_titles(int control) const {
    std::vector<std::string> titles;
    const ControlRecord* record = state_.control(control, GtkControlKind::List);
    if (record == nullptr) {
        return titles;
    }
    GtkTreeView* view = GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(record->widget)));
    for (int i = 0; GtkTreeViewColumn* column = gtk_tree_view_get_column(view, i); ++i) {
        titles.emplace_back(gtk_tree_view_column_get_title(column));
    }
    return titles;
}

// Only an image that holds a pixbuf reports a size; any other storage gives an empty size.
Size GtkProbe::shown_picture_size(int control) const {
    show();
    const ControlRecord* record = state_.control(control, GtkControlKind::Image);
    if (record == nullptr) {
        return Size{};
    }
    GtkImage* view = GTK_IMAGE(gtk_bin_get_child(GTK_BIN(record->widget)));
    if (gtk_image_get_storage_type(view) != GTK_IMAGE_PIXBUF) {
        return Size{};
    }
    GdkPixbuf* picture = gtk_image_get_pixbuf(view);
    return Size{gdk_pixbuf_get_width(picture), gdk_pixbuf_get_height(picture)};
}

bool GtkProbe::is_arrow_enabled(int control, bool up) const {
    const ControlRecord* spin = state_.control(control, GtkControlKind::Spin);
    return spin != nullptr && gtk_widget_is_sensitive(up ? spin->up_arrow : spin->down_arrow);
}

std::string GtkProbe::window_title(int window) const {
    const WindowRecord* record = state_.window(window);
    return record == nullptr ? "" : gtk_window_get_title(GTK_WINDOW(record->toplevel));
}

bool GtkProbe::is_resizable(int window) const {
    const WindowRecord* record = state_.window(window);
    return record != nullptr && gtk_window_get_resizable(GTK_WINDOW(record->toplevel));
}

namespace {

// Reads the decorations back from the window's Motif hints property on the X server.
GdkWMDecoration decorations(const GtkState& state, int window) {
    const WindowRecord* record = state.window(window);
    GdkWMDecoration shown = static_cast<GdkWMDecoration>(0);
    // Any window that is unknown, or that has no hint set, reports no decorations.
    if (record == nullptr ||
        !gdk_window_get_decorations(gtk_widget_get_window(record->toplevel), &shown)) {
        return static_cast<GdkWMDecoration>(0);
    }
    return shown;
}

// With GDK_DECOR_ALL set, the other bits name the decorations left out.
bool has_decoration(GdkWMDecoration shown, GdkWMDecoration which) {
    // For example, ALL|MINIMIZE gives true != true, so there is no minimise button. MAXIMIZE alone
    // gives false != true, so there is a maximise button, and 0 gives false for all.
    return ((shown & GDK_DECOR_ALL) != 0) != ((shown & which) != 0);
}

}  // namespace

bool GtkProbe::has_minimise_button(int window) const {
    return has_decoration(decorations(state_, window), GDK_DECOR_MINIMIZE);
}

bool GtkProbe::has_maximise_button(int window) const {
    return has_decoration(decorations(state_, window), GDK_DECOR_MAXIMIZE);
}

// Adds the fixed's offset to the toplevel window's origin on the root window, giving the control
// area in screen coordinates.
Rect GtkProbe::control_area_on_screen(int window) const {
    show();
    const WindowRecord* record = state_.window(window);
    if (record == nullptr) {
        return Rect{};
    }
    settle_display();
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(record->toplevel), &x, &y);
    GtkAllocation area;
    gtk_widget_get_allocation(record->fixed, &area);
    return Rect{x + area.x, y + area.y, area.width, area.height};
}

Size GtkProbe::screen_size() const {
    return Size{gdk_screen_width(), gdk_screen_height()};
}

// Unknown images report 0 channels.
int GtkProbe::channels(int image) const {
    const auto found = state_.images.find(image);
    return found == state_.images.end() ? 0 : gdk_pixbuf_get_n_channels(found->second.get());
}

Rgb GtkProbe::pixel(int image, int x, int y) const {
    const auto found = state_.images.find(image);
    if (found == state_.images.end()) {
        return Rgb{};
    }
    const GdkPixbuf* picture = found->second.get();
    // The pixel's first byte lies y rows and x pixels in. For example, with a rowstride of 40 and
    // 4 channels, (2,3) is at byte 3*40+2*4 = 128. x and y must lie inside the picture, and only
    // the first three channels are read.
    const guchar* at = gdk_pixbuf_read_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                       x * gdk_pixbuf_get_n_channels(picture);
    return Rgb{at[0], at[1], at[2]};
}

}  // namespace gui
