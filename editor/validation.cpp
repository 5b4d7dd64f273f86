// The validity rules of a position set up in the editor.
#include "editor/validation.h"

#include "editor/texts.h"

namespace editor {

Faults placement_faults(const rules::Board& board) {
    Faults faults;
    std::int32_t white_kings = 0;
    std::int32_t black_kings = 0;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::int32_t code = board[col][row];
            if (code == rules::kKing) {
                ++white_kings;
            } else if (code == -rules::kKing) {
                ++black_kings;
            } else if ((code == rules::kPawn || code == -rules::kPawn) && (row == 1 || row == 8)) {
                faults.add(Fault::PawnOnBackRank);
            }
        }
    }
    // Zero and more than one are told apart, so three white kings give only SecondWhiteKing.
    if (white_kings == 0) {
        faults.add(Fault::NoWhiteKing);
    } else if (white_kings > 1) {
        faults.add(Fault::SecondWhiteKing);
    }
    if (black_kings == 0) {
        faults.add(Fault::NoBlackKing);
    } else if (black_kings > 1) {
        faults.add(Fault::SecondBlackKing);
    }
    return faults;
}

Faults check_faults(rules::Position& position) {
    Faults faults = placement_faults(position.board);
    // The attack tests run only when each colour has exactly one king and no pawn stands on a back
    // rank; otherwise only the placement faults come back.
    if (faults.any()) {
        return faults;
    }
    // Both tests report through king_attacked, so it is read after each call, before the next call
    // overwrites it.
    position.white_king_attacked();
    if (position.king_attacked == 1) {
        faults.add(Fault::WhiteKingInCheck);
    }
    position.black_king_attacked();
    if (position.king_attacked == 1) {
        faults.add(Fault::BlackKingInCheck);
    }
    return faults;
}

std::optional<std::string_view> refusal_text(Faults faults) {
    // Missing kings do not block placement, yet they still refuse a check, so they are tested here
    // alongside the blocking faults.
    if (faults.blocks_placement() || faults.has(Fault::NoWhiteKing) ||
        faults.has(Fault::NoBlackKing)) {
        return texts::kInvalidPosition;
    }
    if (faults.has(Fault::WhiteKingInCheck)) {
        return texts::kWhiteKingInCheck;
    }
    if (faults.has(Fault::BlackKingInCheck)) {
        return texts::kBlackKingInCheck;
    }
    return std::nullopt;
}

}  // namespace editor
