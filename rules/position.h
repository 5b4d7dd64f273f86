// The position and the state around it that every rules operation reads and writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/problem_base.h"

namespace rules {

// Piece codes; White positive, Black negative.
inline constexpr std::int32_t kEmpty = 0;
inline constexpr std::int32_t kPawn = 2;
inline constexpr std::int32_t kKnight = 3;
inline constexpr std::int32_t kBishop = 4;
inline constexpr std::int32_t kRook = 5;
inline constexpr std::int32_t kQueen = 9;
inline constexpr std::int32_t kKing = 100;
// Only in a move's new_piece: a pawn capturing en passant (-20 for Black).
inline constexpr std::int32_t kEnPassant = 20;

inline constexpr std::int32_t kWhite = 1;
inline constexpr std::int32_t kBlack = -1;

struct Move {
    std::int32_t from_col;
    std::int32_t from_row;
    std::int32_t to_col;
    std::int32_t to_row;
    std::int32_t piece;
    std::int32_t new_piece;

    friend bool operator==(const Move&, const Move&) = default;
};

// An upper bound for the number of pseudo-legal moves of one side on any board, whatever codes it
// holds (many queens, several kings, pawns on any row).
//
// Every move lands on a target square T. Apart from knights, a piece can reach T only as the
// first piece met on one of the (at most eight) rays that leave T: sliders stop at the first
// piece, a king step, a pawn step, a pawn capture and an en passant capture come from the
// adjacent square, and a double step passes over an empty square. The first piece on a ray gives
// one move onto T, except a pawn stepping or capturing onto its last row, which gives four (one
// per promoted piece), and a pawn capturing diagonally onto its en passant row, which may list a
// plain capture and an en passant capture of the same square: two. Knights add one move from each
// of at most eight squares. The sum over the 64 squares bounds the list.
constexpr int max_moves_bound(std::int32_t side) {
    const int promotion_row = side == kWhite ? 1 : 8;
    const int en_passant_row = side == kWhite ? 3 : 6;
    const int towards_pawns = side == kWhite ? 1 : -1;  // row step from T to a pawn that reaches T
    const auto on_board = [](int col, int row) {
        return col >= 1 && col <= 8 && row >= 1 && row <= 8;
    };
    int total = 0;
    for (int col = 1; col <= 8; ++col) {
        for (int row = 1; row <= 8; ++row) {
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    if ((dc == 0 && dr == 0) || !on_board(col + dc, row + dr)) {
                        continue;
                    }
                    int moves = 1;
                    if (row == promotion_row && dr == towards_pawns) {
                        moves = 4;
                    } else if (row == en_passant_row && dr == towards_pawns && dc != 0) {
                        moves = 2;
                    }
                    total += moves;
                }
            }
            constexpr int kJumps[8][2] = {{2, -1}, {2, 1}, {-2, -1}, {-2, 1},
                                          {-1, 2}, {1, 2}, {-1, -2}, {1, -2}};
            for (const auto& jump : kJumps) {
                total += on_board(col + jump[0], row + jump[1]) ? 1 : 0;
            }
        }
    }
    return total;
}

inline constexpr int kMaxMoves = 836;
static_assert(kMaxMoves >= max_moves_bound(kWhite) && kMaxMoves >= max_moves_bound(kBlack));

// Move i of a list (counted from 1) is element i - 1; the count is kept beside the list.
using MoveList = std::array<Move, kMaxMoves>;
// Indexed [col][row]; the play area is 1..8, the border stays 0.
using Board = std::array<std::array<std::int32_t, 10>, 10>;
// Indexed [col][row]; only 1..8 is used.
using PlayArea = std::array<std::array<std::int32_t, 9>, 9>;

// Letter tables for square names and move texts; out-of-range indices give the empty text.
constexpr std::string_view file_letters(std::int32_t col) {
    constexpr std::array<std::string_view, 10> kLetters = {"",  "a", "b", "c", "d",
                                                           "e", "f", "g", "h", ""};
    return col >= 0 && col <= 9 ? kLetters[static_cast<std::size_t>(col)] : "";
}

constexpr std::string_view rank_digits(std::int32_t row) {
    constexpr std::array<std::string_view, 10> kDigits = {"",  "8", "7", "6", "5",
                                                          "4", "3", "2", "1", ""};
    return row >= 0 && row <= 9 ? kDigits[static_cast<std::size_t>(row)] : "";
}

// Takes a piece code of either colour; pawns, en passant codes and empty squares have no letter.
constexpr std::string_view piece_letters(std::int32_t code) {
    switch (code) {
    case kKnight:
    case -kKnight:
        return "К";
    case kBishop:
    case -kBishop:
        return "С";
    case kRook:
    case -kRook:
        return "Л";
    case kQueen:
    case -kQueen:
        return "Ф";
    case kKing:
    case -kKing:
        return "Кр";
    default:
        return "";
    }
}

