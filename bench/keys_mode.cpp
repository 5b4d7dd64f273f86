// The key search over a problem base: the keys of every line as the editor reports them.
//
// Prints N<TAB>K<TAB>KEYS per line (keys joined by "|"), then total<TAB>SECONDS, the slowest
// line as max<TAB>MILLISECONDS<TAB>N, and checksum<TAB>HEX, a hash of the key lines.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/checksum.h"
#include "bench/modes.h"
#include "editor/key_search.h"
#include "rules/position.h"

namespace bench {

int run_keys(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: mate2_bench BASE.pos\n");
        return 2;
    }
    // The position holds several move lists: too large for a comfortable stack frame.
    const auto pos = std::make_unique<rules::Position>();
    const auto search = std::make_unique<editor::KeySearch>(*pos);
    pos->base_path = argv[0];
    if (!pos->read_problem_base()) {
        std::fprintf(stderr, "cannot read %s\n", argv[0]);
        return 1;
    }

    Checksum checksum;
    double seconds = 0.0;
    Slowest slowest;
    for (std::int32_t n = 1; n <= pos->problem_count(); ++n) {
        pos->problem_number = n;
        pos->clear_board();
        pos->load_problem_line();
        const auto start = std::chrono::steady_clock::now();
        search->result_text.clear();
        search->count_mate_in_two_keys();
        const double problem_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += problem_seconds;
        slowest.note(problem_seconds, n);

        // The editor's report lines, joined by "|".
        std::string keys = search->result_text;
        if (!keys.empty()) {
            keys.pop_back();
        }
        std::replace(keys.begin(), keys.end(), '\n', '|');
        std::string line = std::to_string(n) + '\t' + std::to_string(search->key_count) + '\t';
        line += keys;
        line += '\n';
        checksum.add(line);
        std::fputs(line.c_str(), stdout);
    }
    std::printf("total\t%.3f\n", seconds);
    slowest.print();
    std::printf("checksum\t%016llx\n", static_cast<unsigned long long>(checksum.value()));
    return 0;
}

}  // namespace bench
