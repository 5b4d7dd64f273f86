// The GUI layer on GTK+ 2; only main.cpp of each program constructs it.
#pragma once

#include <memory>

#include "gui/gui.h"

namespace gui {

// Declared only, so that users of this header need not see the GTK types it holds.
struct GtkState;

// Windows, controls and images are addressed by the caller's numbers and kept in the shared
// GtkState. Each event a signal handler produces is queued there until wait_event or poll_event
// hands it out.
class GtkGui : public Gui {
public:
    // Initialises GTK with the command line, which it may take options from; ends the process
    // with GTK's message when no display can be opened.
    GtkGui(int& argc, char**& argv);
    // Defined in the source file, where GtkState is complete, as the unique_ptr member needs.
    ~GtkGui() override;
    // One object owns the toolkit's state and every widget in it.
    GtkGui(const GtkGui&) = delete;
    GtkGui& operator=(const GtkGui&) = delete;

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
    // Only content starting FF D8 FF (JPEG) or "BM" (BMP) is decoded. On any failure it returns
    // false and leaves an earlier image under that number as it was.
    bool load_image(int image, const std::string& path) override;
    // Does nothing for an unknown image, a width or height below 1, or a size the image already
    // has; otherwise it resamples bilinearly.
    void scale_image(int image, int width, int height) override;
    // An empty Size for an unknown number.
    Size image_size(int image) const override;
    // Coordinates are inside the window's control area. It fails when that area is not viewable or
    // the rectangle reaches past it, and it repaints first so that freshly uncovered parts are not
    // grabbed blank.
    bool grab_window_area(int image, int window, int x, int y, int width, int height) override;
    // The quality must lie from 1 to 100. The file is replaced in one step.
    bool save_jpeg(int image, const std::string& path, int quality) override;
    void add_outline_rectangle(
        int window, int x, int y, int width, int height, Rgb colour) override;
    void clear_outline_rectangles(int window) override;
    // Runs the GTK main loop until a signal handler has queued an event, so it blocks as long as
    // nothing happens.
    Event wait_event() override;
    // Runs at most one pending main-loop iteration and returns an empty Event when the queue is
    // still empty.
    Event poll_event() override;
    // Returns an empty Point when the window is unknown or not realized, or when the pointer lies
    // outside its area.
    Point pointer_position(int window) const override;
    void message_box(std::string_view title, std::string_view text) override;
    std::optional<std::string> open_file_dialog(std::string_view title,
                                                const std::string& start_folder,
                                                std::string_view filter) override;
    std::optional<std::string> save_file_dialog(std::string_view title,
                                                const std::string& start_folder,
                                                std::string_view filter) override;
    // Counts every message box and file chooser that has closed, whatever its answer.
    int dialog_count() const override;
    int random_int(int n) override;
    // Shows the windows and lets pending drawing finish before it pauses, so the pause shows an
    // up-to-date screen.
    void sleep_ms(int ms) override;

private:
    friend class GtkProbe;  // the tests' view of the widgets

    // Its destructor runs before the GTK layer goes away; its first step is to destroy every
    // control's widget.
    std::unique_ptr<GtkState> state_;
};

}  // namespace gui
