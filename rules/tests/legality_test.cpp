// King attack tests and the legality filter.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/position.h"
#include "rules/tests/fen.h"

namespace rules {
namespace {

using testing::listed_moves;
using testing::place_fen;

// Each row gives the value king_attacked must hold after white_king_attacked and after
// black_king_attacked on the same board: 1 for attacked, 0 for not.
struct AttackCase {
    const char* name;
    const char* fen;
    std::int32_t white_attacked;
    std::int32_t black_attacked;
};

// The rows with two kings of one colour show which king is tested. With kings on b2 and g2, a rook
// on g8 is enough, but a rook on b8 alone gives 0, so the higher column is tested. With kings on
// e7 and e2, a knight on c8 hitting e7 counts, but a knight on c1 hitting e2 does not, so in one
// column the lower row index is tested.
TEST(KingAttack, ReportsEachKindOfAttacker) {
    const AttackCase rows[] = {
        {"rook on the king's rank with nothing between", "4k3/8/8/8/8/8/8/r3K3", 1, 0},
        {"own piece between rook and king", "4k3/8/8/8/8/8/8/r1N1K3", 0, 0},
        {"enemy piece between rook and king", "4k3/8/8/8/8/8/8/r1n1K3", 0, 0},
        {"rook on the king's file", "4k3/8/8/8/8/8/8/4K2R", 0, 0},
        {"rook on the black king's file", "4k3/8/8/8/8/8/8/K3R3", 0, 1},
        {"queen on a diagonal", "4k3/8/8/8/1q6/8/8/4K3", 1, 0},
        {"queen on a rank", "4k3/8/8/8/8/8/8/q3K3", 1, 0},
        {"bishop on the king's rank", "4k3/8/8/8/8/8/8/b3K3", 0, 0},
        {"rook on a diagonal", "4k3/8/8/8/1r6/8/8/4K3", 0, 0},
        {"bishop on a diagonal", "4k3/8/8/8/1b6/8/8/4K3", 1, 0},
        {"black pawn above and beside the white king", "4k3/8/8/5p2/4K3/8/8/8", 1, 0},
        {"black pawn below the white king", "4k3/8/8/8/4K3/5p2/8/8", 0, 0},
        {"white pawn below and beside the black king", "8/8/8/4k3/5P2/8/8/4K3", 0, 1},
        {"white pawn above the black king", "8/8/5P2/4k3/8/8/8/4K3", 0, 0},
        {"kings side by side", "8/8/8/4k3/4K3/8/8/8", 1, 1},
        {"knight and king in corners", "K7/2n5/8/8/8/6N1/8/7k", 1, 1},
        {"knight one square away does not attack", "K7/1n6/8/8/8/8/8/7k", 0, 0},
        {"second king of the tested colour does not block", "4k3/8/8/8/8/8/8/r1K2K2", 1, 0},
        {"two kings: the higher column is tested", "1r4r1/8/8/7k/8/8/1K4K1/8", 1, 0},
        {"two kings: only the lower column attacked", "1r6/8/8/7k/8/8/1K4K1/8", 0, 0},
        {"same column: the lower row is tested", "2n5/4K3/8/7k/8/8/4K3/8", 1, 0},
        {"same column: only the higher row attacked", "8/4K3/8/7k/8/8/4K3/2n5", 0, 0},
        {"no king of either colour", "8/8/8/8/8/8/8/r3R3", 0, 0},
    };
    for (const AttackCase& row : rows) {
        SCOPED_TRACE(row.name);
        Position pos;
        ASSERT_TRUE(place_fen(pos, row.fen));
        // Both attack tests must leave the board unchanged, so it is compared once after both
        // calls.
        const Board before = pos.board;
        pos.white_king_attacked();
        // The answer is read from the king_attacked field, which each call overwrites, so the
        // black test's value replaces the white one.
        EXPECT_EQ(pos.king_attacked, row.white_attacked);
        pos.black_king_attacked();
        EXPECT_EQ(pos.king_attacked, row.black_attacked);
        EXPECT_EQ(pos.board, before);
    }
}

TEST(KingAttack, MissingKingIsNotAttackedAfterAnAttackedOne) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "8/8/8/8/8/8/8/r3K2k"));
    pos.white_king_attacked();
    ASSERT_EQ(pos.king_attacked, 1);
    pos.board[5][8] = kEmpty;  // the white king leaves; the rook still sees e1
    pos.white_king_attacked();
    // Without a white king the flag must fall back to 0, rather than keep the 1 left by the
    // earlier call, even though the rook on a1 still sees e1.
    EXPECT_EQ(pos.king_attacked, 0);
}

