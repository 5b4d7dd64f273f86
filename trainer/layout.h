// The trainer window's control numbers and where its controls stand, all derived from the
// square size.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "gui/gui.h"

namespace trainer::layout {

// Controls 1..64 (squares), 65 (move list) and 66..81 (labels) are the board display's.
inline constexpr int kAuthorText = 90;
inline constexpr int kProblemCountText = 93;
inline constexpr int kNextButton = 96;
inline constexpr int kSaveImageButton = 97;
inline constexpr int kViewButton = 98;
inline constexpr int kProblemNumberText = 99;
// The promotion chooser's buttons, knight to queen: numbers of their own, so that the rank
// labels stay.
inline constexpr int kFirstPromotionButton = 101;
inline constexpr int kPromotionButtons = 4;

inline constexpr int kWindowHeight = 700;

constexpr gui::Rect move_list_area(std::int32_t s) {
    return {700, s, 120, 8 * s};
}
constexpr gui::Rect author_area(std::int32_t s) {
    return {s + 140, s / 2, 240, 25};
}
constexpr gui::Rect problem_count_area(std::int32_t s) {
    return {s + 400, s / 2, 170, 25};
}
// Wide enough for a seven-digit problem number.
constexpr gui::Rect problem_number_area(std::int32_t s) {
    return {s, s / 2, 130, 25};
}
inline constexpr gui::Rect kNextButtonArea{275, 660, 90, 25};
inline constexpr gui::Rect kSaveImageButtonArea{385, 660, 170, 25};
inline constexpr gui::Rect kViewButtonArea{575, 660, 70, 25};

// Button i of the promotion chooser, 0 knight .. 3 queen, at the bottom left.
constexpr gui::Rect promotion_button_area(int i) {
    return {5 + 50 * i, 660, 50, 25};
}

// The window is 12 squares wide, and wider when a control would stick out of it, so that every
// control shows whole with the room to its right that the move list has at the largest squares.
constexpr int window_width(std::int32_t s) {
    constexpr int kRightMargin = 20;
    const std::array<gui::Rect, 7> areas = {
        move_list_area(s), author_area(s),       problem_count_area(s), problem_number_area(s),
        kNextButtonArea,   kSaveImageButtonArea, kViewButtonArea};
    int width = 12 * s;
    for (const gui::Rect& area : areas) {
        width = std::max(width, area.x + area.width + kRightMargin);
    }
    return width;
}

static_assert(window_width(70) == 840);
static_assert(window_width(40) == 840);

}  // namespace trainer::layout
