// Making and unmaking moves on the board, and the mate-in-one test of the searches.
#include <algorithm>
#include <cassert>

#include "rules/position.h"

namespace rules {
namespace {

// The square of the pawn an en passant capture takes: beside the target, on the mover's side.
constexpr std::int32_t taken_row(const Move& move) {
    // White moves towards row 1, so a White en passant capture (code 20) from row 4 to row 3 takes
    // the pawn on row 4, to_row + 1; Black's takes the pawn on the row below its target.
    return move.new_piece == kEnPassant ? move.to_row + 1 : move.to_row - 1;
}

constexpr bool is_en_passant(const Move& move) {
    return move.new_piece == kEnPassant || move.new_piece == -kEnPassant;
}

}  // namespace

MadeMove Position::make_move(const Move& move) {
    assert(move.from_col >= 1 && move.from_col <= 8 && move.from_row >= 1 && move.from_row <= 8);
    assert(move.to_col >= 1 && move.to_col <= 8 && move.to_row >= 1 && move.to_row <= 8);
    // The target is read before anything is written, so a captured code is kept; taken_code stays
    // empty except for en passant.
    MadeMove made{board[move.to_col][move.to_row], kEmpty};
    board[move.from_col][move.from_row] = kEmpty;
    if (is_en_passant(move)) {
        const std::int32_t row = taken_row(move);
        assert(row >= 1 && row <= 8);
        made.taken_code = board[move.to_col][row];
        board[move.to_col][row] = kEmpty;
        // The en passant code is not a board code, so the mover lands as a plain pawn of its sign.
        board[move.to_col][move.to_row] = move.new_piece > 0 ? kPawn : -kPawn;
    } else {
        board[move.to_col][move.to_row] = move.new_piece;
    }
    return made;
}

void Position::unmake_move(const Move& move, const MadeMove& made) {
    board[move.to_col][move.to_row] = made.target_code;
    if (is_en_passant(move)) {
        board[move.to_col][taken_row(move)] = made.taken_code;
    }
    // Restored from move.piece, so this needs the code that stood on the from square when the move
    // was made.
    board[move.from_col][move.from_row] = move.piece;
}

void Position::white_mates_in_one() {
    assert(move_count >= 0 && move_count <= kMaxMoves);
    mate_flag = 0;
    const std::int32_t count = move_count;
    // Black's generation and filter below overwrite move_list and move_count, so the moves and
    // their count are kept first.
    std::copy_n(move_list.begin(), count, saved_second_moves.begin());
    for (std::int32_t i = 0; i < count; ++i) {
        const Move& move = saved_second_moves[static_cast<std::size_t>(i)];
#ifndef NDEBUG
        const Board before = board;
#endif
        // Marker 3 with ep_file_ply3 lets Black's generation take en passant a pawn that this move
        // double-stepped.
        ply_marker = 3;
        const MadeMove made = make_move(move);
        ep_file_ply3 = double_step_file(move);
        black_king_attacked();
        // Only checking moves are tried further, and the loop goes on after a mate is found.
        if (king_attacked == 1) {
            side_to_move = kBlack;
            gen_black_moves();
            drop_illegal_moves();
            if (move_count == 0) {
                mate_flag = 1;
            }
        }
        unmake_move(move, made);
        assert(board == before);
    }
}

}  // namespace rules
