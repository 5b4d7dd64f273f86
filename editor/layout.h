// The editor's window: control and image numbers, the palette, and where each control lies.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "board_view/board_view.h"
#include "gui/gui.h"

namespace editor::layout {

inline constexpr int kWindow = board_view::kBoardWindow;
inline constexpr int kWindowHeight = 700;

inline constexpr int kMoveList = board_view::kMoveListControl;
inline constexpr int kNumberEntry = 84;
inline constexpr int kOpenButton = 85;
inline constexpr int kPieceCountLabel = 86;
inline constexpr int kAuthorCaption = 87;
inline constexpr int kAuthorEntry = 88;
inline constexpr int kSaveButton = 89;
inline constexpr int kClearButton = 90;
inline constexpr int kProblemCountLabel = 93;
inline constexpr int kSpareLabel = 95;
inline constexpr int kNextButton = 96;
inline constexpr int kSaveImageButton = 97;
inline constexpr int kCheckButton = 98;
inline constexpr int kProblemNumberLabel = 99;
inline constexpr int kDeleteButton = 100;

// The palette: twelve pieces and the eraser, each an image control showing its own image.
struct PaletteEntry {
    int control;
    int image;
    std::int32_t piece;     // the code a board click then writes
    std::string_view file;  // under current_dir
};
inline constexpr std::array<PaletteEntry, 13> kPalette = {{
    {101, 26, 100, "BMP/WKW.bmp"},
    {102, 27, 9, "BMP/WQW.bmp"},
    {103, 28, 5, "BMP/WRW.bmp"},
    {104, 29, 4, "BMP/WBW.bmp"},
    {105, 30, 3, "BMP/WNW.bmp"},
    {106, 31, 2, "BMP/WPW.bmp"},
    {107, 32, -100, "BMP/BKW.bmp"},
    {108, 33, -9, "BMP/BQW.bmp"},
    {109, 34, -5, "BMP/BRW.bmp"},
    {110, 35, -4, "BMP/BBW.bmp"},
    {111, 36, -3, "BMP/BNW.bmp"},
    {112, 37, -2, "BMP/BPW.bmp"},
    {113, 38, 0, "BMP/W.bmp"},
}};
inline constexpr int kFirstPaletteControl = kPalette.front().control;
inline constexpr int kEraserControl = kPalette.back().control;
inline constexpr int kEraserImage = kPalette.back().image;
// The piece images are scaled to this; the eraser keeps the size of its file.
inline constexpr int kPaletteImageSize = 30;

inline constexpr int kMoveListWidth = 120;
inline constexpr int kMoveListGap = 10;  // between the palette and a list moved beside it
inline constexpr int kRowHeight = 25;    // the texts, entries and buttons above and below the board

// Returns the palette entry of a control, or nullptr for any other control.
constexpr const PaletteEntry* palette_entry(int control) {
    for (const PaletteEntry& entry : kPalette) {
        if (entry.control == control) {
            return &entry;
        }
    }
    return nullptr;
}

// The right edge of the palette's second column, whose eraser is eraser_width wide.
constexpr int palette_right(int s, int eraser_width) {
    return 9 * s + 70 + std::max(kPaletteImageSize, eraser_width);
}

// The move list stands 11 squares from the window's left edge, or beside the palette where it
// would cover the palette there (small squares, a wide eraser).
constexpr int move_list_x(int s, int eraser_width) {
    const int beside_palette = palette_right(s, eraser_width);
    return 11 * s >= beside_palette ? 11 * s : beside_palette + kMoveListGap;
}

// The row above the board stands half a square above it, and higher where a square is too
// small for the row: the author entry would cover the top of the board.
constexpr int top_row_y(int s) {
    return std::min(s / 2, s - kRowHeight);
}

// The place of a control other than the squares and coordinate labels, for square size s and an
// eraser picture eraser_width wide, as given at creation (an image control with a picture takes
// the picture's size instead). The problem number shows seven digits, the number entry takes
// seven; the author's caption and entry make room for them.
constexpr gui::Rect control_bounds(int control, int s, int eraser_width) {
    const int top = top_row_y(s);
    constexpr int kBottom = 660;
    switch (control) {
    case kMoveList:
        return {move_list_x(s, eraser_width), s, kMoveListWidth, 8 * s};
    case kNumberEntry:
        return {s, kBottom, 64, kRowHeight};
    case kOpenButton:
        return {s + 68, kBottom, 67, kRowHeight};
    case kPieceCountLabel:
        return {s + 355, top, 80, kRowHeight};
    case kAuthorCaption:
        return {s + 128, top, 40, kRowHeight};
    case kAuthorEntry:
        return {s + 170, top, 170, kRowHeight};
    case kSaveButton:
        return {s + 240, kBottom, 90, kRowHeight};
    case kClearButton:
        return {s + 340, kBottom, 90, kRowHeight};
    case kProblemCountLabel:
        return {s + 445, top, 170, kRowHeight};
    case kSpareLabel:
        return {300, 10, 300, kRowHeight};
    case kNextButton:
        return {s + 440, kBottom, 90, kRowHeight};
    case kSaveImageButton:
        return {s + 540, kBottom, 170, kRowHeight};
    case kCheckButton:
        return {s + 140, kBottom, 90, kRowHeight};
    case kProblemNumberLabel:
        return {s, top, 126, kRowHeight};
    case kDeleteButton:
        return {s + 720, kBottom, 90, kRowHeight};
    default:
        break;
    }
    if (control == kEraserControl) {
        return {9 * s + 70, 260, kPaletteImageSize, kPaletteImageSize};
    }
    if (palette_entry(control) != nullptr) {
        // White in the first column, Black in the second; king to pawn from the top.
        const int index = control - kFirstPaletteControl;
        const int column = index / 6 + 1;
        const int place = index % 6 + 1;
        return {9 * s + 35 * column, 35 * place + 15, kPaletteImageSize, kPaletteImageSize};
    }
    return {};
}

// The form controls that control_bounds places; the palette is kPalette.
inline constexpr std::array<int, 15> kFormControls = {
    kMoveList,    kNumberEntry,     kOpenButton,  kPieceCountLabel,    kAuthorCaption,
    kAuthorEntry, kSaveButton,      kClearButton, kProblemCountLabel,  kSpareLabel,
    kNextButton,  kSaveImageButton, kCheckButton, kProblemNumberLabel, kDeleteButton};

inline constexpr int kRightMargin = 10;

// The inner width of window 0: 13 squares, or more when a control would not show whole. The
// eraser takes the width of its picture.
constexpr int window_width(int s, int eraser_width) {
    int right = palette_right(s, eraser_width);
    for (const int control : kFormControls) {
        const gui::Rect bounds = control_bounds(control, s, eraser_width);
        right = std::max(right, bounds.x + bounds.width);
    }
    return std::max(13 * s, right + kRightMargin);
}

}  // namespace editor::layout
