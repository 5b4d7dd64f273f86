// The generation loop: one random position per pass, the batch pause and the progress texts.
#include "generator/generator.h"
#include "generator/status_texts.h"

namespace generator {

int Generator::generate_loop() {
    batch_count = 0;
    while (generate_pass()) {
    }
    return kExitStatus;
}

bool Generator::generate_pass() {
    // The window is looked at once per pass, so a close request waits for the pass under way.
    const gui::Event event = gui_.poll_event();
    if (event.kind == gui::EventKind::Close && event.window == board_view::kBoardWindow) {
        return false;
    }
    if (batch_count >= settings.batch_size) {
        show_progress(pause_text(batch_count, generated_count));
        gui_.sleep_ms(kBatchPauseMs);
        batch_count = 0;
    }
    if (hundred_count == kStatusEvery) {
        show_progress(hundred_text(generated_count));
        hundred_count = 0;
    }
    try_random_position();
    return true;
}

void Generator::try_random_position() {
    position.clear_board();
    const bool complete = random_position();
    ++batch_count;
    ++generated_count;
    ++hundred_count;
    if (!complete || position.king_attacked != 0) {
        return;
    }
    solve_mate_in_two();
    if (!has_accepted_key()) {
        return;
    }
    saved_key_from_col = key_from_col;
    saved_key_from_row = key_from_row;
    saved_key_to_col = key_to_col;
    saved_key_to_row = key_to_row;
    view.draw_board();
    // A piece that was needed when its square came up can become removable after later
    // removals; the second run finds those.
    remove_superfluous_pieces();
    remove_superfluous_pieces();
    if (!has_accepted_key()) {
        return;
    }
    position.side_to_move = rules::kWhite;
    view.draw_board();
    append_problem();
    gui_.set_text(kTotalText, total_text());
    show_drawing();
}

void Generator::show_progress(std::string_view text) {
    gui_.set_text(kProgressText, text);
}

// Each poll lets the toolkit handle one of its events, while re-creating the 64 squares makes
// hundreds of them: left to the polls alone, they would pile up faster than the passes take
// them, and the window would neither show the board nor see the close request. A pause of no
// time has the toolkit handle all of them now; a close request among them waits for the poll.
void Generator::show_drawing() {
    gui_.sleep_ms(0);
}

}  // namespace generator
