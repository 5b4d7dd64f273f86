// The loop that the modes of mate2_bench share: every problem of a base loaded in turn, one
// search timed on it, its result lines printed and summed into the checksum.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/checksum.h"
#include "rules/position.h"

namespace bench {

// Reads the base at `path` into `pos`, then for each problem: loads it, times `search()` and
// prints the lines that `report(n)` returns (each ended by LF). Ends with total<TAB>SECONDS, the
// slowest problem and checksum<TAB>HEX over the printed lines. Returns the exit status.
template <typename Search, typename Report>
int run_over_base(rules::Position& pos, const char* path, Search search, Report report) {
    pos.base_path = path;
    if (!pos.read_problem_base()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    Checksum checksum;
    double seconds = 0.0;
    Slowest slowest;
    for (std::int32_t n = 1; n <= pos.problem_count(); ++n) {
        pos.problem_number = n;
        pos.clear_board();
        pos.load_problem_line();
        const auto start = std::chrono::steady_clock::now();
        search();
        const double problem_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += problem_seconds;
        slowest.note(problem_seconds, n);

        const std::string lines = report(n);
        checksum.add(lines);
        std::fputs(lines.c_str(), stdout);
    }
    std::printf("total\t%.3f\n", seconds);
    slowest.print();
    std::printf("checksum\t%016llx\n", static_cast<unsigned long long>(checksum.value()));
    return 0;
}

}  // namespace bench
