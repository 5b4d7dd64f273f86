// What may be wrong with a position set up in the editor, as a set of flags, and the message
// that refuses its check.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/position.h"

namespace editor {

enum class Fault : std::uint8_t {
    PawnOnBackRank,
    SecondWhiteKing,
    SecondBlackKing,
    NoWhiteKing,
    NoBlackKing,
    WhiteKingInCheck,
    BlackKingInCheck,
};

class Faults {
public:
    constexpr Faults() = default;

    constexpr void add(Fault fault) { bits_ |= bit(fault); }
    constexpr bool has(Fault fault) const { return (bits_ & bit(fault)) != 0; }
    constexpr bool any() const { return bits_ != 0; }
    // Whether a board click that led here is undone: the board may lack kings while the user
    // sets it up, but it never holds a second king of a colour or a pawn on a back rank.
    constexpr bool blocks_placement() const {
        return has(Fault::PawnOnBackRank) || has(Fault::SecondWhiteKing) ||
               has(Fault::SecondBlackKing);
    }

    constexpr bool operator==(const Faults&) const = default;

private:
    static constexpr std::uint8_t bit(Fault fault) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(fault));
    }
    std::uint8_t bits_ = 0;
};

// Returns the faults of the placement on the board: pawns on rank 8 or 1, and the number of
// kings of each colour other than one. The check flags are never set here.
Faults placement_faults(const rules::Board& board);

// Returns the placement faults and, when there are none, whether either king is attacked. Uses
// the position's attack tests, so king_attacked changes; the board does not.
Faults check_faults(rules::Position& position);

// Returns the message that refuses a check for these faults, the first that applies in the order
// placement, White in check, Black in check; nullopt when there is none.
std::optional<std::string_view> refusal_text(Faults faults);

}  // namespace editor
