// The searches' listing of legal moves: the moves, and the order, of a generator followed by the
// legality filter, with each move's legality read from pins and checks instead of a make.
#include <cassert>

#include "rules/search_board.h"

namespace rules {
namespace {

constexpr std::int32_t kPromotions[] = {kKnight, kBishop, kRook, kQueen};

}  // namespace

void SearchBoard::list_legal_moves(std::int32_t side,
                                   std::int32_t en_passant_file,
                                   MoveList& list,
                                   std::int32_t& count) const {
    const int s = side_index(side);
    const int enemy = 1 - s;
    const Bitboard own = colours_[static_cast<std::size_t>(s)];
    // A bare king needs no pins or checks: its steps are tested one by one.
    const Legality legality =
        own == bit(kings_[static_cast<std::size_t>(s)]) ? Legality{} : legality_of(s);
    count = 0;

    const auto add = [&](int from, int to, std::int32_t new_piece) {
        assert(count < kMaxMoves);
        list[static_cast<std::size_t>(count)] = {col_of(from),
                                                 row_of(from),
                                                 col_of(to),
                                                 row_of(to),
                                                 codes_[static_cast<std::size_t>(from)],
                                                 new_piece};
        ++count;
    };
    const auto add_if_legal = [&](int from, int to) {
        if (allows(legality, from, to)) {
            add(from, to, codes_[static_cast<std::size_t>(from)]);
        }
    };
    // Each ray from its nearest square outwards, as the generators walk it.
    const auto rays = [&](int from, int first_direction, int last_direction) {
        for (int direction = first_direction; direction <= last_direction; ++direction) {
            Bitboard targets = ray_attacks(direction, from, occupied_) & ~own;
            while (targets != 0) {
                add_if_legal(from,
                             is_ascending(direction) ? pop_lowest(targets) : pop_highest(targets));
            }
        }
    };
    const auto pawn = [&](int from) {
        const std::int32_t col = col_of(from);
        const std::int32_t row = row_of(from);
        const std::int32_t forward = row - side;  // White moves to lower rows
        const std::int32_t last_row = side == kWhite ? 1 : 8;
        const auto step_to = [&](std::int32_t to_col) {
            const int to = square_of(to_col, forward);
            if (!allows(legality, from, to)) {
                return;
            }
            if (forward != last_row) {
                add(from, to, kPawn * side);
                return;
            }
            for (const std::int32_t promoted : kPromotions) {
                add(from, to, promoted * side);
            }
        };
        const std::int32_t start_row = side == kWhite ? 7 : 2;
        if (row == start_row && (occupied_ & bit(square_of(col, row - side))) == 0 &&
            (occupied_ & bit(square_of(col, row - 2 * side))) == 0) {
            add_if_legal(from, square_of(col, row - 2 * side));
        }
        if (forward < 1 || forward > 8) {
            return;
        }
        const Bitboard enemies = colours_[static_cast<std::size_t>(enemy)];
        if ((occupied_ & bit(square_of(col, forward))) == 0) {
            step_to(col);
        }
        if (col >= 2 && (enemies & bit(square_of(col - 1, forward))) != 0) {
            step_to(col - 1);
        }
        if (col <= 7 && (enemies & bit(square_of(col + 1, forward))) != 0) {
            step_to(col + 1);
        }
        const std::int32_t capture_row = side == kWhite ? 4 : 5;
        if (en_passant_file >= 1 && en_passant_file <= 8 && row == capture_row &&
            (col == en_passant_file - 1 || col == en_passant_file + 1)) {
            const int to = square_of(en_passant_file, forward);
            if (is_legal_en_passant(s, from, to, square_of(en_passant_file, row))) {
                add(from, to, kEnPassant * side);
            }
        }
    };

    for (Bitboard pieces = own; pieces != 0;) {
        const int from = pop_lowest(pieces);
        switch (kind_index(codes_[static_cast<std::size_t>(from)])) {
        case kKingIndex: {
            // The king steps in ascending square order, as the generators try them.
            const Bitboard without_king = occupied_ ^ bit(from);
            for (Bitboard targets = kAttacks.king[static_cast<std::size_t>(from)] & ~own;
                 targets != 0;) {
                const int to = pop_lowest(targets);
                if (!is_attacked(to, enemy, without_king)) {
                    add(from, to, codes_[static_cast<std::size_t>(from)]);
                }
            }
            break;
        }
        case kQueenIndex:
            rays(from, 0, kDirections - 1);
            break;
        case kRookIndex:
            rays(from, kFirstRookDirection, kDirections - 1);
            break;
        case kBishopIndex:
            rays(from, 0, kFirstRookDirection - 1);
            break;
        case kKnightIndex:
            for (const Step& jump : kKnightJumps) {
                const std::int32_t to_col = col_of(from) + jump.dc;
                const std::int32_t to_row = row_of(from) + jump.dr;
                if (on_board(to_col, to_row) && (own & bit(square_of(to_col, to_row))) == 0) {
                    add_if_legal(from, square_of(to_col, to_row));
                }
            }
            break;
        case kPawnIndex:
            pawn(from);
            break;
        default:
            break;
        }
    }
}

}  // namespace rules
