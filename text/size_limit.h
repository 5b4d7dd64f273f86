// Writes past the file size limit (ulimit -f) as failed writes rather than the end of the program.
#pragma once

namespace text {

// Ignores SIGXFSZ, whose default action ends the process at its first write past the file size
// limit, half a line written. A write that reaches the limit is then short and the next one
// fails with EFBIG, which every write of the suite takes as a failed write and undoes. Called
// first thing in main, before any thread starts.
void ignore_file_size_signal();

}  // namespace text
