// The test double's model: windows, controls, fonts, images, drawing and dialogs.
#include "gui/testing/scripted_gui.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include <gtest/gtest.h>

#include "gui/formats.h"
#include "gui/picture_header.h"
#include "gui/testing/picture_files.h"

namespace gui {
namespace {

// Used only in failure messages. "control" covers a value outside the enum's named values.
const char* kind_name(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
        return "button";
    case ControlKind::Label:
        return "label";
    case ControlKind::Entry:
        return "entry";
    case ControlKind::Image:
        return "image control";
    case ControlKind::List:
        return "list";
    case ControlKind::Combo:
        return "drop-down list";
    case ControlKind::Spin:
        return "spin";
    }
    return "control";
}

// Counts code points, as the toolkit does; the text is valid UTF-8.
std::string first_characters(std::string_view text, int count) {
    // A byte starts a character unless it is a UTF-8 continuation byte (10xxxxxx). The loop stops
    // on the start of character count + 1, so the bytes before it hold count characters. For
    // "héllo" and count 2, the starts are at bytes 0, 1 and 3; at byte 3 seen is already 2, so end
    // is 3 and "hé" is returned. A shorter text runs end to its size and comes back whole, and
    // count 0 gives "".
    std::size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        const bool starts_character = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts_character && seen++ == count) {
            break;
        }
    }
    return std::string(text.substr(0, end));
}

}  // namespace

void ControlModel::take_text(std::string_view shown) {
    // max_length 0 means no limit. set_max_length never stores a negative limit.
    text = max_length > 0 ? first_characters(shown, max_length) : std::string(shown);
}

// GoogleTest finds these overloads by argument lookup and uses them to print values in failed
// expectations. The event type is printed as its integer value.
void PrintTo(const Event& event, std::ostream* out) {
    switch (event.kind) {
    case EventKind::None:
        *out << "{no event}";
        return;
    case EventKind::Close:
        *out << "{close window " << event.window << "}";
        return;
    case EventKind::Control:
        *out << "{control " << event.control << " of window " << event.window << ", type "
             << static_cast<int>(event.type) << "}";
        return;
    }
}

void PrintTo(const Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << " x " << size.height;
}

void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.x << ", " << rect.y << ") " << rect.width << " x " << rect.height;
}

void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << "rgb(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue}
         << ")";
}

// Windows

void ScriptedGui::open_window(int window, const WindowShape& shape) {
    // Reopening a window number first closes it, which drops its controls and outlines, so the new
    // window starts empty.
    if (windows_.contains(window)) {
        close_window(window);
    }
    // operator[] creates the entry, with no outlines.
    windows_[window].model.shape = shape;
    windows_[window].model.shape.title = valid_utf8(shape.title);
}

void ScriptedGui::close_window(int window) {
    if (!windows_.contains(window)) {
        ADD_FAILURE() << "close_window: no window " << window;
        return;
    }
    // Closing removes every control of the window. Images grabbed from it stay in images_, still
    // naming the window.
    std::erase_if(controls_, [window](const auto& entry) { return entry.second.window == window; });
    windows_.erase(window);
}

const WindowModel* ScriptedGui::window(int window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second.model;
}

// Controls

ControlModel& ScriptedGui::place(ControlKind kind, int window, int control, Rect bounds) {
    // A missing window fails the test, but the control is still created, so later calls on it do
    // not fail a second time.
    if (!windows_.contains(window)) {
        ADD_FAILURE() << "creating " << kind_name(kind) << " " << control << ": no window "
                      << window;
    }
    // Erased first so that a reused control number starts from default fields instead of keeping
    // the old text, items, rows or limits.
    controls_.erase(control);
    ControlModel& model = controls_[control];
    model.kind = kind;
    model.window = window;
    model.bounds = bounds;
    // Each new control gets a higher creation number than every earlier one, and click_at uses
    // this order to find the topmost control.
    model.creation = next_creation_++;
    return model;
}

// Unlike control(), a missing number fails the running test. operation names the caller in the
// message.
ControlModel* ScriptedGui::find(int control, const char* operation) {
    const auto found = controls_.find(control);
    if (found == controls_.end()) {
        ADD_FAILURE() << operation << ": no control " << control;
        return nullptr;
    }
    return &found->second;
}

const ControlModel* ScriptedGui::find(int control, const char* operation) const {
    const auto found = controls_.find(control);
    if (found == controls_.end()) {
        ADD_FAILURE() << operation << ": no control " << control;
        return nullptr;
    }
    return &found->second;
}

