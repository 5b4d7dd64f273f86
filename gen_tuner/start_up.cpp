// Start-up: the label font, the settings, the window and its thirty-three controls.
#include <string>

#include "gen_tuner/controls.h"
#include "gen_tuner/gen_tuner.h"
#include "gen_tuner/texts.h"

namespace gen_tuner {

void GenTuner::start_up() {
    if (gui_.has_font_family(kLabelFontFamily)) {
        gui_.load_font(kLabelFont, kLabelFontFamily, kLabelFontPoints);
    } else {
        gui_.load_font(kLabelFont, kFallbackLabelFontFamily, kFallbackLabelFontPoints);
    }
    gen_tuner_read_settings();
    gui_.open_window(kWindow,
                     {std::string(kWindowTitle), kWindowWidth, kWindowHeight, /*resizable=*/true});
    create_controls();
    show_setting_values();
}

// Labels, the entry, the last label, the spins, the list, the button: the dialog's order.
void GenTuner::create_controls() {
    for (const LabelPlace& label : kLabels) {
        gui_.create_label(kWindow, label.control, label.place.x, label.place.y, label.place.width,
                          label.place.height, label.text);
        gui_.set_font(label.control, kLabelFont);
    }
    // The number read, not the line: a line 15 that holds no number shows 0.
    gui_.create_entry(kWindow, kBatchSizeEntry, kBatchSizeEntryPlace.x, kBatchSizeEntryPlace.y,
                      kBatchSizeEntryPlace.width, kBatchSizeEntryPlace.height,
                      std::to_string(setting_values.batch_size));
    const LabelPlace& defences = kDefencesLabelPlace;
    gui_.create_label(kWindow, defences.control, defences.place.x, defences.place.y,
                      defences.place.width, defences.place.height, defences.text);
    gui_.set_font(defences.control, kLabelFont);

    for (const SpinPlaceAndRange& spin : kSpins) {
        gui_.create_spin(kWindow, spin.control, spin.x, spin.y, kSpinWidth, kSpinHeight,
                         spin.range.lower, spin.range.upper);
        // The spin brings a value outside its range to the nearest bound.
        gui_.set_spin_value(spin.control, setting_values.*spin.setting);
    }

    gui_.create_combo(kWindow, kFirstMoveList, kFirstMoveListPlace.x, kFirstMoveListPlace.y,
                      kFirstMoveListPlace.width, kFirstMoveListPlace.height);
    for (const std::string_view item : kFirstMoveItems) {
        gui_.add_combo_item(kFirstMoveList, item);
    }
    // Selects the item equal to line 14, or none.
    gui_.set_text(kFirstMoveList, setting_values.first_move);

    gui_.create_button(kWindow, kSaveButtonControl, kSaveButtonPlace.x, kSaveButtonPlace.y,
                       kSaveButtonPlace.width, kSaveButtonPlace.height, kSaveButton);
}

void GenTuner::show_setting_values() {
    for (const SpinPlaceAndRange& spin : kSpins) {
        gui_.set_text(spin.control, std::to_string(setting_values.*spin.setting));
    }
}

}  // namespace gen_tuner
