// Fuzzes the trainer's reading of number.txt from arbitrary bytes: the path is everything before
// the last comma of the first line, and the line the trainer writes reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_file.h"
#include "trainer/trainer.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string line = text::first_line(bytes);
    const trainer::Progress stored = trainer::parse_progress(line);

    const std::size_t comma = line.rfind(',');
    if (comma == std::string::npos) {
        check(stored.base_path == line && stored.last_solved == 0);
    } else {
        check(stored.base_path == std::string_view(line).substr(0, comma));
    }

    // The line the trainer writes after a solved problem holds no line end either.
    const std::string written = trainer::format_progress(stored);
    check(written.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos);
    const trainer::Progress again = trainer::parse_progress(written);
    check(again.base_path == stored.base_path && again.last_solved == stored.last_solved);
    return 0;
}
