// The generator's mate-in-two search: a judge on the shared walk that counts the keys of a
// position under the acceptance rules.
#include "rules/search.h"

#include <algorithm>
#include <span>

#include "generator/generator.h"
#include "rules/search_board.h"

namespace generator {

// Hands each step of the walk to the generator's judgement of the first move under test.
class SearchJudge : public rules::JudgeHooks {
public:
    explicit SearchJudge(Generator& generator) : generator_(generator) {}

    void after_first_move(rules::Position& pos, const rules::Move& first) {
        generator_.first_move_capture = pos.board_backup[first.to_col][first.to_row];
    }

    rules::Next judge_replies(rules::Position&, const rules::Move& first, rules::Replies& replies) {
        if (generator_.note_replies() == rules::Next::kStop) {
            return rules::Next::kStop;
        }
        for (std::int32_t i = 0; i < replies.count(); ++i) {
            if (generator_.judge_reply(replies.white_mates_after(i)) != rules::Next::kGoOn) {
                break;
            }
        }
        generator_.judge_first_move(first);
        return rules::Next::kGoOn;
    }

private:
    Generator& generator_;
};

void Generator::solve_mate_in_two() {
    no_defence_flag = 0;
    key_count = 0;
    SearchJudge judge(*this);
    rules::walk_mate_in_two(position, judge);
}

void Generator::find_mate_threat() {
    rules::Position& pos = position;
    pos.side_to_move = rules::kWhite;
    threat_flag = 0;
    // The listings below take the en passant files of the ply set now, whatever White plays.
    const std::int32_t white_file = pos.ply_marker == 2 ? pos.ep_file_ply2 : 0;
    const std::int32_t black_file = pos.ply_marker == 1   ? pos.ep_file_ply1
                                    : pos.ply_marker == 3 ? pos.ep_file_ply3
                                                          : 0;
    rules::SearchBoard board;
    if (board.load(pos.board)) {
        threat_flag = board.white_mates_in_one_keeping_files(white_file, black_file) ? 1 : 0;
        return;
    }
    // A board without one king of each colour is judged by the operations themselves.
    pos.gen_white_moves();
    pos.drop_illegal_moves();
    const std::int32_t count = pos.move_count;
    std::copy_n(pos.move_list.begin(), count, pos.threat_moves.begin());
    // Black's listings keep the first move's ply, so an en passant capture can only take the
    // pawn of White's first move.
    for (std::int32_t i = 0; i < count; ++i) {
        const rules::Move& threat = pos.threat_moves[static_cast<std::size_t>(i)];
        const rules::MadeMove made = pos.make_move(threat);
        pos.side_to_move = rules::kBlack;
        pos.black_king_attacked();
        if (pos.king_attacked == 1) {
            pos.gen_black_moves();
            pos.drop_illegal_moves();
            if (pos.move_count == 0) {
                threat_flag = 1;
            }
        }
        pos.unmake_move(threat, made);
    }
    pos.side_to_move = rules::kWhite;
}

bool Generator::has_accepted_key() const {
    return key_count == 1 && (first_move == 0 || key_piece == first_move);
}

rules::Next Generator::note_replies() {
    king_defence_seen = 0;
    // A first move that mates or stalemates at once spoils the problem, whatever else it has.
    if (position.move_count == 0) {
        no_defence_flag = 1;
        key_count = kRejected;
        return rules::Next::kStop;
    }
    defence_count = position.move_count;
    const auto replies =
        std::span(position.move_list).first(static_cast<std::size_t>(defence_count));
    if (std::any_of(replies.begin(), replies.end(),
                    [](const rules::Move& reply) { return reply.new_piece == -rules::kKing; })) {
        king_defence_seen = 1;
    }
    mated_defence_count = 0;
    return rules::Next::kGoOn;
}

rules::Next Generator::judge_reply(bool mated) {
    if (first_move_capture == rules::kEmpty) {
        if (!mated) {
            // This defence holds, so the first move is no key; its other replies cannot change
            // the count.
            return rules::Next::kSkip;
        }
        ++mated_defence_count;
        return rules::Next::kGoOn;
    }
    // A capturing key would be a crude problem: one mate after any reply is enough to refuse
    // the position, and the count cannot change again for this first move.
    if (mated) {
        key_count = kRejected;
        return rules::Next::kSkip;
    }
    return rules::Next::kGoOn;
}

void Generator::judge_first_move(const rules::Move& first) {
    if (mated_defence_count != defence_count) {
        return;
    }
    // A full key; its faults refuse the position, and a key is counted only when Black's king
    // may move among the defences. A full key without such a move is a solution all the same,
    // so it refuses the position rather than leave a second solution beside a counted key.
    // Only a full key's threat matters, so it is looked for here rather than for every first
    // move: the count is the same at half the cost. The first move is still on the board; its
    // ply is set again for the listings of the threat test.
    position.ply_marker = 1;
    find_mate_threat();
    if (threat_flag == 1) {
        key_count = kRejected;
    }
    if (defence_count < settings.min_defences) {
        key_count = kRejected;
    }
    if (king_defence_seen == 0) {
        key_count = kRejected;
        return;
    }
    ++key_count;
    if (key_count == 1) {
        key_from_col = first.from_col;
        key_from_row = first.from_row;
        key_to_col = first.to_col;
        key_to_row = first.to_row;
        key_piece = first.piece;
    }
    position.black_king_attacked();
    if (position.king_attacked == 1) {
        key_count = kRejected;
    }
}

}  // namespace generator
