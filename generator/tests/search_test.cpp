// The generator's search: every acceptance rule on a hand-picked position, the recorded key, the
// first-move test, and what the search leaves behind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator/generator.h"
#include "generator/tests/fixture.h"
#include "gui/testing/scripted_gui.h"
#include "rules/position.h"
#include "rules/tests/fen.h"

namespace generator {
namespace {

using testing::key_text;

class GeneratorSearch : public testing::GeneratorTest {};

struct AcceptanceCase {
    const char* name;
    const char* fen;
    std::int32_t min_defences;
    std::int32_t key_count;
    const char* key;  // the squares this search recorded; "" when the count never was exactly 1
    std::int32_t key_piece;
};

// In each position the rule named applies to the one first move that decides it; the other first
// moves are neither full keys nor rejected.
constexpr AcceptanceCase kAcceptanceCases[] = {
    // Rf7-b7 (2 replies: a3-a2, Ka5-a4) is the only full key.
    {"QuietKeyWithKingFlightCounts", "B7/5R2/4Q3/k3K3/8/p7/8/8", 2, 1, "f7-b7", rules::kRook},
    {"TooFewDefencesRefuseAndTheKingMoveStillCounts", "B7/5R2/4Q3/k3K3/8/p7/8/8", 3, -99, "", 0},
    // Rf7-c7 would mate after a3-a2 and Kd4-d5, but it threatens mate as well.
    {"ThreatRefusesAndTheKingMoveStillCounts", "4B3/5R2/8/5K2/3k4/p7/4Q3/8", 1, -99, "", 0},
    // Qa6-b5 leaves Black only d6-d5: a full key without a king move is not counted, but it
    // is a solution, so the position is refused.
    {"FullKeyWithoutKingMoveRefuses", "7B/3R4/Q2pk3/8/2K5/8/8/8", 1, -100, "", 0},
    // Rb1-d1 (Black has only pawn moves) refuses the position; the clean key Rb1-b7 after it
    // counts on from there, so no second solution slips through.
    {"KeyWithoutKingMoveRefusesAKeyBesideIt", "4k3/K3p3/8/6B1/8/8/8/1R3Q2", 1, -99, "", 0},
    // Kb1-c2 and Kb1-c1 are both clean keys.
    {"TwoKeysCountTwoAndRecordTheFirst", "8/8/8/2Q2R2/4B3/6p1/4k3/1K6", 1, 2, "b1-c2",
     rules::kKing},
    // Rf8-d8+ is a full key with a king move: counted, recorded, then refused for the check.
    {"CheckingKeyIsCountedThenRefused", "5R2/4Q3/8/B7/p2k4/8/8/5K2", 1, -100, "f8-d8",
     rules::kRook},
    // Ra3xe3 is met by a mate after one of Black's three replies; Qa2-c4 is a clean key after it.
    {"CaptureWithOneMatedReplyRefuses", "8/8/5K2/B6k/8/R3p3/Q7/8", 1, -99, "", 0},
    // Qe8-e3 stalemates; the clean key Kh2-g3 comes later and is never tried.
    {"MoveWithoutReplyStopsTheSearch", "4Q3/7R/5p2/5k1B/8/8/7K/8", 1, -100, "", 0},
    // The clean key Qf4-h2 comes before Qf4-f2, which leaves Black without a move.
    {"MoveWithoutReplyKeepsAnEarlierKey", "8/2R4B/8/4K3/4pQ2/3k4/8/8", 1, -100, "f4-h2",
     rules::kQueen},
    // b7-b8=Q is the key; the pawn makes it.
    {"PromotionKeyIsMadeByThePawn", "8/1P2k3/8/6K1/5Q2/8/5P2/R7", 1, 1, "b7-b8", rules::kPawn},
    // White's king has no move and no other piece.
    {"WhiteWithoutMovesHasNoKey", "7k/8/8/8/8/8/5q2/7K", 1, 0, "", 0},
};

// White's legal moves in the position, listed with en passant off as a search root lists them.
std::vector<std::string> legal_first_moves(const char* fen) {
    const auto pos = std::make_unique<rules::Position>();
    rules::testing::place_fen(*pos, fen);
    pos->side_to_move = rules::kWhite;
    pos->clear_en_passant();
    pos->gen_white_moves();
    pos->drop_illegal_moves();
    return rules::testing::listed_moves(*pos);
}

TEST_F(GeneratorSearch, AcceptanceRules) {
    for (const AcceptanceCase& row : kAcceptanceCases) {
        SCOPED_TRACE(row.name);
        gui::ScriptedGui row_gui;
        const auto searched = std::make_unique<Generator>(row_gui);
        ASSERT_TRUE(rules::testing::place_fen(searched->position, row.fen));
        searched->settings.min_defences = row.min_defences;

        searched->solve_mate_in_two();

        EXPECT_EQ(searched->key_count, row.key_count);
        EXPECT_EQ(key_text(*searched), row.key);
        EXPECT_EQ(searched->key_piece, row.key_piece);
        // The accepted value is exactly 1.
        EXPECT_EQ(searched->has_accepted_key(), row.key_count == 1);
        // The position and White's legal first moves are left as they were.
        EXPECT_EQ(testing::placement(searched->position.board), row.fen);
        EXPECT_EQ(rules::testing::listed_moves(searched->position), legal_first_moves(row.fen));
    }
}

TEST_F(GeneratorSearch, SearchThatNeverCountsOneKeepsTheKeyOfTheSearchBefore) {
    place("B7/5R2/4Q3/k3K3/8/p7/8/8");
    generator->settings.min_defences = 2;
    generator->solve_mate_in_two();
    ASSERT_EQ(key_text(*generator), "f7-b7");

    place("8/8/8/2Q2R2/4B3/6p1/4k3/1K6");  // two keys: the count goes past 1
    generator->settings.min_defences = 1;
    generator->solve_mate_in_two();
    EXPECT_EQ(generator->key_count, 2);
    EXPECT_EQ(key_text(*generator), "b1-c2");

    place("7B/3R4/Q2pk3/8/2K5/8/8/8");  // refused without a counted key
    generator->solve_mate_in_two();
    EXPECT_EQ(generator->key_count, -100);
    EXPECT_EQ(key_text(*generator), "b1-c2");
    EXPECT_EQ(generator->key_piece, rules::kKing);
}

struct FirstMoveCase {
    const char* name;
    const char* fen;
    std::int32_t first_move;
    bool accepted;
};

constexpr FirstMoveCase kFirstMoveCases[] = {
    {"AnyPieceTakesARookKey", "B7/5R2/4Q3/k3K3/8/p7/8/8", 0, true},
    {"RookTakesARookKey", "B7/5R2/4Q3/k3K3/8/p7/8/8", rules::kRook, true},
    {"QueenRefusesARookKey", "B7/5R2/4Q3/k3K3/8/p7/8/8", rules::kQueen, false},
    {"PawnTakesAPromotion", "8/1P2k3/8/6K1/5Q2/8/5P2/R7", rules::kPawn, true},
    {"QueenRefusesAPromotionToQueen", "8/1P2k3/8/6K1/5Q2/8/5P2/R7", rules::kQueen, false},
    {"NoKeyIsNeverAccepted", "4k3/8/8/8/8/8/8/4K3", 0, false},
};

TEST_F(GeneratorSearch, FirstMoveTest) {
    for (const FirstMoveCase& row : kFirstMoveCases) {
        SCOPED_TRACE(row.name);
        gui::ScriptedGui row_gui;
        const auto searched = std::make_unique<Generator>(row_gui);
        ASSERT_TRUE(rules::testing::place_fen(searched->position, row.fen));
        searched->settings.min_defences = 1;
        searched->first_move = row.first_move;
        searched->solve_mate_in_two();
        EXPECT_EQ(searched->has_accepted_key(), row.accepted);
        // The test never changes the piece asked for.
        EXPECT_EQ(searched->first_move, row.first_move);
    }
}

struct ThreatCase {
    const char* name;
    const char* fen;
    std::int32_t threat_flag;
};

constexpr ThreatCase kThreatCases[] = {
    {"MateInOneIsAThreat", "k7/8/1K6/8/8/8/8/7R", 1},  // Rh1-h8
    // Kf7-f8 and others leave Black without a move, but none gives check.
    {"StalemateIsNoThreat", "7k/5K2/8/6N1/8/8/8/8", 0},
    {"NoMoveOfWhiteMates", "k7/8/8/8/8/8/8/6RK", 0},
};

TEST_F(GeneratorSearch, ThreatTest) {
    for (const ThreatCase& row : kThreatCases) {
        SCOPED_TRACE(row.name);
        place(row.fen);
        const rules::Board before = generator->position.board;
        generator->position.ply_marker = 1;
        generator->find_mate_threat();
        EXPECT_EQ(generator->threat_flag, row.threat_flag);
        EXPECT_EQ(generator->position.board, before);
        EXPECT_EQ(generator->position.side_to_move, rules::kWhite);
    }
}

}  // namespace
}  // namespace generator
