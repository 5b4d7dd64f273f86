// Problem lines: building, loading, short and long lines.
#include "rules/problem_line.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/position.h"
#include "rules/tests/fen.h"

namespace rules {
namespace {

using testing::place_fen;

// White king e1, White queen d1, Black king e8.
constexpr const char* kExampleFen = "4k3/8/8/8/8/8/8/3QK3";

// Cell k is five characters wide and stands for file (k-1)/8+1 and rank index (k-1)%8+1, so k = 32
// is d1 (the queen, 9), k = 33 is e8 (the Black king, -100) and k = 40 is e1 (the White king,
// 100); after the 64 cells come a 20-character author and a 3-character piece count.
std::string example_line() {
    std::string line;
    for (int k = 1; k <= 64; ++k) {
        line += k == 32 ? "9    " : k == 33 ? "-100 " : k == 40 ? "100  " : "0    ";
    }
    return line + "Computer            " + "3  ";
}

TEST(ProblemLine, BuildsCellsAuthorAndCount) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, kExampleFen));
    const BuiltLine built = pos.build_problem_line("Computer");
    EXPECT_EQ(built.text, example_line());
    // 343 = 64 cells × 5 + 20 for the author + 3 for the count.
    EXPECT_EQ(built.text.size(), 343u);
    EXPECT_EQ(built.piece_count, 3);
}

TEST(ProblemLine, LoadGivesBackTheBuiltBoard) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, kExampleFen));
    const Board board = pos.board;
    pos.problem_lines = testing::base_of({pos.build_problem_line("Computer").text});
    // Placing the start position first shows that loading writes every square, not only those on
    // which the line holds pieces.
    ASSERT_TRUE(place_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
    pos.problem_number = 1;
    pos.load_problem_line();
    EXPECT_EQ(pos.board, board);
    EXPECT_EQ(pos.author, "Computer            ");
    EXPECT_EQ(pos.piece_count, 3);
}

TEST(ProblemLine, AuthorIsCutOrPaddedToTwentyCharacters) {
    struct Row {
        const char* name;
        std::string author;
        std::string stored;
    };
    const Row rows[] = {
        {"longer than 20", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
        {"shorter than 20", "Computer", "Computer            "},
        {"empty", "", std::string(20, ' ')},
        {"Cyrillic, cut by characters", "Генератор задач мат в два", "Генератор задач мат "},
        {"Cyrillic, padded by characters", "Иванов", "Иванов              "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Position pos;
        ASSERT_TRUE(place_fen(pos, kExampleFen));
        const std::string line = pos.build_problem_line(row.author).text;
        // The 320 cell characters stay the same whatever the author; the width is counted in
        // characters, so names in two-byte Cyrillic letters still pad or cut to 20.
        EXPECT_EQ(line.substr(0, 320), example_line().substr(0, 320));
        EXPECT_EQ(line.substr(320), row.stored + "3  ");
        pos.problem_lines = testing::base_of({line});
        pos.problem_number = 1;
        pos.load_problem_line();
        EXPECT_EQ(pos.author, row.stored);
        EXPECT_EQ(pos.piece_count, 3);
    }
}

// The board of a line whose cells stop within the a-file: the given codes from a8 down.
Board a_file_board(const std::vector<std::int32_t>& codes) {
    // Board{} zero-fills, so every square after the given codes stays empty.
    Board board{};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        board[1][i + 1] = codes[i];
    }
    return board;
}

Board example_board() {
    Position pos;
    place_fen(pos, kExampleFen);
    return pos.board;
}

TEST(ProblemLine, CellsComeFromFixedPlacesAuthorAndCountFromTheEnd) {
    struct Row {
        const char* name;
        std::string line;
        Board board;
        std::string author;
        std::int32_t piece_count;
    };
    const std::string full = example_line();
    // The count is read from the last three characters and the author from the 20 before them: in
    // the 30-character line the author is characters 7 to 26 and the count "0  " gives 0; with one
    // extra space after "17" the last three are "7  ", giving 7.
    const Row rows[] = {
        {"empty line", "", Board{}, "", 0},
        {"line of 30 characters", "2    -3   9    0    -100 100  ",
         a_file_board({2, -3, 9, 0, -100, 100}), "   9    0    -100 10", 0},
        {"line below 23 characters: the author is all of it", "5    x", a_file_board({5, 0}),
         "5    x", 0},
        {"cells read leniently", "$FF  %101 +7   -    abc  ", a_file_board({255, 5, 7, 0, 0}),
         "F  %101 +7   -    ab", 0},
        {"one extra space moves author and count", full + " ", example_board(),
         "omputer            3", 0},
        {"count of 17 and one extra space", full.substr(0, 340) + "17  ", example_board(),
         "omputer            1", 7},
    };
    // Starting from the full start position shows that squares the line does not reach are cleared
    // to 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Position pos;
        ASSERT_TRUE(place_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
        pos.problem_lines = testing::base_of({row.line});
        pos.problem_number = 1;
        pos.load_problem_line();
        EXPECT_EQ(pos.board, row.board);
        EXPECT_EQ(pos.author, row.author);
        EXPECT_EQ(pos.piece_count, row.piece_count);
    }
}

TEST(ProblemLine, NumbersOutsideTheBaseLoadAnEmptyBoard) {
    // 0 and -1 lie before the first line and 2 past the last line of a one-line base; each still
    // loads, clearing the board and giving an empty author and a count of 0.
    for (const std::int32_t number : {0, 2, -1}) {
        SCOPED_TRACE(number);
        Position pos;
        pos.problem_lines = testing::base_of({example_line()});
        ASSERT_TRUE(place_fen(pos, kExampleFen));
        pos.problem_number = number;
        pos.load_problem_line();
        EXPECT_EQ(pos.board, Board{});
        EXPECT_EQ(pos.author, "");
        EXPECT_EQ(pos.piece_count, 0);
    }
}

TEST(ProblemLine, LoadChangesNothingElse) {
    Position pos;
    pos.problem_lines = testing::base_of({example_line()});
    pos.problem_number = 1;
    // Every other field gets a value unlike a fresh Position's, so a load that reset any of them
    // would show.
    pos.side_to_move = kBlack;
    pos.ply_marker = 2;
    pos.ep_file_ply1 = 1;
    pos.ep_file_ply2 = 2;
    pos.ep_file_ply3 = 3;
    pos.king_attacked = 1;
    pos.mate_flag = 1;
    pos.move_count = 7;
    pos.load_problem_line();
    EXPECT_EQ(pos.board, example_board());
    EXPECT_EQ(pos.side_to_move, kBlack);
    EXPECT_EQ(pos.ply_marker, 2);
    EXPECT_EQ(pos.ep_file_ply1, 1);
    EXPECT_EQ(pos.ep_file_ply2, 2);
    EXPECT_EQ(pos.ep_file_ply3, 3);
    EXPECT_EQ(pos.king_attacked, 1);
    EXPECT_EQ(pos.mate_flag, 1);
    EXPECT_EQ(pos.move_count, 7);
}

}  // namespace
}  // namespace rules
