// The searches' own board: the play area as bitboards beside the piece codes, on which the walk
// lists legal moves and asks whether White mates in one.
#pragma once

#include <array>
#include <cstdint>

#include "rules/bitboard.h"
#include "rules/position.h"

namespace rules {

// The kinds of piece as indices of the bitboards.
inline constexpr int kPawnIndex = 0;
inline constexpr int kKnightIndex = 1;
inline constexpr int kBishopIndex = 2;
inline constexpr int kRookIndex = 3;
inline constexpr int kQueenIndex = 4;
inline constexpr int kKingIndex = 5;
inline constexpr int kKinds = 6;

// The kind index of each absolute piece code; -1 for anything else.
constexpr std::array<std::int8_t, kKing + 1> make_kind_table() {
    std::array<std::int8_t, kKing + 1> kinds{};
    for (std::int8_t& kind : kinds) {
        kind = -1;
    }
    kinds[kPawn] = kPawnIndex;
    kinds[kKnight] = kKnightIndex;
    kinds[kBishop] = kBishopIndex;
    kinds[kRook] = kRookIndex;
    kinds[kQueen] = kQueenIndex;
    kinds[kKing] = kKingIndex;
    return kinds;
}

inline constexpr std::array<std::int8_t, kKing + 1> kKindOfCode = make_kind_table();

// The kind index of a piece code of either colour; -1 for an empty square or any other value.
constexpr int kind_index(std::int32_t code) {
    if (code < -kKing || code > kKing) {
        return -1;
    }
    return kKindOfCode[static_cast<std::size_t>(code < 0 ? -code : code)];
}

// A copy of the play area that answers the walk's questions as the Position operations would,
// only faster. It holds a board with one king of each colour and nothing but piece codes. From a
// plain position, one where in addition the Black king is not attacked with White to move, no
// move of a search can take a king (a king that is not attacked cannot be taken), so every
// position the search reaches has one king of each colour too, and the one-king rules of check,
// pin and evasion are exactly what the attack tests and the legality filter compute.
class SearchBoard {
public:
    // Copies the play area of the board; returns false, leaving the copy unusable, unless it has
    // one king of each colour and nothing but piece codes.
    bool load(const Board& board);
    // Whether the loaded position is plain.
    bool is_plain() const { return !is_attacked(kings_[1], 0, occupied_); }  // Black's, by White

    // Make and unmake exactly as Position::make_move and unmake_move do on the board.
    MadeMove make_move(const Move& move);
    void unmake_move(const Move& move, const MadeMove& made);

    // Writes the moves that gen_white_moves or gen_black_moves followed by drop_illegal_moves
    // leave, in the same order; en_passant_file is the file of the current ply, 0 for none.
    void list_legal_moves(std::int32_t side,
                          std::int32_t en_passant_file,
                          MoveList& list,
                          std::int32_t& count) const;

    // With White to move in a plain position: whether one of White's legal moves checks and leaves
    // Black without a legal move, as white_has_mate_in_one answers once White's moves are listed.
    // en_passant_file is the file of Black's double step just made, 0 for none. Only checking
    // moves are tried, and the test stops at the first mate; the board comes back as it was.
    bool white_mates_in_one(std::int32_t en_passant_file);
    // The same question with the en passant files of the listings kept whatever White plays:
    // white_file for White's moves, black_file for Black's answers; Black may be in check. The
    // generator's threat test asks it after a first move, White moving again.
    bool white_mates_in_one_keeping_files(std::int32_t white_file, std::int32_t black_file);

    friend bool operator==(const SearchBoard&, const SearchBoard&) = default;

private:
    // What a mate-in-one question takes as given.
    struct MateQuestion {
        std::int32_t white_file;  // the en passant file of White's moves
        std::int32_t black_file;  // of Black's answers, unless they follow White's double step
        bool black_follows_double_step;  // as in a search: Black may take a pawn that just stepped
        bool black_in_check;             // then every White move is judged as made
    };

    // What decides the legality of a move of one side other than a king move or en passant.
    struct Legality {
        int king;
        Bitboard pinned;    // own pieces that alone shield the king from an enemy slider
        Bitboard evasions;  // targets that answer a check: all squares when there is none
    };

    // Where White gives check from, and what White's moves may do, before a move.
    struct CheckingSquares {
        std::array<Bitboard, kKinds> by_kind;  // targets that check the Black king directly
        Bitboard unmaskers;                    // White pieces that alone block a White slider
        Legality legality;
    };

    void put(int square, std::int32_t code);
    void remove(int square);

    // Whether a piece of side index `by` attacks the square, with `occupied` as the blockers.
    bool is_attacked(int square, int by, Bitboard occupied) const;
    Bitboard attackers(int square, int by, Bitboard occupied) const;
    // Pieces of `candidates` that stand alone between the square and one of the sliders of side
    // index `by` that look at it along their own kind of line.
    Bitboard lone_blockers(int square, int by, Bitboard candidates) const;
    Legality legality_of(int side) const;
    static bool allows(const Legality& legality, int from, int to);
    // An en passant capture of side index `side` from `from` to `to`: its king stays safe.
    bool is_legal_en_passant(int side, int from, int to, int taken) const;

    // Whether the side index has a legal move, with en_passant_file as the file of the ply.
    bool has_legal_move(int side, std::int32_t en_passant_file) const;
    // The targets of a non-king piece's moves; a pawn's steps and captures only.
    Bitboard move_targets(int side, int from) const;

    CheckingSquares checking_squares() const;
    // Whether White mates in one; see white_mates_in_one.
    bool find_mate(const MateQuestion& question);
    // White's checking moves of one pawn; `checking` holds the targets of a plain step or
    // capture that give check and may mate.
    bool pawn_mates(int from,
                    Bitboard checking,
                    const Legality& legality,
                    const MateQuestion& question);
    // The squares next to the Black king, free of Black pieces, that White does not attack.
    Bitboard unattacked_flights() const;
    // The targets from which a White piece of the kind leaving `from` could attack every one of
    // those flights, as a mate must (the reach seen on an empty board); all squares for none.
    static Bitboard mating_targets(int kind, int from, Bitboard free_flights);
    // Makes a White move known to be legal and to give check; whether Black, with black_file as
    // the file of its en passant captures, is mated.
    bool mates(const Move& move, std::int32_t black_file);
    // Makes any White move and judges it from scratch: legal, checking and mating; a move that
    // takes the Black king mates nothing.
    bool mates_when_legal(const Move& move, std::int32_t black_file);

    std::array<std::int32_t, 64> codes_{};
    std::array<std::array<Bitboard, kKinds>, 2> pieces_{};  // [side index][kind index]
    std::array<Bitboard, 2> colours_{};
    Bitboard occupied_ = 0;
    std::array<int, 2> kings_{};
};

}  // namespace rules
