// The GUI layer every program talks to: numbered windows, controls, images and fonts, events.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gui {

enum class EventKind { None, Close, Control };

// The numeric values are the event type codes that the programs compare with.
enum class EventType {
    LeftClick = 0,
    RightClick = 1,
    LeftDoubleClick = 2,
    RightDoubleClick = 3,
    TextChanged = 4,
};

// One window event. For Close, window is the window whose close was requested; for Control,
// control is the control's number and window the window that holds it.
struct Event {
    EventKind kind = EventKind::None;
    int window = 0;
    int control = 0;
    EventType type = EventType::LeftClick;

    bool operator==(const Event&) const = default;
};

struct Point {
    int x = -1;
    int y = -1;

    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

// width and height are the inner size, the control area. A fixed-size window has a title bar,
// a minimise and a close button; a resizable one has no minimise or maximise button.
struct WindowShape {
    std::string title;
    int width = 0;
    int height = 0;
    bool resizable = false;
};

// The longest side of a picture that load_image decodes.
inline constexpr int kLargestPictureSide = 4096;

struct ListColumn {
    std::string title;
    int width = 0;
};

// Windows, controls, images and fonts are addressed by numbers that the program chooses.
// Control numbers are unique across all windows of a program. Creating anything under a number
// in use frees the old object first; a window is freed together with its controls. Positions
// are pixels in the window's control area, origin at its top left. A call naming a control that
// does not exist, or one of another kind, is a fault of the program and does nothing; a call
// naming an image number that holds no picture does nothing.
//
// Events: a button reports a left click when it is clicked. An image control and a list report
// left and right clicks when the mouse button is released, and a double click as a click
// followed by a double click (the release that ends the double click reports nothing). An entry
// and the text field of a spin report typed text as TextChanged; a spin reports a click on one
// of its arrows as a left click of the spin; a drop-down list reports the user's choice as
// TextChanged. Changes that the program makes itself report nothing. Labels report nothing.
class Gui {
public:
    virtual ~Gui() = default;

    // Windows

    // Opens a window centred on the screen, replacing the window of that number.
    virtual void open_window(int window, const WindowShape& shape) = 0;
    // Frees the window and all its controls.
    virtual void close_window(int window) = 0;

    // Controls

    // Creates a push button with its text centred.
    virtual void create_button(
        int window, int control, int x, int y, int width, int height, std::string_view text) = 0;
    // Creates a static text without a frame, left-aligned and vertically centred.
    virtual void create_label(
        int window, int control, int x, int y, int width, int height, std::string_view text) = 0;
    // Creates an editable one-line text field.
    virtual void create_entry(
        int window, int control, int x, int y, int width, int height, std::string_view text) = 0;
    // Creates an image control showing the picture that image holds now (-1 for none). With a
    // picture the control takes the picture's size; without one it takes width x height.
    virtual void create_image_control(
        int window, int control, int x, int y, int width, int height, int image) = 0;
    // Creates a list with a header row, grid lines, single selection and the given columns.
    virtual void create_list(int window,
                             int control,
                             int x,
                             int y,
                             int width,
                             int height,
                             std::span<const ListColumn> columns) = 0;
    // Creates a drop-down list that is not editable, with no items and none selected.
    virtual void create_combo(int window, int control, int x, int y, int width, int height) = 0;
    // Creates a number entry with up and down arrows; its value starts at lower and its text
    // is empty. The value is kept apart from the text and stays within lower..upper.
    virtual void create_spin(
        int window, int control, int x, int y, int width, int height, int lower, int upper) = 0;
    // Frees the control.
    virtual void remove_control(int control) = 0;

    // Sets the text of a button, label, entry or spin (a spin's value stays). On a drop-down
    // list it selects the first item equal to text, or none.
    virtual void set_text(int control, std::string_view text) = 0;
    // Returns the text of a button, label, entry or spin, the selected item of a drop-down list
    // ("" when none is selected), and "" for other controls.
    virtual std::string text(int control) const = 0;
    // Enables or disables the control; a disabled control reports no events.
    virtual void set_enabled(int control, bool enabled) = 0;
    // Lets an entry hold at most `characters` characters (below 1: any number). A longer text,
    // whether held, set or typed, keeps its first `characters` characters; nothing is reported.
    virtual void set_max_length(int control, int characters) = 0;
    // Removes all rows of a list.
    virtual void clear_list(int control) = 0;
    // Appends a row to a list: the first column's text, "\n", the second column's text.
    virtual void add_list_row(int control, std::string_view row) = 0;
    // Appends an item to a drop-down list.
    virtual void add_combo_item(int control, std::string_view item) = 0;
    // Sets a spin's value, brought into its bounds; its text stays as it is. An arrow is
    // disabled while the value stands at the arrow's bound.
    virtual void set_spin_value(int control, int value) = 0;
    // Returns a spin's value, whatever its text shows.
    virtual int spin_value(int control) const = 0;

