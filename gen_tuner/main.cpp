// gen_tuner: the dialog that edits set_figure.txt.
#include "gen_tuner/gen_tuner.h"
#include "gui/gtk/gtk_gui.h"
#include "text/size_limit.h"

int main(int argc, char** argv) {
    text::ignore_file_size_signal();
    gui::GtkGui gui(argc, argv);
    gen_tuner::GenTuner program(gui);
    return program.gen_tuner_main();
}
