// The generator's state object: the settings it runs under, its counters, the result of its
// search, and the procedures that make, judge, reduce and store random mate-in-two problems.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

#include "board_view/board_view.h"
#include "gui/gui.h"
#include "rules/position.h"
#include "rules/search.h"
#include "settings/settings_file.h"

namespace generator {

// Window 0 and the two status texts above the board, side by side: the progress text from the
// board's left edge, then the number of problems. Each is wide enough for its longest text in
// the default font (a ten-digit position count; six digits of problems and two unwritten).
inline constexpr int kTotalText = 93;     // "Всего задач - ..."
inline constexpr int kProgressText = 99;  // "Сгенерировано ..."
inline constexpr int kProgressTextWidth = 380;
inline constexpr int kTotalTextWidth = 300;
inline constexpr int kStatusTextGap = 10;
inline constexpr int kStatusTextHeight = 25;
inline constexpr int kWindowHeight = 700;

inline constexpr int kBatchPauseMs = 10'000;
inline constexpr std::int32_t kStatusEvery = 100;  // positions between two progress texts
inline constexpr std::int32_t kRejected = -100;    // key_count of a position that is refused
inline constexpr int kExitStatus = 0;              // however the program ends

constexpr int total_text_x(std::int32_t square_size) {
    return square_size + kProgressTextWidth + kStatusTextGap;
}

// The window is ten squares wide, and never narrower than the two status texts.
constexpr int window_width(std::int32_t square_size) {
    return std::max(10 * square_size, total_text_x(square_size) + kTotalTextWidth);
}

// The width less 1 of the Black king's range of columns and rows, which starts at the edge
// distance + 1; 0 for a distance outside 0..3.
constexpr std::int32_t black_king_span_of(std::int32_t edge_distance) {
    switch (edge_distance) {
    case 0:
        return 7;
    case 1:
        return 5;
    case 2:
        return 3;
    case 3:
        return 1;
    default:
        return 0;
    }
}

class Generator {
public:
    explicit Generator(gui::Gui& gui);
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // Start-up and window

    // Asks for the problem base, reads the settings and the base, opens the window with the
    // empty board and runs the generation loop until the window is closed. Returns the exit
    // status; a cancelled dialog or a base that cannot be read ends it after a message box.
    [[nodiscard]] int generator_main();
    // Reads set_figure.txt, brought into the dialog's ranges, and counts the lines of the base
    // at base_path. Returns false when the base can be neither read nor created.
    [[nodiscard]] bool generator_read_files();
    // Creates the empty board, the two status texts and the coordinate labels in window 0.
    void create_generator_controls();

    // Generation loop

    // Makes and judges one random position per pass until the close request of window 0;
    // returns the exit status.
    [[nodiscard]] int generate_loop();

    // Random positions

    // Puts the kings and the pieces of the settings on the empty board at random and sets
    // king_attacked to 1 when either king stands attacked. Returns false, with the board only
    // partly set, when some kind has fewer empty squares in its range than pieces to place.
    [[nodiscard]] bool random_position();

    // Search

    // Counts the keys of the position on the board, White to move, under the acceptance rules:
    // key_count ends at 1 for a position the generator may keep, and the key's squares and
    // piece are recorded whenever the count reaches exactly 1. Leaves the board as it was and
    // move_list holding White's legal first moves.
    void solve_mate_in_two();
    // With White's first move made at ply 1: threat_flag := 1 when White, moving again, could
    // mate at once. Leaves the board as it was, side_to_move 1 and move_list overwritten.
    void find_mate_threat();
    // Whether the last search found exactly one key and that key is made by the piece that
    // the settings ask for.
    bool has_accepted_key() const;

    // Reducing and storing

    // Takes off every piece except the kings whose removal keeps the accepted key (the same
    // squares, the same piece test) as the only key, trying each square once in board order;
    // ends with a search of the reduced position.
    void remove_superfluous_pieces();
    // Counts the position on the board as a new line of the base and appends it, with every
    // line that could not be written before, to the base file.
    void append_problem();
    // The text of control 93 for the lines held now.
    std::string total_text() const;

    rules::Position position;
    board_view::BoardView view;

    // Settings, as read at start and brought into the dialog's ranges.
    settings::Settings settings;
    std::int32_t first_move = 0;  // piece code of line 14; 0 accepts any piece
    std::int32_t black_king_span = 0;

    // Counters of the generation loop.
    std::int32_t batch_count = 0;
    std::int64_t generated_count = 0;  // a run may outlast 2^31 positions
    std::int32_t hundred_count = 0;

    // Result of the last search.
    std::int32_t key_count = 0;
    std::int32_t key_from_col = 0;
    std::int32_t key_from_row = 0;
    std::int32_t key_to_col = 0;
    std::int32_t key_to_row = 0;
    std::int32_t key_piece = 0;  // the White piece that makes the key; a promoting pawn is 2

    // The accepted position's key, which every removal must keep.
    std::int32_t saved_key_from_col = 0;
    std::int32_t saved_key_from_row = 0;
    std::int32_t saved_key_to_col = 0;
    std::int32_t saved_key_to_row = 0;

    // Working values of the search, for the first move under test.
    std::int32_t no_defence_flag = 0;
    std::int32_t threat_flag = 0;
    std::int32_t first_move_capture = 0;  // the code that stood on the target square
    std::int32_t defence_count = 0;
    std::int32_t mated_defence_count = 0;
    std::int32_t king_defence_seen = 0;

    // The lines of the base: those read at start and those appended since.
    std::int32_t problem_count = 0;
    // Appended lines that have not reached the base file yet, oldest first.
    std::deque<std::string> unwritten_lines;

private:
    friend class SearchJudge;

    // One pass of the generation loop; false on the close request.
    [[nodiscard]] bool generate_pass();
    // Makes one random position and, when it is accepted, reduces and appends it.
    void try_random_position();
    void show_progress(std::string_view text);
    // Has the window show what was drawn.
    void show_drawing();

    // The search's judgement of one first move, in the walk's order: Black's replies are
    // listed, each reply in list order with whether White mates after it, all replies tried.
    rules::Next note_replies();
    rules::Next judge_reply(bool mated);
    void judge_first_move(const rules::Move& first);

    bool has_saved_key_squares() const;
    void write_unwritten_lines();

    gui::Gui& gui_;
};

}  // namespace generator
