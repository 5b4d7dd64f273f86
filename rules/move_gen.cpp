// Pseudo-legal move generation for either side, in the order the searches and the move list use.
#include <cassert>

#include "rules/board_steps.h"
#include "rules/position.h"

namespace rules {
namespace {

// Promotions are listed in this order, each with the mover's sign.
constexpr std::int32_t kPromotions[] = {kKnight, kBishop, kRook, kQueen};

// Appends the moves of one side to a move list; the board is only read.
class Generator {
public:
    // count_ refers to the caller's count itself, so each add writes at that index of the caller's
    // list and raises it.
    Generator(const Board& board, std::int32_t side, MoveList& list, std::int32_t& count)
        : board_(board), side_(side), list_(list), count_(count) {}

    // Only single steps; attacked squares are not left out here.
    void king(std::int32_t col, std::int32_t row) {
        for (const Step& step : kKingSteps) {
            jump_to(col, row, step);
        }
    }

    void knight(std::int32_t col, std::int32_t row) {
        for (const Step& step : kKnightJumps) {
            jump_to(col, row, step);
        }
    }

    // N comes from the table passed, so ray tables of different lengths share one walk.
    template <std::size_t N>
    void rays(std::int32_t col, std::int32_t row, const Step (&steps)[N]) {
        for (const Step& step : steps) {
            std::int32_t to_col = col + step.dc;
            std::int32_t to_row = row + step.dr;
            while (on_board(to_col, to_row)) {
                const std::int32_t code = board_[to_col][to_row];
                // An own piece ends the ray before its square; an enemy piece is added as a
                // capture and then ends it.
                if (is_own(code)) {
                    break;
                }
                add(col, row, to_col, to_row, board_[col][row]);
                if (code != kEmpty) {
                    break;
                }
                to_col += step.dc;
                to_row += step.dr;
            }
        }
    }

    // en_passant_file: the file whose pawn has just made a double step, 0 when none applies.
    void pawn(std::int32_t col, std::int32_t row, std::int32_t en_passant_file) {
        const std::int32_t pawn = kPawn * side_;
        const std::int32_t forward = row - side_;  // White moves to lower rows
        const std::int32_t start_row = side_ == kWhite ? 7 : 2;
        // Example: a White pawn on row 7 double-steps to row 5 when rows 6 and 5 of its column are
        // both empty, and this move is listed before the single step.
        if (row == start_row && board_[col][row - side_] == kEmpty &&
            board_[col][row - 2 * side_] == kEmpty) {
            add(col, row, col, row - 2 * side_, pawn);
        }
        // Pawns may stand on any row; one on its last row has no square ahead and gets no further
        // move.
        if (forward < 1 || forward > 8) {
            return;
        }
        if (board_[col][forward] == kEmpty) {
            pawn_to(col, row, col, forward);
        }
        // The column guards keep captures inside the play area, and an empty square is no enemy.
        if (col >= 2 && is_enemy(board_[col - 1][forward])) {
            pawn_to(col, row, col - 1, forward);
        }
        if (col <= 7 && is_enemy(board_[col + 1][forward])) {
            pawn_to(col, row, col + 1, forward);
        }
        // Neither the target nor the taken pawn is looked at: the search sets the file only
        // right after the double step.
        const std::int32_t capture_row = side_ == kWhite ? 4 : 5;
        // Example: en_passant_file 4 lets a White pawn on row 4 in column 3 or 5 move to column 4,
        // row 3, with new_piece 20.
        if (en_passant_file >= 1 && en_passant_file <= 8 && row == capture_row &&
            (col == en_passant_file - 1 || col == en_passant_file + 1)) {
            add(col, row, en_passant_file, forward, kEnPassant * side_);
        }
    }

private:
    bool is_own(std::int32_t code) const { return side_ == kWhite ? code > 0 : code < 0; }
    bool is_enemy(std::int32_t code) const { return side_ == kWhite ? code < 0 : code > 0; }

    void jump_to(std::int32_t col, std::int32_t row, const Step& step) {
        const std::int32_t to_col = col + step.dc;
        const std::int32_t to_row = row + step.dr;
        // A jump onto an enemy piece is a capture; one leaving the play area is dropped.
        if (on_board(to_col, to_row) && !is_own(board_[to_col][to_row])) {
            add(col, row, to_col, to_row, board_[col][row]);
        }
    }

    // A pawn step or capture; onto the last row it promotes to each of four pieces.
    void pawn_to(std::int32_t col, std::int32_t row, std::int32_t to_col, std::int32_t to_row) {
        const std::int32_t last_row = side_ == kWhite ? 1 : 8;
        // Example: a White pawn reaching row 1 gives four moves with new_piece 3, 4, 5 and 9; on
        // any other row the pawn keeps its code.
        if (to_row != last_row) {
            add(col, row, to_col, to_row, kPawn * side_);
            return;
        }
        for (const std::int32_t promoted : kPromotions) {
            add(col, row, to_col, to_row, promoted * side_);
        }
    }

    void add(std::int32_t col,
             std::int32_t row,
             std::int32_t to_col,
             std::int32_t to_row,
             std::int32_t new_piece) {
        // kMaxMoves bounds one side's list on any board, so the index stays inside the array.
        assert(count_ < kMaxMoves);
        // piece is the code on the from square, which unmake_move puts back there.
        list_[static_cast<std::size_t>(count_)] = {col,      row, to_col, to_row, board_[col][row],
                                                   new_piece};
        ++count_;
    }

    const Board& board_;
    const std::int32_t side_;
    MoveList& list_;
    std::int32_t& count_;
};

}  // namespace

void Position::gen_moves(std::int32_t side) {
    move_count = 0;
    // Only these three pairs of side and marker give an en passant file; every other pair lists no
    // en passant capture.
    std::int32_t en_passant_file = 0;
    if (side == kWhite && ply_marker == 2) {
        en_passant_file = ep_file_ply2;
    } else if (side == kBlack && ply_marker == 1) {
        en_passant_file = ep_file_ply1;
    } else if (side == kBlack && ply_marker == 3) {
        en_passant_file = ep_file_ply3;
    }
    Generator gen(board, side, move_list, move_count);
    // Columns outside and rows inside: this scan order is the order of the list.
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::int32_t code = board[col][row];
            // Codes are matched with the side's sign, so the other side's pieces and empty squares
            // give no moves.
            if (code == kKing * side) {
                gen.king(col, row);
            } else if (code == kQueen * side) {
                gen.rays(col, row, kQueenRays);
            } else if (code == kRook * side) {
                gen.rays(col, row, kRookRays);
            } else if (code == kBishop * side) {
                gen.rays(col, row, kBishopRays);
            } else if (code == kKnight * side) {
                gen.knight(col, row);
            } else if (code == kPawn * side) {
                gen.pawn(col, row, en_passant_file);
            }
        }
    }
}

void Position::gen_white_moves() {
    gen_moves(kWhite);
}

void Position::gen_black_moves() {
    gen_moves(kBlack);
}

}  // namespace rules
