// Move generation: exact lists, order included, for every piece and both sides.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/position.h"
#include "rules/tests/fen.h"

namespace rules {
namespace {

using testing::listed_moves;
using testing::place_fen;

// Unlike the legality test, each ply keeps its own file, so a row can show which slot a given ply
// marker reads.
struct EnPassantState {
    std::int32_t ply_marker;
    std::int32_t ep_file_ply1;
    std::int32_t ep_file_ply2;
    std::int32_t ep_file_ply3;
};
// Ply marker 0 gives no en passant, whatever the files hold.
constexpr EnPassantState kOff{0, 0, 0, 0};

struct GenCase {
    const char* name;
    const char* fen;
    std::int32_t side;
    EnPassantState en_passant;
    // The exact moves in generation order, as move_text writes them, lower case for Black.
    std::vector<std::string> expected;
};

// Only generation runs, with no legality filter, so the lists hold pseudo-legal moves: kings may
// step into attack and the enemy king may be taken.
void expect_moves(const GenCase& row) {
    SCOPED_TRACE(row.name);
    Position pos;
    ASSERT_TRUE(place_fen(pos, row.fen));
    pos.ply_marker = row.en_passant.ply_marker;
    pos.ep_file_ply1 = row.en_passant.ep_file_ply1;
    pos.ep_file_ply2 = row.en_passant.ep_file_ply2;
    pos.ep_file_ply3 = row.en_passant.ep_file_ply3;
    const Board before = pos.board;
    if (row.side == kWhite) {
        pos.gen_white_moves();
    } else {
        pos.gen_black_moves();
    }
    EXPECT_EQ(listed_moves(pos), row.expected);
    EXPECT_EQ(pos.board, before);
}

// Pieces come column by column from a to h, as Pd2 before Ke1 shows, and each piece lists its
// moves direction by direction. The queen on d4 gives 13 bishop moves, then 14 rook moves, 27 in
// all.
TEST(MoveGen, PieceMovesInScanAndDirectionOrder) {
    const GenCase rows[] = {
        {"no piece of the side", "4k3/8/8/8/8/8/8/8", kWhite, kOff, {}},
        {"queen on d4: bishop rays, then rook rays",
         "8/8/8/8/3Q4/8/8/8",
         kWhite,
         kOff,
         {"Qd4e3", "Qd4f2", "Qd4g1", "Qd4c5", "Qd4b6", "Qd4a7", "Qd4c3", "Qd4b2", "Qd4a1",
          "Qd4e5", "Qd4f6", "Qd4g7", "Qd4h8", "Qd4c4", "Qd4b4", "Qd4a4", "Qd4e4", "Qd4f4",
          "Qd4g4", "Qd4h4", "Qd4d5", "Qd4d6", "Qd4d7", "Qd4d8", "Qd4d3", "Qd4d2", "Qd4d1"}},
        {"knights in the corners", "N7/8/8/8/8/8/8/7n", kWhite, kOff, {"Na8c7", "Na8b6"}},
        {"black knight in the corner", "N7/8/8/8/8/8/8/7n", kBlack, kOff, {"nh1f2", "nh1g3"}},
        {"column d is scanned before the king on e1",
         "7k/8/8/8/8/8/3P4/4K3",
         kWhite,
         kOff,
         {"Pd2d4", "Pd2d3", "Ke1d1", "Ke1e2", "Ke1f2", "Ke1f1"}},
        {"king steps: column step outer, row step inner",
         "8/8/8/4k3/8/8/8/8",
         kBlack,
         kOff,
         {"ke5d6", "ke5d5", "ke5d4", "ke5e6", "ke5e4", "ke5f6", "ke5f5", "ke5f4"}},
        {"rook: own piece ends a ray, an enemy is taken and ends it",
         "8/8/8/8/8/2p5/1PR2n2/2N5",
         kWhite,
         kOff,
         {"Pb2b4", "Pb2b3", "Pb2c3", "Rc2d2", "Rc2e2", "Rc2f2", "Rc2c3", "Nc1e2", "Nc1a2", "Nc1b3",
          "Nc1d3"}},
        {"bishop rays and knight jumps of Black",
         "8/8/8/4b3/8/8/8/n7",
         kBlack,
         kOff,
         {"na1c2", "na1b3", "be5f4", "be5g3", "be5h2", "be5d6", "be5c7", "be5b8", "be5d4", "be5c3",
          "be5b2", "be5f6", "be5g7", "be5h8"}},
        {"black queen: own king ends a ray, enemy pieces are taken",
         "q6k/1P6/8/8/8/8/8/R7",
         kBlack,
         kOff,
         {"qa8b7", "qa8b8", "qa8c8", "qa8d8", "qa8e8", "qa8f8", "qa8g8", "qa8a7", "qa8a6", "qa8a5",
          "qa8a4", "qa8a3", "qa8a2", "qa8a1", "kh8g8", "kh8g7", "kh8h7"}},
        {"the enemy king is a capture target",
         "8/8/8/8/8/8/8/R3k3",
         kWhite,
         kOff,
         {"Ra1b1", "Ra1c1", "Ra1d1", "Ra1e1", "Ra1a2", "Ra1a3", "Ra1a4", "Ra1a5", "Ra1a6", "Ra1a7",
          "Ra1a8"}},
    };
    for (const GenCase& row : rows) {
        expect_moves(row);
    }
}

// A promotion lists N, B, R, Q for each target: first the step, then the capture on the lower
// column, then the higher. A double step comes before the single step, and a pawn on its own back
// rank gets only a single step.
TEST(MoveGen, PawnStepsCapturesAndPromotions) {
    const GenCase rows[] = {
        {"promotion by step and both captures, four pieces each",
         "2r1r3/3P4/8/8/8/8/8/8",
         kWhite,
         kOff,
         {"Pd7d8=N", "Pd7d8=B", "Pd7d8=R", "Pd7d8=Q", "Pd7c8=N", "Pd7c8=B", "Pd7c8=R", "Pd7c8=Q",
          "Pd7e8=N", "Pd7e8=B", "Pd7e8=R", "Pd7e8=Q"}},
        {"black promotes towards rank 1",
         "8/8/8/8/8/8/6p1/7R",
         kBlack,
         kOff,
         {"pg2g1=n", "pg2g1=b", "pg2g1=r", "pg2g1=q", "pg2h1=n", "pg2h1=b", "pg2h1=r", "pg2h1=q"}},
        {"double step before the single step, then captures low and high column",
         "8/8/8/8/8/3n1b2/4P3/8",
         kWhite,
         kOff,
         {"Pe2e4", "Pe2e3", "Pe2d3", "Pe2f3"}},
        {"black double step", "8/1p6/8/8/8/8/8/8", kBlack, kOff, {"pb7b5", "pb7b6"}},
        {"double step blocked on the far square", "8/8/8/8/4n3/8/4P3/8", kWhite, kOff, {"Pe2e3"}},
        {"no forward move when the next square is taken, whatever is beyond",
         "8/8/8/8/8/4n3/4P3/8",
         kWhite,
         kOff,
         {}},
        {"own pieces are not captured",
         "8/8/8/8/8/3N1N2/4P3/8",
         kWhite,
         kOff,
         {"Nd3f4", "Nd3f2", "Nd3b4", "Nd3b2", "Nd3c1", "Nd3e1", "Nd3c5", "Nd3e5", "Pe2e4", "Pe2e3",
          "Nf3h4", "Nf3h2", "Nf3d4", "Nf3d2", "Nf3e1", "Nf3g1", "Nf3e5", "Nf3g5"}},
        {"edge pawns look only inwards",
         "8/8/8/8/8/1n4n1/P6P/8",
         kWhite,
         kOff,
         {"Pa2a4", "Pa2a3", "Pa2b3", "Ph2h4", "Ph2h3", "Ph2g3"}},
        {"white pawn on rank 8 has no move; one on rank 1 steps to rank 2",
         "P7/8/8/8/8/8/8/2P5",
         kWhite,
         kOff,
         {"Pc1c2"}},
        {"black pawn on rank 1 has no move; one on rank 8 steps to rank 7",
         "4p3/8/8/8/8/8/8/p7",
         kBlack,
         kOff,
         {"pe8e7"}},
    };
    for (const GenCase& row : rows) {
        expect_moves(row);
    }
}

// White reads only the ply 2 file, and Black reads the ply 1 file at marker 1 and the ply 3 file
// at marker 3. In "ply 3 uses the third file" {3, 6, 0, 4} selects file d, so c4 and e4 take on
// d3, and the f set for ply 1 is ignored.
TEST(MoveGen, EnPassantFollowsPlyMarkerAndFile) {
    // White pawns on d5 and f5 beside e5, and on d4 and d6 in column d but on other ranks.
    const char* white_pawns = "8/8/3P4/3P1P2/3P4/8/8/8";
    // Black pawns on c4, e4 and g4.
    const char* black_pawns = "8/8/8/8/2p1p1p1/8/8/8";
    const GenCase rows[] = {
        {"ply 2 with file e: both neighbours take, the lower column first",
         white_pawns,
         kWhite,
         {2, 0, 5, 0},
         {"Pd6d7", "Pd5e6ep", "Pf5f6", "Pf5e6ep"}},
        {"ply 2 without a file", white_pawns, kWhite, {2, 5, 0, 5}, {"Pd6d7", "Pf5f6"}},
        {"ply 1 gives White nothing", white_pawns, kWhite, {1, 5, 5, 5}, {"Pd6d7", "Pf5f6"}},
        {"ply 3 gives White nothing", white_pawns, kWhite, {3, 5, 5, 5}, {"Pd6d7", "Pf5f6"}},
        {"ply 0 gives nothing", white_pawns, kWhite, {0, 5, 5, 5}, {"Pd6d7", "Pf5f6"}},
        {"ply 3 uses the third file",
         black_pawns,
         kBlack,
         {3, 6, 0, 4},
         {"pc4c3", "pc4d3ep", "pe4e3", "pe4d3ep", "pg4g3"}},
        {"ply 1 uses the first file",
         black_pawns,
         kBlack,
         {1, 6, 0, 4},
         {"pc4c3", "pe4e3", "pe4f3ep", "pg4g3", "pg4f3ep"}},
        {"ply 2 gives Black nothing",
         black_pawns,
         kBlack,
         {2, 4, 4, 4},
         {"pc4c3", "pe4e3", "pg4g3"}},
        {"a file beyond the board gives nothing",
         "8/8/8/7P/8/8/8/8",
         kWhite,
         {2, 0, 9, 0},
         {"Ph5h6"}},
    };
    for (const GenCase& row : rows) {
        expect_moves(row);
    }
}

TEST(MoveGen, ListedCaptureKeepsPieceAndTargetOfEnPassant) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "8/8/8/3pP3/8/8/8/8"));
    pos.ply_marker = 2;
    pos.ep_file_ply2 = 4;
    pos.gen_white_moves();
    ASSERT_EQ(pos.move_count, 2);
    // From e5 (5, 4) to d6 (4, 3): the stored target is the empty square behind the taken pawn,
    // with piece kPawn and new_piece kEnPassant.
    const Move expected{5, 4, 4, 3, kPawn, kEnPassant};
    EXPECT_EQ(pos.move_list[1], expected);
}

TEST(MoveGen, CountStartsAgainAndOldSlotsStay) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "8/8/8/8/3Q4/8/8/8"));
    pos.gen_white_moves();
    ASSERT_EQ(pos.move_count, 27);
    // Slot 26 holds the queen's last move, which a shorter later list leaves in place.
    const Move last = pos.move_list[26];
    ASSERT_TRUE(place_fen(pos, "8/8/8/8/8/8/8/N7"));
    pos.gen_white_moves();
    // move_count starts again from 0, so the new list holds only the knight's two moves.
    EXPECT_EQ(listed_moves(pos), (std::vector<std::string>{"Na1c2", "Na1b3"}));
    EXPECT_EQ(pos.move_list[26], last);
}

// More legal moves than the old fixed lists of 201 held: all of them are listed.
TEST(MoveGen, ListsMoreThanTwoHundredOneMoves) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1"));
    pos.gen_white_moves();
    pos.side_to_move = kWhite;
    pos.drop_illegal_moves();
    // The filter only removes moves, so generation must have listed at least these 218, and
    // move_list must have room for them.
    EXPECT_EQ(pos.move_count, 218);
}

}  // namespace
}  // namespace rules
