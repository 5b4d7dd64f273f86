// trainer: solve the problems of a problem base with the mouse; the program answers as Black.
#include <memory>

#include "gui/gtk/gtk_gui.h"
#include "text/size_limit.h"
#include "trainer/trainer.h"

int main(int argc, char** argv) {
    text::ignore_file_size_signal();
    gui::GtkGui gui(argc, argv);
    // The position's move lists make the state too large for a comfortable stack frame.
    const auto program = std::make_unique<trainer::Trainer>(gui);
    return program->trainer_main();
}
