// The searches' own board: loading, making and unmaking moves, attacks, pins and checks.
#include "rules/search_board.h"

#include <bit>
#include <cassert>

namespace rules {
namespace {

constexpr int side_of(std::int32_t code) {
    return code > 0 ? 0 : 1;
}

// The row of the pawn an en passant capture takes: beside the target, on the mover's side.
constexpr std::int32_t taken_row(const Move& move) {
    return move.new_piece == kEnPassant ? move.to_row + 1 : move.to_row - 1;
}

constexpr bool is_en_passant(const Move& move) {
    return move.new_piece == kEnPassant || move.new_piece == -kEnPassant;
}

}  // namespace

bool SearchBoard::load(const Board& board) {
    *this = SearchBoard{};
    std::array<int, 2> king_count{};
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::int32_t code = board[col][row];
            if (code == kEmpty) {
                continue;
            }
            if (kind_index(code) < 0) {
                return false;
            }
            put(square_of(col, row), code);
            if (kind_index(code) == kKingIndex) {
                ++king_count[static_cast<std::size_t>(side_of(code))];
            }
        }
    }
    return king_count[0] == 1 && king_count[1] == 1;
}

void SearchBoard::put(int square, std::int32_t code) {
    const int side = side_of(code);
    const int kind = kind_index(code);
    assert(kind >= 0 && codes_[static_cast<std::size_t>(square)] == kEmpty);
    codes_[static_cast<std::size_t>(square)] = code;
    pieces_[static_cast<std::size_t>(side)][static_cast<std::size_t>(kind)] |= bit(square);
    colours_[static_cast<std::size_t>(side)] |= bit(square);
    occupied_ |= bit(square);
    if (kind == kKingIndex) {
        kings_[static_cast<std::size_t>(side)] = square;
    }
}

void SearchBoard::remove(int square) {
    const std::int32_t code = codes_[static_cast<std::size_t>(square)];
    if (code == kEmpty) {
        return;
    }
    const auto side = static_cast<std::size_t>(side_of(code));
    codes_[static_cast<std::size_t>(square)] = kEmpty;
    pieces_[side][static_cast<std::size_t>(kind_index(code))] &= ~bit(square);
    colours_[side] &= ~bit(square);
    occupied_ &= ~bit(square);
}

MadeMove SearchBoard::make_move(const Move& move) {
    const int from = square_of(move.from_col, move.from_row);
    const int to = square_of(move.to_col, move.to_row);
    MadeMove made{codes_[static_cast<std::size_t>(to)], kEmpty};
    remove(from);
    remove(to);
    if (is_en_passant(move)) {
        const int taken = square_of(move.to_col, taken_row(move));
        made.taken_code = codes_[static_cast<std::size_t>(taken)];
        remove(taken);
        put(to, move.new_piece > 0 ? kPawn : -kPawn);
    } else {
        put(to, move.new_piece);
    }
    return made;
}

void SearchBoard::unmake_move(const Move& move, const MadeMove& made) {
    const int to = square_of(move.to_col, move.to_row);
    remove(to);
    if (made.target_code != kEmpty) {
        put(to, made.target_code);
    }
    if (is_en_passant(move) && made.taken_code != kEmpty) {
        put(square_of(move.to_col, taken_row(move)), made.taken_code);
    }
    put(square_of(move.from_col, move.from_row), move.piece);
}

bool SearchBoard::is_attacked(int square, int by, Bitboard occupied) const {
    const auto& pieces = pieces_[static_cast<std::size_t>(by)];
    const auto at = static_cast<std::size_t>(square);
    // A pawn of `by` attacks the square from where a pawn of the other side on it would attack.
    if ((kAttacks.knight[at] & pieces[kKnightIndex]) != 0 ||
        (kAttacks.king[at] & pieces[kKingIndex]) != 0 ||
        (kAttacks.pawn[static_cast<std::size_t>(1 - by)][at] & pieces[kPawnIndex]) != 0) {
        return true;
    }
    // Only the few sliders on a line with the square are looked at, each for a clear path.
    Bitboard sliders = (kAttacks.bishop_rays[at] & (pieces[kBishopIndex] | pieces[kQueenIndex])) |
                       (kAttacks.rook_rays[at] & (pieces[kRookIndex] | pieces[kQueenIndex]));
    while (sliders != 0) {
        if ((between(square, pop_lowest(sliders)) & occupied) == 0) {
            return true;
        }
    }
    return false;
}

Bitboard SearchBoard::attackers(int square, int by, Bitboard occupied) const {
    const auto& pieces = pieces_[static_cast<std::size_t>(by)];
    const auto at = static_cast<std::size_t>(square);
    return (kAttacks.knight[at] & pieces[kKnightIndex]) | (kAttacks.king[at] & pieces[kKingIndex]) |
           (kAttacks.pawn[static_cast<std::size_t>(1 - by)][at] & pieces[kPawnIndex]) |
           (bishop_attacks(square, occupied) & (pieces[kBishopIndex] | pieces[kQueenIndex])) |
           (rook_attacks(square, occupied) & (pieces[kRookIndex] | pieces[kQueenIndex]));
}