ControlModel* ScriptedGui::find_kind(int control, ControlKind kind, const char* operation) {
    ControlModel* model = find(control, operation);
    // A control of the wrong kind also fails the test and gives nullptr, so callers do nothing.
    if (model != nullptr && model->kind != kind) {
        ADD_FAILURE() << operation << ": control " << control << " is a " << kind_name(model->kind)
                      << ", not a " << kind_name(kind);
        return nullptr;
    }
    return model;
}

const ControlModel* ScriptedGui::control(int control) const {
    const auto found = controls_.find(control);
    return found == controls_.end() ? nullptr : &found->second;
}

std::vector<int> ScriptedGui::controls_of(int window) const {
    std::vector<int> numbers;
    // std::map iterates in key order, which gives the ascending order the header promises.
    for (const auto& [number, model] : controls_) {
        if (model.window == window) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

void ScriptedGui::create_button(
    int window, int control, int x, int y, int width, int height, std::string_view text) {
    place(ControlKind::Button, window, control, {x, y, width, height}).text = valid_utf8(text);
}

void ScriptedGui::create_label(
    int window, int control, int x, int y, int width, int height, std::string_view text) {
    place(ControlKind::Label, window, control, {x, y, width, height}).text = valid_utf8(text);
}

void ScriptedGui::create_entry(
    int window, int control, int x, int y, int width, int height, std::string_view text) {
    place(ControlKind::Entry, window, control, {x, y, width, height}).text = valid_utf8(text);
}

void ScriptedGui::create_image_control(
    int window, int control, int x, int y, int width, int height, int image) {
    const auto picture = images_.find(image);
    const bool has_picture = picture != images_.end();
    // An image number that is loaded sets the control's size from the picture and ignores width
    // and height. An unknown number keeps the given size and leaves picture empty.
    const Size size = has_picture ? picture->second.size : Size{width, height};
    ControlModel& model =
        place(ControlKind::Image, window, control, {x, y, size.width, size.height});
    model.image = image;
    if (has_picture) {
        // The control holds its own copy, so a later scale_image or load_image under the same
        // number does not change it.
        model.picture = picture->second;
    }
}

void ScriptedGui::create_list(int window,
                              int control,
                              int x,
                              int y,
                              int width,
                              int height,
                              std::span<const ListColumn> columns) {
    place(ControlKind::List, window, control, {x, y, width, height})
        .columns.assign(columns.begin(), columns.end());
}

void ScriptedGui::create_combo(int window, int control, int x, int y, int width, int height) {
    place(ControlKind::Combo, window, control, {x, y, width, height});
}

void ScriptedGui::create_spin(
    int window, int control, int x, int y, int width, int height, int lower, int upper) {
    ControlModel& model = place(ControlKind::Spin, window, control, {x, y, width, height});
    model.lower = lower;
    // An upper bound below lower is raised to lower: lower 5 and upper 2 give the single value 5.
    // The value starts at lower.
    model.upper = std::max(lower, upper);
    model.value = lower;
}

void ScriptedGui::remove_control(int control) {
    // find fails the test for a missing number, and then nothing is erased.
    if (find(control, "remove_control") != nullptr) {
        controls_.erase(control);
    }
}

void ScriptedGui::set_text(int control, std::string_view text) {
    ControlModel* model = find(control, "set_text");
    if (model == nullptr) {
        return;
    }
    switch (model->kind) {
    // Selects the first item equal to the text, or nothing (-1) when no item matches, without
    // failing.
    case ControlKind::Combo: {
        const auto item = std::find(model->items.begin(), model->items.end(), valid_utf8(text));
        model->selected =
            item == model->items.end() ? -1 : static_cast<int>(item - model->items.begin());
        break;
    }
    case ControlKind::Image:
    case ControlKind::List:
        ADD_FAILURE() << "set_text: control " << control << " is a " << kind_name(model->kind);
        break;
    default:
        // Only entries can have a limit, since set_max_length accepts only entries. Other kinds
        // keep the whole text.
        model->take_text(valid_utf8(text));
        break;
    }
}

std::string ScriptedGui::text(int control) const {
    const ControlModel* model = find(control, "text");
    if (model == nullptr) {
        return "";
    }
    switch (model->kind) {
    case ControlKind::Combo:
        // The selected index is only set by set_text and choose_item, both from positions in
        // items, so it is -1 or in range.
        return model->selected < 0 ? "" : model->items[static_cast<std::size_t>(model->selected)];
    case ControlKind::Image:
    case ControlKind::List:
        return "";
    default:
        return model->text;
    }
}

void ScriptedGui::set_enabled(int control, bool enabled) {
    if (ControlModel* model = find(control, "set_enabled")) {
        model->enabled = enabled;
    }
}

void ScriptedGui::set_max_length(int control, int characters) {
    if (ControlModel* model = find_kind(control, ControlKind::Entry, "set_max_length")) {
        // A negative limit becomes 0, which means no limit.
        model->max_length = std::max(characters, 0);
        // Cuts the held text to the new limit at once: "abcdef" with limit 3 keeps "abc".
        model->take_text(model->text);
    }
}

void ScriptedGui::clear_list(int control) {
    if (ControlModel* model = find_kind(control, ControlKind::List, "clear_list")) {
        model->rows.clear();
    }
}

void ScriptedGui::add_list_row(int control, std::string_view row) {
    if (ControlModel* model = find_kind(control, ControlKind::List, "add_list_row")) {
        model->rows.push_back(valid_utf8(row));
    }
}

void ScriptedGui::add_combo_item(int control, std::string_view item) {
    if (ControlModel* model = find_kind(control, ControlKind::Combo, "add_combo_item")) {
        model->items.push_back(valid_utf8(item));
    }
}

void ScriptedGui::set_spin_value(int control, int value) {
    if (ControlModel* model = find_kind(control, ControlKind::Spin, "set_spin_value")) {
        // Clamping keeps the value within the range create_spin set.
        model->value = std::clamp(value, model->lower, model->upper);
    }
}

int ScriptedGui::spin_value(int control) const {
    const ControlModel* model = find(control, "spin_value");
    // Checks the kind itself because find_kind has no const overload. A missing or wrong control
    // returns 0.
    if (model == nullptr || model->kind != ControlKind::Spin) {
        if (model != nullptr) {
            ADD_FAILURE() << "spin_value: control " << control << " is a "
                          << kind_name(model->kind);
        }
        return 0;
    }
    return model->value;
}

// Fonts

bool ScriptedGui::load_font(int font, std::string_view family, int points) {
    // Family and size are not checked against the installed families. Loading under a used number
    // replaces that font.
    if (family.empty() || points < 1) {
        return false;
    }
    fonts_[font] = {std::string(family), points};
    return true;
}

void ScriptedGui::set_font(int control, int font) {
    ControlModel* model = find(control, "set_font");
    // An unknown font number is ignored without a failure, and the control keeps its font.
    if (model != nullptr && fonts_.contains(font)) {
        model->font = font;
    }
}

bool ScriptedGui::has_font_family(std::string_view family) const {
    // Compares byte by byte with std::tolower, so only letter case is ignored and lengths must
    // match: "dejavu sans" matches "DejaVu Sans", "DejaVu" does not.
    const auto same = [family](const std::string& installed) {
        return std::equal(installed.begin(), installed.end(), family.begin(), family.end(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    };
    return std::any_of(installed_font_families_.begin(), installed_font_families_.end(), same);
}

void ScriptedGui::set_installed_font_families(std::vector<std::string> families) {
    installed_font_families_ = std::move(families);
}

std::optional<std::pair<std::string, int>> ScriptedGui::font(int font) const {
    const auto found = fonts_.find(font);
    if (found == fonts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Images

bool ScriptedGui::load_image(int image, const std::string& path) {
    // Only the file's header is read. A size that is_decodable_size rejects fails the load like an
    // unreadable file.
    const std::optional<Size> size = read_picture_size(path);
    if (!size || !is_decodable_size(*size)) {
        return false;
    }
    images_[image] = ImageModel{*size, path, std::nullopt, -1};
    return true;
}

void ScriptedGui::scale_image(int image, int width, int height) {
    const auto found = images_.find(image);
    // Zero or negative sizes and unknown images are ignored. Image controls already showing the
    // picture keep their copy at the old size.
    if (found != images_.end() && width > 0 && height > 0) {
        found->second.size = {width, height};
    }
}

Size ScriptedGui::image_size(int image) const {
    const auto found = images_.find(image);
    return found == images_.end() ? Size{} : found->second.size;
}

const ImageModel* ScriptedGui::image(int image) const {
    const auto found = images_.find(image);
    return found == images_.end() ? nullptr : &found->second;
}

bool ScriptedGui::grab_window_area(int image, int window, int x, int y, int width, int height) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || width <= 0 || height <= 0 || x < 0 || y < 0) {
        return false;
    }
    const WindowShape& shape = found->second.model.shape;
    // The area must lie wholly inside the window's shape. In a window 100 wide, x 60 with width 40
    // ends at 100 and is taken, while width 41 is refused.
    if (x + width > shape.width || y + height > shape.height) {
        return false;
    }
    // Replaces any image already held under this number.
    images_[image] = ImageModel{{width, height}, "", Rect{x, y, width, height}, window};
    return true;
}

bool ScriptedGui::save_jpeg(int image, const std::string& path, int quality) {
    const auto found = images_.find(image);
    // The quality must be 1..100. Nothing is written to disk; a valid call is only recorded.
    if (found == images_.end() || quality < 1 || quality > 100 || path.empty()) {
        return false;
    }
    // A bare file name has an empty parent, which stands for the current folder.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    // The error_code overloads report a failure as false instead of throwing, so an unreadable
    // folder refuses the save.
    if (!std::filesystem::is_directory(folder, error) ||
        std::filesystem::is_directory(path, error)) {
        return false;
    }
    // Records a copy of the image model as it was at the save, so later changes to that image do
    // not change the record.
    jpeg_saves_.push_back({image, path, quality, found->second});
    return true;
}

// Drawing

void ScriptedGui::add_outline_rectangle(
    int window, int x, int y, int width, int height, Rgb colour) {
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        ADD_FAILURE() << "add_outline_rectangle: no window " << window;
        return;
    }
    found->second.outlines.push_back({{x, y, width, height}, colour});
}

void ScriptedGui::clear_outline_rectangles(int window) {
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        ADD_FAILURE() << "clear_outline_rectangles: no window " << window;
        return;
    }
    found->second.outlines.clear();
}

const std::vector<OutlineRectangle>& ScriptedGui::outline_rectangles(int window) const {
    // The empty static vector gives a reference that stays valid for a window that does not exist.
    static const std::vector<OutlineRectangle> kNone;
    const auto found = windows_.find(window);
    return found == windows_.end() ? kNone : found->second.outlines;
}

// Dialogs

void ScriptedGui::message_box(std::string_view title, std::string_view text) {
    // Recorded before the hook runs, so the hook's argument is also message_boxes().back().
    message_boxes_.push_back({valid_utf8(title), valid_utf8(text)});
    if (message_box_hook_) {
        message_box_hook_(message_boxes_.back());
    }
    leave_pointer_on_dialog_button();
}

std::optional<std::string> ScriptedGui::run_file_dialog(FileDialogKind kind,
                                                        std::string_view title,
                                                        const std::string& start_folder,
                                                        std::string_view filter) {
    // A filter without a pattern fails the test, but the dialog still runs and takes its answer.
    EXPECT_FALSE(parse_filter(filter).empty())
        << "file dialog filter without a pattern: \"" << filter << "\"";
    FileDialog dialog{kind, std::string(title), start_folder, std::string(filter), std::nullopt};
    // Without a queued answer the dialog counts as cancelled: it is still recorded, and nullopt is
    // returned.
    if (file_answers_.empty()) {
        ADD_FAILURE() << "file dialog \"" << title << "\" shown with no scripted answer";
    } else {
        dialog.answer = file_answers_.front();
        file_answers_.pop_front();
    }
    file_dialogs_.push_back(dialog);
    leave_pointer_on_dialog_button();
    return dialog.answer;
}

std::optional<std::string> ScriptedGui::open_file_dialog(std::string_view title,
                                                         const std::string& start_folder,
                                                         std::string_view filter) {
    return run_file_dialog(FileDialogKind::Open, title, start_folder, filter);
}

std::optional<std::string> ScriptedGui::save_file_dialog(std::string_view title,
                                                         const std::string& start_folder,
                                                         std::string_view filter) {
    return run_file_dialog(FileDialogKind::Save, title, start_folder, filter);
}

void ScriptedGui::answer_file_dialog(std::optional<std::string> path) {
    file_answers_.push_back(std::move(path));
}

int ScriptedGui::dialog_count() const {
    // Counts every message box and file dialog shown so far.
    return static_cast<int>(message_boxes_.size() + file_dialogs_.size());
}

void ScriptedGui::close_dialogs_with_click_at(int window, int x, int y) {
    // Holds for every later dialog, because nothing clears it.
    dialog_button_ = {window, Point{x, y}};
}

void ScriptedGui::leave_pointer_on_dialog_button() {
    // Without a scripted dialog button, closing a dialog leaves the pointer where it was.
    if (dialog_button_) {
        pointer_window_ = dialog_button_->first;
        pointer_ = dialog_button_->second;
    }
}

void ScriptedGui::on_message_box(std::function<void(const MessageBox&)> hook) {
    message_box_hook_ = std::move(hook);
}

}  // namespace gui
