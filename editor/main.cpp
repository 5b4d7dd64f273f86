// The editor program: browse a problem base, set up positions, prove a unique key, save.
#include <memory>

#include "editor/editor.h"
#include "gui/gtk/gtk_gui.h"
#include "text/size_limit.h"

int main(int argc, char** argv) {
    text::ignore_file_size_signal();
    gui::GtkGui gui(argc, argv);
    // The position's move lists make the state object too large for a comfortable stack frame.
    const auto editor = std::make_unique<editor::Editor>(gui);
    return editor->editor_main();
}
