// What the contract tests need of an implementation of the GUI layer: the layer itself, a way
// to act as the user, and a view of what is shown.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "gui/gui.h"
#include "gui/testing/scripted_gui.h"

namespace gui {

class ContractDriver {
public:
    virtual ~ContractDriver() = default;

    virtual Gui& gui() = 0;

    // The user's actions; the events they cause come out of take_events() or gui()'s waits.
    // Positions are in the window's control area.
    virtual void click_at(int window, int x, int y, EventType type) = 0;
    virtual void press_at(int window, int x, int y) = 0;    // left button down
    virtual void release_at(int window, int x, int y) = 0;  // left button up
    virtual void move_pointer(int window, int x, int y) = 0;
    virtual void click_spin_arrow(int control, SpinArrow arrow) = 0;
    // Types text at the end of an entry or spin field.
    virtual void type_text(int control, std::string_view text) = 0;
    virtual void choose_item(int control, std::string_view item) = 0;
    virtual void request_close(int window) = 0;
    // Close the next message box with its button, cancel the next file dialog.
    virtual void close_next_message_box() = 0;
    virtual void cancel_next_file_dialog() = 0;
    // Lets the layer take in all pending input, so that the model and the pointer follow it.
    virtual void settle() = 0;
    // Returns the events that the input so far gave, in order, through gui().poll_event().
    virtual std::vector<Event> take_events() = 0;

    // What is shown.
    virtual bool has_window(int window) = 0;
    virtual int control_count(int window) = 0;
    virtual bool has_control(int control) = 0;
    virtual bool is_enabled(int control) = 0;
    virtual Rect bounds(int control) = 0;
    virtual std::vector<std::string> list_rows(int control) = 0;
    virtual bool is_arrow_enabled(int control, SpinArrow arrow) = 0;
    virtual Size shown_picture_size(int control) = 0;
};

using DriverFactory = std::function<std::unique_ptr<ContractDriver>()>;

struct ContractImplementation {
    std::string name;
    DriverFactory make;
};

inline void PrintTo(const ContractImplementation& implementation, std::ostream* out) {
    *out << implementation.name;
}

// The suite that every implementation passes; each test binary instantiates it with its own.
class GuiContract : public ::testing::TestWithParam<ContractImplementation> {
protected:
    void SetUp() override;
    void TearDown() override;

    Gui& gui() { return driver_->gui(); }
    ContractDriver& driver() { return *driver_; }
    // Returns the events that the input so far gave, in order.
    std::vector<Event> events() { return driver_->take_events(); }
    // Returns a path in a folder of this test's own, removed after the test.
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::unique_ptr<ContractDriver> driver_;
    std::filesystem::path folder_;
};

std::string contract_name(const ::testing::TestParamInfo<ContractImplementation>& info);

}  // namespace gui
