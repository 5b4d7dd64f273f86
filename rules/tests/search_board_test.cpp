// The searches' own board against the Position operations it stands in for: the same legal
// moves in the same order and the same mate answers at every node of a walk, on real problems
// and on random positions full of promotions, en passant chances and pins.
#include "rules/search_board.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/key_search.h"
#include "rules/position.h"
#include "rules/search.h"
#include "rules/tests/fen.h"
#include "rules/tests/test_data.h"

namespace rules {
namespace {

using testing::move_text;

std::vector<Move> listed(const MoveList& list, std::int32_t count) {
    return {list.begin(), list.begin() + count};
}

std::vector<std::string> texts(const std::vector<Move>& moves) {
    std::vector<std::string> result;
    for (const Move& move : moves) {
        result.push_back(move_text(move));
    }
    return result;
}

// The generator's threat question through the operations: White, moving again after its first
// move, checks and leaves Black without a legal move; Black's listings keep the ply.
bool threat_by_operations(Position& pos) {
    pos.side_to_move = kWhite;
    pos.gen_white_moves();
    pos.drop_illegal_moves();
    const std::vector<Move> threats = listed(pos.move_list, pos.move_count);
    bool threat = false;
    for (const Move& move : threats) {
        const MadeMove made = pos.make_move(move);
        pos.side_to_move = kBlack;
        pos.black_king_attacked();
        if (pos.king_attacked == 1) {
            pos.gen_black_moves();
            pos.drop_illegal_moves();
            threat = threat || pos.move_count == 0;
        }
        pos.unmake_move(move, made);
    }
    return threat;
}

// Walks two plies from the position, comparing at each node; a position that is not plain is
// not walked. Every difference is reported with the moves leading to it.
class Comparison {
public:
    explicit Comparison(Position& pos) : pos_(pos) {}

    // The nodes compared, and how many of them were mates and threats.
    struct Counts {
        int nodes = 0;
        int mates = 0;
        int threats = 0;
    };

    Counts run() {
        pos_.clear_en_passant();
        pos_.side_to_move = kWhite;
        if (!board_->load(pos_.board) || !board_->is_plain()) {
            return {};
        }
        const std::vector<Move> firsts = compare_listing("root", 0);
        for (const Move& first : firsts) {
            walk_first_move(first);
        }
        return {nodes_, mates_, threats_};
    }

private:
    void walk_first_move(const Move& first) {
        const std::string path = move_text(first);
        pos_.ply_marker = 1;
        const MadeMove made = pos_.make_move(first);
        pos_.ep_file_ply1 = double_step_file(first);
        const MadeMove board_made = board_->make_move(first);
        const bool threat = board_->white_mates_in_one_keeping_files(0, pos_.ep_file_ply1);
        EXPECT_EQ(threat, threat_by_operations(pos_)) << "threat after " << path;
        threats_ += threat ? 1 : 0;
        pos_.side_to_move = kBlack;
        const std::vector<Move> replies = compare_listing(path, pos_.ep_file_ply1);
        for (const Move& reply : replies) {
            const std::string line = path + " " + move_text(reply);
            pos_.ply_marker = 2;
            const MadeMove reply_made = pos_.make_move(reply);
            pos_.ep_file_ply2 = double_step_file(reply);
            const MadeMove board_reply_made = board_->make_move(reply);
            pos_.side_to_move = kWhite;
            compare_listing(line, pos_.ep_file_ply2);
            const bool mates = board_->white_mates_in_one(pos_.ep_file_ply2);
            EXPECT_EQ(mates, white_has_mate_in_one(pos_)) << "mate after " << line;
            mates_ += mates ? 1 : 0;
            board_->unmake_move(reply, board_reply_made);
            pos_.unmake_move(reply, reply_made);
        }
        board_->unmake_move(first, board_made);
        pos_.unmake_move(first, made);
    }

    // Lists side_to_move's legal moves both ways and returns those of the operations.
    std::vector<Move> compare_listing(const std::string& path, std::int32_t en_passant_file) {
        ++nodes_;
        board_->list_legal_moves(pos_.side_to_move, en_passant_file, list_->moves, list_->count);
        if (pos_.side_to_move == kWhite) {
            pos_.gen_white_moves();
        } else {
            pos_.gen_black_moves();
        }
        pos_.drop_illegal_moves();
        const std::vector<Move> expected = listed(pos_.move_list, pos_.move_count);
        EXPECT_EQ(texts(listed(list_->moves, list_->count)), texts(expected))
            << "listing after " << path;
        return expected;
    }

    struct List {
        MoveList moves{};
        std::int32_t count = 0;
    };

