// The legality filter: drops the listed moves that leave the mover's king attacked.
#include <cassert>

#include "rules/position.h"

namespace rules {

void Position::drop_illegal_moves() {
    assert(move_count >= 0 && move_count <= kMaxMoves);
    if (side_to_move != kWhite && side_to_move != kBlack) {
        return;
    }
    const std::int32_t side = side_to_move;
    // Only a king move can change where the tested king stands.
    const Square king = find_king(side);
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < move_count; ++i) {
        const Move move = move_list[static_cast<std::size_t>(i)];
        const MadeMove made = make_move(move);
        const Square tested = move.piece == kKing * side ? find_king(side) : king;
        king_attacked = tested.col != 0 && is_king_attacked_at(tested, side) ? 1 : 0;
        unmake_move(move, made);
        if (king_attacked == 0) {
            move_list[static_cast<std::size_t>(kept)] = move;
            ++kept;
        }
    }
    move_count = kept;
}

}  // namespace rules
