// The program from start to end: start-up, then the event loop until a save or a close.
#include <string>

#include "gen_tuner/controls.h"
#include "gen_tuner/gen_tuner.h"
#include "gen_tuner/texts.h"

namespace gen_tuner {

int GenTuner::gen_tuner_main() {
    start_up();
    do {
        last_event = gui_.wait_event();
    } while (handle_event(last_event) == Outcome::KeepOpen);
    // Both ways out, saving and closing, end with status 0.
    return 0;
}

Outcome GenTuner::handle_event(const gui::Event& event) {
    switch (event.kind) {
    case gui::EventKind::Close:
        return Outcome::End;
    case gui::EventKind::Control:
        if (is_spin(event.control)) {
            // Typed text never reaches the value: the field shows the value again at once, so
            // only the arrows change what is saved.
            gui_.set_text(event.control, std::to_string(gui_.spin_value(event.control)));
        } else if (event.control == kSaveButtonControl) {
            if (save_settings()) {
                return Outcome::End;
            }
            // The old file is still there; the user may clear the way and press again.
            gui_.message_box(kSaveErrorTitle, kSaveErrorText);
        }
        return Outcome::KeepOpen;
    case gui::EventKind::None:
        return Outcome::KeepOpen;
    }
    return Outcome::KeepOpen;
}

}  // namespace gen_tuner
