// Test access to the widgets behind a GtkGui: input sent through the X server as a user's
// would be, and what the screen shows.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "gui/gtk/gtk_gui.h"
#include "gui/testing/scripted_gui.h"

namespace gui {

enum class MouseButton { Left = 1, Right = 3 };

// One text as the toolkit lays it out (Pango's logical extent) and the room the control gives
// it, in the window's control area: the text shows whole when the extent lies inside the room.
struct ShownText {
    std::string text;
    Rect extent;
    Rect room;
};

// A control as shown: where it lies, what it paints over (a label, which has neither frame nor
// background, paints only its text), and every text it shows.
struct ShownControl {
    int number = 0;
    ControlKind kind = ControlKind::Label;
    Rect bounds;
    Rect painted;
    std::vector<ShownText> texts;
};

class GtkProbe {
public:
    explicit GtkProbe(GtkGui& gui);

    // Returns whether GTK could open a display (initialising it if need be).
    static bool has_display();

    // Handles every pending event and redraw; events for the program are queued.
    void settle();
    // Shows the windows the program has opened, as its next wait would, and draws them.
    void show() const;

    // Input. Positions are in the window's control area. Each button event carries a time of
    // its own: separate clicks lie far apart, the two clicks of a double click close together.
    void press_at(int window, int x, int y, MouseButton button);
    void release_at(int window, int x, int y, MouseButton button);
    void click_at(int window, int x, int y, MouseButton button);
    void double_click_at(int window, int x, int y, MouseButton button);
    void move_pointer(int window, int x, int y);
    void click_spin_arrow(int control, bool up);
    // Inserts text at the end of an entry or spin field, as typing does.
    void type_text(int control, std::string_view text);
    // Selects the first item equal to item, as a choice from the drop-down list's menu does.
    void choose_item(int control, std::string_view item);
    // Sends the window manager's close request (WM_DELETE_WINDOW) to the window.
    void request_close(int window);
    // Makes the whole window repaint itself, as when it is uncovered.
    void repaint(int window);

    // Dialogs. answer_next_dialog queues an answer for a watcher that, once the next modal
    // dialog is shown, notes what it shows and answers it; the modal call then returns. Answers
    // queued together serve dialogs that follow each other within one modal call (a question
    // over a file dialog, then the file dialog again): the topmost dialog is answered, and never
    // twice in a row.
    enum class Answer { PressReturn, Cancel, Accept, SaveAs };
    struct DialogFacts {
        bool seen = false;
        std::string title;
        int title_width = 0;  // in the dialog's font made bold, as title bars show titles
        std::string text;     // message boxes and questions
        bool is_info = false;
        bool is_file_chooser = false;
        bool ok_has_focus = false;
        Rect on_screen;
        std::string folder;  // file dialogs
        std::vector<std::string> filters;
        std::string selected_filter;
    };
    void answer_next_dialog(Answer answer, std::string name = "");
    // Returns the facts of the dialogs answered since the last answer was queued on an empty
    // queue, in order.
    const std::vector<DialogFacts>& answered_dialogs() const { return answered_; }
    // Returns the facts of the dialog answered last (not seen when none was).
    const DialogFacts& last_dialog() const;

    // What is shown.
    bool has_window(int window) const;
    int visible_toplevel_count() const;
    int control_count(int window) const;  // widgets in the window's control area
    bool has_control(int control) const;
    bool is_enabled(int control) const;
    // Returns whether the control, or a widget inside it, has the keyboard focus of its window.
    bool has_focus(int control) const;
    // Returns whether part of the text of an entry or spin field is selected.
    bool has_selected_text(int control) const;
    Rect bounds(int control) const;  // after layout, in the control area
    // Returns every control of the window with the texts of its labels, buttons, entries, spin
    // fields, list cells and drop-down lists.
    std::vector<ShownControl> shown_controls(int window) const;
    std::vector<std::string> list_rows(int control) const;
    std::vector<std::string> list_titles(int control) const;
    Size shown_picture_size(int control) const;
    bool is_arrow_enabled(int control, bool up) const;
    std::string window_title(int window) const;
    bool is_resizable(int window) const;
    // Returns whether the window asks a window manager for a minimise and a maximise button.
    bool has_minimise_button(int window) const;
    bool has_maximise_button(int window) const;
    Rect control_area_on_screen(int window) const;
    Size screen_size() const;
    int channels(int image) const;
    Rgb pixel(int image, int x, int y) const;

private:
    static int watch_dialogs(void* probe);

    GtkState& state_;
    struct QueuedAnswer {
        Answer answer;
        std::string name;
    };
    std::deque<QueuedAnswer> answers_;
    std::vector<DialogFacts> answered_;
    const void* last_answered_ = nullptr;  // the GtkWidget answered last
};

}  // namespace gui
