// The trainer's reply table over a problem base: how Black answers every legal first move.
//
// Prints N<TAB>MOVE<TAB>KIND<TAB>BLACK<TAB>CODE per legal first move in list order: MOVE as the
// move list shows it, KIND KEY, REFUTED or NOREPLY, BLACK Black's answer (the key's default
// reply, the refutation, or "-"), CODE the black_piece of the entry. Then total<TAB>SECONDS, the
// slowest table as max<TAB>MILLISECONDS<TAB>N, and checksum<TAB>HEX, a hash of the rows.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/checksum.h"
#include "bench/modes.h"
#include "board_view/board_view.h"
#include "rules/position.h"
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

std::string squares_text(const rules::Move& move) {
    std::string text(rules::file_letters(move.from_col));
    text += rules::rank_digits(move.from_row);
    text += '-';
    text += rules::file_letters(move.to_col);
    text += rules::rank_digits(move.to_row);
    return text;
}

}  // namespace

int run_replies(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: mate2_bench --replies BASE.pos\n");
        return 2;
    }
    // The position and the table hold large move arrays: too large for a comfortable stack.
    const auto pos = std::make_unique<rules::Position>();
    const auto table = std::make_unique<trainer::ReplyTable>();
    pos->base_path = argv[0];
    if (!pos->read_problem_base()) {
        std::fprintf(stderr, "cannot read %s\n", argv[0]);
        return 1;
    }

    Checksum checksum;
    double seconds = 0.0;
    Slowest slowest;
    for (std::int32_t n = 1; n <= pos->problem_count(); ++n) {
        pos->problem_number = n;
        pos->clear_board();
        pos->load_problem_line();
        const auto start = std::chrono::steady_clock::now();
        trainer::build_reply_table(*pos, *table);
        const double problem_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += problem_seconds;
        slowest.note(problem_seconds, n);

        std::string rows;
        for (std::int32_t i = 0; i < table->reply_count; ++i) {
            const trainer::ReplyEntry& entry = table->entries[static_cast<std::size_t>(i)];
            const bool answered = entry.kind != trainer::ReplyKind::kNoReply;
            rows += std::to_string(n) + '\t' + board_view::move_text(entry.white_move) + '\t' +
                    kind_text(entry.kind) + '\t' +
                    (answered ? squares_text(entry.black_move) : std::string("-")) + '\t' +
                    std::to_string(entry.black_piece()) + '\n';
        }
        checksum.add(rows);
        std::fputs(rows.c_str(), stdout);
    }
    std::printf("total\t%.3f\n", seconds);
    slowest.print();
    std::printf("checksum\t%016llx\n", static_cast<unsigned long long>(checksum.value()));
    return 0;
}

}  // namespace bench