    // Fonts

    // Loads a font by family name and size in points under the number; an unknown family falls
    // back to a font the system picks. Returns false for an empty family or a size below 1.
    virtual bool load_font(int font, std::string_view family, int points) = 0;
    // Shows the control's text in a loaded font.
    virtual void set_font(int control, int font) = 0;
    // Returns whether a font of the family (any case) is installed, rather than one the system
    // would put in its place.
    virtual bool has_font_family(std::string_view family) const = 0;

    // Images

    // Loads a BMP or JPEG file, told apart by content, under the number. On failure returns
    // false and leaves the number holding what it held before. A picture whose header declares
    // a side above kLargestPictureSide fails before any of its pixels is decoded.
    virtual bool load_image(int image, const std::string& path) = 0;
    // Scales the picture bilinearly to width x height; nothing happens when it has that size.
    virtual void scale_image(int image, int width, int height) = 0;
    // Returns the picture's size, or 0 x 0 when the number holds no picture.
    virtual Size image_size(int image) const = 0;
    // Copies an area of the window's control area, as shown once pending drawing is done, into
    // the image. Returns false (image unchanged) when the window is missing or the area does
    // not lie inside it.
    virtual bool grab_window_area(int image, int window, int x, int y, int width, int height) = 0;
    // Writes the picture as a JPEG file (RGB) at quality 1..100. The file is replaced in one
    // step: on any failure the old file stays untouched and false is returned.
    virtual bool save_jpeg(int image, const std::string& path, int quality) = 0;

    // Drawing

    // Adds an outline rectangle covering the border pixels of the width x height area at
    // (x, y), drawn over the window's controls until cleared.
    virtual void add_outline_rectangle(
        int window, int x, int y, int width, int height, Rgb colour) = 0;
    // Removes all outline rectangles of the window.
    virtual void clear_outline_rectangles(int window) = 0;

    // Events and the pointer

    // Waits for the next close request or control event. A close request leaves the window
    // open: the program decides.
    virtual Event wait_event() = 0;
    // Lets the toolkit handle at most one pending event and returns the next close request or
    // control event, or an event of kind None when there is none.
    virtual Event poll_event() = 0;
    // Returns the pointer position in the window's control area, or (-1, -1) outside it.
    virtual Point pointer_position(int window) const = 0;

    // Dialogs, all modal

    // Shows a message box centred on the screen, with an OK button that has the focus, and
    // returns when it is closed.
    virtual void message_box(std::string_view title, std::string_view text) = 0;
    // Asks for a file to open. filter is "name|pattern" (more pairs may follow, each joined by
    // "|"); a start folder that does not exist falls back to the current directory. Returns the
    // chosen path, or nullopt when the dialog is cancelled.
    virtual std::optional<std::string> open_file_dialog(std::string_view title,
                                                        const std::string& start_folder,
                                                        std::string_view filter) = 0;
    // Asks for a file name to save under, as open_file_dialog. Choosing an existing file asks
    // whether to replace it; "no" goes back to the dialog, so the name returned is either a new
    // file or one the user agreed to replace.
    virtual std::optional<std::string> save_file_dialog(std::string_view title,
                                                        const std::string& start_folder,
                                                        std::string_view filter) = 0;
    // Returns how many modal dialogs (message boxes and file dialogs) have been shown so far. The
    // pointer may have moved while one was open: a click that closed it lies wherever it stood.
    virtual int dialog_count() const = 0;

    // Time and chance

    // Returns an integer drawn uniformly from 0..n (0 when n is below 1).
    virtual int random_int(int n) = 0;
    // Shows what was drawn so far, then pauses for ms milliseconds without handling events.
    virtual void sleep_ms(int ms) = 0;
};

}  // namespace gui
