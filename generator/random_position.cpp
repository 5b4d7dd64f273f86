// Random positions: the two kings, then the pawns and pieces of the settings, each on a random
// empty square of the range its kind may stand on.
#include <array>
#include <cassert>

#include "generator/generator.h"

namespace generator {
namespace {

// The rows a kind may stand on (row 1 is the eighth rank).
enum class Rows {
    WhitePawn,  // ranks 2 up to the settings' limit
    BlackPawn,  // ranks 2..7
    Any,
};

struct Kind {
    std::int32_t settings::Settings::*count;
    std::int32_t code;
    Rows rows;
};

// The kinds in the order they are placed.
constexpr std::array<Kind, 10> kKinds = {{
    {&settings::Settings::white_pawns, rules::kPawn, Rows::WhitePawn},
    {&settings::Settings::black_pawns, -rules::kPawn, Rows::BlackPawn},
    {&settings::Settings::white_knights, rules::kKnight, Rows::Any},
    {&settings::Settings::black_knights, -rules::kKnight, Rows::Any},
    {&settings::Settings::white_bishops, rules::kBishop, Rows::Any},
    {&settings::Settings::black_bishops, -rules::kBishop, Rows::Any},
    {&settings::Settings::white_rooks, rules::kRook, Rows::Any},
    {&settings::Settings::black_rooks, -rules::kRook, Rows::Any},
    {&settings::Settings::white_queens, rules::kQueen, Rows::Any},
    {&settings::Settings::black_queens, -rules::kQueen, Rows::Any},
}};

struct RowRange {
    std::int32_t first;
    std::int32_t last;
};

RowRange row_range(Rows rows, std::int32_t white_pawn_rank_limit) {
    switch (rows) {
    case Rows::WhitePawn:
        return {9 - white_pawn_rank_limit, 7};
    case Rows::BlackPawn:
        return {2, 7};
    case Rows::Any:
        break;
    }
    return {1, 8};
}

std::int32_t empty_squares(const rules::Board& board, RowRange rows) {
    std::int32_t empty = 0;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = rows.first; row <= rows.last; ++row) {
            empty += board[col][row] == rules::kEmpty ? 1 : 0;
        }
    }
    return empty;
}

}  // namespace

bool Generator::random_position() {
    rules::Board& board = position.board;
    const std::int32_t edge = settings.black_king_edge_distance;
    const std::int32_t pawn_limit = settings.white_pawn_rank_limit;
    // The settings are brought into range when read; nothing may land off the play area.
    assert(edge >= 0 && edge + black_king_span + 1 <= 8);
    assert(pawn_limit >= 2 && pawn_limit <= 8);

    // On the empty board this draws again only when both kings drew the same square; kings on
    // adjacent squares are left to the check test below.
    while (true) {
        const std::int32_t white_col = gui_.random_int(7) + 1;
        const std::int32_t white_row = gui_.random_int(7) + 1;
        if (board[white_col][white_row] == rules::kEmpty) {
            board[white_col][white_row] = rules::kKing;
        }
        const std::int32_t black_col = gui_.random_int(black_king_span) + edge + 1;
        const std::int32_t black_row = gui_.random_int(black_king_span) + edge + 1;
        if (board[black_col][black_row] == rules::kEmpty) {
            board[black_col][black_row] = -rules::kKing;
        }
        if (board[white_col][white_row] == rules::kKing &&
            board[black_col][black_row] == -rules::kKing) {
            break;
        }
        board[white_col][white_row] = rules::kEmpty;
        board[black_col][black_row] = rules::kEmpty;
    }

    // White pawns are drawn from rank 2 upwards; Black pawns keep off both back ranks.
    const auto draw_row = [this, pawn_limit](Rows rows) -> std::int32_t {
        switch (rows) {
        case Rows::WhitePawn:
            return 7 - gui_.random_int(pawn_limit - 2);
        case Rows::BlackPawn:
            return gui_.random_int(5) + 2;
        case Rows::Any:
            break;
        }
        return gui_.random_int(7) + 1;
    };
    for (const Kind& kind : kKinds) {
        const std::int32_t count = settings.*kind.count;
        // Drawing on would never end.
        if (count > empty_squares(board, row_range(kind.rows, pawn_limit))) {
            return false;
        }
        std::int32_t placed = 0;
        while (placed < count) {
            const std::int32_t col = gui_.random_int(7) + 1;
            const std::int32_t row = draw_row(kind.rows);
            if (board[col][row] == rules::kEmpty) {
                board[col][row] = kind.code;
                ++placed;
            }
        }
    }

    // When the White king is attacked the Black king need not be tested.
    position.white_king_attacked();
    if (position.king_attacked == 0) {
        position.black_king_attacked();
    }
    return true;
}

}  // namespace generator
