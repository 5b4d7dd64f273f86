// The settings dialog's state object: the values read from set_figure.txt, start-up, the event
// loop and the save step.
#pragma once

#include "gui/gui.h"
#include "settings/settings_file.h"

namespace gen_tuner {

// Whether the dialog goes on after an event.
enum class Outcome { KeepOpen, End };

class GenTuner {
public:
    explicit GenTuner(gui::Gui& gui) : gui_(gui) {}
    GenTuner(const GenTuner&) = delete;
    GenTuner& operator=(const GenTuner&) = delete;

    // Runs the program from start-up to its end and returns the exit status (0 both when the
    // settings were saved and when the window was closed).
    [[nodiscard]] int gen_tuner_main();

    // Loads the label font, reads the settings and opens the window with its controls.
    void start_up();
    // Fills setting_values from set_figure.txt, creating the file empty when it is missing;
    // a file that can be neither read nor created reads as all zeros.
    void gen_tuner_read_settings();
    // Sets each spin's text to the setting it stands for, as read (not brought into range).
    void show_setting_values();
    // Handles one event: a spin shows its value again, the save button saves, a close ends.
    [[nodiscard]] Outcome handle_event(const gui::Event& event);
    // Writes set_figure.txt from the controls; returns false when the file could not be
    // written (the old one then stays as it was).
    [[nodiscard]] bool save_settings();

    // The values read at start; after start-up the controls hold what is saved.
    settings::Settings setting_values;
    gui::Event last_event;

private:
    void create_controls();

    gui::Gui& gui_;
};

}  // namespace gen_tuner
