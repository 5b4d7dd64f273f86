// The generator's search over a problem base: its key count under the acceptance rules.
//
// Prints N<TAB>K<TAB>SQUARES per line: K is the search's key count, SQUARES the key's squares
// ("d1-h5") when the generator would accept the line (K is 1 and the key's piece passes the
// first-move test), else "-"; then total<TAB>SECONDS and checksum<TAB>HEX over the lines.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/checksum.h"
#include "bench/modes.h"
#include "generator/generator.h"
#include "gui/testing/scripted_gui.h"
#include "text/numbers.h"

namespace bench {
namespace {

std::string square_text(std::int32_t col, std::int32_t row) {
    return std::string(rules::file_letters(col)) + std::string(rules::rank_digits(row));
}

}  // namespace

int run_generator(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mate2_bench --generator MIN_DEFENCES FIRST_MOVE BASE.pos\n");
        return 2;
    }
    // The search never touches the window; the double only stands in for it.
    gui::ScriptedGui gui;
    const auto generator = std::make_unique<generator::Generator>(gui);
    generator->settings.min_defences = text::read_number(argv[0]);
    generator->first_move = text::read_number(argv[1]);
    rules::Position& pos = generator->position;
    pos.base_path = argv[2];
    if (!pos.read_problem_base()) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }

    Checksum checksum;
    double seconds = 0.0;
    for (std::int32_t n = 1; n <= pos.problem_count(); ++n) {
        pos.problem_number = n;
        pos.clear_board();
        pos.load_problem_line();
        const auto start = std::chrono::steady_clock::now();
        generator->solve_mate_in_two();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::string line = std::to_string(n) + '\t' + std::to_string(generator->key_count) + '\t';
        if (generator->has_accepted_key()) {
            line += square_text(generator->key_from_col, generator->key_from_row) + '-' +
                    square_text(generator->key_to_col, generator->key_to_row);
        } else {
            line += '-';
        }
        line += '\n';
        checksum.add(line);
        std::fputs(line.c_str(), stdout);
    }
    std::printf("total\t%.3f\n", seconds);
    std::printf("checksum\t%016llx\n", static_cast<unsigned long long>(checksum.value()));
    return 0;
}

}  // namespace bench
