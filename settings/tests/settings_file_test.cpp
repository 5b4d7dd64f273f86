// The settings file: lenient reading, the line-14 words, clamping and writing.
#include "settings/settings_file.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

namespace {

using settings::Settings;

// Each of the sixteen lines holds a distinct value, so a field read from the wrong line shows up
// as a mismatch.
constexpr const char* kExample = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n60\n2\n5\nладья\n25\n3\n";

TEST(ParseSettings, ReadsTheSixteenLinesInOrder) {
    const Settings s = settings::parse_settings(kExample);
    EXPECT_EQ(s.white_pawns, 1);
    EXPECT_EQ(s.white_knights, 2);
    EXPECT_EQ(s.white_bishops, 3);
    EXPECT_EQ(s.white_rooks, 4);
    EXPECT_EQ(s.white_queens, 5);
    EXPECT_EQ(s.black_pawns, 6);
    EXPECT_EQ(s.black_knights, 7);
    EXPECT_EQ(s.black_bishops, 8);
    EXPECT_EQ(s.black_rooks, 9);
    EXPECT_EQ(s.black_queens, 10);
    EXPECT_EQ(s.square_size, 60);
    EXPECT_EQ(s.black_king_edge_distance, 2);
    EXPECT_EQ(s.white_pawn_rank_limit, 5);
    EXPECT_EQ(s.first_move, "ладья");
    EXPECT_EQ(s.batch_size, 25);
    EXPECT_EQ(s.min_defences, 3);
}

TEST(ParseSettings, ReadsLenientlyWhateverTheLineEnds) {
    std::string crlf;
    for (const char c : std::string_view(kExample)) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    EXPECT_EQ(settings::parse_settings(crlf), settings::parse_settings(kExample));

    std::string no_final_end = kExample;
    no_final_end.pop_back();
    EXPECT_EQ(settings::parse_settings(no_final_end), settings::parse_settings(kExample));

    const Settings odd = settings::parse_settings(
        "12abc\n1 000\n\n-3\n\n\n\n\n\n\n$3C\n%11\n99999999999999999999\n ферзь\n  25x\n");
    EXPECT_EQ(odd.white_pawns, 12);
    EXPECT_EQ(odd.white_knights, 1);
    EXPECT_EQ(odd.white_bishops, 0);
    EXPECT_EQ(odd.white_rooks, -3);
    // The test expects "$3C" to read as 60 and "%11" as 3.
    EXPECT_EQ(odd.square_size, 60);
    EXPECT_EQ(odd.black_king_edge_distance, 3);
    EXPECT_EQ(odd.white_pawn_rank_limit, INT32_MAX);
    EXPECT_EQ(odd.first_move, " ферзь");
    EXPECT_EQ(odd.batch_size, 25);
    EXPECT_EQ(odd.min_defences, 0);  // the missing sixteenth line
}

TEST(ParseSettings, EmptyFileGivesZerosAndLinesAfterSixteenAreIgnored) {
    EXPECT_EQ(settings::parse_settings(""), Settings{});
    const std::string longer = std::string(kExample) + "77\n88\n";
    EXPECT_EQ(settings::parse_settings(longer), settings::parse_settings(kExample));
}

TEST(FirstMoveCode, MatchesWholeWordsExactly) {
    struct Case {
        const char* word;
        std::int32_t code;
    };
    // Matching is exact: a capital letter, a trailing or leading space, or an English word all
    // give 0, as does an empty string.
    const Case cases[] = {
        {"пешка", 2}, {"конь", 3}, {"слон", 4},  {"ладья", 5},  {"ферзь", 9}, {"король", 100},
        {"любая", 0}, {"", 0},     {"Ферзь", 0}, {"ферзь ", 0}, {" конь", 0}, {"queen", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(settings::first_move_code(c.word), c.code);
    }
}

TEST(ClampedToDialogRanges, BringsEachValueToItsNearestBound) {
    Settings s;
    s.white_pawns = 9;
    // Values are pushed past both ends of their ranges to check each side. For example, 9 pawns
    // clamp to 8 and a square size of 0 clamps to 40.
    s.white_queens = -1;
    s.black_pawns = -5;
    s.black_rooks = 11;
    s.square_size = 0;
    s.black_king_edge_distance = 4;
    s.white_pawn_rank_limit = 0;
    s.first_move = "ферзь";
    s.batch_size = -7;
    s.min_defences = 9;
    const Settings c = settings::clamped_to_dialog_ranges(s);
    EXPECT_EQ(c.white_pawns, 8);
    EXPECT_EQ(c.white_queens, 0);
    EXPECT_EQ(c.black_pawns, 0);
    EXPECT_EQ(c.black_rooks, 10);
    EXPECT_EQ(c.square_size, 40);
    EXPECT_EQ(c.black_king_edge_distance, 3);
    EXPECT_EQ(c.white_pawn_rank_limit, 2);
    EXPECT_EQ(c.first_move, "ферзь");
    // The batch size is outside clamping, so -7 survives.
    EXPECT_EQ(c.batch_size, -7);
    EXPECT_EQ(c.min_defences, 6);
}

TEST(WriteSettings, WritesSixteenLinesThatReadBackTheSame) {
    test_support::TempDir dir;
    Settings s;
    s.square_size = 40;
    s.white_pawn_rank_limit = 2;
    s.min_defences = 1;
    ASSERT_TRUE(settings::write_settings(s, "0"));
    EXPECT_EQ(test_support::read_bytes("set_figure.txt"),
              "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n40\n0\n2\n\n0\n1\n");

    const Settings full = settings::parse_settings(kExample);
    // The batch text is written as given, yet reads back as 25 because reading is lenient.
    ASSERT_TRUE(settings::write_settings(full, " 25x"));
    const auto back = settings::read_settings();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->first_move, "ладья");
    EXPECT_EQ(back->batch_size, 25);
    EXPECT_EQ(test_support::read_bytes("set_figure.txt"),
              "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n60\n2\n5\nладья\n 25x\n3\n");
}

TEST(ReadSettings, CreatesAMissingFileEmpty) {
    test_support::TempDir dir;
    // The file is missing here, so reading creates it empty and every value reads as 0.
    const auto s = settings::read_settings();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(*s, Settings{});
    EXPECT_EQ(test_support::read_bytes("set_figure.txt"), "");
}

}  // namespace
