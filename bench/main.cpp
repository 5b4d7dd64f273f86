// mate2_bench: times the mate-in-two searches over a problem base and prints their results.
//
// Usage:
//   mate2_bench BASE.pos      keys of every line: N<TAB>K<TAB>KEYS, then total and checksum
#include "bench/modes.h"

int main(int argc, char** argv) {
    return bench::run_keys(argc - 1, argv + 1);
}
