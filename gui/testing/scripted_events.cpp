// The test double's script: the user's actions turned into events, the pointer, chance and
// the virtual clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "gui/testing/scripted_gui.h"

namespace gui {
namespace {

bool contains(const Rect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// Every event type except TextChanged counts as a kind of click for image and list controls.
bool is_click(EventType type) {
    return type != EventType::TextChanged;
}

}  // namespace

// Script

void ScriptedGui::close(int window) {
    script_.push_back({.kind = ActionKind::Close, .window = window});
}

void ScriptedGui::click(int control, EventType type) {
    script_.push_back({.kind = ActionKind::Click, .control = control, .type = type});
}

void ScriptedGui::click_at(int window, int x, int y, EventType type) {
    script_.push_back(
        {.kind = ActionKind::ClickAt, .window = window, .x = x, .y = y, .type = type});
}

void ScriptedGui::move_pointer(int window, int x, int y) {
    script_.push_back({.kind = ActionKind::MovePointer, .window = window, .x = x, .y = y});
}

void ScriptedGui::type_text(int control, std::string_view text) {
    script_.push_back(
        {.kind = ActionKind::TypeText, .control = control, .text = std::string(text)});
}

void ScriptedGui::choose_item(int control, std::string_view item) {
    script_.push_back(
        {.kind = ActionKind::ChooseItem, .control = control, .text = std::string(item)});
}

void ScriptedGui::click_spin_arrow(int control, SpinArrow arrow) {
    script_.push_back({.kind = ActionKind::SpinArrow, .control = control, .arrow = arrow});
}

void ScriptedGui::push_event(const Event& event) {
    script_.push_back({.kind = ActionKind::RawEvent, .event = event});
}

void ScriptedGui::idle(int polls) {
    // A count of zero or less queues nothing, so an Idle action in the script always has a count
    // of at least 1.
    if (polls > 0) {
        script_.push_back({.kind = ActionKind::Idle, .count = polls});
    }
}

// Playing the script

std::optional<Event> ScriptedGui::click_event(int control, EventType type) const {
    // at() would throw for a missing number, but both callers only pass a control that exists:
    // Click checks it with find first, and ClickAt takes it from controls_ itself.
    const ControlModel& model = controls_.at(control);
    // Buttons report only a left click, and image and list controls report any click type. Labels,
    // entries, drop-down lists and spins report no click.
    const bool reports =
        (model.kind == ControlKind::Button && type == EventType::LeftClick) ||
        ((model.kind == ControlKind::Image || model.kind == ControlKind::List) && is_click(type));
    // A disabled control drops a click even when its kind would report it.
    if (!reports || !model.enabled) {
        return std::nullopt;
    }
    return Event{EventKind::Control, model.window, control, type};
}

std::optional<Event> ScriptedGui::play(const Action& action) {
    switch (action.kind) {
    case ActionKind::Close:
        // Closing a window that is not open fails the test and gives no event, so playing moves on
        // to the next action.
        if (!windows_.contains(action.window)) {
            ADD_FAILURE() << "scripted close of window " << action.window << ", which is not open";
            return std::nullopt;
        }
        return Event{EventKind::Close, action.window, 0, EventType::LeftClick};
    case ActionKind::Click:
        if (find(action.control, "scripted click") == nullptr) {
            return std::nullopt;
        }
        return click_event(action.control, action.type);
    case ActionKind::ClickAt: {
        // The pointer moves even when the click hits nothing, so pointer_position reads the click
        // point afterwards.
        pointer_window_ = action.window;
        pointer_ = {action.x, action.y};
        const ControlModel* top = nullptr;
        int top_number = 0;
        // Keeps the non-label control under the point with the highest creation number. If a
        // button made third and an image made seventh both cover the point, the image gets the
        // click. Labels are passed over, so a label drawn over a button does not swallow its
        // click.
        for (const auto& [number, model] : controls_) {
            if (model.window == action.window && model.kind != ControlKind::Label &&
                contains(model.bounds, action.x, action.y) &&
                (top == nullptr || model.creation > top->creation)) {
                top = &model;
                top_number = number;
            }
        }
        if (top == nullptr) {
            return std::nullopt;
        }
        return click_event(top_number, action.type);
    }
    case ActionKind::MovePointer:
        pointer_window_ = action.window;
        pointer_ = {action.x, action.y};
        return std::nullopt;
    case ActionKind::TypeText: {
        ControlModel* model = find(action.control, "scripted typing");
        // A missing control fails the test inside find. A disabled control, or one that is neither
        // entry nor spin, drops the typing quietly.
        if (model == nullptr || !model->enabled ||
            (model->kind != ControlKind::Entry && model->kind != ControlKind::Spin)) {
            return std::nullopt;
        }
        // The event is reported even when the cut text equals what the control held before.
        model->take_text(action.text);
        return Event{EventKind::Control, model->window, action.control, EventType::TextChanged};
    }
    case ActionKind::ChooseItem: {
        ControlModel* model = find_kind(action.control, ControlKind::Combo, "scripted choice");
        if (model == nullptr || !model->enabled) {
            return std::nullopt;
        }
        // With duplicate items the lowest index is chosen.
        const auto item = std::find(model->items.begin(), model->items.end(), action.text);
        if (item == model->items.end()) {
            ADD_FAILURE() << "scripted choice: drop-down list " << action.control
                          << " has no item \"" << action.text << "\"";
            return std::nullopt;
        }
        model->selected = static_cast<int>(item - model->items.begin());
        return Event{EventKind::Control, model->window, action.control, EventType::TextChanged};
    }
    case ActionKind::SpinArrow: {
        ControlModel* model = find_kind(action.control, ControlKind::Spin, "scripted arrow click");
        if (model == nullptr) {
            return std::nullopt;
        }
        const bool up = action.arrow == SpinArrow::Up;
        // An arrow is off on a disabled spin, and also at its end of the range. For lower 0, upper
        // 2 and value 2, an up click is dropped, so clicks alone keep value within lower..upper.
        if (up ? !model->is_up_arrow_enabled() : !model->is_down_arrow_enabled()) {
            return std::nullopt;
        }
        model->value += up ? 1 : -1;
        return Event{EventKind::Control, model->window, action.control, EventType::LeftClick};
    }
    case ActionKind::RawEvent:
        // The event is returned untouched: it does not check that the window or control exists and
        // changes nothing in the model.
        return action.event;
    case ActionKind::Idle:
        return std::nullopt;
    }
    // Reached only for an ActionKind value outside the enum's named values.
    return std::nullopt;
}

Event ScriptedGui::wait_event() {
    // Actions that give no event are consumed and passed over. An Idle action goes whole, whatever
    // its count, so idle only affects poll_event.
    while (!script_.empty()) {
        // Copied before pop_front destroys the element.
        const Action action = script_.front();
        script_.pop_front();
        if (std::optional<Event> event = play(action)) {
            return *event;
        }
    }
    ADD_FAILURE() << "wait_event with nothing left in the script; returning a close request";
    // A program that drops close requests (a modal choice) would wait here for ever.
    constexpr int kEmptyWaitsBeforeGivingUp = 100;
    // The counter is never reset and is raised before the comparison. The first 99 empty waits
    // return a close request, and the 100th aborts the whole test process, because ADD_FAILURE
    // alone does not stop the loop.
    if (++empty_waits_ >= kEmptyWaitsBeforeGivingUp) {
        std::fprintf(stderr, "wait_event: the program keeps waiting on an empty script\n");
        std::abort();
    }
    return Event{EventKind::Close, 0, 0, EventType::LeftClick};
}

Event ScriptedGui::poll_event() {
    while (!script_.empty()) {
        Action& next = script_.front();
        // An Idle action with count 3 makes three polls in a row return an empty Event; the third
        // one removes it.
        if (next.kind == ActionKind::Idle) {
            if (--next.count <= 0) {
                script_.pop_front();
            }
            return Event{};
        }
        // next refers into the deque, so the action is copied before pop_front invalidates it.
        const Action action = next;
        script_.pop_front();
        if (std::optional<Event> event = play(action)) {
            return *event;
        }
    }
    // Unlike wait_event, an empty script here is normal and fails nothing.
    return Event{};
}

Point ScriptedGui::pointer_position(int window) const {
    const auto found = windows_.find(window);
    // The pointer is known only in the window of the last click_at, move_pointer or dialog close.
    // Any other window reads a default Point.
    if (found == windows_.end() || pointer_window_ != window) {
        return Point{};
    }
    const WindowShape& shape = found->second.model.shape;
    // The point must lie in 0..width-1 by 0..height-1 of the window's shape, or a default Point is
    // returned.
    if (!contains({0, 0, shape.width, shape.height}, pointer_.x, pointer_.y)) {
        return Point{};
    }
    return pointer_;
}

// Chance and time

void ScriptedGui::push_random(int value) {
    randoms_.push_back(value);
}

void ScriptedGui::set_random_source(std::function<int(int)> source) {
    random_source_ = std::move(source);
}

int ScriptedGui::random_int(int n) {
    // A range below 1 returns 0 without using a queued number or the source.
    if (n < 1) {
        return 0;
    }
    int value = 0;
    // Queued numbers come first, and the source is used only once the queue is empty.
    if (!randoms_.empty()) {
        value = randoms_.front();
        randoms_.pop_front();
    } else if (random_source_) {
        value = random_source_(n);
    } else {
        ADD_FAILURE() << "random_int(" << n << ") with no scripted number";
        return 0;
    }
    // The range is 0..n inclusive and is checked for source values too. With n 5, a value of 7
    // fails the test and returns 5.
    if (value < 0 || value > n) {
        ADD_FAILURE() << "scripted random number " << value << " lies outside 0.." << n;
        return std::clamp(value, 0, n);
    }
    return value;
}

void ScriptedGui::sleep_ms(int ms) {
    // Negative durations are ignored, so the clock never goes back.
    clock_ms_ += std::max(ms, 0);
}

}  // namespace gui
