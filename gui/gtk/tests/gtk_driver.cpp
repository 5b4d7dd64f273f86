// The contract suite run on the GTK layer, with input sent through the X server.
#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/tests/gtk_probe.h"
#include "gui/tests/contract_driver.h"

namespace gui {
namespace {

// Turns each contract request into real input through GtkProbe, and reads the results back from
// the GtkGui's own event queue.
class GtkDriver : public ContractDriver {
public:
    // The argument members are declared before gui_, and gui_ before probe_, so each is ready when
    // the next is built from it.
    GtkDriver() : gui_(argc_, argv_), probe_(gui_) {}

    Gui& gui() override { return gui_; }

    void click_at(int window, int x, int y, EventType type) override {
        switch (type) {
        case EventType::LeftClick:
            probe_.click_at(window, x, y, MouseButton::Left);
            break;
        case EventType::RightClick:
            probe_.click_at(window, x, y, MouseButton::Right);
            break;
        case EventType::LeftDoubleClick:
            probe_.double_click_at(window, x, y, MouseButton::Left);
            break;
        case EventType::RightDoubleClick:
            probe_.double_click_at(window, x, y, MouseButton::Right);
            break;
        // A text change is not a pointer action, so there is nothing to send.
        case EventType::TextChanged:
            break;
        }
    }
    void press_at(int window, int x, int y) override {
        probe_.press_at(window, x, y, MouseButton::Left);
    }
    void release_at(int window, int x, int y) override {
        probe_.release_at(window, x, y, MouseButton::Left);
    }
    void move_pointer(int window, int x, int y) override { probe_.move_pointer(window, x, y); }
    // The probe takes a bool that is true for the up arrow.
    void click_spin_arrow(int control, SpinArrow arrow) override {
        probe_.click_spin_arrow(control, arrow == SpinArrow::Up);
    }
    void type_text(int control, std::string_view text) override { probe_.type_text(control, text); }
    void choose_item(int control, std::string_view item) override {
        probe_.choose_item(control, item);
    }
    void request_close(int window) override { probe_.request_close(window); }
    // The answer is queued before the call that opens the dialog, since that call blocks until the
    // dialog is answered.
    void close_next_message_box() override {
        probe_.answer_next_dialog(GtkProbe::Answer::PressReturn);
    }
    void cancel_next_file_dialog() override { probe_.answer_next_dialog(GtkProbe::Answer::Cancel); }
    void settle() override { probe_.settle(); }
    // settle runs first so that pending input reaches the queue. Then poll_event is drained until
    // it returns EventKind::None.
    std::vector<Event> take_events() override {
        probe_.settle();
        std::vector<Event> taken;
        for (Event event = gui_.poll_event(); event.kind != EventKind::None;
             event = gui_.poll_event()) {
            taken.push_back(event);
        }
        return taken;
    }

    bool has_window(int window) override { return probe_.has_window(window); }
    int control_count(int window) override { return probe_.control_count(window); }
    bool has_control(int control) override { return probe_.has_control(control); }
    bool is_enabled(int control) override { return probe_.is_enabled(control); }
    Rect bounds(int control) override { return probe_.bounds(control); }
    std::vector<std::string> list_rows(int control) override { return probe_.list_rows(control); }
    bool is_arrow_enabled(int control, SpinArrow arrow) override {
        return probe_.is_arrow_enabled(control, arrow == SpinArrow::Up);
    }
    Size shown_picture_size(int control) override { return probe_.shown_picture_size(control); }

private:
    // Stands in for a command line: a writable program name and an argv ending in nullptr, since
    // GTK's start-up may edit the arguments it parses.
    int argc_ = 1;
    char name_[16] = "gui_gtk_test";
    char* arguments_[2] = {name_, nullptr};
    char** argv_ = arguments_;
    GtkGui gui_;
    GtkProbe probe_;
};

// With no X display there is no driver, and the GTK layer is not built.
std::unique_ptr<ContractDriver> make_gtk_driver() {
    if (!GtkProbe::has_display()) {
        return nullptr;
    }
    return std::make_unique<GtkDriver>();
}

// Runs every GuiContract test on this driver, under the name "Gtk" with the prefix X11.
INSTANTIATE_TEST_SUITE_P(X11,
                         GuiContract,
                         ::testing::Values(ContractImplementation{"Gtk", make_gtk_driver}),
                         contract_name);

}  // namespace
}  // namespace gui
