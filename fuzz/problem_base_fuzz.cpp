// Fuzzes reading a problem base from arbitrary bytes, and writing the lines read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "rules/position.h"
#include "rules/problem_line.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// One scratch file per fuzzing process.
const std::string& scratch_path() {
    static const std::string path = [] {
        std::string pattern = "/tmp/problem_base_fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        check(fd >= 0);
        ::close(fd);
        return pattern;
    }();
    static const int removed_at_exit = std::atexit([] { ::unlink(scratch_path().c_str()); });
    static_cast<void>(removed_at_exit);
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratch_path();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto pos = std::make_unique<rules::Position>();
    pos->base_path = path;
    check(pos->read_problem_base());
    check(pos->problem_lines[0].empty());
    for (const std::string& line : pos->problem_lines) {
        check(line.find_first_of(std::string("\n\r\0", 3)) == std::string::npos);
    }

    // Lines hold no line ends, so writing them and reading them again gives them back.
    const std::vector<std::string> lines = pos->problem_lines;
    check(pos->write_problem_base());
    pos->problem_lines = {""};
    check(pos->read_problem_base());
    check(pos->problem_lines == lines);

    if (pos->problem_count() > 0) {
        pos->problem_number = pos->problem_count();
        pos->load_problem_line();
    }
    return 0;
}
