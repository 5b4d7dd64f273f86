// The reply table search: which first moves are keys, and how Black answers each first move.
#include "trainer/reply_table.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "board_view/board_view.h"
#include "rules/tests/fen.h"
#include "trainer/tests/positions.h"

namespace trainer {
namespace {

using rules::testing::place_fen;
using rules::testing::square_name;

// Joins only the two square names, as in "b5-b8", with no piece letter or promotion mark, so
// Black's answer is compared by its squares alone.
std::string squares_text(const rules::Move& move) {
    return square_name(move.from_col, move.from_row) + "-" + square_name(move.to_col, move.to_row);
}

// The position and the table sit behind unique_ptr, so moving a Built out of build keeps them in
// place, and entry pointers taken from the table stay valid while the Built lives.
struct Built {
    std::unique_ptr<rules::Position> pos = std::make_unique<rules::Position>();
    std::unique_ptr<ReplyTable> table = std::make_unique<ReplyTable>();
};

// EXPECT rather than ASSERT: a FEN that fails to place is reported, but the table is still built
// on whatever place_fen left.
Built build(std::string_view fen) {
    Built built;
    EXPECT_TRUE(place_fen(*built.pos, fen)) << fen;
    build_reply_table(*built.pos, *built.table);
    return built;
}

// The entry whose first move the move list shows as this text.
const ReplyEntry* entry_of(const ReplyTable& table, std::string_view first) {
    // Scans the first reply_count entries in order and returns the first whose White move shows as
    // this text; nullptr when none matches, which the rebuild test relies on.
    for (std::int32_t i = 0; i < table.reply_count; ++i) {
        const ReplyEntry& entry = table.entries[static_cast<std::size_t>(i)];
        if (board_view::move_text(entry.white_move) == first) {
            return &entry;
        }
    }
    return nullptr;
}

// One first move of one position, with the kind of entry and Black's answer expected for it.
struct EntryCase {
    const char* name;
    std::string_view fen;
    std::string_view first;  // as the move list shows it
    ReplyKind kind;
    std::string_view black;  // "" for no answer
    // Compared with entry->black_piece() in every case, kNoReply included.
    std::int32_t black_piece;
};

TEST(ReplyTable, AnswersEachFirstMove) {
    using testing::kBlackEnPassant;
    using testing::kBoxedKing;
    using testing::kEnPassantAfterKey;
    using testing::kPromotion;
    using testing::kRookMate;
    // Move texts carry the list's piece letters, so the three promotions of kPromotion are told
    // apart by the last letter: Ф queen, Л rook, С bishop.
    const EntryCase cases[] = {
        {"the key gets its only reply", kRookMate, "Лa2-a8", ReplyKind::kKey, "b5-b8", -5},
        {"a wrong move gets the last reply it cannot mate after", kRookMate, "Крg6-f6",
         ReplyKind::kRefuted, "g8-h7", -100},
        {"a mate at once leaves no reply", kBoxedKing, "Фd4-a4", ReplyKind::kNoReply, "", 50},
        {"a stalemate leaves no reply", kBoxedKing, "Фd4-b6", ReplyKind::kNoReply, "", 50},
        {"a king's stalemate leaves no reply", kBoxedKing, "Крc7-c8", ReplyKind::kNoReply, "", 50},
        {"each key has its own reply", kBoxedKing, "Крc7-b6", ReplyKind::kKey, "a8-b8", -100},
        {"another key of the same problem", kBoxedKing, "Фd4-d1", ReplyKind::kKey, "a8-a7", -100},
        {"a promotion to a queen is the key", kPromotion, "b7-b8Ф", ReplyKind::kKey, "a7-a6", -100},
        {"a promotion to a rook is refuted", kPromotion, "b7-b8Л", ReplyKind::kRefuted, "h7-h6",
         -2},
        {"a promotion to a bishop is refuted otherwise", kPromotion, "b7-b8С", ReplyKind::kRefuted,
         "a7-a6", -100},
        {"the last of several unanswered replies", kPromotion, "Крc7-c8", ReplyKind::kRefuted,
         "h7-h6", -2},
        {"a refutation en passant", kBlackEnPassant, "g2-g4", ReplyKind::kRefuted, "f4-g3", -20},
        {"a plain capture of the same square", kBlackEnPassant, "g2-g3", ReplyKind::kRefuted,
         "f4-g3", -2},
        {"a key's reply en passant", kEnPassantAfterKey, "g2-g4", ReplyKind::kKey, "h4-g3", -20},
    };
    // Each case builds its own position and table, so no case sees a table left by another.
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Built built = build(c.fen);
        const ReplyEntry* entry = entry_of(*built.table, c.first);
        // ASSERT ends this case when the first move is not in the table, because the checks below
        // would dereference the null entry.
        ASSERT_NE(entry, nullptr) << c.first;
        EXPECT_EQ(entry->kind, c.kind);
        // A kNoReply entry has no Black move to compare, so its black text stays empty and only
        // kind and black_piece are checked.
        if (c.kind != ReplyKind::kNoReply) {
            EXPECT_EQ(squares_text(entry->black_move), c.black);
        }
        EXPECT_EQ(entry->black_piece(), c.black_piece);
    }
}

// The keys of real problems, each checked by an established solver; a promotion key is its own
// first move.
TEST(ReplyTable, KeysOfRealProblems) {
    // Each problem is expected to have exactly one key.
    const struct {
        std::string_view fen;
        std::string_view key;
    } problems[] = {
        {"6k1/5ppp/r1p5/p1n1rP2/8/2P2N1P/2P3P1/3R2K1", "Лd1-d8"},
        {"1rb3k1/q4rP1/4p2p/3p3p/3P1P2/2P5/2QK3P/3R2R1", "Фc2-h7"},
        {"1k6/pp3p2/b4Npp/4r3/4P3/5P1K/Pr5P/2R5", "Кf6-d7"},
        {"R4bk1/5rP1/5pR1/8/2r5/p5P1/6K1/1q6", "g7-f8Ф"},
        {"8/5KPk/7P/5P2/8/8/5r2/q7", "g7-g8Ф"},
        {"8/2p1P3/8/p1p2K1k/P1P4p/8/6P1/3q4", "e7-e8Ф"},
        {testing::kWhiteEnPassantMate, "Сe2-d3"},
        {testing::kEnPassantAfterKey, "g2-g4"},
    };
    for (const auto& problem : problems) {
        SCOPED_TRACE(problem.fen);
        const Built built = build(problem.fen);
        std::vector<std::string> keys;
        for (std::int32_t i = 0; i < built.table->reply_count; ++i) {
            const ReplyEntry& entry = built.table->entries[static_cast<std::size_t>(i)];
            if (entry.kind == ReplyKind::kKey) {
                keys.push_back(board_view::move_text(entry.white_move));
            }
        }
        // Comparing the whole list fails on no key, on a second key or on a different one; the key
        // text includes the promotion letter, so "g7-f8Ф" matches only the queen promotion.
        EXPECT_EQ(keys, std::vector<std::string>{std::string(problem.key)});
    }
}

// Black's answer to a key is the last of its legal replies, so it is always a legal move, also
// when the problem has other keys.
TEST(ReplyTable, EveryKeyIsAnsweredByItsLastLegalReply) {
    // kBoxedKing has several keys (checked at the end), so this covers more than the first key the
    // search met.
    const Built built = build(testing::kBoxedKing);
    rules::Position& pos = *built.pos;
    int keys = 0;
    for (std::int32_t i = 0; i < built.table->reply_count; ++i) {
        const ReplyEntry& entry = built.table->entries[static_cast<std::size_t>(i)];
        if (entry.kind != ReplyKind::kKey) {
            continue;
        }
        ++keys;
        SCOPED_TRACE(board_view::move_text(entry.white_move));
        // Plays the key on the same position the table was built from, then lists Black's legal
        // replies the way a fresh listing would.
        const rules::MadeMove made = pos.make_move(entry.white_move);
        pos.clear_en_passant();
        pos.side_to_move = rules::kBlack;
        pos.gen_black_moves();
        pos.drop_illegal_moves();
        ASSERT_GT(pos.move_count, 0);
        // The stored answer must be the last move of Black's legal list after that key.
        EXPECT_EQ(entry.black_move, pos.move_list[static_cast<std::size_t>(pos.move_count - 1)]);
        // Takes the key back, so the next key starts from the problem position again.
        pos.unmake_move(entry.white_move, made);
    }
    // Guards the premise: with one key or none, the loop above would not test what the name says.
    EXPECT_GT(keys, 1);
}

// One entry per legal first move, in the order the move list shows them; the board and the
// list are as before the search.
TEST(ReplyTable, CoversTheFirstMovesInListOrderAndLeavesThePosition) {
    for (const std::string_view fen : {testing::kRookMate, testing::kBoxedKing, testing::kPromotion,
                                       testing::kBlackEnPassant, testing::kWhiteEnPassantMate}) {
        SCOPED_TRACE(fen);
        // A reference position where White's legal moves are listed directly; its list gives the
        // expected count and order.
        auto listed = std::make_unique<rules::Position>();
        ASSERT_TRUE(place_fen(*listed, fen));
        listed->side_to_move = rules::kWhite;
        listed->gen_white_moves();
        listed->drop_illegal_moves();

        Built built;
        ASSERT_TRUE(place_fen(*built.pos, fen));
        // Left over from an earlier search: must not add an en passant capture to the list.
        built.pos->ply_marker = 2;
        // A leftover en passant file; the checks below pass only when the search lists exactly the
        // moves of the fresh reference position.
        built.pos->ep_file_ply2 = 4;
        // Copied before the search, to show the search leaves the board as it found it.
        const rules::Board before = built.pos->board;
        build_reply_table(*built.pos, *built.table);

        EXPECT_EQ(built.pos->board, before);
        // The search also records the play area of the starting board as initial_position.
        EXPECT_EQ(built.pos->initial_position, rules::play_area_of(before));
        ASSERT_EQ(built.table->reply_count, listed->move_count);
        // The position's own move list is left holding White's legal first moves, in the same
        // order as the table.
        ASSERT_EQ(built.pos->move_count, listed->move_count);
        // Checks entry by entry: the table's order is the list order, and the position's list
        // matches the reference.
        for (std::int32_t i = 0; i < listed->move_count; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            EXPECT_EQ(built.table->entries[slot].white_move, listed->move_list[slot]);
            EXPECT_EQ(built.pos->move_list[slot], listed->move_list[slot]);
        }
    }
}

// A rook and a queen promotion share both squares and differ only in the new piece, so find must
// return the exact entry for each.
TEST(ReplyTable, FindTellsPromotionsApart) {
    const Built built = build(testing::kPromotion);
    const ReplyEntry* rook = entry_of(*built.table, "b7-b8Л");
    const ReplyEntry* queen = entry_of(*built.table, "b7-b8Ф");
    ASSERT_NE(rook, nullptr);
    ASSERT_NE(queen, nullptr);
    EXPECT_EQ(built.table->find(rook->white_move), rook);
    EXPECT_EQ(built.table->find(queen->white_move), queen);

    // The queen promotion with its target column changed to 1, a move the table does not hold.
    rules::Move not_listed = queen->white_move;
    not_listed.to_col = 1;
    EXPECT_EQ(built.table->find(not_listed), nullptr);
}

// A table built before keeps nothing for the next position.
TEST(ReplyTable, RebuildStartsAfresh) {
    // The first build, on kBoxedKing, fills the table; the same position and table are then
    // reused.
    Built built = build(testing::kBoxedKing);
    ASSERT_TRUE(place_fen(*built.pos, testing::kRookMate));
    // Rebuilding into the same table must replace every entry, not add to the old ones.
    build_reply_table(*built.pos, *built.table);
    EXPECT_EQ(built.table->reply_count, built.pos->move_count);
    // "Фd4-a4" is an entry of kBoxedKing; after the rebuild on kRookMate it must be gone.
    EXPECT_EQ(entry_of(*built.table, "Фd4-a4"), nullptr);
}

}  // namespace
}  // namespace trainer
