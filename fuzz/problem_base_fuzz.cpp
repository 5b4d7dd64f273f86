// Fuzzes reading a problem base from arbitrary bytes and changing it, against a plain model.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "rules/position.h"
#include "text/text_file.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// One scratch file per fuzzing process, in memory where there is a tmpfs: every change flushes
// the file, which on a disk would leave few runs a second.
const std::string& scratch_path() {
    static const std::string path = [] {
        const bool shm = ::access("/dev/shm", W_OK) == 0;
        std::string pattern = std::string(shm ? "/dev/shm" : "/tmp") + "/problem_base_fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        check(fd >= 0);
        ::close(fd);
        return pattern;
    }();
    static const int removed_at_exit = std::atexit([] { ::unlink(scratch_path().c_str()); });
    static_cast<void>(removed_at_exit);
    return path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a rewrite of these lines writes: each followed by one LF.
std::string joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\n";
    }
    return bytes;
}

}  // namespace

// Reads a base of arbitrary bytes, then replaces, removes and appends a line, each checked
// against the plain model of the same lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratch_path();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const auto pos = std::make_unique<rules::Position>();
    pos->base_path = path;
    check(pos->read_problem_base());
    std::vector<std::string> model = text::split_lines(bytes);
    check(pos->problem_lines.lines() == model);
    check(rules::count_base_lines(path) == pos->problem_count());
    check(pos->problem_lines[0].empty());

    const std::int32_t count = pos->problem_count();
    const std::int32_t n = count == 0 ? 0 : 1 + static_cast<std::int32_t>(size % count);
    const std::string changed = "X" + std::to_string(size);
    if (n > 0) {
        const std::string loaded(pos->problem_lines[n]);
        check(pos->problem_lines.replace_line(path, n, loaded, changed) == n);
        model[static_cast<std::size_t>(n) - 1] = changed;
        check(read_file(path) == joined(model));
        check(pos->problem_lines.lines() == model);

        check(pos->problem_lines.remove_line(path, n, changed) == true);
        model.erase(model.begin() + n - 1);
        check(read_file(path) == joined(model));
        check(pos->problem_lines.lines() == model);
    }
    check(pos->problem_lines.append_line(path, changed) ==
          static_cast<std::int32_t>(model.size() + 1));
    model.push_back(changed);
    check(read_file(path) == joined(model));
    check(pos->problem_lines.lines() == model);

    pos->problem_number = pos->problem_count();
    pos->load_problem_line();
    return 0;
}
