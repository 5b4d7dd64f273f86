// gen_tuner: the dialog that edits set_figure.txt.
#include "gen_tuner/gen_tuner.h"
#include "gui/gtk/gtk_gui.h"

int main(int argc, char** argv) {
    gui::GtkGui gui(argc, argv);
    gen_tuner::GenTuner program(gui);
    return program.gen_tuner_main();
}
