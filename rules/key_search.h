// The plain mate-in-two key search: every first move after which White mates in one move
// whatever Black replies.
#pragma once

#include <cstdint>

#include "rules/position.h"

namespace rules {

// The keys of a position, in first-move order.
struct Keys {
    MoveList moves{};
    std::int32_t count = 0;
};

// Finds every key of the position on the board, White to move. A key leaves Black at least one
// legal reply and after each of them White mates in one; a first move that mates or stalemates
// at once is no key. The board and move_list (White's legal first moves) are as after the first
// listing when it returns. Allocates nothing.
void find_mate_in_two_keys(Position& pos, Keys& keys);

}  // namespace rules
