// Random positions: where each kind may stand under each setting, the kings' placement, the
// check test, and placements that cannot be completed.
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "generator/generator.h"
#include "generator/tests/fixture.h"
#include "rules/position.h"

namespace generator {
namespace {

// The default source draws uniformly from 0 to n inclusive, using a fixed seed, so each run sees
// the same positions.
class RandomPosition : public testing::GeneratorTest {
protected:
    // Edge distance 0 and rank limit 7 give every kind its widest range unless a test narrows it.
    void SetUp() override {
        gui.set_random_source(
            [this](int n) { return std::uniform_int_distribution(0, n)(random_); });
        set_king_edge_distance(0);
        generator->settings.white_pawn_rank_limit = 7;
    }

    // The setting and the span derived from it are set together, as generator_read_files would set
    // them, because these tests never call it.
    void set_king_edge_distance(std::int32_t distance) {
        generator->settings.black_king_edge_distance = distance;
        generator->black_king_span = black_king_span_of(distance);
    }

    // Makes positions and records the lowest and highest column and row each code stood on.
    struct Spread {
        // Each bound starts outside 1..8, so the first square a code stands on replaces both its
        // minimum and its maximum.
        std::int32_t min_col = 9;
        std::int32_t max_col = 0;
        std::int32_t min_row = 9;
        std::int32_t max_row = 0;
        int seen = 0;
    };
    std::map<std::int32_t, Spread> spread_of_positions(int positions) {
        std::map<std::int32_t, Spread> spread;
        for (int i = 0; i < positions; ++i) {
            // The board is cleared before each position, so pieces from the previous pass cannot
            // add to this pass's counts.
            generator->position.clear_board();
            EXPECT_TRUE(generator->random_position());
            std::map<std::int32_t, int> counts;
            for (std::int32_t col = 1; col <= 8; ++col) {
                for (std::int32_t row = 1; row <= 8; ++row) {
                    const std::int32_t code = generator->position.board[col][row];
                    if (code == rules::kEmpty) {
                        continue;
                    }
                    // The counts cover one position only, while the spread builds up over all
                    // positions.
                    ++counts[code];
                    Spread& s = spread[code];
                    s.min_col = std::min(s.min_col, col);
                    s.max_col = std::max(s.max_col, col);
                    s.min_row = std::min(s.min_row, row);
                    s.max_row = std::max(s.max_row, row);
                    ++s.seen;
                }
            }
            // Every kind gets exactly its count, and there is one king of each colour.
            EXPECT_EQ(counts[rules::kKing], 1);
            EXPECT_EQ(counts[-rules::kKing], 1);
            // Kinds the test leaves at their default count must not appear at all, because a
            // missing entry in counts reads as 0.
            EXPECT_EQ(counts[rules::kPawn], generator->settings.white_pawns);
            EXPECT_EQ(counts[-rules::kPawn], generator->settings.black_pawns);
            EXPECT_EQ(counts[rules::kKnight], generator->settings.white_knights);
            EXPECT_EQ(counts[-rules::kQueen], generator->settings.black_queens);
        }
        return spread;
    }

