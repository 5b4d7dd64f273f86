// Reading set_figure.txt at start and writing it from the controls.
#include "gen_tuner/controls.h"
#include "gen_tuner/gen_tuner.h"

namespace gen_tuner {

void GenTuner::gen_tuner_read_settings() {
    setting_values = settings::read_settings().value_or(settings::Settings{});
}

bool GenTuner::save_settings() {
    settings::Settings shown;
    for (const SpinPlaceAndRange& spin : kSpins) {
        shown.*spin.setting = gui_.spin_value(spin.control);
    }
    shown.first_move = gui_.text(kFirstMoveList);
    // Line 15 goes out as the entry shows it, whatever was typed there.
    return settings::write_settings(shown, gui_.text(kBatchSizeEntry));
}

}  // namespace gen_tuner
