// A small program on the GTK layer that the end-to-end harness is proven on: a file dialog at
// start, a window with a picture, an entry and buttons, a message box, a JPEG export. It
// writes each event it gets to its standard output for the test script to check.
#include <iostream>
#include <string>

#include "gui/gtk/gtk_gui.h"
#include "text/text_file.h"

namespace {

// The window and the loaded picture are both numbered 0. kSnapshot is the image number that
// receives the grabbed area of the window.
constexpr int kWindow = 0;
constexpr int kPicture = 0;
constexpr int kSnapshot = 100;
constexpr int kSquare = 1;
constexpr int kCaption = 2;
constexpr int kEntry = 3;
constexpr int kShow = 4;
constexpr int kSave = 5;
// The square's control sits at (50, 50) with side 50. The frame and the grab use the same four
// numbers, so they cover exactly that control.
constexpr int kSide = 50;
constexpr gui::Rgb kRed{255, 0, 0};

// Clears the old outlines first so that repeated clicks do not pile up frames. Two nested
// outlines, 50,50 50x50 and 51,51 48x48, give a red border two pixels thick.
void frame_square(gui::Gui& gui) {
    gui.clear_outline_rectangles(kWindow);
    gui.add_outline_rectangle(kWindow, kSide, kSide, kSide, kSide, kRed);
    gui.add_outline_rectangle(kWindow, kSide + 1, kSide + 1, kSide - 2, kSide - 2, kRed);
}

// Grabs the square into image 100 and then asks for a name. A cancelled dialog prints nothing,
// while a chosen name prints "saved yes" or "saved no" followed by the name.
void save_picture(gui::Gui& gui, const std::string& folder) {
    gui.grab_window_area(kSnapshot, kWindow, kSide, kSide, kSide, kSide);
    const auto name = gui.save_file_dialog("Сохраните изображение", folder + "Image/",
                                           "Изображения (*.jpg)|*.jpg");
    if (name) {
        std::cout << "saved " << (gui.save_jpeg(kSnapshot, *name, 70) ? "yes" : "no") << " "
                  << *name << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    gui::GtkGui gui(argc, argv);
    const std::string folder = text::working_folder();
    // When no file is chosen, the program shows a message and ends with status 0 without printing
    // a "file" line.
    const auto base = gui.open_file_dialog("Выберите файл", folder, "file pos|*.pos");
    if (!base) {
        gui.message_box("Выход", "Файл не выбран!?");
        return 0;
    }
    std::cout << "file " << *base << std::endl;

    // The bitmap is read from the working folder and scaled to 50x50 to fill its image control.
    gui.load_image(kPicture, folder + "square.bmp");
    gui.scale_image(kPicture, kSide, kSide);
    gui.open_window(kWindow, {"Демонстрация", 400, 300});
    gui.create_image_control(kWindow, kSquare, kSide, kSide, kSide, kSide, kPicture);
    gui.create_label(kWindow, kCaption, kSide, 15, 300, 25, *base);
    gui.create_entry(kWindow, kEntry, 150, kSide, 120, 25, "");
    gui.create_button(kWindow, kShow, 150, 100, 100, 25, "Показать");
    gui.create_button(kWindow, kSave, 150, 140, 100, 25, "Сохранить");

    // Only a close request ends the program. Every other event prints its control, its type as an
    // integer and the pointer's position in window 0.
    while (true) {
        const gui::Event event = gui.wait_event();
        if (event.kind == gui::EventKind::Close) {
            std::cout << "close " << event.window << std::endl;
            return 0;
        }
        const gui::Point pointer = gui.pointer_position(kWindow);
        std::cout << "control " << event.control << " type " << static_cast<int>(event.type)
                  << " at " << pointer.x << "," << pointer.y << std::endl;
        // A left click frames the square and a right click removes the frame. Events from other
        // controls are only printed.
        if (event.control == kSquare && event.type == gui::EventType::LeftClick) {
            frame_square(gui);
        } else if (event.control == kSquare && event.type == gui::EventType::RightClick) {
            gui.clear_outline_rectangles(kWindow);
        } else if (event.control == kShow) {
            // Shows what was typed in the entry, which may be empty.
            gui.message_box("Текст", gui.text(kEntry));
        } else if (event.control == kSave) {
            save_picture(gui, folder);
        }
    }
}
