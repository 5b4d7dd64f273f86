// The key search over a problem base: the keys of every line as the editor reports them.
//
// Prints N<TAB>K<TAB>KEYS per line (keys joined by "|"), then total<TAB>SECONDS and
// checksum<TAB>HEX, a hash of the key lines.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/checksum.h"
#include "bench/modes.h"
#include "rules/key_search.h"
#include "rules/position.h"

namespace bench {
namespace {

// The editor's form: the letter of the piece that stands on the target afterwards, then the
// squares.
std::string key_text(const rules::Move& move) {
    std::string text(rules::piece_letters(move.new_piece));
    text += rules::file_letters(move.from_col);
    text += rules::rank_digits(move.from_row);
    text += '-';
    text += rules::file_letters(move.to_col);
    text += rules::rank_digits(move.to_row);
    return text;
}

}  // namespace

int run_keys(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: mate2_bench BASE.pos\n");
        return 2;
    }
    // The position holds several move lists: too large for a comfortable stack frame.
    const auto pos = std::make_unique<rules::Position>();
    const auto keys = std::make_unique<rules::Keys>();
    pos->base_path = argv[0];
    if (!pos->read_problem_base()) {
        std::fprintf(stderr, "cannot read %s\n", argv[0]);
        return 1;
    }

    Checksum checksum;
    double seconds = 0.0;
    for (std::int32_t n = 1; n <= pos->problem_count(); ++n) {
        pos->problem_number = n;
        pos->clear_board();
        pos->load_problem_line();
        const auto start = std::chrono::steady_clock::now();
        rules::find_mate_in_two_keys(*pos, *keys);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::string line = std::to_string(n) + '\t' + std::to_string(keys->count) + '\t';
        for (std::int32_t i = 0; i < keys->count; ++i) {
            if (i > 0) {
                line += '|';
            }
            line += key_text(keys->moves[static_cast<std::size_t>(i)]);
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
