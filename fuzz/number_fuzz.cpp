// Fuzzes the trainer's reading of number.txt from arbitrary bytes: the file's lines read as the
// whole-bytes splitter cuts them, the path is everything before the last comma of the first
// line, and the line the trainer writes reads back the same.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/file_descriptor.h"
#include "text/text_file.h"
#include "trainer/trainer.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The bytes as a file that read_first_lines can open by its path.
const std::string& file_holding(std::string_view bytes) {
    static const text::FileDescriptor file(::memfd_create("number.txt", MFD_CLOEXEC));
    static const std::string path = "/proc/self/fd/" + std::to_string(file.get());
    check(file.is_open() && ::ftruncate(file.get(), 0) == 0 &&
          text::write_all_at(file.get(), bytes, 0));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<std::string>> read =
        text::read_first_lines(file_holding(bytes), std::numeric_limits<std::size_t>::max());
    check(read.has_value());
    std::vector<std::string> model = text::split_lines(bytes);
    for (std::string& line : model) {
        line.resize(std::min(line.size(), text::kMaxKeptLineBytes));
    }
    check(*read == model);

    // The trainer takes the first line only.
    const std::string line = read->empty() ? std::string() : read->front();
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