// The ply marker, and the en passant file set for every ply.
struct EnPassantState {
    std::int32_t ply_marker;
    std::int32_t file;
};
// No en passant: a ply marker of 0 gives no en passant capture whatever the files hold.
constexpr EnPassantState kOff{0, 0};

struct FilterCase {
    const char* name;
    const char* fen;
    std::int32_t side;
    EnPassantState en_passant;
    const char* dropped;  // a move that generation lists and the filter must drop
    // The legal list that must remain, in generation order, so a row also checks that filtering
    // keeps the order of the kept moves.
    std::vector<std::string> legal;
};

TEST(LegalityFilter, DropsMovesThatLeaveTheKingAttackedAndKeepsOrder) {
    const FilterCase rows[] = {
        {"pinned knight cannot move",
         "4r1k1/8/8/8/8/8/4N3/4K3",
         kWhite,
         kOff,
         "Ne2c3",
         {"Ke1d2", "Ke1d1", "Ke1f2", "Ke1f1"}},
        {"pinned bishop moves along the pin",
         "6k1/8/8/8/1b6/8/3B4/4K3",
         kWhite,
         kOff,
         "Bd2e3",
         {"Bd2c3", "Bd2b4", "Ke1d1", "Ke1e2", "Ke1f2", "Ke1f1"}},
        {"king may not step next to the other king",
         "8/8/4k3/8/4K3/8/8/8",
         kWhite,
         kOff,
         "Ke4e5",
         {"Ke4d4", "Ke4d3", "Ke4e3", "Ke4f4", "Ke4f3"}},
        {"black rook pinned on the file",
         "4k3/4r3/8/8/8/8/8/4R1K1",
         kBlack,
         kOff,
         "re7d7",
         {"ke8d8", "ke8d7", "ke8f8", "ke8f7", "re7e6", "re7e5", "re7e4", "re7e3", "re7e2",
          "re7e1"}},
        {"black king may not step onto an attacked square",
         "4k3/8/8/8/8/8/8/3RK3",
         kBlack,
         kOff,
         "ke8d8",
         {"ke8e7", "ke8f8", "ke8f7"}},
        {"white en passant that opens the rank to the king",
         "4k3/8/8/K2pP2r/8/8/8/8",
         kWhite,
         {2, 4},
         "Pe5d6ep",
         {"Ka5a6", "Ka5a4", "Ka5b6", "Ka5b5", "Ka5b4", "Pe5e6"}},
        {"black en passant that opens the rank to the king",
         "4K3/8/8/8/R2Pp2k/8/8/8",
         kBlack,
         {1, 4},
         "pe4d3ep",
         {"pe4e3", "kh4g5", "kh4g4", "kh4g3", "kh4h5", "kh4h3"}},
    };
    for (const FilterCase& row : rows) {
        SCOPED_TRACE(row.name);
        Position pos;
        ASSERT_TRUE(place_fen(pos, row.fen));
        pos.ply_marker = row.en_passant.ply_marker;
        // The same file goes into all three ply slots, so whichever slot the ply marker picks
        // holds it; {2, 4} gives White file d at ply 2, and {1, 4} gives Black file d at ply 1.
        pos.ep_file_ply1 = pos.ep_file_ply2 = pos.ep_file_ply3 = row.en_passant.file;
        const Board before = pos.board;
        if (row.side == kWhite) {
            pos.gen_white_moves();
        } else {
            pos.gen_black_moves();
        }
        const std::vector<std::string> generated = listed_moves(pos);
        // The dropped move must be present before filtering, so its absence afterwards comes from
        // the filter and not from generation.
        EXPECT_NE(std::find(generated.begin(), generated.end(), row.dropped), generated.end());
        // The side is set only now because drop_illegal_moves uses it; a side of 0 keeps the list
        // untouched, as NoSideToMoveKeepsTheList shows.
        pos.side_to_move = row.side;
        pos.drop_illegal_moves();
        EXPECT_EQ(listed_moves(pos), row.legal);
        EXPECT_EQ(pos.board, before);
    }
}

