// Problem positions the trainer's tests play, as FEN placements with White to move.
#pragma once

#include <string_view>

namespace trainer::testing {

// 1.Ra8+ Rb8 2.Rxb8#.
inline constexpr std::string_view kRookMate = "6k1/8/6K1/1r6/8/8/R7/8";
// 1.Rh8+ Rd8 2.Rxd8#.
inline constexpr std::string_view kSecondRookMate = "1k6/7R/1K6/3r4/8/8/8/8";
// 1.Rh2+ Rh5 2.Rxh5#.
inline constexpr std::string_view kThirdRookMate = "8/5K1k/8/6r1/8/8/5R2/8";
// Black's king is boxed in on a8 and its pawn is blocked: Qa4 and Qa1 mate at once, Qb6 and Kc8
// stalemate, and many moves are keys, Kb6 among them (after it a7 is no longer free).
inline constexpr std::string_view kBoxedKing = "k7/2K5/8/8/3Q3p/7P/8/8";
// The pawn on b7 promotes: to a queen it is the key (Ka6, then Qb6#); a knight or a rook is
// answered by h7-h6, a bishop by Ka6.
inline constexpr std::string_view kPromotion = "8/kPK4p/8/8/8/8/8/8";
// g2-g4 is answered by f4xg3 en passant; after Nc3 a6, g2-g4+ leaves Black only that capture.
inline constexpr std::string_view kBlackEnPassant = "8/p3B1K1/8/P6k/5p2/5P2/6P1/1N6";
// 1.Bd3 f5 2.exf6 e.p.# (a game position).
inline constexpr std::string_view kWhiteEnPassantMate =
    "r5nr/3pqp1k/1p2p2p/4P3/6R1/Pn4P1/2R1B2P/2B3K1";
// The key g2-g4 is answered by h4xg3 en passant (a game position).
inline constexpr std::string_view kEnPassantAfterKey = "8/ppp5/3p1R2/4r1pk/1P5p/P1P5/2q3P1/5QK1";

}  // namespace trainer::testing