    Position& pos_;
    std::unique_ptr<SearchBoard> board_ = std::make_unique<SearchBoard>();
    std::unique_ptr<List> list_ = std::make_unique<List>();
    int nodes_ = 0;
    int mates_ = 0;
    int threats_ = 0;
};

TEST(SearchBoard, AgreesWithTheOperationsOnRealProblems) {
    auto rows = testing::read_tsv("lichess300.tsv");
    ASSERT_GT(rows.size(), 40u);
    const auto pos = std::make_unique<Position>();
    Comparison::Counts total;
    // Every twentieth problem keeps the test short in a sanitizer build.
    for (std::size_t i = 1; i < rows.size(); i += 20) {
        SCOPED_TRACE(rows[i][1]);
        ASSERT_TRUE(testing::place_fen(*pos, rows[i][1]));
        const Comparison::Counts counts = Comparison(*pos).run();
        total.nodes += counts.nodes;
        total.mates += counts.mates;
        total.threats += counts.threats;
    }
    EXPECT_GT(total.nodes, 5000);
    EXPECT_GT(total.mates, 200);
    EXPECT_GT(total.threats, 20);
}

// Kings, a few pieces of each colour, pawns on every row a pawn can stand on, and pawns placed
// for en passant: a White double step next to a Black pawn, a Black double step next to a White
// pawn.
void place_random(Position& pos, std::mt19937& random) {
    const auto draw = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    pos.clear_board();
    const auto put = [&pos](std::int32_t col, std::int32_t row, std::int32_t code) {
        if (pos.board[col][row] == kEmpty) {
            pos.board[col][row] = code;
        }
    };
    put(draw(1, 8), draw(1, 8), kKing);
    put(draw(1, 8), draw(1, 8), -kKing);
    constexpr std::int32_t kKinds[] = {kPawn, kPawn, kKnight, kBishop, kRook, kQueen};
    for (int i = draw(2, 6); i > 0; --i) {
        put(draw(1, 8), draw(1, 8), kKinds[draw(0, 5)]);
    }
    for (int i = draw(0, 5); i > 0; --i) {
        put(draw(1, 8), draw(1, 8), -kKinds[draw(0, 5)]);
    }
    if (draw(0, 1) == 1) {
        const std::int32_t col = draw(1, 7);
        put(col, 7, kPawn);
        put(col + 1, 5, -kPawn);
    }
    if (draw(0, 1) == 1) {
        const std::int32_t col = draw(2, 8);
        put(col, 2, -kPawn);
        put(col - 1, 4, kPawn);
    }
}

TEST(SearchBoard, AgreesWithTheOperationsOnRandomPositions) {
    std::mt19937 random(20240);
    const auto pos = std::make_unique<Position>();
    int plain = 0;
    Comparison::Counts total;
    for (int i = 0; i < 100; ++i) {
        place_random(*pos, random);
        SCOPED_TRACE(i);
        const Comparison::Counts counts = Comparison(*pos).run();
        plain += counts.nodes > 0 ? 1 : 0;
        total.nodes += counts.nodes;
        total.mates += counts.mates;
        total.threats += counts.threats;
    }
    EXPECT_GT(plain, 40);
    EXPECT_GT(total.nodes, 10000);
    EXPECT_GT(total.mates, 300);
    EXPECT_GT(total.threats, 50);
}

// The keys as judges that list White's moves after every reply find them.
class ListingKeyJudge : public JudgeHooks {
public:
    Next on_replies(Position& pos, const Move&) {
        all_mated_ = true;
        return pos.move_count == 0 ? Next::kSkip : Next::kGoOn;
    }
    Next on_reply(Position& pos, const Move&, const Move&) {
        all_mated_ = white_has_mate_in_one(pos);
        return all_mated_ ? Next::kGoOn : Next::kSkip;
    }
    Next after_replies(Position&, const Move& first) {
        if (all_mated_) {
            keys.push_back(move_text(first));
        }
        return Next::kGoOn;
    }

    std::vector<std::string> keys;

private:
    bool all_mated_ = true;
};

TEST(SearchBoard, KeySearchAgreesWithJudgesThatListWhiteMoves) {
    const auto pos = std::make_unique<Position>();
    const auto keys = std::make_unique<Keys>();
    int keys_seen = 0;
    // Both walks give the board back, so each compares on the position as placed.
    const auto compare = [&] {
        ListingKeyJudge listing;
        walk_mate_in_two(*pos, listing);
        find_mate_in_two_keys(*pos, *keys);
        EXPECT_EQ(texts(listed(keys->moves, keys->count)), listing.keys);
        keys_seen += keys->count;
    };
    for (const char* fen : {
             "4k3/8/8/8/8/8/8/4K2K",                     // two White kings: the operations answer
             "4k3/8/4K3/8/8/8/8/4R3",                    // Black in check with White to move
             "8/2P5/8/8/p7/K7/8/1k6",                    // two promotion keys
             "8/ppp5/3p1R2/4r1pk/1P5p/P1P5/2q3P1/5QK1",  // the key is answered en passant
         }) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(testing::place_fen(*pos, fen));
        compare();
    }
    std::mt19937 random(77);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        place_random(*pos, random);
        compare();
    }
    EXPECT_GT(keys_seen, 3);
}