// The list is filled by hand rather than generated, so the exact slots before and after filtering
// are known.
TEST(LegalityFilter, CompactsInPlaceAndLeavesHigherSlots) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "4r1k1/8/8/8/8/8/4N3/4K3"));
    // Fields in order: from column, from row, to column, to row, piece, new piece; row 8 is rank
    // 1, so {5, 8, 4, 8} is e1 to d1.
    const Move moves[] = {
        {5, 8, 4, 8, kKing, kKing},      // Ke1d1
        {5, 7, 3, 6, kKnight, kKnight},  // Ne2c3, pinned
        {5, 8, 6, 8, kKing, kKing},      // Ke1f1
        {5, 7, 7, 6, kKnight, kKnight},  // Ne2g3, pinned
        {5, 8, 4, 7, kKing, kKing},      // Ke1d2
    };
    std::copy(std::begin(moves), std::end(moves), pos.move_list.begin());
    pos.move_count = 5;
    pos.side_to_move = kWhite;
    pos.drop_illegal_moves();
    // The three king moves slide down to slots 0 to 2 in their old order. Slots 3 and 4 keep what
    // they held (Ne2g3 and Ke1d2), so nothing past move_count may be relied on to be cleared.
    ASSERT_EQ(pos.move_count, 3);
    EXPECT_EQ(pos.move_list[0], moves[0]);
    EXPECT_EQ(pos.move_list[1], moves[2]);
    EXPECT_EQ(pos.move_list[2], moves[4]);
    EXPECT_EQ(pos.move_list[3], moves[3]);
    EXPECT_EQ(pos.move_list[4], moves[4]);
}

// The white king on e1 is attacked by the rook on a1, and the flag is set to 1 by hand. With no
// moves to test, the filter must change neither the count nor the flag.
TEST(LegalityFilter, EmptyListKeepsTheAttackFlag) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "4k3/8/8/8/8/8/8/r3K3"));
    pos.king_attacked = 1;
    pos.move_count = 0;
    pos.side_to_move = kWhite;
    pos.drop_illegal_moves();
    EXPECT_EQ(pos.move_count, 0);
    EXPECT_EQ(pos.king_attacked, 1);
}

// Ra8e8 lands on the black king; the move stays in the legal list and is not dropped as an illegal
// move.
TEST(LegalityFilter, CaptureOfTheEnemyKingStays) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "R3k3/8/8/8/8/8/8/4K3"));
    pos.gen_white_moves();
    pos.side_to_move = kWhite;
    pos.drop_illegal_moves();
    const std::vector<std::string> legal = listed_moves(pos);
    EXPECT_NE(std::find(legal.begin(), legal.end(), "Ra8e8"), legal.end());
}

// A side to move of 0 is neither colour, so even the pinned knight's moves survive and the list
// equals the generated one.
TEST(LegalityFilter, NoSideToMoveKeepsTheList) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "4r1k1/8/8/8/8/8/4N3/4K3"));
    pos.gen_white_moves();
    const std::vector<std::string> generated = listed_moves(pos);
    pos.side_to_move = 0;
    pos.drop_illegal_moves();
    EXPECT_EQ(listed_moves(pos), generated);
}

// A stale en passant code on a board that does not fit it (the taken pawn is gone) must not
// change the board.
TEST(LegalityFilter, StaleEnPassantLeavesBoardAsItWas) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, "4k3/8/3N4/4P3/8/8/8/4K3"));
    // Ply 2 with file d gives White an en passant right on file d, while d5 holds no black pawn
    // and d6 holds a white knight. Whatever the generated list contains, filtering must put every
    // square back.
    pos.ply_marker = 2;
    pos.ep_file_ply2 = 4;
    pos.gen_white_moves();
    const Board before = pos.board;
    pos.side_to_move = kWhite;
    pos.drop_illegal_moves();
    EXPECT_EQ(pos.board, before);
}

}  // namespace
}  // namespace rules
