// The tests whether a king stands attacked on the board.
#include "rules/board_steps.h"
#include "rules/position.h"

namespace rules {

Position::Square Position::find_king(std::int32_t side) const {
    // With several kings of one colour the highest column wins, then the lowest row.
    for (std::int32_t col = 8; col >= 1; --col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            if (board[col][row] == kKing * side) {
                return {col, row};
            }
        }
    }
    return {0, 0};
}

bool Position::is_king_attacked_at(Square king, std::int32_t side) const {
    const std::int32_t enemy = -side;
    // Another king of the tested colour does not block a ray.
    const auto ray_hits = [&](const Step& step, std::int32_t slider) {
        std::int32_t col = king.col + step.dc;
        std::int32_t row = king.row + step.dr;
        while (on_board(col, row)) {
            const std::int32_t code = board[col][row];
            if (code == slider * enemy || code == kQueen * enemy) {
                return true;
            }
            if (code != kEmpty && code != kKing * side) {
                return false;
            }
            col += step.dc;
            row += step.dr;
        }
        return false;
    };
    const auto holds = [&](std::int32_t col, std::int32_t row, std::int32_t code) {
        return on_board(col, row) && board[col][row] == code;
    };

    for (const Step& step : kRookRays) {
        if (ray_hits(step, kRook)) {
            return true;
        }
    }
    for (const Step& step : kBishopRays) {
        if (ray_hits(step, kBishop)) {
            return true;
        }
    }
    for (std::int32_t dc = -1; dc <= 1; ++dc) {
        for (std::int32_t dr = -1; dr <= 1; ++dr) {
            if (holds(king.col + dc, king.row + dr, kKing * enemy)) {
                return true;
            }
        }
    }
    for (const Step& jump : kKnightJumps) {
        if (holds(king.col + jump.dc, king.row + jump.dr, kKnight * enemy)) {
            return true;
        }
    }
    // Pawns attack towards the row they move to: Black's from the row above a White king.
    const std::int32_t pawn_row = king.row - side;
    return holds(king.col - 1, pawn_row, kPawn * enemy) ||
           holds(king.col + 1, pawn_row, kPawn * enemy);
}

void Position::white_king_attacked() {
    const Square king = find_king(kWhite);
    king_attacked = king.col != 0 && is_king_attacked_at(king, kWhite) ? 1 : 0;
}

void Position::black_king_attacked() {
    const Square king = find_king(kBlack);
    king_attacked = king.col != 0 && is_king_attacked_at(king, kBlack) ? 1 : 0;
}

}  // namespace rules
