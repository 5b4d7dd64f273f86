// The modes of mate2_bench; each takes the arguments after its own name and returns the exit
// status.
#pragma once

namespace bench {

// BASE: the keys of every line, the total search time and the checksum.
int run_keys(int argc, char** argv);

// --replies BASE: the trainer's reply table of every line, the total time and the checksum.
int run_replies(int argc, char** argv);

// --generator MIN_DEFENCES FIRST_MOVE BASE: the generator's key count and accepted key squares
// of every line, the total time and the checksum.
int run_generator(int argc, char** argv);

}  // namespace bench