Bitboard SearchBoard::lone_blockers(int square, int by, Bitboard candidates) const {
    const auto& pieces = pieces_[static_cast<std::size_t>(by)];
    const auto at = static_cast<std::size_t>(square);
    Bitboard snipers = (kAttacks.bishop_rays[at] & (pieces[kBishopIndex] | pieces[kQueenIndex])) |
                       (kAttacks.rook_rays[at] & (pieces[kRookIndex] | pieces[kQueenIndex]));
    Bitboard blockers = 0;
    while (snipers != 0) {
        const Bitboard between_them = between(square, pop_lowest(snipers)) & occupied_;
        if (std::has_single_bit(between_them) && (between_them & candidates) != 0) {
            blockers |= between_them;
        }
    }
    return blockers;
}

SearchBoard::Legality SearchBoard::legality_of(int side) const {
    const int king = kings_[static_cast<std::size_t>(side)];
    const Bitboard checkers = attackers(king, 1 - side, occupied_);
    Bitboard evasions = ~Bitboard{0};
    if (checkers != 0) {
        // One checker is taken or blocked; against two only the king can move.
        evasions = std::has_single_bit(checkers)
                       ? checkers | between(king, std::countr_zero(checkers))
                       : 0;
    }
    return {king, lone_blockers(king, 1 - side, colours_[static_cast<std::size_t>(side)]),
            evasions};
}

bool SearchBoard::allows(const Legality& legality, int from, int to) {
    // A pinned piece may only move along the ray from its king through it.
    return (legality.evasions & bit(to)) != 0 &&
           ((legality.pinned & bit(from)) == 0 ||
            (ray_through(legality.king, from) & bit(to)) != 0);
}

bool SearchBoard::is_legal_en_passant(int side, int from, int to, int taken) const {
    // Two pawns leave the line they stood on, so the king is tested on the board after it. As
    // in make_move, whatever stands on the target or beside it is taken, pawn or not.
    const Bitboard occupied = (occupied_ & ~bit(from) & ~bit(taken)) | bit(to);
    const int king = kings_[static_cast<std::size_t>(side)];
    return (attackers(king, 1 - side, occupied) & ~bit(taken) & ~bit(to)) == 0;
}

Bitboard SearchBoard::move_targets(int side, int from) const {
    const auto at = static_cast<std::size_t>(from);
    const Bitboard own = colours_[static_cast<std::size_t>(side)];
    switch (kind_index(codes_[at])) {
    case kKnightIndex:
        return kAttacks.knight[at] & ~own;
    case kBishopIndex:
        return bishop_attacks(from, occupied_) & ~own;
    case kRookIndex:
        return rook_attacks(from, occupied_) & ~own;
    case kQueenIndex:
        return (bishop_attacks(from, occupied_) | rook_attacks(from, occupied_)) & ~own;
    case kPawnIndex:
        break;
    default:
        return 0;
    }
    // White pawns step towards row 1, Black pawns towards row 8; none steps off the board.
    const std::int32_t row = row_of(from);
    const std::int32_t forward = side == 0 ? row - 1 : row + 1;
    if (forward < 1 || forward > 8) {
        return 0;
    }
    const int step = square_of(col_of(from), forward);
    Bitboard targets = kAttacks.pawn[static_cast<std::size_t>(side)][at] &
                       colours_[static_cast<std::size_t>(1 - side)];
    if ((occupied_ & bit(step)) == 0) {
        targets |= bit(step);
        const std::int32_t start_row = side == 0 ? 7 : 2;
        const int double_step = square_of(col_of(from), side == 0 ? 5 : 4);
        if (row == start_row && (occupied_ & bit(double_step)) == 0) {
            targets |= bit(double_step);
        }
    }
    return targets;
}

bool SearchBoard::has_legal_move(int side, std::int32_t en_passant_file) const {
    const auto s = static_cast<std::size_t>(side);
    const int king = kings_[s];
    const int enemy = 1 - side;
    const Bitboard own = colours_[s];
    // The king first: in a mate test it is the usual escape.
    const Bitboard without_king = occupied_ ^ bit(king);
    for (Bitboard flights = kAttacks.king[static_cast<std::size_t>(king)] & ~own; flights != 0;) {
        if (!is_attacked(pop_lowest(flights), enemy, without_king)) {
            return true;
        }
    }
    // En passant can take a checking pawn, or leave the king open: each is tested as made.
    if (en_passant_file >= 1 && en_passant_file <= 8) {
        const std::int32_t capture_row = side == 0 ? 4 : 5;
        const std::int32_t target_row = side == 0 ? 3 : 6;
        for (const std::int32_t col : {en_passant_file - 1, en_passant_file + 1}) {
            if (col < 1 || col > 8) {
                continue;
            }
            const int from = square_of(col, capture_row);
            if ((pieces_[s][kPawnIndex] & bit(from)) != 0 &&
                is_legal_en_passant(side, from, square_of(en_passant_file, target_row),
                                    square_of(en_passant_file, capture_row))) {
                return true;
            }
        }
    }
    const Bitboard others = own ^ bit(king);
    if (others == 0) {
        return false;  // a bare king, as the generator's usually is
    }
    const Legality legality = legality_of(side);
    if (legality.evasions == 0) {
        return false;
    }
    for (Bitboard pieces = others; pieces != 0;) {
        const int from = pop_lowest(pieces);
        Bitboard targets = move_targets(side, from) & legality.evasions;
        if ((legality.pinned & bit(from)) != 0) {
            targets &= ray_through(king, from);
        }
        if (targets != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace rules
