// The steps of the pieces, in the order the move generators try them, and the play-area test.
#pragma once

#include <cstdint>

namespace rules {

struct Step {
    std::int32_t dc;
    std::int32_t dr;
};

// Column step -1, 0, +1 outer, row step -1, 0, +1 inner.
inline constexpr Step kKingSteps[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                      {0, 1},   {1, -1}, {1, 0},  {1, 1}};
inline constexpr Step kBishopRays[] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
inline constexpr Step kRookRays[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
// The bishop's rays, then the rook's.
inline constexpr Step kQueenRays[] = {{1, 1},  {-1, -1}, {-1, 1}, {1, -1},
                                      {-1, 0}, {1, 0},   {0, -1}, {0, 1}};
inline constexpr Step kKnightJumps[] = {{2, -1}, {2, 1}, {-2, -1}, {-2, 1},
                                        {-1, 2}, {1, 2}, {-1, -2}, {1, -2}};

constexpr bool on_board(std::int32_t col, std::int32_t row) {
    return col >= 1 && col <= 8 && row >= 1 && row <= 8;
}

}  // namespace rules
