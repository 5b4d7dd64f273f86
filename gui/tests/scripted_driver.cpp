// The contract suite run on the scripted test double.
#include <optional>
#include <utility>

#include "gui/testing/scripted_gui.h"
#include "gui/tests/contract_driver.h"

namespace gui {
namespace {

// Drives the ScriptedGui double for the contract suite, turning each driver call into script
// actions on the double or into queries on its model.
class ScriptedDriver : public ContractDriver {
public:
    Gui& gui() override { return gui_; }

    void click_at(int window, int x, int y, EventType type) override {
        if (type == EventType::LeftDoubleClick || type == EventType::RightDoubleClick) {
            // A real double click: the first click, then the double click.
            gui_.click_at(
                window, x, y,
                type == EventType::LeftDoubleClick ? EventType::LeftClick : EventType::RightClick);
        }
        gui_.click_at(window, x, y, type);
    }
    // Only records where the button went down; nothing reaches the double until release_at.
    void press_at(int window, int x, int y) override { pressed_ = {window, {x, y}}; }
    // The release coordinates are ignored: a single left click is played at the stored press
    // point.
    void release_at(int /*window*/, int /*x*/, int /*y*/) override {
        // The release goes to the control that the button went down on.
        gui_.click_at(pressed_.first, pressed_.second.x, pressed_.second.y, EventType::LeftClick);
    }
    void move_pointer(int window, int x, int y) override { gui_.move_pointer(window, x, y); }
    void click_spin_arrow(int control, SpinArrow arrow) override {
        gui_.click_spin_arrow(control, arrow);
    }
    void type_text(int control, std::string_view text) override {
        // Passes the whole resulting text, which is the control's current text with the typed
        // characters appended.
        gui_.type_text(control, gui_.text(control) + std::string(text));
    }
    void choose_item(int control, std::string_view item) override {
        gui_.choose_item(control, item);
    }
    void request_close(int window) override { gui_.close(window); }
    void close_next_message_box() override {}  // the double's boxes close by themselves
    void cancel_next_file_dialog() override { gui_.answer_file_dialog(std::nullopt); }
    void settle() override {
        // Plays the script until poll_event reports EventKind::None, keeping every event in taken_
        // so that take_events can hand them over.
        for (Event event = gui_.poll_event(); event.kind != EventKind::None;
             event = gui_.poll_event()) {
            taken_.push_back(event);
        }
    }
    std::vector<Event> take_events() override {
        settle();
        // Returns the gathered events and leaves taken_ empty, so each event is handed over once.
        return std::exchange(taken_, {});
    }

    bool has_window(int window) override { return gui_.window(window) != nullptr; }
    int control_count(int window) override {
        return static_cast<int>(gui_.controls_of(window).size());
    }
    bool has_control(int control) override { return gui_.control(control) != nullptr; }
    // These queries dereference the model directly, so the control must exist; has_control can
    // check that first.
    bool is_enabled(int control) override { return gui_.control(control)->enabled; }
    Rect bounds(int control) override { return gui_.control(control)->bounds; }
    std::vector<std::string> list_rows(int control) override { return gui_.control(control)->rows; }
    bool is_arrow_enabled(int control, SpinArrow arrow) override {
        const ControlModel& spin = *gui_.control(control);
        return arrow == SpinArrow::Up ? spin.is_up_arrow_enabled() : spin.is_down_arrow_enabled();
    }
    Size shown_picture_size(int control) override {
        const ControlModel& image = *gui_.control(control);
        return image.picture ? image.picture->size : Size{};
    }

private:
    ScriptedGui gui_;
    std::pair<int, Point> pressed_;
    std::vector<Event> taken_;
};

// Registers the GuiContract suite under the prefix Double with one implementation named Scripted.
// Its factory builds a new driver, and so a new double, each time it is called.
INSTANTIATE_TEST_SUITE_P(Double,
                         GuiContract,
                         ::testing::Values(ContractImplementation{
                             "Scripted", [] { return std::make_unique<ScriptedDriver>(); }}),
                         contract_name);

}  // namespace
}  // namespace gui