// The board codes a make replaced, so that the unmake can put them back.
struct MadeMove {
    std::int32_t target_code;
    std::int32_t taken_code;  // the square of a pawn taken en passant; unused otherwise
};

// The column of a pawn that has just made a double step with this move, else 0.
constexpr std::int32_t double_step_file(const Move& move) {
    const bool white = move.new_piece == kPawn && move.from_row == 7 && move.to_row == 5;
    const bool black = move.new_piece == -kPawn && move.from_row == 2 && move.to_row == 4;
    return white || black ? move.to_col : 0;
}

// The line built from the board by build_problem_line.
struct BuiltLine {
    std::string text;
    std::int32_t piece_count;
};

// One program's position and the state around it. Most operations take no arguments: callers
// set fields, call, and read the fields left behind.
class Position {
public:
    Position();
    Position(const Position&) = delete;
    Position& operator=(const Position&) = delete;

    // Whole positions
    void clear_board();
    void restore_initial_position();

    // Move generation: replaces move_list with one side's pseudo-legal moves in board-scan order.
    void gen_white_moves();
    void gen_black_moves();

    // King attack tests: king_attacked := 1 when that king is attacked. A board without that
    // king reports 0. With several kings of one colour the one in the highest column (then the
    // lowest row) is tested.
    void white_king_attacked();
    void black_king_attacked();

    // Keeps, in order, the listed moves that leave the king of side_to_move unattacked. With a
    // side_to_move other than 1 or -1 there is no king to test and the list stays as it is.
    void drop_illegal_moves();

    // mate_flag := 1 when one of White's legal moves in move_list checks and leaves Black
    // without a legal move. Tests every move; the board comes back as it was.
    void white_mates_in_one();

    // Turns en passant off: ply_marker and the three en passant files := 0. Every listing
    // outside a search and every search root runs after this, since a stored or random
    // position carries no en passant right.
    void clear_en_passant();

    // Makes a move on the board; a new_piece of 20 or -20 also takes the pawn beside the target.
    // unmake_move gives back exactly the board of before the make. Neither touches other state.
    MadeMove make_move(const Move& move);
    void unmake_move(const Move& move, const MadeMove& made);

    // Problem lines
    // Puts problem_lines[problem_number] on the board, keeps it in loaded_line and reads author
    // and piece_count from it. A number outside the held lines loads the empty line.
    void load_problem_line();
    // The 343-character line of the board with the given author, and its count of pieces.
    BuiltLine build_problem_line(std::string_view author_text) const;
    // Reads the base at base_path into problem_lines. When the file can be neither read nor
    // created, or is no regular file, returns false and leaves problem_lines as they were.
    bool read_problem_base() { return problem_lines.read(base_path); }
    // Reads the base again when another program wrote over it in place, and has problem_number
    // follow the line loaded last to where it now stands (when some line still holds it), so
    // that the next problem is the one after it. Returns whether it read the base again.
    bool follow_problem_base();
    std::int32_t problem_count() const { return problem_lines.count(); }

    Board board{};
    PlayArea square_colour{};
    std::int32_t side_to_move = 0;

    MoveList move_list{};
    std::int32_t move_count = 0;
    MoveList saved_first_moves{};
    MoveList saved_replies{};
    MoveList saved_second_moves{};
    MoveList threat_moves{};

    std::int32_t ply_marker = 0;
    std::int32_t ep_file_ply1 = 0;
    std::int32_t ep_file_ply2 = 0;
    std::int32_t ep_file_ply3 = 0;
    std::int32_t king_attacked = 0;
    std::int32_t mate_flag = 0;

    PlayArea initial_position{};
    PlayArea board_backup{};

    // Problem n is problem_lines[n]; number 0 and numbers beyond the count give the empty line.
    ProblemBase problem_lines;
    std::int32_t problem_number = 0;
    // The line that load_problem_line put on the board last, as it was read then: the problem
    // shown is found in the file by this text, wherever other programs moved it since.
    std::string loaded_line;
    std::string author;
    std::int32_t piece_count = 0;
    std::string base_path;

private:
    struct Square {
        std::int32_t col;
        std::int32_t row;
    };

    void gen_moves(std::int32_t side);
    // The square of the side's king as the attack tests choose it; col 0 when there is none.
    Square find_king(std::int32_t side) const;
    // Whether the other side attacks the side's king standing on the given square.
    bool is_king_attacked_at(Square king, std::int32_t side) const;
};

// Copies between the board and a play-area copy (initial_position, board_backup).
PlayArea play_area_of(const Board& board);
void put_play_area(const PlayArea& area, Board& board);

}  // namespace rules