struct MateCase {
    const char* name;
    const char* fen;
    std::int32_t en_passant_file;  // of Black's double step just made
    bool mates;
};

TEST(SearchBoard, AnswersTheMateQuestionAsTheOperations) {
    const MateCase rows[] = {
        {"back rank mate", "6k1/5ppp/8/8/8/8/8/R5K1", 0, true},
        {"a double step mates", "8/4Q1K1/8/7k/8/8/6P1/6R1", 0, true},
        {"a double step checks, and is taken en passant", "8/4Q1K1/8/7k/5p2/8/6P1/6R1", 0, false},
        {"an en passant capture uncovers a mate", "5bkr/6pp/2p5/3pP3/8/8/B7/4K3", 4, true},
        {"the same without the en passant right", "5bkr/6pp/2p5/3pP3/8/8/B7/4K3", 0, false},
        {"a promotion mates", "k7/2P5/1K6/8/8/8/8/8", 0, true},
        {"a promotion stalemates", "k7/2P5/2K5/8/8/8/8/8", 0, false},
        {"a pinned piece cannot mate", "4k3/8/4K3/8/8/8/3B4/1b2R3", 0, false},
        {"White in check must answer it", "3k4/8/3K4/8/8/8/8/3r3R", 0, false},
    };
    for (const MateCase& row : rows) {
        SCOPED_TRACE(row.name);
        const auto pos = std::make_unique<Position>();
        ASSERT_TRUE(testing::place_fen(*pos, row.fen));
        SearchBoard board;
        ASSERT_TRUE(board.load(pos->board) && board.is_plain());
        EXPECT_EQ(board.white_mates_in_one(row.en_passant_file), row.mates);
        pos->ply_marker = 2;
        pos->ep_file_ply2 = row.en_passant_file;
        pos->side_to_move = kWhite;
        pos->gen_white_moves();
        pos->drop_illegal_moves();
        EXPECT_EQ(white_has_mate_in_one(*pos), row.mates);
    }
}

// Boards the searches' board must not take: the walk answers them through the operations.
TEST(SearchBoard, RefusesBoardsWithoutOneKingOfEachColour) {
    const struct {
        const char* fen;
        bool loads;
        bool plain;
    } rows[] = {
        {"4k3/8/8/8/8/8/8/4K3", true, true},
        {"4k3/8/8/8/8/8/8/4K2K", false, false},
        {"8/8/8/8/8/8/8/4K3", false, false},
        {"4k3/8/8/8/8/8/8/4R1K1", true, false},  // Black in check with White to move
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fen);
        const auto pos = std::make_unique<Position>();
        ASSERT_TRUE(testing::place_fen(*pos, row.fen));
        SearchBoard board;
        const bool loads = board.load(pos->board);
        EXPECT_EQ(loads, row.loads);
        if (loads) {
            EXPECT_EQ(board.is_plain(), row.plain);
        }
    }
    const auto pos = std::make_unique<Position>();
    pos->board[3][3] = 7;  // no piece code
    pos->board[5][1] = -kKing;
    pos->board[5][8] = kKing;
    SearchBoard board;
    EXPECT_FALSE(board.load(pos->board));
}

TEST(SearchBoard, UnmakeGivesBackTheBoard) {
    const auto pos = std::make_unique<Position>();
    ASSERT_TRUE(testing::place_fen(*pos, "r3k3/1P6/8/3pP3/8/8/8/4K3"));
    SearchBoard board;
    ASSERT_TRUE(board.load(pos->board));
    const SearchBoard before = board;
    const Move moves[] = {
        {2, 2, 1, 1, kPawn, kQueen},      // b7xa8=Q
        {5, 4, 4, 3, kPawn, kEnPassant},  // e5xd6 en passant
        {5, 8, 4, 7, kKing, kKing},       // Ke1-d2
        {1, 1, 1, 8, -kRook, -kRook},     // Ra8-a1
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move_text(move));
        const MadeMove made = board.make_move(move);
        const MadeMove expected = pos->make_move(move);
        SearchBoard copy;
        ASSERT_TRUE(copy.load(pos->board));
        EXPECT_EQ(board, copy);
        EXPECT_EQ(made.target_code, expected.target_code);
        EXPECT_EQ(made.taken_code, expected.taken_code);
        board.unmake_move(move, made);
        pos->unmake_move(move, expected);
        EXPECT_EQ(board, before);
    }
}

}  // namespace
}  // namespace rules
