// The dialog's controls: their numbers, places and ranges, and the label font.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gen_tuner/texts.h"
#include "settings/settings_file.h"

namespace gen_tuner {

inline constexpr int kWindow = 0;
inline constexpr int kLabelFont = 0;
inline constexpr std::string_view kLabelFontFamily = "Arial Black";
inline constexpr int kLabelFontPoints = 10;
// Where Arial Black is not installed, its stand-in (DejaVu Sans at 10 points) would cut the two
// longest labels; this narrower face keeps every label whole.
inline constexpr std::string_view kFallbackLabelFontFamily = "DejaVu Sans Condensed";
inline constexpr int kFallbackLabelFontPoints = 9;
inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;

inline constexpr int kFirstSpin = 10;
inline constexpr int kLastSpin = 23;
inline constexpr int kSaveButtonControl = 30;
inline constexpr int kFirstMoveList = 31;
inline constexpr int kBatchSizeEntry = 32;

struct Place {
    int x;
    int y;
    int width;
    int height;
};

// A label: its number, where it stands and what it says.
struct LabelPlace {
    int control;
    Place place;
    std::string_view text;
};

// Labels 0 to 9 and 24 to 28, created in this order before the entry; label 29 comes after it.
inline constexpr std::array<LabelPlace, 15> kLabels = {{
    {0, {30, 20, 120, 20}, kWhitePawnsLabel},
    {1, {30, 60, 120, 20}, kWhiteKnightsLabel},
    {2, {30, 100, 120, 20}, kWhiteBishopsLabel},
    {3, {30, 140, 120, 20}, kWhiteRooksLabel},
    {4, {30, 180, 120, 20}, kWhiteQueensLabel},
    {5, {300, 20, 120, 20}, kBlackPawnsLabel},
    {6, {300, 60, 120, 20}, kBlackKnightsLabel},
    {7, {300, 100, 120, 20}, kBlackBishopsLabel},
    {8, {300, 140, 120, 20}, kBlackRooksLabel},
    {9, {300, 180, 120, 20}, kBlackQueensLabel},
    {24, {40, 290, 120, 20}, kSquareSizeLabel},
    {25, {300, 290, 220, 20}, kKingEdgeLabel},
    {26, {300, 330, 220, 20}, kPawnRankLabel},
    {27, {40, 330, 120, 20}, kFirstMoveLabel},
    {28, {40, 370, 250, 20}, kBatchSizeLabel},
}};
inline constexpr LabelPlace kDefencesLabelPlace = {29, {40, 410, 255, 20}, kDefencesLabel};

// Wide enough for every digit of a nine-digit batch size.
inline constexpr Place kBatchSizeEntryPlace = {310, 370, 80, 20};

// A spin button: its number, where it stands, the values it offers and the setting it shows.
struct SpinPlaceAndRange {
    int control;
    int x;
    int y;
    settings::Range range;
    std::int32_t settings::Settings::*setting;
};

inline constexpr int kSpinWidth = 50;
inline constexpr int kSpinHeight = 25;

// Spins 10 to 23 in number order: lines 1 to 13 of the settings file, then line 16.
inline constexpr std::array<SpinPlaceAndRange, 14> kSpins = {{
    {10, 170, 20, settings::kPawnRange, &settings::Settings::white_pawns},
    {11, 170, 60, settings::kPieceRange, &settings::Settings::white_knights},
    {12, 170, 100, settings::kPieceRange, &settings::Settings::white_bishops},
    {13, 170, 140, settings::kPieceRange, &settings::Settings::white_rooks},
    {14, 170, 180, settings::kPieceRange, &settings::Settings::white_queens},
    {15, 440, 20, settings::kPawnRange, &settings::Settings::black_pawns},
    {16, 440, 60, settings::kPieceRange, &settings::Settings::black_knights},
    {17, 440, 100, settings::kPieceRange, &settings::Settings::black_bishops},
    {18, 440, 140, settings::kPieceRange, &settings::Settings::black_rooks},
    {19, 440, 180, settings::kPieceRange, &settings::Settings::black_queens},
    {20, 170, 290, settings::kSquareSizeRange, &settings::Settings::square_size},
    {21, 540, 290, settings::kKingEdgeRange, &settings::Settings::black_king_edge_distance},
    {22, 540, 330, settings::kPawnRankRange, &settings::Settings::white_pawn_rank_limit},
    {23, 310, 410, settings::kDefenceRange, &settings::Settings::min_defences},
}};
static_assert(kSpins.front().control == kFirstSpin && kSpins.back().control == kLastSpin);
static_assert(kSpins.size() == kLastSpin - kFirstSpin + 1);

// Wide enough for «король» beside the arrow.
inline constexpr Place kFirstMoveListPlace = {170, 330, 76, 25};
inline constexpr Place kSaveButtonPlace = {40, 480, 170, 30};

constexpr bool is_spin(int control) {
    return control >= kFirstSpin && control <= kLastSpin;
}

}  // namespace gen_tuner
