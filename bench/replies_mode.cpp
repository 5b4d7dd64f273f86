// The trainer's reply table over a problem base: how Black answers every legal first move.
//
// Prints N<TAB>MOVE<TAB>KIND<TAB>BLACK<TAB>CODE per legal first move in list order: MOVE as the
// move list shows it, KIND KEY, REFUTED or NOREPLY, BLACK Black's answer (the key's default
// reply, the refutation, or "-"), CODE the black_piece of the entry. Then total<TAB>SECONDS, the
// slowest table as max<TAB>MILLISECONDS<TAB>N, and checksum<TAB>HEX, a hash of the rows.
#include <cstdint>
#include <memory>
#include <string>

#include "bench/base_run.h"
#include "bench/modes.h"
#include "board_view/board_view.h"
#include "rules/position.h"
#include "rules/tests/fen.h"
#include "trainer/reply_table.h"

namespace bench {
namespace {

const char* kind_text(trainer::ReplyKind kind) {
    switch (kind) {
    case trainer::ReplyKind::kKey:
        return "KEY";
    case trainer::ReplyKind::kRefuted:
        return "REFUTED";
    case trainer::ReplyKind::kNoReply:
        return "NOREPLY";
    }
    return "?";
}

}  // namespace

int run_replies(const char* base) {
    // The position and the table hold large move arrays: too large for a comfortable stack.
    const auto pos = std::make_unique<rules::Position>();
    const auto table = std::make_unique<trainer::ReplyTable>();
    return run_over_base(
        *pos, base, [&] { trainer::build_reply_table(*pos, *table); },
        [&](std::int32_t n) {
            std::string rows;
            for (std::int32_t i = 0; i < table->reply_count; ++i) {
                const trainer::ReplyEntry& entry = table->entries[static_cast<std::size_t>(i)];
                const bool answered = entry.kind != trainer::ReplyKind::kNoReply;
                rows +=
                    std::to_string(n) + '\t' + board_view::move_text(entry.white_move) + '\t' +
                    kind_text(entry.kind) + '\t' +
                    (answered ? rules::testing::move_squares(entry.black_move) : std::string("-")) +
                    '\t' + std::to_string(entry.black_piece()) + '\n';
            }
            return rows;
        });
}

}  // namespace bench
