// Problem lines (building, loading, short and long lines) and problem bases on disk.
#include "rules/problem_line.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/position.h"
#include "rules/tests/fen.h"
#include "test_support/temp_dir.h"

namespace rules {
namespace {

using testing::place_fen;

// White king e1, White queen d1, Black king e8.
constexpr const char* kExampleFen = "4k3/8/8/8/8/8/8/3QK3";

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
    EXPECT_EQ(built.text.size(), 343u);
    EXPECT_EQ(built.piece_count, 3);
}

TEST(ProblemLine, LoadGivesBackTheBuiltBoard) {
    Position pos;
    ASSERT_TRUE(place_fen(pos, kExampleFen));
    const Board board = pos.board;
    pos.problem_lines.push_back(pos.build_problem_line("Computer").text);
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
        EXPECT_EQ(line.substr(0, 320), example_line().substr(0, 320));
        EXPECT_EQ(line.substr(320), row.stored + "3  ");
        pos.problem_lines.push_back(line);
        pos.problem_number = 1;
        pos.load_problem_line();
        EXPECT_EQ(pos.author, row.stored);
        EXPECT_EQ(pos.piece_count, 3);
    }
}

// The board of a line whose cells stop within the a-file: the given codes from a8 down.
Board a_file_board(const std::vector<std::int32_t>& codes) {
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Position pos;
        ASSERT_TRUE(place_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
        pos.problem_lines.push_back(row.line);
        pos.problem_number = 1;
        pos.load_problem_line();
        EXPECT_EQ(pos.board, row.board);
        EXPECT_EQ(pos.author, row.author);
        EXPECT_EQ(pos.piece_count, row.piece_count);
    }
}

TEST(ProblemLine, NumbersOutsideTheBaseLoadAnEmptyBoard) {
    for (const std::int32_t number : {0, 2, -1}) {
        SCOPED_TRACE(number);
        Position pos;
        pos.problem_lines.push_back(example_line());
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
    pos.problem_lines.push_back(example_line());
    pos.problem_number = 1;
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

class ProblemBase : public ::testing::Test {
protected:
    test_support::TempDir dir_;
};

TEST_F(ProblemBase, ReadsLinesAsTheyEnd) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"three lines ended by LF", "a\nb\nc\n", {"a", "b", "c"}},
        {"one more LF adds an empty line", "a\nb\nc\n\n", {"a", "b", "c", ""}},
        {"no LF after the last line", "a\nb", {"a", "b"}},
        {"CR LF line ends", "a\r\nb\r\n", {"a", "b"}},
        {"CR line ends", "a\rb\r", {"a", "b"}},
        {"NUL ends a line", std::string("a\0b", 3), {"a", "b"}},
        {"empty lines inside are kept", "a\n\nb\n", {"a", "", "b"}},
        {"empty file", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::write_bytes("base.pos", row.bytes);
        Position pos;
        pos.base_path = "base.pos";
        ASSERT_TRUE(pos.read_problem_base());
        ASSERT_EQ(pos.problem_count(), static_cast<std::int32_t>(row.lines.size()));
        EXPECT_EQ(pos.problem_lines[0], "");
        EXPECT_EQ(std::vector<std::string>(pos.problem_lines.begin() + 1, pos.problem_lines.end()),
                  row.lines);
    }
}

TEST_F(ProblemBase, MissingBaseIsCreatedEmpty) {
    Position pos;
    pos.base_path = "new.pos";
    ASSERT_TRUE(pos.read_problem_base());
    EXPECT_EQ(pos.problem_count(), 0);
    EXPECT_TRUE(std::filesystem::exists("new.pos"));
}

TEST_F(ProblemBase, UnreadableBaseFailsAndKeepsTheLines) {
    std::filesystem::create_directory("folder.pos");
    for (const char* path : {"missing/base.pos", "folder.pos"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(read_problem_base(path).has_value());
        Position pos;
        pos.problem_lines.push_back("kept");
        pos.base_path = path;
        EXPECT_FALSE(pos.read_problem_base());
        EXPECT_EQ(pos.problem_lines, (std::vector<std::string>{"", "kept"}));
    }
}

TEST_F(ProblemBase, WritesEveryLineWithLf) {
    Position pos;
    pos.base_path = "base.pos";
    ASSERT_TRUE(place_fen(pos, kExampleFen));
    const std::string line = pos.build_problem_line("Computer").text;
    pos.problem_lines = {"", line, line, line};
    ASSERT_TRUE(pos.write_problem_base());
    EXPECT_EQ(test_support::read_bytes("base.pos"), line + "\n" + line + "\n" + line + "\n");
    EXPECT_EQ(std::filesystem::file_size("base.pos"), 3u * 344u);

    pos.problem_lines = {""};
    ASSERT_TRUE(pos.write_problem_base());
    EXPECT_EQ(test_support::read_bytes("base.pos"), "");
}

TEST_F(ProblemBase, FailedWriteReportsFalse) {
    const std::vector<std::string> lines = {"a"};
    EXPECT_FALSE(write_problem_base("missing/base.pos", lines));
}

TEST_F(ProblemBase, HundredThousandLinesRoundTrip) {
    const auto pos = std::make_unique<Position>();
    pos->base_path = "big.pos";
    ASSERT_TRUE(place_fen(*pos, kExampleFen));
    for (int n = 1; n <= 100000; ++n) {
        pos->problem_lines.push_back(pos->build_problem_line(std::to_string(n)).text);
    }
    const std::vector<std::string> written = pos->problem_lines;
    ASSERT_TRUE(pos->write_problem_base());
    pos->problem_lines = {""};
    ASSERT_TRUE(pos->read_problem_base());
    ASSERT_EQ(pos->problem_count(), 100000);
    EXPECT_EQ(pos->problem_lines, written);
    pos->problem_number = 100000;
    pos->load_problem_line();
    EXPECT_EQ(pos->author, "100000              ");
}

}  // namespace
}  // namespace rules
