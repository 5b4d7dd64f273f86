// Times the mate-in-two key search over a problem base and prints the keys of every line.
//
// Usage: mate2_bench BASE.pos
// Prints N<TAB>K<TAB>KEYS per line (keys as the editor reports them, joined by "|"), then
// total<TAB>SECONDS and checksum<TAB>HEX, a hash of the key lines that an optimisation of the
// searches must leave unchanged.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "rules/key_search.h"
#include "rules/position.h"

namespace {

// The editor's form: the letter of the piece that stands on the target afterwards, then the
// squares.
std::string key_text(const rules::Move& move) {
    std::string text(rules::piece_letters(move.new_piece));
    text += rules::file_letters(move.from_col);
    text += rules::rank_digits(move.from_row);
    text += '-';
    text += rules::file_letters(move.to_col);
    text += rules::rank_digits(move.to_row);
    return text;
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BASE.pos\n", argv[0]);
        return 2;
    }
    // The position holds several move lists: too large for a comfortable stack frame.
    const auto pos = std::make_unique<rules::Position>();
    const auto keys = std::make_unique<rules::Keys>();
    pos->base_path = argv[1];
    if (!pos->read_problem_base()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    Checksum checksum;
    double seconds = 0.0;
    for (std::int32_t n = 1; n <= pos->problem_count(); ++n) {
        pos->problem_number = n;
        pos->clear_board();
        pos->load_problem_line();
        const auto start = std::chrono::steady_clock::now();
        rules::find_mate_in_two_keys(*pos, *keys);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::string line = std::to_string(n) + '\t' + std::to_string(keys->count) + '\t';
        for (std::int32_t i = 0; i < keys->count; ++i) {
            if (i > 0) {
                line += '|';
            }
            line += key_text(keys->moves[static_cast<std::size_t>(i)]);
        }
        line += '\n';
        checksum.add(line);
        std::fputs(line.c_str(), stdout);
    }
    std::printf("total\t%.3f\n", seconds);
    std::printf("checksum\t%016llx\n", static_cast<unsigned long long>(checksum.value()));
    return 0;
}
