// The modes of mate2_bench; each takes the arguments after its own name and returns the exit
// status.
#pragma once

namespace bench {

// BASE: the keys of every line, the total search time and the checksum.
int run_keys(int argc, char** argv);

}  // namespace bench
