// Bitboards for the searches' own board: square numbers, the steps of the pieces as sets of
// squares, and the attacks of the sliding pieces.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "rules/board_steps.h"

namespace rules {

// One bit per square of the play area.
using Bitboard = std::uint64_t;

// Squares are numbered column by column (a8 = 0, a7 = 1, .. h1 = 63), so that ascending numbers
// follow the board-scan order of the move generators.
constexpr int square_of(std::int32_t col, std::int32_t row) {
    return (col - 1) * 8 + (row - 1);
}
constexpr std::int32_t col_of(int square) {
    return square / 8 + 1;
}
constexpr std::int32_t row_of(int square) {
    return square % 8 + 1;
}
constexpr Bitboard bit(int square) {
    return Bitboard{1} << square;
}

// Removes the lowest square from a set and returns it; the set must not be empty.
inline int pop_lowest(Bitboard& set) {
    const int square = std::countr_zero(set);
    set &= set - 1;
    return square;
}

// Removes the highest square from a set and returns it; the set must not be empty.
inline int pop_highest(Bitboard& set) {
    const int square = 63 - std::countl_zero(set);
    set ^= bit(square);
    return square;
}

// Ray directions are the indices of kQueenRays: the bishop's four rays (0..3), then the rook's
// four (4..7), each in the order in which the generators try them.
inline constexpr int kDirections = 8;
inline constexpr int kFirstRookDirection = 4;

// Whether the square numbers grow along a ray, so that its nearest square is its lowest bit.
constexpr bool is_ascending(int direction) {
    const Step step = kQueenRays[direction];
    return step.dc * 8 + step.dr > 0;
}

struct AttackTables {
    std::array<std::array<Bitboard, 64>, kDirections> rays{};  // the squares beyond, to the edge
    std::array<Bitboard, 64> bishop_rays{};                    // the four diagonal rays together
    std::array<Bitboard, 64> rook_rays{};                      // the four straight rays together
    std::array<Bitboard, 64> knight{};
    std::array<Bitboard, 64> king{};
    std::array<std::array<Bitboard, 64>, 2> pawn{};  // [side index]: the squares a pawn attacks
};

// White is side index 0 and Black 1.
constexpr int side_index(std::int32_t side) {
    return side == 1 ? 0 : 1;
}

constexpr AttackTables make_attack_tables() {
    AttackTables tables;
    const auto add = [](Bitboard& set, std::int32_t col, std::int32_t row) {
        if (on_board(col, row)) {
            set |= bit(square_of(col, row));
        }
    };
    for (int square = 0; square < 64; ++square) {
        const std::int32_t col = col_of(square);
        const std::int32_t row = row_of(square);
        for (int direction = 0; direction < kDirections; ++direction) {
            const Step step = kQueenRays[direction];
            Bitboard& ray = tables.rays[direction][square];
            for (std::int32_t c = col + step.dc, r = row + step.dr; on_board(c, r);
                 c += step.dc, r += step.dr) {
                ray |= bit(square_of(c, r));
            }
            (direction < kFirstRookDirection ? tables.bishop_rays : tables.rook_rays)[square] |=
                ray;
        }
        for (const Step& step : kKnightJumps) {
            add(tables.knight[square], col + step.dc, row + step.dr);
        }
        for (const Step& step : kKingSteps) {
            add(tables.king[square], col + step.dc, row + step.dr);
        }
        // White pawns move towards row 1, Black pawns towards row 8.
        add(tables.pawn[0][square], col - 1, row - 1);
        add(tables.pawn[0][square], col + 1, row - 1);
        add(tables.pawn[1][square], col - 1, row + 1);
        add(tables.pawn[1][square], col + 1, row + 1);
    }
    return tables;
}

inline constexpr AttackTables kAttacks = make_attack_tables();

// The squares a slider on the square reaches along one ray: every empty square up to the first
// occupied one, which is included.
inline Bitboard ray_attacks(int direction, int square, Bitboard occupied) {
    const Bitboard ray = kAttacks.rays[direction][square];
    Bitboard blockers = ray & occupied;
    if (blockers == 0) {
        return ray;
    }
    const int first = is_ascending(direction) ? pop_lowest(blockers) : pop_highest(blockers);
    return ray ^ kAttacks.rays[direction][first];
}

inline Bitboard bishop_attacks(int square, Bitboard occupied) {
    return ray_attacks(0, square, occupied) | ray_attacks(1, square, occupied) |
           ray_attacks(2, square, occupied) | ray_attacks(3, square, occupied);
}

inline Bitboard rook_attacks(int square, Bitboard occupied) {
    return ray_attacks(4, square, occupied) | ray_attacks(5, square, occupied) |
           ray_attacks(6, square, occupied) | ray_attacks(7, square, occupied);
}

// The direction of each unit step, indexed [dc + 1][dr + 1]; -1 for no step.
constexpr std::array<std::array<int, 3>, 3> make_unit_directions() {
    std::array<std::array<int, 3>, 3> directions{{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};
    for (int direction = 0; direction < kDirections; ++direction) {
        const Step step = kQueenRays[direction];
        directions[static_cast<std::size_t>(step.dc + 1)][static_cast<std::size_t>(step.dr + 1)] =
            direction;
    }
    return directions;
}

inline constexpr std::array<std::array<int, 3>, 3> kUnitDirections = make_unit_directions();

// The direction of the ray from one square through another, or -1 when they share no line.
constexpr int direction_towards(int from, int to) {
    const std::int32_t dc = col_of(to) - col_of(from);
    const std::int32_t dr = row_of(to) - row_of(from);
    if (dc != 0 && dr != 0 && dc != dr && dc != -dr) {
        return -1;
    }
    const auto unit = [](std::int32_t d) {
        return static_cast<std::size_t>((d > 0) - (d < 0) + 1);
    };
    return kUnitDirections[unit(dc)][unit(dr)];
}

// The squares strictly between two squares on one line, indexed [from][to]; none when they
// share no line.
constexpr std::array<std::array<Bitboard, 64>, 64> make_between_table() {
    std::array<std::array<Bitboard, 64>, 64> table{};
    for (int from = 0; from < 64; ++from) {
        for (const Step& step : kQueenRays) {
            Bitboard passed = 0;
            for (std::int32_t c = col_of(from) + step.dc, r = row_of(from) + step.dr;
                 on_board(c, r); c += step.dc, r += step.dr) {
                table[static_cast<std::size_t>(from)][static_cast<std::size_t>(square_of(c, r))] =
                    passed;
                passed |= bit(square_of(c, r));
            }
        }
    }
    return table;
}

inline constexpr std::array<std::array<Bitboard, 64>, 64> kBetween = make_between_table();

constexpr Bitboard between(int from, int to) {
    return kBetween[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
}

// The ray that leaves the first square through the second; none when they share no line.
constexpr Bitboard ray_through(int from, int to) {
    const int direction = direction_towards(from, to);
    return direction < 0 ? 0 : kAttacks.rays[direction][from];
}

}  // namespace rules
