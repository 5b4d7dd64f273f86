// mate2_bench: times the mate-in-two searches over a problem base and prints their results.
//
// Usage:
//   mate2_bench BASE.pos      keys of every line: N<TAB>K<TAB>KEYS, then total and checksum
//   mate2_bench --replies BASE.pos   the trainer's reply table of every line
//   mate2_bench --generator MIN_DEFENCES FIRST_MOVE BASE.pos   the generator's key counts
#include <string_view>

#include "bench/modes.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--replies") {
        return bench::run_replies(argc - 2, argv + 2);
    }
    if (argc > 1 && std::string_view(argv[1]) == "--generator") {
        return bench::run_generator(argc - 2, argv + 2);
    }
    return bench::run_keys(argc - 1, argv + 1);
}
