// mate2_bench: times the mate-in-two searches over a problem base and prints their results.
//
// Usage:
//   mate2_bench BASE.pos      keys of every line: N<TAB>K<TAB>KEYS, then total and checksum
//   mate2_bench --replies BASE.pos   the trainer's reply table of every line
//   mate2_bench --generator MIN_DEFENCES FIRST_MOVE BASE.pos   the generator's key counts
#include <cstdio>
#include <string_view>

#include "bench/modes.h"

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "--replies" && argc == 3) {
        return bench::run_replies(argv[2]);
    }
    if (mode == "--generator" && argc == 5) {
        return bench::run_generator(argv[2], argv[3], argv[4]);
    }
    // A misspelt option would otherwise be taken for the base's name.
    if (argc == 2 && !mode.empty() && mode.substr(0, 2) != "--") {
        return bench::run_keys(argv[1]);
    }
    std::fprintf(stderr,
                 "usage: mate2_bench BASE.pos | --replies BASE.pos"
                 " | --generator MIN_DEFENCES FIRST_MOVE BASE.pos\n");
    return 2;
}
