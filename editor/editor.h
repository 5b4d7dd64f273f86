// The editor program's state object: the position and its board on screen, the problem base,
// the editing state and the key search, with the procedures that run the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board_view/board_view.h"
#include "editor/key_search.h"
#include "editor/validation.h"
#include "gui/gui.h"
#include "rules/position.h"

namespace editor {

inline constexpr int kExitStatus = 0;

// Returns the author field as the author entry shows it, without the spaces that pad it to its
// width: text typed at its end must land inside the field, or the save would drop it.
[[nodiscard]] std::string_view shown_author(std::string_view author);

// How one run of the window ends.
enum class WindowEnd {
    Closed,           // the user closed the window
    BaseUnreachable,  // the base could be neither read nor created
    ProblemDeleted,   // the window starts anew on the shortened base
};

class Editor {
public:
    explicit Editor(gui::Gui& gui);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Program start: loads the pictures, asks for the base and runs the window until the
    // program ends. Returns the exit status.
    [[nodiscard]] int editor_main();

    // Start-up

    // Loads the square pictures 0..25 and the palette images 26..38 from current_dir.
    void load_editor_images();
    // Reads the square size from set_figure.txt and the whole base; false when the base can be
    // neither read nor created.
    [[nodiscard]] bool editor_read_files();
    // Creates the squares, the move list, the coordinate labels and the form controls.
    void create_editor_controls();
    // Creates the palette controls 101..113.
    void create_piece_palette();
    // Reads the files, builds window 0 anew, shows problem 1 and runs the event loop until the
    // window ends.
    [[nodiscard]] WindowEnd editor_window_start();

    // Browsing and editing

    // Shows the problem after problem_number (the last stays the last) and disables saving. A
    // base that another program rewrote in place is read again first (follow_base).
    void show_next_problem();
    // Lists White's legal moves of the board in the move list control.
    void list_white_moves();
    // Returns the faults of the placement on the board.
    [[nodiscard]] Faults validate_position() const;
    // Writes the selected piece into the square under the pointer unless that makes the
    // placement invalid, and disables saving when the board changed; redraws the board and
    // frames the square. Off the board it does nothing.
    void board_click();

    // Checks the position: refuses it with a message, or lists White's moves and reports the
    // keys; exactly one key enables saving.
    void check_position();

    // The base file

    // Stores the board as a problem line over the problem shown (found in the file by the text
    // shown; appended when another program changed or removed it), or as a new
    // problem at the end in the new-problem mode. The lines held then follow the file. Returns
    // false when the file could not be written: file and lines stay, saving stays enabled.
    [[nodiscard]] bool save_problem();
    // Removes the problem shown from the base file (found by the text shown) and says so; when
    // no line holds that text any more, removes and says nothing. Returns whether the window
    // starts anew on the base as it now is: false when the file could not be written, the file
    // and the window then staying as they were.
    [[nodiscard]] bool delete_problem();

    rules::Position position;
    board_view::BoardView board_view;
    KeySearch key_search;
    // 1 after "Очистить": the next save appends a new problem.
    std::int32_t new_problem_mode = 0;
    // The code that a board click writes; set by the palette and kept across window starts.
    std::int32_t selected_piece = 0;

private:
    // Waits for events and dispatches them until the window ends.
    [[nodiscard]] WindowEnd run_event_loop();
    // Runs the handler of a control event; nullopt while the window goes on.
    [[nodiscard]] std::optional<WindowEnd> handle_control(int control);
    // Reads the base again when another program wrote over it in place, going on from where
    // the problem shown now stands; the count shown follows.
    void follow_base();
    void open_problem();
    void clear_for_new_problem();
    void select_piece(std::int32_t piece);
    void show_problem_count();

    gui::Gui& gui_;
};

}  // namespace editor
