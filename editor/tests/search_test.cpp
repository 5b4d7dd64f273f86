// The validity rules and the key search with its report lines, without the window.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "editor/key_search.h"
#include "editor/validation.h"
#include "rules/position.h"
#include "rules/tests/fen.h"

namespace editor {
namespace {

// Calls the key search and the validity rules directly on a rules::Position placed from FEN, with
// no window. A move is six numbers: the column and row it leaves, the column and row it reaches,
// with rows counted from the top, and then two piece codes, the last of which gives the letter. So
// {4, 8, 8, 4, 9, 9} is Фd1-h5, and {5, 2, 5, 1, 2, 3} is a promotion written Кe7-e8. The search
// cases expect each key appended to result_text and the board restored, and the validity cases
// compare fault sets and refusal texts.
TEST(KeyLine, WritesThePieceOnTheTargetThenTheSquares) {
    struct Case {
        rules::Move move;
        std::string line;
    };
    const Case cases[] = {
        {{4, 8, 8, 4, 9, 9}, "Фd1-h5\n"},      {{5, 7, 5, 5, 2, 2}, "e2-e4\n"},
        {{5, 2, 5, 1, 2, 9}, "Фe7-e8\n"},      {{5, 2, 5, 1, 2, 3}, "Кe7-e8\n"},
        {{5, 4, 4, 3, 2, 20}, "e5-d6\n"},      {{7, 8, 6, 6, 3, 3}, "Кg1-f3\n"},
        {{1, 8, 1, 1, 5, 5}, "Лa1-a8\n"},      {{6, 8, 2, 4, 4, 4}, "Сf1-b5\n"},
        {{5, 8, 6, 7, 100, 100}, "Крe1-f2\n"}, {{3, 2, 2, 1, 2, 5}, "Лc7-b8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(key_line(c.move), c.line);
    }
}

// One KeySearch serves every case on the same position; result_text is preset to show that the
// search appends, and the position with a mate in one counts no key.
TEST(KeySearch, CountsTheKeysAndAppendsTheirLinesInMoveOrder) {
    struct Case {
        const char* fen;
        std::int32_t count;
        std::string text;
    };
    const Case cases[] = {
        {"8/2P5/8/8/p7/K7/8/1k6", 2, "Лc7-c8\nФc7-c8\n"},
        {"1k6/8/K4Q2/8/8/8/8/8", 1, "Фf6-c3\n"},
        {"6k1/5ppp/8/8/8/8/8/R5K1", 0, ""},
    };
    const auto position = std::make_unique<rules::Position>();
    KeySearch search(*position);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(rules::testing::place_fen(*position, c.fen));
        const rules::Board before = position->board;
        search.result_text = "earlier\n";
        search.count_mate_in_two_keys();
        EXPECT_EQ(search.key_count, c.count);
        EXPECT_EQ(search.result_text, "earlier\n" + c.text);
        EXPECT_EQ(position->board, before);
        EXPECT_GT(position->move_count, 0);  // White's legal first moves
    }
}

// Missing kings alone do not block placement, while a second king or a pawn on rank 1 or 8 does;
// faults add up, as in the last case with no Black king and a Black pawn on c1.
TEST(Validation, FindsEveryFaultOfThePlacement) {
    struct Case {
        const char* fen;
        std::vector<Fault> faults;
        bool blocks_placement;
        const char* refusal;  // nullptr: none
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/7K", {}, false, nullptr},
        {"8/8/8/8/8/8/8/8",
         {Fault::NoWhiteKing, Fault::NoBlackKing},
         false,
         "Недопустимая позиция"},
        {"k7/8/8/8/8/8/8/6KK", {Fault::SecondWhiteKing}, true, "Недопустимая позиция"},
        {"kk6/8/8/8/8/8/8/7K", {Fault::SecondBlackKing}, true, "Недопустимая позиция"},
        {"k2P4/8/8/8/8/8/8/7K", {Fault::PawnOnBackRank}, true, "Недопустимая позиция"},
        {"k7/8/8/8/8/8/8/p6K", {Fault::PawnOnBackRank}, true, "Недопустимая позиция"},
        {"k7/p7/8/8/8/8/P7/7K", {}, false, nullptr},
        {"8/8/8/8/8/8/8/2p4K",
         {Fault::NoBlackKing, Fault::PawnOnBackRank},
         true,
         "Недопустимая позиция"},
    };
    const auto position = std::make_unique<rules::Position>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(rules::testing::place_fen(*position, c.fen));
        Faults expected;
        for (const Fault fault : c.faults) {
            expected.add(fault);
        }
        const Faults found = placement_faults(position->board);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(found.blocks_placement(), c.blocks_placement);
        const std::optional<std::string_view> refusal = refusal_text(check_faults(*position));
        EXPECT_EQ(refusal.has_value(), c.refusal != nullptr);
        if (refusal && c.refusal != nullptr) {
            EXPECT_EQ(*refusal, c.refusal);
        }
    }
}

// Checks are looked for only on a valid placement: the last case has both kings in check but
// reports only its second White king.
TEST(Validation, ChecksAreTestedOnlyOnAValidPlacementWhiteFirst) {
    struct Case {
        const char* fen;
        std::vector<Fault> faults;
        const char* refusal;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/r6K", {Fault::WhiteKingInCheck}, "Белый король под шахом!"},
        {"k6R/8/8/8/8/8/8/r6K",
         {Fault::WhiteKingInCheck, Fault::BlackKingInCheck},
         "Белый король под шахом!"},
        {"k6R/8/8/8/8/8/8/7K", {Fault::BlackKingInCheck}, "Черный король под шахом!"},
        {"k6R/8/8/8/8/8/8/r5KK", {Fault::SecondWhiteKing}, "Недопустимая позиция"},
    };
    const auto position = std::make_unique<rules::Position>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(rules::testing::place_fen(*position, c.fen));
        const rules::Board before = position->board;
        Faults expected;
        for (const Fault fault : c.faults) {
            expected.add(fault);
        }
        const Faults found = check_faults(*position);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(refusal_text(found), c.refusal);
        EXPECT_EQ(position->board, before);
    }
}

}  // namespace
}  // namespace editor
