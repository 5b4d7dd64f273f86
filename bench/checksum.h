// The checksum the benchmark prints over its result lines, which an optimisation of the searches
// must leave unchanged, and the slowest problem of a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace bench {

// 64-bit FNV-1a.
class Checksum {
public:
    void add(std::string_view bytes) {
        for (const char byte : bytes) {
            hash_ = (hash_ ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The problem that took longest; printed as max<TAB>MILLISECONDS<TAB>N.
class Slowest {
public:
    void note(double seconds, std::int32_t problem) {
        if (seconds > seconds_) {
            seconds_ = seconds;
            problem_ = problem;
        }
    }
    void print() const { std::printf("max\t%.3f ms\t%d\n", seconds_ * 1000.0, problem_); }

private:
    double seconds_ = 0.0;
    std::int32_t problem_ = 0;
};

}  // namespace bench
