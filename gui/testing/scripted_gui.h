// A scripted test double of the GUI layer: it models windows, controls and images, plays the
// user's actions from a script and records what the program showed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/gui.h"

namespace gui {

// Readable test failure messages for the layer's value types.
void PrintTo(const Event& event, std::ostream* out);
void PrintTo(const Point& point, std::ostream* out);
void PrintTo(const Size& size, std::ostream* out);
void PrintTo(const Rect& rect, std::ostream* out);
void PrintTo(const Rgb& colour, std::ostream* out);

enum class ControlKind { Button, Label, Entry, Image, List, Combo, Spin };

// A picture as the double knows it: its size and where it came from.
struct ImageModel {
    Size size;
    std::string path;                  // the file it was loaded from; "" for a grab
    std::optional<Rect> grabbed_area;  // the window area it was grabbed from
    int grabbed_window = -1;

    bool operator==(const ImageModel&) const = default;
};

struct ControlModel {
    ControlKind kind = ControlKind::Label;
    int window = 0;
    Rect bounds;  // as shown: an image control with a picture has the picture's size
    std::string text;
    int max_length = 0;  // entries: the most characters the text may have; 0 for any number
    bool enabled = true;
    int font = -1;  // -1: the default font
    // Image controls: the image number given at creation (-1 none) and the picture it held.
    int image = -1;
    std::optional<ImageModel> picture;
    // Lists: columns and rows ("first\nsecond", as added).
    std::vector<ListColumn> columns;
    std::vector<std::string> rows;
    // Drop-down lists: items and the selected index (-1 none).
    std::vector<std::string> items;
    int selected = -1;
    // Spins.
    int value = 0;
    int lower = 0;
    int upper = 0;
    std::uint64_t creation = 0;  // later controls lie above earlier ones

    // Holds the text, cut to max_length characters as the toolkit cuts it.
    void take_text(std::string_view shown);
    bool is_up_arrow_enabled() const { return enabled && value < upper; }
    bool is_down_arrow_enabled() const { return enabled && value > lower; }
};

struct WindowModel {
    WindowShape shape;
};

struct MessageBox {
    std::string title;
    std::string text;
};

enum class FileDialogKind { Open, Save };

struct FileDialog {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::string start_folder;
    std::string filter;
    std::optional<std::string> answer;
};

struct JpegSave {
    int image = 0;
    std::string path;
    int quality = 0;
    ImageModel picture;
};

struct OutlineRectangle {
    Rect area;
    Rgb colour;

    bool operator==(const OutlineRectangle&) const = default;
};

enum class SpinArrow { Up, Down };

// Scripted user actions are played in order by wait_event and poll_event; each gives at most
// one event, and an action that a real toolkit would drop (a click on a disabled control, on a
// label, outside every control) gives none. Dialog answers and random numbers are taken from
// their own queues. Anything the program asks for that the script does not hold (wait_event on
// an empty script, a dialog or a random number without an answer) and every call on a missing
// control fails the running test; the call then returns a harmless value (a close request of
// window 0, a cancelled dialog, 0), so nothing hangs.
class ScriptedGui : public Gui {
public:
    ScriptedGui() = default;
    ScriptedGui(const ScriptedGui&) = delete;
    ScriptedGui& operator=(const ScriptedGui&) = delete;

    // Script: the user's actions

    // The user asks to close the window.
    void close(int window);
    // The user clicks the control; the click counts only where the real control reports it.
    // A real double click is a click followed by a double click.
    void click(int control, EventType type = EventType::LeftClick);
    // The user moves the pointer to (x, y) of the window's control area and clicks there: the
    // topmost control under the point that is no label gets the click.
    void click_at(int window, int x, int y, EventType type = EventType::LeftClick);
    // The user moves the pointer to (x, y) of the window's control area; outside the window's
    // inner size the layer reads (-1, -1).
    void move_pointer(int window, int x, int y);
    // The user replaces the text of an entry or spin field; one TextChanged event. An entry
    // keeps as much as its length limit lets it.
    void type_text(int control, std::string_view text);
    // The user chooses the first item equal to item in a drop-down list; one TextChanged event.
    void choose_item(int control, std::string_view item);
    // The user clicks an arrow of a spin: the value moves by 1 unless the arrow is disabled.
    void click_spin_arrow(int control, SpinArrow arrow);
    // Delivers the event as it is, with no effect on the model.
    void push_event(const Event& event);
    // The next polls find nothing (wait_event passes over them).
    void idle(int polls = 1);
    // Returns how many scripted actions are still unplayed.
    std::size_t pending_actions() const { return script_.size(); }

    // Script: answers

    // Queues the answer of the next file dialog, what it finally returns; nullopt cancels it. A
    // save dialog's answer naming an existing file stands for a "yes" to replacing it.
    void answer_file_dialog(std::optional<std::string> path);
    // The user closes every later dialog with a click at (x, y) of the window's control area,
    // where its button lies: the pointer stays there. Otherwise closing one leaves the pointer.
    void close_dialogs_with_click_at(int window, int x, int y);
    // Queues the result of the next random draw; it must lie in the draw's range.
    void push_random(int value);
    // Draws from this source whenever the queue is empty; it gets n and returns 0..n.
    void set_random_source(std::function<int(int)> source);
    // Sets the font families that count as installed; at first those of the build machine,
    // "DejaVu Sans" and "DejaVu Sans Condensed".
    void set_installed_font_families(std::vector<std::string> families);
    // Runs when a message box is shown, while the model is as the program left it then.
    void on_message_box(std::function<void(const MessageBox&)> hook);

