// The key search over a problem base: the keys of every line as the editor reports them.
//
// Prints N<TAB>K<TAB>KEYS per line (keys joined by "|"), then total<TAB>SECONDS, the slowest
// line as max<TAB>MILLISECONDS<TAB>N, and checksum<TAB>HEX, a hash of the key lines.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/base_run.h"
#include "bench/modes.h"
#include "editor/key_search.h"
#include "rules/position.h"

namespace bench {

int run_keys(const char* base) {
    // The position holds several move lists: too large for a comfortable stack frame.
    const auto pos = std::make_unique<rules::Position>();
    const auto search = std::make_unique<editor::KeySearch>(*pos);
    return run_over_base(
        *pos, base,
        [&] {
            search->result_text.clear();
            search->count_mate_in_two_keys();
        },
        [&](std::int32_t n) {
            // The editor's report lines, joined by "|".
            std::string keys = search->result_text;
            if (!keys.empty()) {
                keys.pop_back();
            }
            std::replace(keys.begin(), keys.end(), '\n', '|');
            return std::to_string(n) + '\t' + std::to_string(search->key_count) + '\t' + keys +
                   '\n';
        });
}

}  // namespace bench
