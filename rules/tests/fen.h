// Test-only reader and writer of the piece placement field of FEN, and a compact text form of
// moves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/position.h"

namespace rules::testing {

// Clears the board and puts the pieces of a FEN placement ("4k3/8/.../4K3") on it; anything
// after the placement (side to move, ...) is ignored. Returns false on a malformed placement.
inline bool place_fen(Position& pos, std::string_view fen) {
    pos.clear_board();
    std::int32_t row = 1;
    std::int32_t col = 1;
    for (const char c : fen.substr(0, fen.find(' '))) {
        if (c == '/') {
            if (col != 9) {
                return false;
            }
            ++row;
            col = 1;
        } else if (c >= '1' && c <= '8') {
            col += c - '0';
        } else {
            std::int32_t code = 0;
            switch (c | 0x20) {
            case 'p':
                code = kPawn;
                break;
            case 'n':
                code = kKnight;
                break;
            case 'b':
                code = kBishop;
                break;
            case 'r':
                code = kRook;
                break;
            case 'q':
                code = kQueen;
                break;
            case 'k':
                code = kKing;
                break;
            default:
                return false;
            }
            if (col > 8 || row > 8) {
                return false;
            }
            pos.board[col][row] = (c >= 'a') ? -code : code;
            ++col;
        }
        if (col > 9) {
            return false;
        }
    }
    return row == 8 && col == 9;
}

inline std::string square_name(std::int32_t col, std::int32_t row) {
    return std::string(file_letters(col)) + std::string(rank_digits(row));
}

// "d1-h5": the move's squares only.
inline std::string move_squares(const Move& move) {
    return square_name(move.from_col, move.from_row) + '-' + square_name(move.to_col, move.to_row);
}

inline char piece_char(std::int32_t code) {
    const std::int32_t kind = code < 0 ? -code : code;
    char c = '?';
    switch (kind) {
    case kPawn:
        c = 'P';
        break;
    case kKnight:
        c = 'N';
        break;
    case kBishop:
        c = 'B';
        break;
    case kRook:
        c = 'R';
        break;
    case kQueen:
        c = 'Q';
        break;
    case kKing:
        c = 'K';
        break;
    default:
        break;
    }
    return code < 0 ? static_cast<char>(c | 0x20) : c;
}

// The FEN placement of the board ("4k3/8/.../4K3"), rank 8 first.
inline std::string placement(const Board& board) {
    std::string fen;
    for (std::int32_t row = 1; row <= 8; ++row) {
        int empty = 0;
        for (std::int32_t col = 1; col <= 8; ++col) {
            const std::int32_t code = board[col][row];
            if (code == kEmpty) {
                ++empty;
                continue;
            }
            if (empty > 0) {
                fen += static_cast<char>('0' + empty);
                empty = 0;
            }
            fen += piece_char(code);
        }
        if (empty > 0) {
            fen += static_cast<char>('0' + empty);
        }
        if (row < 8) {
            fen += '/';
        }
    }
    return fen;
}

// "Qd4e5"; a promotion adds "=N" (the promoted piece), an en passant capture "ep". Black pieces
// are in lower case, so the text shows piece and new_piece with their colours.
inline std::string move_text(const Move& move) {
    std::string text(1, piece_char(move.piece));
    text += square_name(move.from_col, move.from_row) + square_name(move.to_col, move.to_row);
    if (move.new_piece == kEnPassant || move.new_piece == -kEnPassant) {
        // A sign that does not match the mover's shows as "ep?".
        text += (move.new_piece > 0) == (move.piece > 0) ? "ep" : "ep?";
    } else if (move.new_piece != move.piece) {
        text += '=';
        text += piece_char(move.new_piece);
    }
    return text;
}

// The UCI form "e7e8q" that an engine's perft prints.
inline std::string uci_text(const Move& move) {
    std::string text =
        square_name(move.from_col, move.from_row) + square_name(move.to_col, move.to_row);
    if (move.new_piece != move.piece && move.new_piece != kEnPassant &&
        move.new_piece != -kEnPassant) {
        text += static_cast<char>(piece_char(move.new_piece) | 0x20);
    }
    return text;
}

// A base held in memory with these lines, each ended by LF as a written base has them.
inline ProblemBase base_of(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return ProblemBase::from_bytes(bytes);
}

inline std::vector<std::string> listed_moves(const Position& pos) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < pos.move_count; ++i) {
        texts.push_back(move_text(pos.move_list[static_cast<std::size_t>(i)]));
    }
    return texts;
}

}  // namespace rules::testing
