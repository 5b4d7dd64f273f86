// The trainer's state object: the position, the board on screen, the reply table and the state
// of the solving loop, with the procedures that run the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board_view/board_view.h"
#include "gui/gui.h"
#include "rules/position.h"
#include "trainer/reply_table.h"

namespace trainer {

// The fixed file that remembers the base and the last problem solved in it.
inline constexpr std::string_view kProgressFile = "number.txt";

// Whether the program goes on after a step that may end it.
enum class Flow { kGoOn, kEnd };

// How the user's attempt at the current problem stands.
enum class Verdict {
    kNone,       // in play, or wrong with Black still having a legal move
    kMate,       // solved: the next problem is due (also the state at start)
    kStalemate,  // Black was left without a move and not in check
};

// What remembering progress stored: the base and the last problem solved in it.
struct Progress {
    std::string base_path;
    std::int32_t last_solved = 0;
};

// Reads number.txt's line: the path is the text before the last comma (a path may hold commas),
// the number the text after it, read leniently; no comma gives the whole line and 0.
Progress parse_progress(std::string_view line);
// The line save_progress writes: path, ",", number, no line end.
std::string format_progress(const Progress& progress);

class Trainer {
public:
    explicit Trainer(gui::Gui& gui) : board_view(gui, position), gui_(gui) {}
    Trainer(const Trainer&) = delete;
    Trainer& operator=(const Trainer&) = delete;

    // Runs the program from the base dialog to its end; returns the exit status, 0 on every
    // way out (cancelled dialog, unusable base, close request, last problem done).
    [[nodiscard]] int trainer_main();

    // Start-up

    // Loads pictures 0..25 of one set at their file size; a picture that cannot be read keeps
    // what its number held.
    void load_bmp_images();
    void load_jpg_images();
    // Creates every control of window 0: the empty board, the move list, the labels, the texts
    // and the buttons.
    void create_trainer_controls();

    // Files

    // Reads the square size from set_figure.txt (brought into the dialog's range), the base at
    // base_path and the resume point from number.txt. Returns false when the base can be neither
    // read nor created.
    [[nodiscard]] bool trainer_read_files();
    // Records problem_number as the last problem solved in this base; a failed write keeps the
    // old file.
    void save_progress();

    // The solving loop

    // Runs the event loop from its first pass, which loads the first problem, until the
    // program ends; returns the exit status.
    [[nodiscard]] int run_event_loop();
    // Lists the legal moves of the side to move (Black after White's second move) into the move
    // list control, and gives the verdict when Black is left without a move.
    void check_after_move();
    // Puts the next problem on the board with its reply table, or shows the end message.
    [[nodiscard]] Flow next_problem();

    // Fills the reply table for the position on the board, White to move.
    void build_reply_table();

    // Tries the move from the selected square to the clicked one: makes it when it is one of
    // White's listed legal moves, then Black's answer after a first move; leaves no square
    // selected.
    void apply_clicked_move();

    rules::Position position;
    board_view::BoardView board_view;  // also holds square_size, current_dir and the click
    ReplyTable reply_table;

    board_view::PictureSet image_set = board_view::PictureSet::Bmp;
    Verdict verdict = Verdict::kNone;
    std::int32_t user_moves = 0;  // White moves in this attempt; 2 ends it
    std::int32_t prev_col = 0;    // the selected square; (0, 0) when none
    std::int32_t prev_row = 0;
    // The column of a pawn that made a double step with the last move played, else 0: the
    // other side's next listing allows the en passant capture of it.
    std::int32_t double_step_file = 0;

private:
    // One pass of the loop: the verdict's consequences, then one event.
    [[nodiscard]] Flow run_one_pass();
    [[nodiscard]] Flow handle_control(const gui::Event& event);
    void handle_board_click();
    void switch_picture_set();
    void restart_after_wrong_move();
    void restart_after_stalemate();
    // Lists the legal moves of side_to_move in play into move_list.
    void list_moves_in_play();
    // Black has no legal move: mate solves the problem, otherwise it is a stalemate.
    void judge_black_without_moves();
    // Shows the promotion chooser and returns the piece code the user picks.
    std::int32_t choose_promotion_piece();
    void play_move(const rules::Move& move);
    void draw_board_and_pause();

    gui::Gui& gui_;
};

}  // namespace trainer