    // The model

    const WindowModel* window(int window) const;
    const ControlModel* control(int control) const;
    // Returns the numbers of the window's controls, in ascending order.
    std::vector<int> controls_of(int window) const;
    const ImageModel* image(int image) const;
    const std::vector<OutlineRectangle>& outline_rectangles(int window) const;
    const std::vector<MessageBox>& message_boxes() const { return message_boxes_; }
    const std::vector<FileDialog>& file_dialogs() const { return file_dialogs_; }
    const std::vector<JpegSave>& jpeg_saves() const { return jpeg_saves_; }
    // Returns the (family, points) of a loaded font.
    std::optional<std::pair<std::string, int>> font(int font) const;
    // Returns the milliseconds that sleep_ms has let pass.
    std::int64_t clock_ms() const { return clock_ms_; }

    // Gui

    void open_window(int window, const WindowShape& shape) override;
    void close_window(int window) override;
    void create_button(int window,
                       int control,
                       int x,
                       int y,
                       int width,
                       int height,
                       std::string_view text) override;
    void create_label(int window,
                      int control,
                      int x,
                      int y,
                      int width,
                      int height,
                      std::string_view text) override;
    void create_entry(int window,
                      int control,
                      int x,
                      int y,
                      int width,
                      int height,
                      std::string_view text) override;
    void create_image_control(
        int window, int control, int x, int y, int width, int height, int image) override;
    void create_list(int window,
                     int control,
                     int x,
                     int y,
                     int width,
                     int height,
                     std::span<const ListColumn> columns) override;
    void create_combo(int window, int control, int x, int y, int width, int height) override;
    void create_spin(int window,
                     int control,
                     int x,
                     int y,
                     int width,
                     int height,
                     int lower,
                     int upper) override;
    void remove_control(int control) override;
    void set_text(int control, std::string_view text) override;
    std::string text(int control) const override;
    void set_enabled(int control, bool enabled) override;
    void set_max_length(int control, int characters) override;
    void clear_list(int control) override;
    void add_list_row(int control, std::string_view row) override;
    void add_combo_item(int control, std::string_view item) override;
    void set_spin_value(int control, int value) override;
    int spin_value(int control) const override;
    bool load_font(int font, std::string_view family, int points) override;
    void set_font(int control, int font) override;
    bool has_font_family(std::string_view family) const override;
    bool load_image(int image, const std::string& path) override;
    void scale_image(int image, int width, int height) override;
    Size image_size(int image) const override;
    bool grab_window_area(int image, int window, int x, int y, int width, int height) override;
    bool save_jpeg(int image, const std::string& path, int quality) override;
    void add_outline_rectangle(
        int window, int x, int y, int width, int height, Rgb colour) override;
    void clear_outline_rectangles(int window) override;
    Event wait_event() override;
    Event poll_event() override;
    Point pointer_position(int window) const override;
    void message_box(std::string_view title, std::string_view text) override;
    std::optional<std::string> open_file_dialog(std::string_view title,
                                                const std::string& start_folder,
                                                std::string_view filter) override;
    std::optional<std::string> save_file_dialog(std::string_view title,
                                                const std::string& start_folder,
                                                std::string_view filter) override;
    int dialog_count() const override;
    int random_int(int n) override;
    void sleep_ms(int ms) override;

private:
    enum class ActionKind {
        Close,
        Click,
        ClickAt,
        MovePointer,
        TypeText,
        ChooseItem,
        SpinArrow,
        RawEvent,
        Idle
    };
    struct Action {
        ActionKind kind = ActionKind::Idle;
        int window = 0;
        int control = 0;
        int x = 0;
        int y = 0;
        EventType type = EventType::LeftClick;
        std::string text{};
        SpinArrow arrow = SpinArrow::Up;
        Event event{};
        int count = 0;
    };
    struct Window {
        WindowModel model;
        std::vector<OutlineRectangle> outlines;
    };

    ControlModel& place(ControlKind kind, int window, int control, Rect bounds);
    void leave_pointer_on_dialog_button();
    ControlModel* find(int control, const char* operation);
    const ControlModel* find(int control, const char* operation) const;
    ControlModel* find_kind(int control, ControlKind kind, const char* operation);
    std::optional<Event> play(const Action& action);
    std::optional<Event> click_event(int control, EventType type) const;
    std::optional<std::string> run_file_dialog(FileDialogKind kind,
                                               std::string_view title,
                                               const std::string& start_folder,
                                               std::string_view filter);

    std::map<int, Window> windows_;
    std::map<int, ControlModel> controls_;
    std::map<int, ImageModel> images_;
    std::map<int, std::pair<std::string, int>> fonts_;
    std::vector<std::string> installed_font_families_ = {"DejaVu Sans", "DejaVu Sans Condensed"};
    std::uint64_t next_creation_ = 0;

    std::deque<Action> script_;
    std::deque<std::optional<std::string>> file_answers_;
    std::deque<int> randoms_;
    std::function<int(int)> random_source_;
    std::function<void(const MessageBox&)> message_box_hook_;

    int pointer_window_ = -1;
    Point pointer_;
    std::optional<std::pair<int, Point>> dialog_button_;  // window and point
    std::int64_t clock_ms_ = 0;
    int empty_waits_ = 0;
    std::vector<MessageBox> message_boxes_;
    std::vector<FileDialog> file_dialogs_;
    std::vector<JpegSave> jpeg_saves_;
};

}  // namespace gui
