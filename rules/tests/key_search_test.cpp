// The key search on real mate-in-two problems against their known keys: the check of the whole
// library, from reading the base to the last mate test.
#include "rules/key_search.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/position.h"
#include "rules/problem_line.h"
#include "rules/tests/fen.h"
#include "rules/tests/test_data.h"

namespace rules {
namespace {

// "e2-e4", or "e7-e8=Q" for a promotion, as the truth file writes keys.
std::string truth_text(const Move& move) {
    std::string text = testing::square_name(move.from_col, move.from_row) + "-" +
                       testing::square_name(move.to_col, move.to_row);
    if (move.piece == kPawn && move.new_piece != kPawn && move.new_piece != kEnPassant) {
        text += '=';
        text += testing::piece_char(move.new_piece);
    }
    return text;
}

struct Problems {
    std::vector<std::string> lines;              // the base, in file order
    std::vector<std::vector<std::string>> rows;  // source line, placement, keys
};

Problems read_problems() {
    Problems problems;
    ProblemBase base;
    EXPECT_TRUE(base.read(testing::data_path("lichess300.pos")));
    problems.lines = base.lines();
    problems.rows = testing::read_tsv("lichess300.tsv");
    problems.rows.erase(problems.rows.begin());  // header
    return problems;
}

TEST(KeySearch, FindsTheKnownKeysOfRealProblems) {
    const Problems problems = read_problems();
    ASSERT_EQ(problems.lines.size(), problems.rows.size());
    ASSERT_GE(problems.lines.size(), 290u);
    const auto pos = std::make_unique<Position>();
    const auto keys = std::make_unique<Keys>();
    pos->problem_lines = testing::base_of(problems.lines);
    for (std::int32_t n = 1; n <= pos->problem_count(); ++n) {
        const auto& row = problems.rows[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("source line " + row[0]);
        pos->problem_number = n;
        pos->load_problem_line();
        const Board loaded = pos->board;
        pos->clear_en_passant();
        pos->side_to_move = kWhite;
        pos->gen_white_moves();
        pos->drop_illegal_moves();
        const std::vector<std::string> first_moves = testing::listed_moves(*pos);

        find_mate_in_two_keys(*pos, *keys);
        std::vector<std::string> found;
        for (std::int32_t i = 0; i < keys->count; ++i) {
            found.push_back(truth_text(keys->moves[static_cast<std::size_t>(i)]));
        }
        std::sort(found.begin(), found.end());
        std::string joined;
        for (const std::string& key : found) {
            joined += (joined.empty() ? "" : ",") + key;
        }
        EXPECT_EQ(joined, row[2]);
        EXPECT_EQ(pos->board, loaded);
        EXPECT_EQ(testing::listed_moves(*pos), first_moves);
    }
}

// The test-only FEN reader and load_problem_line agree on every problem, and building the line
// of the loaded board with its author gives the stored line back.
TEST(ProblemLine, FenReaderAgreesWithLoadedLines) {
    const Problems problems = read_problems();
    const auto pos = std::make_unique<Position>();
    const auto fen_pos = std::make_unique<Position>();
    pos->problem_lines = testing::base_of(problems.lines);
    for (std::int32_t n = 1; n <= pos->problem_count(); ++n) {
        const auto& row = problems.rows[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("source line " + row[0]);
        pos->problem_number = n;
        pos->load_problem_line();
        ASSERT_TRUE(testing::place_fen(*fen_pos, row[1]));
        EXPECT_EQ(pos->board, fen_pos->board);
        const BuiltLine built = pos->build_problem_line(pos->author);
        EXPECT_EQ(built.text, pos->problem_lines[n]);
        EXPECT_EQ(built.piece_count, pos->piece_count);
    }
}

}  // namespace
}  // namespace rules
