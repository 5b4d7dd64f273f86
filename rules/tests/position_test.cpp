// The state at program start, clearing the board and the letter tables.
#include "rules/position.h"

#include <string>

#include <gtest/gtest.h>

#include "rules/tests/fen.h"

namespace rules {
namespace {

TEST(Position, StartsZeroedWithSquareColoursAndTheEmptySlot) {
    Position pos;
    EXPECT_EQ(pos.board, Board{});
    EXPECT_EQ(pos.side_to_move, 0);
    EXPECT_EQ(pos.ply_marker, 0);
    EXPECT_EQ(pos.problem_count(), 0);
    EXPECT_EQ(pos.problem_lines[0], "");
    // a8 and h1 light, a1 and h8 dark; row and column 0 stay 0.
    EXPECT_EQ(pos.square_colour[1][1], -1);
    // The second index counts ranks from the top, as rank_digits shows (index 1 gives "8"), so
    // [1][8] is a1; 1 marks dark squares and -1 light ones.
    EXPECT_EQ(pos.square_colour[8][8], -1);
    EXPECT_EQ(pos.square_colour[1][8], 1);
    EXPECT_EQ(pos.square_colour[8][1], 1);
    EXPECT_EQ(pos.square_colour[5][7], -1);  // e2
    EXPECT_EQ(pos.square_colour[5][8], 1);   // e1
    // Index 0 on either axis lies outside the board and is never coloured.
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(pos.square_colour[0][i], 0);
        EXPECT_EQ(pos.square_colour[i][0], 0);
    }
}

TEST(Position, ClearBoardEmptiesThePlayAreaOnly) {
    Position pos;
    ASSERT_TRUE(testing::place_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
    pos.side_to_move = kBlack;
    // The count this generation leaves behind only serves as a value that clear_board must leave
    // alone, alongside side_to_move.
    pos.gen_white_moves();
    const std::int32_t count = pos.move_count;
    pos.clear_board();
    EXPECT_EQ(pos.board, Board{});
    EXPECT_EQ(pos.side_to_move, kBlack);
    EXPECT_EQ(pos.move_count, count);
}

TEST(Position, ClearEnPassantTurnsOffEveryFile) {
    Position pos;
    // Nonzero starting values show that clear_en_passant resets ply_marker as well as each of the
    // three en-passant files.
    pos.ply_marker = 2;
    pos.ep_file_ply1 = 3;
    pos.ep_file_ply2 = 4;
    pos.ep_file_ply3 = 5;
    pos.clear_en_passant();
    EXPECT_EQ(pos.ply_marker, 0);
    EXPECT_EQ(pos.ep_file_ply1, 0);
    EXPECT_EQ(pos.ep_file_ply2, 0);
    EXPECT_EQ(pos.ep_file_ply3, 0);
}

// Indexes 1 to 8 map to letters and digits, with rank index 1 giving "8"; 0 and 9 give empty text.
// Piece letters are Cyrillic, ignore the sign of the code, and are empty for the pawn, the
// en-passant marker and the empty square.
TEST(Letters, SquaresAndPieces) {
    EXPECT_EQ(std::string(file_letters(5)) + std::string(rank_digits(7)), "e2");
    EXPECT_EQ(std::string(file_letters(1)) + std::string(rank_digits(1)), "a8");
    EXPECT_EQ(file_letters(0), "");
    EXPECT_EQ(file_letters(9), "");
    EXPECT_EQ(rank_digits(9), "");
    EXPECT_EQ(piece_letters(kKnight), "К");
    EXPECT_EQ(piece_letters(kBishop), "С");
    EXPECT_EQ(piece_letters(kRook), "Л");
    EXPECT_EQ(piece_letters(-kQueen), "Ф");
    EXPECT_EQ(piece_letters(kKing), "Кр");
    EXPECT_EQ(piece_letters(kPawn), "");
    EXPECT_EQ(piece_letters(kEnPassant), "");
    EXPECT_EQ(piece_letters(kEmpty), "");
}

}  // namespace
}  // namespace rules
