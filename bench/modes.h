// The modes of mate2_bench; each takes its arguments as main checked them and returns the exit
// status.
#pragma once

namespace bench {

// BASE: the keys of every line, the total search time and the checksum.
int run_keys(const char* base);

// --replies BASE: the trainer's reply table of every line, the total time and the checksum.
int run_replies(const char* base);

// --generator MIN_DEFENCES FIRST_MOVE BASE: the generator's key count and accepted key squares
// of every line, the total time and the checksum.
int run_generator(const char* min_defences, const char* first_move, const char* base);

}  // namespace bench
