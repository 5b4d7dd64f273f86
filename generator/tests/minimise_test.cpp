// Reducing an accepted problem: which pieces go, which stay, and why a second run is made.
#include <gtest/gtest.h>

#include "generator/generator.h"
#include "generator/tests/fixture.h"

namespace generator {
namespace {

using testing::key_text;
using testing::placement;

struct MinimiseCase {
    const char* name;
    const char* fen;  // an accepted position, with its key
    const char* key;
    const char* after_first_run;
    const char* after_second_run;
};

constexpr MinimiseCase kMinimiseCases[] = {
    // The bishop, Black's pawn and the queen go in the first run. The knight and the pawn on d5
    // come up before them in square order and are needed while they stand, so only the second
    // run takes them off. What is left is king and rook against king, Kd4-c5.
    {"PiecesThatBecomeUnneededGoInTheSecondRun", "8/5R2/k5B1/3P4/3K4/6p1/2N3Q1/8", "d4-c5",
     "8/5R2/k7/3P4/3K4/8/2N5/8", "8/5R2/k7/8/3K4/8/8/8"},
    {"PositionWhosePiecesAreAllNeededStays", "4R3/8/8/kN6/1p6/1B6/K2P4/3Q4", "e8-e6",
     "4R3/8/8/kN6/1p6/1B6/K2P4/3Q4", "4R3/8/8/kN6/1p6/1B6/K2P4/3Q4"},
    // Without the knight on h4 the rook would check the Black king, and Rh5-g5 would still be
    // the one key: only the test of the Black king keeps the knight.
    {"PieceShieldingTheBlackKingStays", "7K/8/6p1/7R/7N/8/7k/Q7", "h5-g5", "7K/8/6p1/7R/7N/8/7k/Q7",
     "7K/8/6p1/7R/7N/8/7k/Q7"},
    // Without the bishop Ka2-b3 is the one key: the key moves, so the bishop stays.
    {"PieceWhoseRemovalMovesTheKeyStays", "1k6/5Q2/8/8/1pB5/8/K7/2R5", "c4-b3",
     "1k6/5Q2/8/8/1pB5/8/K7/2R5", "1k6/5Q2/8/8/1pB5/8/K7/2R5"},
};

class Minimiser : public testing::GeneratorTest {
protected:
    // Searches the position and keeps its key, as the loop does when it accepts a position.
    void accept(const char* fen) {
        place(fen);
        generator->settings.min_defences = 1;
        generator->solve_mate_in_two();
        ASSERT_TRUE(generator->has_accepted_key());
        generator->saved_key_from_col = generator->key_from_col;
        generator->saved_key_from_row = generator->key_from_row;
        generator->saved_key_to_col = generator->key_to_col;
        generator->saved_key_to_row = generator->key_to_row;
    }
};

TEST_F(Minimiser, KeepsExactlyThePiecesTheKeyNeeds) {
    for (const MinimiseCase& row : kMinimiseCases) {
        SCOPED_TRACE(row.name);
        accept(row.fen);
        ASSERT_EQ(key_text(*generator), row.key);

        generator->remove_superfluous_pieces();
        EXPECT_EQ(placement(generator->position.board), row.after_first_run);
        generator->remove_superfluous_pieces();
        EXPECT_EQ(placement(generator->position.board), row.after_second_run);
        // The final search describes the reduced position.
        EXPECT_EQ(generator->key_count, 1);
        EXPECT_EQ(key_text(*generator), row.key);
    }
}

TEST_F(Minimiser, KeyByAnotherPieceThanAskedKeepsThePiece) {
    // Asking for a queen's key: the king's key never passes, so nothing may go.
    accept("8/5R2/k5B1/3P4/3K4/6p1/2N3Q1/8");
    generator->first_move = rules::kQueen;
    generator->remove_superfluous_pieces();
    EXPECT_EQ(placement(generator->position.board), "8/5R2/k5B1/3P4/3K4/6p1/2N3Q1/8");
    EXPECT_FALSE(generator->has_accepted_key());
}

}  // namespace
}  // namespace generator
