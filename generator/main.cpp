// generator: makes random mate-in-two problems and appends them to a problem base.
#include "generator/generator.h"
#include "gui/gtk/gtk_gui.h"
#include "text/size_limit.h"

int main(int argc, char** argv) {
    text::ignore_file_size_signal();
    gui::GtkGui gui(argc, argv);
    generator::Generator generator(gui);
    return generator.generator_main();
}
