// The shared walk of the mate-in-two searches: its hooks, its stops and what it puts back.
#include "rules/search.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/key_search.h"
#include "rules/position.h"
#include "rules/tests/fen.h"

namespace rules {
namespace {

using testing::listed_moves;
using testing::move_text;
using testing::place_fen;

// White's e2-e4 can be taken en passant by either Black pawn.
constexpr const char* kEnPassantChances = "4k3/8/8/8/3p1p2/8/4P3/4K3";

// Records what each hook sees.
class RecordingJudge : public JudgeHooks {
public:
    // Logs the ply marker, the ply-1 en passant file and the code on the destination square. The
    // expected "first Pe2e4 ply 1 ep 5 on board 2" therefore shows that the first move is already
    // made when this hook runs.
    void after_first_move(Position& pos, const Move& first) {
        events.push_back("first " + move_text(first) + " ply " + std::to_string(pos.ply_marker) +
                         " ep " + std::to_string(pos.ep_file_ply1) + " on board " +
                         std::to_string(pos.board[first.to_col][first.to_row]));
    }
    // Logs Black's listed replies and returns replies_answer. The tests below show that kSkip
    // passes over the replies of this first move (two events per first move), while kStop ends the
    // whole walk after two events.
    Next on_replies(Position& pos, const Move&) {
        std::string text = "replies";
        for (const std::string& reply : listed_moves(pos)) {
            text += " " + reply;
        }
        events.push_back(text);
        return replies_answer;
    }
    // pos.move_count here is White's listing after the reply. It shows that the walk has listed
    // White's moves before calling this hook.
    Next on_reply(Position& pos, const Move&, const Move& reply) {
        events.push_back("reply " + move_text(reply) + " ply " + std::to_string(pos.ply_marker) +
                         " white " + std::to_string(pos.move_count));
        // The default kSkip leaves the remaining replies of this first move after the first reply,
        // though after_replies still runs; kGoOn goes on to the next reply.
        return reply_answer;
    }
    Next after_replies(Position& pos, const Move& first) {
        // The destination square still holds the moved piece, so after_replies runs before the
        // first move is taken back.
        events.push_back("after " + move_text(first) + " on board " +
                         std::to_string(pos.board[first.to_col][first.to_row]));
        return stop_after_first ? Next::kStop : Next::kGoOn;
    }

    std::vector<std::string> events;
    // By default the walk enters the replies, leaves them after one reply, and goes on to the next
    // first move.
    Next replies_answer = Next::kGoOn;
    Next reply_answer = Next::kSkip;
    bool stop_after_first = false;
};

// The root board and White's legal first moves, taken before a walk, so that each test can check
// the walk leaves both as they were.
struct Snapshot {
    Board board;
    std::vector<std::string> first_moves;
};

// The listing is left in pos, so later listed_moves(pos) calls compare the root listing the walk
// leaves behind.
Snapshot legal_first_moves(Position& pos) {
    pos.clear_en_passant();
    pos.side_to_move = kWhite;
    pos.gen_white_moves();
    pos.drop_illegal_moves();
    return {pos.board, listed_moves(pos)};
}

TEST(SearchWalk, HooksSeeEachLevelInOrder) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, kEnPassantChances));
    const Snapshot start = legal_first_moves(pos);
    ASSERT_EQ(start.first_moves.front(), "Pe2e4");
    // A stale en passant file must not give White a capture at the root.
    pos.ply_marker = 2;
    pos.ep_file_ply2 = 4;
    RecordingJudge judge;
    judge.stop_after_first = true;
    walk_mate_in_two(pos, judge);
    // "white 5" is e4-e5 plus the king moves d1, d2, f1 and f2; e2 is guarded by the pawn on d3.
    // Both en passant captures appear among Black's replies.
    const std::vector<std::string> expected = {
        "first Pe2e4 ply 1 ep 5 on board 2",
        "replies pd4d3 pd4e3ep ke8d8 ke8d7 ke8e7 ke8f8 ke8f7 pf4f3 pf4e3ep",
        "reply pd4d3 ply 2 white 5",
        "after Pe2e4 on board 2",
    };
    EXPECT_EQ(judge.events, expected);
    EXPECT_EQ(pos.board, start.board);
    EXPECT_EQ(listed_moves(pos), start.first_moves);
}

