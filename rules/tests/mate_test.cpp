// The mate-in-one test of the searches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/position.h"
#include "rules/tests/fen.h"

namespace rules {
namespace {

using testing::listed_moves;
using testing::place_fen;

struct MateCase {
    const char* name;
    const char* fen;
    // The ply marker the row starts from; 2 enables White's en passant on the file in
    // ep_file_ply2.
    std::int32_t ply_marker;  // the position after a Black reply, as the search leaves it
    // The en passant file for ply 2, 0 for none; the en passant row sets it to d (4).
    std::int32_t ep_file_ply2;
    // The mate_flag value white_mates_in_one must leave: 1 for mate, 0 otherwise.
    std::int32_t mate_flag;
};

// Each row first lists and filters White's legal moves, then runs the mate test on them. The test
// must give the expected flag, leave the board as it was, end with ply marker 3 and leave White's
// moves, in order, in saved_second_moves.
TEST(MateInOne, FindsMatesOnlyWhereEveryReplyFails) {
    const MateCase rows[] = {
        {"back rank mate", "6k1/5ppp/8/8/8/8/8/R5K1", 2, 0, 1},
        {"check with an escape square", "6k1/5pp1/8/8/8/8/8/R5K1", 2, 0, 0},
        {"the checking rook can be taken", "3r2k1/5ppp/8/8/8/8/8/R5K1", 2, 0, 0},
        {"the check can be blocked", "6k1/5ppp/3b4/8/8/8/8/R5K1", 2, 0, 0},
        {"stalemate is no mate", "k7/P7/8/1K6/8/8/8/8", 2, 0, 0},
        {"en passant capture opens the diagonal: mate", "5bkr/6pp/2p5/3pP3/8/8/B7/4K3", 2, 4, 1},
        {"same position without the en passant right", "5bkr/6pp/2p5/3pP3/8/8/B7/4K3", 0, 0, 0},
    };
    for (const MateCase& row : rows) {
        SCOPED_TRACE(row.name);
        Position pos;
        ASSERT_TRUE(place_fen(pos, row.fen));
        pos.ply_marker = row.ply_marker;
        pos.ep_file_ply2 = row.ep_file_ply2;
        pos.side_to_move = kWhite;
        pos.gen_white_moves();
        pos.drop_illegal_moves();
        const std::vector<std::string> white_moves = listed_moves(pos);
        const Board before = pos.board;
        pos.white_mates_in_one();
        EXPECT_EQ(pos.mate_flag, row.mate_flag);
        EXPECT_EQ(pos.board, before);
        // The marker is 3 afterwards even in the row that starts at 0.
        EXPECT_EQ(pos.ply_marker, 3);
        std::vector<std::string> saved;
        // Only as many saved slots as White had moves are compared; later slots are not checked.
        for (std::size_t i = 0; i < white_moves.size(); ++i) {
            saved.push_back(testing::move_text(pos.saved_second_moves[i]));
        }
        EXPECT_EQ(saved, white_moves);
    }
}

TEST(MateInOne, TestsEveryMoveAfterAMate) {
    // Ra8 mates first; Ne7+ comes later in the list and leaves Black two king moves.
    Position pos;
    ASSERT_TRUE(place_fen(pos, "6k1/5ppp/8/5N2/8/8/8/R5K1"));
    pos.side_to_move = kWhite;
    pos.gen_white_moves();
    pos.drop_illegal_moves();
    pos.white_mates_in_one();
    // The flag stays 1 once Ra8 has mated, although a later move fails to mate.
    EXPECT_EQ(pos.mate_flag, 1);
    // The side and list left behind are Black's, holding the two legal replies to Ne7+ named
    // above, so testing went on past the mate.
    EXPECT_EQ(pos.side_to_move, kBlack);
    EXPECT_EQ(listed_moves(pos), (std::vector<std::string>{"kg8f8", "kg8h8"}));
}

TEST(MateInOne, DoubleStepCheckAnsweredEnPassantIsNoMate) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "4R3/3N4/8/5k2/5p2/8/4P3/K5R1"));
    const Board before = pos.board;
    // This is the only move in the list, handed in without generation: e2 to e4 in column 5,
    // checking the king on f5.
    pos.move_list[0] = {5, 7, 5, 5, kPawn, kPawn};  // e2-e4 with check
    pos.move_count = 1;
    pos.white_mates_in_one();
    EXPECT_EQ(pos.mate_flag, 0);
    EXPECT_EQ(pos.ply_marker, 3);
    // The double step records file e (5) as the en passant file for ply 3, which lets the pawn on
    // f4 take on e3 and escape the check.
    EXPECT_EQ(pos.ep_file_ply3, 5);
    EXPECT_EQ(listed_moves(pos), (std::vector<std::string>{"pf4e3ep"}));
    EXPECT_EQ(pos.board, before);
}

// With no moves the call still clears mate_flag to 0, but the ply marker, the ply 3 file, the side
// to move and the count stay as they were.
TEST(MateInOne, EmptyListLeavesTheStateAlone) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "6k1/5ppp/8/8/8/8/8/R5K1"));
    pos.mate_flag = 1;
    pos.ply_marker = 2;
    pos.ep_file_ply3 = 4;
    pos.side_to_move = kWhite;
    pos.move_count = 0;
    pos.white_mates_in_one();
    EXPECT_EQ(pos.mate_flag, 0);
    EXPECT_EQ(pos.ply_marker, 2);
    EXPECT_EQ(pos.ep_file_ply3, 4);
    EXPECT_EQ(pos.side_to_move, kWhite);
    EXPECT_EQ(pos.move_count, 0);
}

}  // namespace
}  // namespace rules
