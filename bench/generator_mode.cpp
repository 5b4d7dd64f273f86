// The generator's search over a problem base: its key count under the acceptance rules.
//
// Prints N<TAB>K<TAB>SQUARES per line: K is the search's key count, SQUARES the key's squares
// ("d1-h5") when the generator would accept the line (K is 1 and the key's piece passes the
// first-move test), else "-"; then total<TAB>SECONDS, the slowest line as
// max<TAB>MILLISECONDS<TAB>N, and checksum<TAB>HEX over the lines.
#include <cstdint>
#include <memory>
#include <string>

#include "bench/base_run.h"
#include "bench/modes.h"
#include "generator/generator.h"
#include "gui/testing/scripted_gui.h"
#include "rules/tests/fen.h"
#include "text/numbers.h"

namespace bench {
int run_generator(const char* min_defences, const char* first_move, const char* base) {
    // The search never touches the window; the double only stands in for it.
    gui::ScriptedGui gui;
    const auto generator = std::make_unique<generator::Generator>(gui);
    generator->settings.min_defences = text::read_number(min_defences);
    generator->first_move = text::read_number(first_move);
    return run_over_base(
        generator->position, base, [&] { generator->solve_mate_in_two(); },
        [&](std::int32_t n) {
            std::string line =
                std::to_string(n) + '\t' + std::to_string(generator->key_count) + '\t';
            if (generator->has_accepted_key()) {
                line +=
                    rules::testing::square_name(generator->key_from_col, generator->key_from_row) +
                    '-' + rules::testing::square_name(generator->key_to_col, generator->key_to_row);
            } else {
                line += '-';
            }
            return line + '\n';
        });
}

}  // namespace bench