    std::mt19937 random_{20240611};
};

struct RangeCase {
    const char* name;
    std::int32_t code;
    // Rank r is row 9 - r. With limit 2 the White pawns may take only row 7; with limit 7 they may
    // take rows 2 to 7.
    std::int32_t first_row;  // rows as the board counts them: row 1 is the eighth rank
    std::int32_t last_row;
};

TEST_F(RandomPosition, EachKindFillsExactlyItsRange) {
    settings::Settings& s = generator->settings;
    s.white_pawns = 2;
    s.black_pawns = 2;
    s.white_knights = 1;
    s.black_queens = 1;
    for (const std::int32_t limit : {2, 4, 7}) {
        SCOPED_TRACE("White pawns up to rank " + std::to_string(limit));
        s.white_pawn_rank_limit = limit;
        // Over 3000 positions, each code is expected to reach both edge columns and both ends of
        // its row range.
        const std::map<std::int32_t, Spread> spread = spread_of_positions(3000);
        const RangeCase cases[] = {
            {"WhitePawnsFromRankTwoToTheLimit", rules::kPawn, 9 - limit, 7},
            {"BlackPawnsOnRanksTwoToSeven", -rules::kPawn, 2, 7},
            {"PiecesAnywhere", rules::kKnight, 1, 8},
            {"BlackPiecesAnywhere", -rules::kQueen, 1, 8},
            {"WhiteKingAnywhere", rules::kKing, 1, 8},
            {"BlackKingAnywhereAtDistanceNought", -rules::kKing, 1, 8},
        };
        for (const RangeCase& row : cases) {
            SCOPED_TRACE(row.name);
            // at() throws when a code never appeared, so the test fails instead of reading a
            // default Spread.
            const Spread& seen = spread.at(row.code);
            EXPECT_EQ(seen.min_col, 1);
            EXPECT_EQ(seen.max_col, 8);
            EXPECT_EQ(seen.min_row, row.first_row);
            EXPECT_EQ(seen.max_row, row.last_row);
        }
    }
}

TEST_F(RandomPosition, BlackKingKeepsItsDistanceFromTheEdge) {
    for (const std::int32_t distance : {0, 1, 2, 3}) {
        SCOPED_TRACE("distance " + std::to_string(distance));
        set_king_edge_distance(distance);
        const Spread seen = spread_of_positions(500).at(-rules::kKing);
        // At distance d the king stays within columns and rows d+1 to 8-d. Distance 3 leaves only
        // columns 4 to 5 and rows 4 to 5.
        EXPECT_EQ(seen.min_col, distance + 1);
        EXPECT_EQ(seen.max_col, 8 - distance);
        EXPECT_EQ(seen.min_row, distance + 1);
        EXPECT_EQ(seen.max_row, 8 - distance);
    }
}

TEST_F(RandomPosition, KingsDrawnOnOneSquareAreDrawnAgain) {
    // With no source set, the pushed draws are used in order: a column draw, then a row draw, each
    // counted from 0.
    gui.set_random_source(nullptr);
    // Both kings draw d5 (column 4, row 4), then a8 and h1.
    for (const int draw : {3, 3, 3, 3, 0, 0, 7, 7}) {
        gui.push_random(draw);
    }
    EXPECT_TRUE(generator->random_position());
    EXPECT_EQ(testing::placement(generator->position.board), "K7/8/8/8/8/8/8/7k");
    EXPECT_EQ(generator->position.king_attacked, 0);
}

TEST_F(RandomPosition, OccupiedSquareIsDrawnAgain) {
    gui.set_random_source(nullptr);
    generator->settings.white_rooks = 1;
    // Kings on a8 and h1; the rook draws the White king's square, then b8.
    for (const int draw : {0, 0, 7, 7, 0, 0, 1, 0}) {
        gui.push_random(draw);
    }
    EXPECT_TRUE(generator->random_position());
    EXPECT_EQ(testing::placement(generator->position.board), "KR6/8/8/8/8/8/8/7k");
}

struct CheckCase {
    const char* name;
    int rook_col_draw;
    int rook_row_draw;
    std::int32_t king_attacked;
};

TEST_F(RandomPosition, EitherKingInCheckIsReported) {
    // The draw 7,0 puts the rook on h8, which sees the Black king on h1. The draw 0,3 puts it on
    // a5, on its own king's file, and that is not check.
    const CheckCase cases[] = {
        {"RookOnTheBlackKingsFile", 7, 0, 1},  // h8 sees h1
        {"RookOnTheWhiteKingsFile", 0, 3, 0},  // a5 sees a8, its own king
        {"RookOffBothKings", 2, 3, 0},
    };
    gui.set_random_source(nullptr);
    generator->settings.white_rooks = 1;
    for (const CheckCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The fixture keeps one board across the cases, so each case starts from a cleared board.
        generator->position.clear_board();
        for (const int draw : {0, 0, 7, 7, row.rook_col_draw, row.rook_row_draw}) {
            gui.push_random(draw);
        }
        EXPECT_TRUE(generator->random_position());
        EXPECT_EQ(generator->position.king_attacked, row.king_attacked);
    }

    // A Black rook on a1 attacks the White king on a8.
    generator->settings.white_rooks = 0;
    generator->settings.black_rooks = 1;
    generator->position.clear_board();
    // The Black rook draws 0,7, which is column 1, row 8, the square a1.
    for (const int draw : {0, 0, 7, 7, 0, 7}) {
        gui.push_random(draw);
    }
    EXPECT_TRUE(generator->random_position());
    EXPECT_EQ(generator->position.king_attacked, 1);
}

TEST_F(RandomPosition, AdjacentKingsAreInCheck) {
    gui.set_random_source(nullptr);
    // The draws put the kings on d5 and e4. They stand diagonally next to each other, and that
    // counts as check.
    for (const int draw : {3, 3, 4, 4}) {
        gui.push_random(draw);
    }
    EXPECT_TRUE(generator->random_position());
    EXPECT_EQ(generator->position.king_attacked, 1);
}

TEST_F(RandomPosition, PlacementThatCannotBeCompletedEnds) {
    // Eight White pawns may stand only on rank 2; the White king took one of its squares.
    gui.set_random_source(nullptr);
    generator->settings.white_pawns = 8;
    generator->settings.white_pawn_rank_limit = 2;
    // The White king draws 0,6 and lands on a2, row 7. With eight pawns needing all eight squares
    // of rank 2, random_position returns false instead of drawing forever.
    for (const int draw : {0, 6, 7, 0}) {
        gui.push_random(draw);
    }
    EXPECT_FALSE(generator->random_position());

    // More pawns and pieces than the board has squares.
    gui.set_random_source([this](int n) { return std::uniform_int_distribution(0, n)(random_); });
    settings::Settings& s = generator->settings;
    s.white_pawn_rank_limit = 7;
    // Ten of each of the eight piece kinds makes 80 pieces, more than the 64 squares, so every
    // attempt fails.
    s.white_knights = s.white_bishops = s.white_rooks = s.white_queens = 10;
    s.black_knights = s.black_bishops = s.black_rooks = s.black_queens = 10;
    for (int i = 0; i < 20; ++i) {
        generator->position.clear_board();
        EXPECT_FALSE(generator->random_position());
    }
}

}  // namespace
}  // namespace generator
