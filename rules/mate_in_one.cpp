// The searches' mate-in-one test: only White's checking moves are made, each followed by a test
// whether Black has any legal move, and the first mate ends it.
//
// A move checks directly when its piece lands where that kind of piece attacks the Black king,
// and by discovery when it leaves the line of a White slider that it alone blocked. The squares
// are read on the board before the move. That is exact for every move except promotions and en
// passant: a piece moving along a line through the king was already checking along it when its
// kind moves along that line (which cannot be, with Black not in check), and the square it
// leaves lies on no other line from its target to the king. Promotions (a new piece looks
// through the square the pawn left) and en passant (two pawns leave) are judged as made, and so
// is every move when Black is in check already (the generator's threat test after a checking
// first move), where a move may also take the Black king: that is no mate.
//
// Before any move is made, the flights next to the Black king that White does not attack yet
// rule most pieces out: a mate must attack each of them, and after a move only the moved piece,
// or a line through the square it left, can attack a square that was free before.
#include <array>
#include <cassert>
#include <optional>

#include "rules/search_board.h"

namespace rules {
namespace {

constexpr int kWhiteIndex = 0;
constexpr int kBlackIndex = 1;
constexpr std::int32_t kPromotions[] = {kKnight, kBishop, kRook, kQueen};

// [kind index][square]: where a White piece of the kind attacks the square from, on an empty
// board. A White pawn attacks it from where a Black pawn on it would attack.
constexpr std::array<std::array<Bitboard, 64>, kKinds> make_reach() {
    std::array<std::array<Bitboard, 64>, kKinds> reach{};
    for (std::size_t square = 0; square < 64; ++square) {
        reach[kPawnIndex][square] = kAttacks.pawn[kBlackIndex][square];
        reach[kKnightIndex][square] = kAttacks.knight[square];
        reach[kBishopIndex][square] = kAttacks.bishop_rays[square];
        reach[kRookIndex][square] = kAttacks.rook_rays[square];
        reach[kQueenIndex][square] = kAttacks.bishop_rays[square] | kAttacks.rook_rays[square];
        reach[kKingIndex][square] = kAttacks.king[square];
    }
    return reach;
}

constexpr std::array<std::array<Bitboard, 64>, kKinds> kReach = make_reach();

Move move_between(int from, int to, std::int32_t piece, std::int32_t new_piece) {
    return {col_of(from), row_of(from), col_of(to), row_of(to), piece, new_piece};
}

}  // namespace

bool SearchBoard::white_mates_in_one(std::int32_t en_passant_file) {
    assert(!is_attacked(kings_[kBlackIndex], kWhiteIndex, occupied_));
    return find_mate({en_passant_file, 0, true, false});
}

bool SearchBoard::white_mates_in_one_keeping_files(std::int32_t white_file,
                                                   std::int32_t black_file) {
    return find_mate(
        {white_file, black_file, false, is_attacked(kings_[kBlackIndex], kWhiteIndex, occupied_)});
}

SearchBoard::CheckingSquares SearchBoard::checking_squares() const {
    const int black_king = kings_[kBlackIndex];
    const Bitboard diagonal = bishop_attacks(black_king, occupied_);
    const Bitboard straight = rook_attacks(black_king, occupied_);
    return {
        {
            kAttacks.pawn[kBlackIndex][static_cast<std::size_t>(black_king)],
            kAttacks.knight[static_cast<std::size_t>(black_king)], diagonal, straight,
            diagonal | straight,
            0,  // a king never checks
        },
        lone_blockers(black_king, kWhiteIndex, colours_[kWhiteIndex]),
        legality_of(kWhiteIndex),
    };
}

bool SearchBoard::find_mate(const MateQuestion& question) {
    const int black_king = kings_[kBlackIndex];
    const Bitboard own = colours_[kWhiteIndex];
    const bool as_made = question.black_in_check;
    const Bitboard free_flights = as_made ? 0 : unattacked_flights();
    // Most questions end before any piece may cover the free flights: the squares that give
    // check and White's legality are worked out only once one may.
    std::optional<CheckingSquares> known;
    const auto squares = [&]() -> const CheckingSquares& {
        if (!known) {
            known = checking_squares();
        }
        return *known;
    };
    // A move read off the board is known to be legal and to check; any other is judged as made.
    const auto try_move = [&](const Move& move, bool legal) {
        return as_made ? mates_when_legal(move, question.black_file)
                       : legal && mates(move, question.black_file);
    };

    for (Bitboard pieces = own; pieces != 0;) {
        const int from = pop_lowest(pieces);
        const std::int32_t code = codes_[static_cast<std::size_t>(from)];
        const int kind = kind_index(code);
        assert(kind >= 0);  // a loaded square holds a piece code
        const Bitboard may_mate = as_made ? ~Bitboard{0} : mating_targets(kind, from, free_flights);
        // Promotions and en passant are judged as made, whatever may_mate says.
        if (may_mate == 0 && kind != kPawnIndex) {
            continue;
        }
        const CheckingSquares& checks = squares();
        // Off the line to the king, a lone blocker of a White slider uncovers it.
        const Bitboard discovering =
            (checks.unmaskers & bit(from)) != 0 ? ~ray_through(black_king, from) : 0;
        const Bitboard checking =
            as_made ? ~Bitboard{0}
                    : (checks.by_kind[static_cast<std::size_t>(kind) % kKinds] | discovering) &
                          may_mate;
        if (kind == kPawnIndex) {
            if (pawn_mates(from, checking, checks.legality, question)) {
                return true;
            }
            continue;
        }
        const bool king = kind == kKingIndex;
        const Bitboard targets =
            king ? kAttacks.king[static_cast<std::size_t>(from)] & ~own : move_targets(0, from);
        for (Bitboard tried = targets & checking; tried != 0;) {
            const int to = pop_lowest(tried);
            const bool legal = king ? !is_attacked(to, kBlackIndex, occupied_ ^ bit(from))
                                    : allows(checks.legality, from, to);
            if (try_move(move_between(from, to, code, code), legal)) {
                return true;
            }
        }
    }
    return false;
}

bool SearchBoard::pawn_mates(int from,
                             Bitboard checking,
                             const Legality& legality,
                             const MateQuestion& question) {
    const std::int32_t col = col_of(from);
    const std::int32_t row = row_of(from);
    const std::int32_t forward = row - 1;
    if (forward < 1) {
        return false;
    }
    // Steps and captures onto row 1 promote, and are judged as made.
    if (forward == 1) {
        Bitboard targets = move_targets(kWhiteIndex, from);
        while (targets != 0) {
            const int to = pop_lowest(targets);
            for (const std::int32_t promoted : kPromotions) {
                if (mates_when_legal(move_between(from, to, kPawn, promoted),
                                     question.black_file)) {
                    return true;
                }
            }
        }
        return false;
    }
    for (Bitboard targets = move_targets(kWhiteIndex, from) & checking; targets != 0;) {
        const int to = pop_lowest(targets);
        // In a search a double step lets Black take the pawn en passant in its answer.
        const std::int32_t black_file = question.black_follows_double_step
                                            ? (row - row_of(to) == 2 ? col : 0)
                                            : question.black_file;
        const Move move = move_between(from, to, kPawn, kPawn);
        if (question.black_in_check ? mates_when_legal(move, black_file)
                                    : allows(legality, from, to) && mates(move, black_file)) {
            return true;
        }
    }
    const std::int32_t ep_file = question.white_file;
    if (ep_file >= 1 && ep_file <= 8 && row == 4 && (col == ep_file - 1 || col == ep_file + 1)) {
        return mates_when_legal(move_between(from, square_of(ep_file, forward), kPawn, kEnPassant),
                                question.black_file);
    }
    return false;
}

Bitboard SearchBoard::unattacked_flights() const {
    const int king = kings_[kBlackIndex];
    const Bitboard without_king = occupied_ ^ bit(king);
    Bitboard free = 0;
    for (Bitboard flights = kAttacks.king[static_cast<std::size_t>(king)] & ~colours_[kBlackIndex];
         flights != 0;) {
        const int flight = pop_lowest(flights);
        if (!is_attacked(flight, kWhiteIndex, without_king)) {
            free |= bit(flight);
        }
    }
    return free;
}

Bitboard SearchBoard::mating_targets(int kind, int from, Bitboard free_flights) {
    // After the move a square is attacked by a piece that attacked it before, by the moved
    // piece, or through the square it left: each free flight off the lines through that square
    // must be in the reach of the moved piece, which is where the piece could reach it from.
    const auto at = static_cast<std::size_t>(from);
    Bitboard needed = free_flights & ~(kAttacks.bishop_rays[at] | kAttacks.rook_rays[at]);
    Bitboard targets = ~Bitboard{0};
    const auto& reach = kReach[static_cast<std::size_t>(kind)];
    while (needed != 0) {
        targets &= reach[static_cast<std::size_t>(pop_lowest(needed))];
    }
    return targets;
}

bool SearchBoard::mates(const Move& move, std::int32_t black_file) {
#ifndef NDEBUG
    const SearchBoard before = *this;
#endif
    const MadeMove made = make_move(move);
    assert(is_attacked(kings_[kBlackIndex], kWhiteIndex, occupied_));
    assert(!is_attacked(kings_[kWhiteIndex], kBlackIndex, occupied_));
    const bool mate = !has_legal_move(kBlackIndex, black_file);
    unmake_move(move, made);
    assert(*this == before);
    return mate;
}

bool SearchBoard::mates_when_legal(const Move& move, std::int32_t black_file) {
#ifndef NDEBUG
    const SearchBoard before = *this;
#endif
    const MadeMove made = make_move(move);
    // A move that takes the Black king leaves no king to be attacked: no mate.
    const bool mate = !is_attacked(kings_[kWhiteIndex], kBlackIndex, occupied_) &&
                      pieces_[kBlackIndex][kKingIndex] != 0 &&
                      is_attacked(kings_[kBlackIndex], kWhiteIndex, occupied_) &&
                      !has_legal_move(kBlackIndex, black_file);
    unmake_move(move, made);
    assert(*this == before);
    return mate;
}

}  // namespace rules