TEST(SearchWalk, SkippingAndStoppingPutTheRootBack) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, kEnPassantChances));
    const Snapshot start = legal_first_moves(pos);
    const std::size_t first_count = start.first_moves.size();

    RecordingJudge skip_all;
    skip_all.replies_answer = Next::kSkip;
    walk_mate_in_two(pos, skip_all);
    // This skip_all walk runs over every first move, so it also tests that each one is taken back
    // cleanly.
    EXPECT_EQ(skip_all.events.size(), 2 * first_count);  // first and replies per first move
    EXPECT_EQ(pos.board, start.board);
    EXPECT_EQ(listed_moves(pos), start.first_moves);

    RecordingJudge stop_at_once;
    stop_at_once.replies_answer = Next::kStop;
    walk_mate_in_two(pos, stop_at_once);
    EXPECT_EQ(stop_at_once.events.size(), 2u);
    EXPECT_EQ(pos.board, start.board);
    EXPECT_EQ(listed_moves(pos), start.first_moves);
    // After a stopped walk, board_backup equals the play area of the board, and initial_position
    // equals board_backup.
    EXPECT_EQ(play_area_of(pos.board), pos.board_backup);
    EXPECT_EQ(pos.initial_position, pos.board_backup);
}

TEST(SearchWalk, EnPassantRepliesAreMadeAndUndone) {
    // The en passant reply takes the pawn on e4: White is left with three king moves, since
    // the pawn now on e3 guards d2 and f2.
    Position pos;
    ASSERT_TRUE(place_fen(pos, kEnPassantChances));
    RecordingJudge judge;
    judge.reply_answer = Next::kGoOn;
    judge.stop_after_first = true;
    walk_mate_in_two(pos, judge);
    ASSERT_GE(judge.events.size(), 4u);
    // The events are first, replies and the reply d4-d3, so index 3 is the second reply. This is
    // reached only because reply_answer is kGoOn.
    EXPECT_EQ(judge.events[3], "reply pd4e3ep ply 2 white 3");
}

TEST(SearchWalk, RootListsNoEnPassantLeftByAnEarlierSearch) {
    // An earlier search left ply 2 with file d: a listing under it would offer e5xd6.
    Position pos;
    ASSERT_TRUE(place_fen(pos, "4k3/8/8/4P3/8/8/8/4K3"));
    pos.ply_marker = 2;
    pos.ep_file_ply2 = 4;
    RecordingJudge judge;
    judge.replies_answer = Next::kSkip;
    walk_mate_in_two(pos, judge);
    // No e5xd6 is listed, and this is the root listing the walk leaves behind, since every set of
    // replies was skipped.
    EXPECT_EQ(listed_moves(pos),
              (std::vector<std::string>{"Pe5e6", "Ke1d2", "Ke1d1", "Ke1e2", "Ke1f2", "Ke1f1"}));
}

struct KeyCase {
    const char* name;
    const char* fen;
    std::vector<std::string> keys;
};

// Keys are compared in the order White's first moves are listed. The rows show that a move mating
// at once, or one giving stalemate, is not counted as a key.
TEST(KeySearch, FindsEveryKeyInFirstMoveOrder) {
    const KeyCase rows[] = {
        {"two queen keys", "1B3k2/K1R5/5r2/1P4Qp/8/3P4/6N1/4n3", {"Qg5f6", "Qg5g7"}},
        {"two promotions are keys beside a mate in one",
         "6n1/pP3kP1/1R6/5NK1/6B1/8/8/rQ6",
         {"Pb7b8=R", "Pb7b8=Q"}},
        {"a mate in one is no key", "6k1/5ppp/8/8/8/8/8/R5K1", {}},
        {"a stalemate is no key", "k7/P7/8/1K6/8/8/8/8", {}},
    };
    for (const KeyCase& row : rows) {
        SCOPED_TRACE(row.name);
        Position pos;
        ASSERT_TRUE(place_fen(pos, row.fen));
        const Snapshot start = legal_first_moves(pos);
        Keys keys;
        find_mate_in_two_keys(pos, keys);
        std::vector<std::string> found;
        for (std::int32_t i = 0; i < keys.count; ++i) {
            // The key count is an int32 and the move array is indexed by size_t, hence the cast.
            found.push_back(move_text(keys.moves[static_cast<std::size_t>(i)]));
        }
        EXPECT_EQ(found, row.keys);
        EXPECT_EQ(pos.board, start.board);
        EXPECT_EQ(listed_moves(pos), start.first_moves);
    }
}

TEST(Position, RestoreInitialPositionGivesBackTheSearchedProblem) {
    Position pos;
    // On a Position that has never been searched, restoring gives an empty board with White to
    // move.
    pos.restore_initial_position();
    EXPECT_EQ(pos.board, Board{});
    EXPECT_EQ(pos.side_to_move, kWhite);

    ASSERT_TRUE(place_fen(pos, "6k1/5ppp/8/8/8/8/8/R5K1"));
    const Board problem = pos.board;
    Keys keys;
    find_mate_in_two_keys(pos, keys);
    // A different board and Black to move are placed after the search, so the restore below must
    // bring back the searched problem and White to move.
    ASSERT_TRUE(place_fen(pos, "8/8/8/8/8/8/8/7K"));
    pos.side_to_move = kBlack;
    pos.restore_initial_position();
    EXPECT_EQ(pos.board, problem);
    EXPECT_EQ(pos.side_to_move, kWhite);
}

}  // namespace
}  // namespace rules
