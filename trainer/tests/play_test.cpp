// Solving through the scripted GUI: the user's moves, Black's answers, the verdicts and their
// messages, promotions and en passant captures in play.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trainer/layout.h"
#include "trainer/tests/positions.h"
#include "trainer/tests/trainer_fixture.h"

namespace trainer {
namespace {

using testing::TrainerTest;

// Message texts are compared exactly, so the trailing blank in the wrong-move title matters.
constexpr std::string_view kWrongTitle = "Неверно ";
constexpr std::string_view kSeeMoveList = "Возможные ходы в списке справа  -->";
constexpr std::string_view kStalemate = "Королю пат !";
constexpr std::string_view kSolved = "Правильно!";

using Play = TrainerTest;

// Solving the first problem in two moves: the callback runs while the solved message is up. It
// checks the mating position, and it reads number.txt, which is still empty at that moment.
TEST_F(Play, SolvingSavesProgressAndLoadsTheNextProblem) {
    open_base({testing::kRookMate, testing::kSecondRookMate});
    move("a2", "a8");
    move("a8", "b8");
    gui.close(0);
    std::string progress_at_message;
    gui.on_message_box([&](const gui::MessageBox&) {
        // Black answered the key with Rb8 and White took it with mate.
        EXPECT_EQ(at("b8"), rules::kRook);
        EXPECT_EQ(at("b5"), rules::kEmpty);
        EXPECT_EQ(at("a8"), rules::kEmpty);
        EXPECT_EQ(at("g8"), -rules::kKing);
        progress_at_message = progress_file();
    });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, "");
    EXPECT_EQ(gui.message_boxes()[0].text, kSolved);
    // The progress file is written only after the solved box closes, never before it.
    EXPECT_EQ(progress_at_message, "");
    EXPECT_EQ(progress_file(), base_path + ",1");
    EXPECT_EQ(gui.clock_ms(), 2000);  // one second after each of the user's moves
    // Problem 2 is on the board with White's legal first moves listed.
    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  2");
    EXPECT_EQ(gui.text(layout::kAuthorText), "Автор - Test                ");
    EXPECT_EQ(at("h7"), rules::kRook);
    EXPECT_EQ(at("b8"), -rules::kKing);
    // The 16 rows are White's legal first moves in kSecondRookMate. Each row is its index, a line
    // break, then the move in the list's own notation.
    ASSERT_EQ(list_rows().size(), 16u);
    EXPECT_EQ(list_rows()[0], "1\nКрb6-a6");
}

// A wrong second move (g6-f6 does not mate) shows Black's legal moves in the list while the
// message is up. After the box closes, the problem restarts from its first position and nothing is
// recorded.
TEST_F(Play, WrongSecondMoveShowsBlacksMovesThenRestarts) {
    open_base({testing::kRookMate});
    move("a2", "a8");
    move("g6", "f6");
    gui.close(0);
    std::vector<std::string> rows_at_message;
    gui.on_message_box([&](const gui::MessageBox&) {
        rows_at_message = list_rows();
        EXPECT_EQ(at("f6"), rules::kKing);
        // The restart must build the table again.
        trainer->reply_table.reply_count = 0;
    });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, kWrongTitle);
    EXPECT_EQ(gui.message_boxes()[0].text, kSeeMoveList);
    // The rook on b8 is pinned to its king.
    EXPECT_EQ(rows_at_message,
              (std::vector<std::string>{"1\nЛb8-a8", "2\nЛb8-c8", "3\nЛb8-d8", "4\nЛb8-e8",
                                        "5\nЛb8-f8", "6\nКрg8-f8", "7\nКрg8-h8", "8\nКрg8-h7"}));
    // The board is back to the problem's starting position, with the user's move count at 0.
    EXPECT_EQ(at("a2"), rules::kRook);
    EXPECT_EQ(at("b5"), -rules::kRook);
    EXPECT_EQ(at("g6"), rules::kKing);
    EXPECT_EQ(at("f6"), rules::kEmpty);
    EXPECT_EQ(trainer->user_moves, 0);
    // reply_count was zeroed inside the callback, so a count of 16 here shows the restart built
    // the reply table again rather than keeping the old one.
    EXPECT_EQ(trainer->reply_table.reply_count, 16);
    ASSERT_EQ(list_rows().size(), 16u);
    EXPECT_EQ(list_rows()[0], "1\nЛa2-b2");
    EXPECT_EQ(progress_file(), "");
}

// The first two moves lead to the single wrong-move box. After the restart, the third move repeats
// the first, and the final board shows Black's answer to it: the king from g8 to h7.
TEST_F(Play, TheSameWrongFirstMoveIsAnsweredTheSameAfterARestart) {
    open_base({testing::kRookMate});
    move("g6", "f6");
    move("f6", "e6");
    move("g6", "f6");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, kWrongTitle);
    EXPECT_EQ(at("f6"), rules::kKing);
    EXPECT_EQ(at("h7"), -rules::kKing);
    EXPECT_EQ(at("g8"), rules::kEmpty);
}

// Moves the user plays from kBoxedKing, and the clock expected at the end, one second for each
// user move.
struct StalemateCase {
    const char* name;
    std::vector<std::pair<std::string_view, std::string_view>> moves;
    std::int64_t pause_ms;

    // PrintTo makes gtest show a failing case by its name instead of its raw bytes.
    friend void PrintTo(const StalemateCase& c, std::ostream* out) { *out << c.name; }
};

class Stalemate : public TrainerTest, public ::testing::WithParamInterface<StalemateCase> {};

// In both cases stalemate brings the wrong-move box with the stalemate text. The problem is then
// put back: the queen returns to d4, the verdict is kNone and the list again holds White's 33
// first moves. Nothing is recorded.
TEST_P(Stalemate, ShowsItsMessageAndPutsTheProblemBack) {
    open_base({testing::kBoxedKing});
    for (const auto& [from, to] : GetParam().moves) {
        move(from, to);
    }
    gui.close(0);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, kWrongTitle);
    EXPECT_EQ(gui.message_boxes()[0].text, kStalemate);
    EXPECT_EQ(gui.clock_ms(), GetParam().pause_ms);
    EXPECT_EQ(at("d4"), rules::kQueen);
    EXPECT_EQ(at("a8"), -rules::kKing);
    EXPECT_EQ(at("a7"), rules::kEmpty);
    EXPECT_EQ(trainer->user_moves, 0);
    EXPECT_EQ(trainer->verdict, Verdict::kNone);
    ASSERT_EQ(list_rows().size(), 33u);
    EXPECT_EQ(list_rows()[0], "1\nКрc7-b6");
    EXPECT_EQ(progress_file(), "");
}

// The name lambda gives the cases the names FirstMove and SecondMove in test output.
INSTANTIATE_TEST_SUITE_P(Play,
                         Stalemate,
                         ::testing::Values(StalemateCase{"FirstMove", {{"d4", "b6"}}, 1000},
                                           StalemateCase{
                                               "SecondMove", {{"d4", "d5"}, {"d5", "c6"}}, 2000}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Qa4 mates at once, so a single move solves problem 1 and loads problem 2 with no Black answer in
// between.
TEST_F(Play, FirstMoveThatMatesAtOnceSolves) {
    open_base({testing::kBoxedKing, testing::kRookMate});
    move("d4", "a4");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, "");
    EXPECT_EQ(gui.message_boxes()[0].text, kSolved);
    EXPECT_EQ(progress_file(), base_path + ",1");
    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  2");
}

// With the first of several keys remembered for all of them, Black would answer Kb6 with Ka7,
// which Kb6 forbids.
TEST_F(Play, EachKeyIsAnsweredWithALegalMove) {
    open_base({testing::kBoxedKing});
    move("c7", "b6");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    // Black's king went to b8, the answer that stays legal once Kb6 covers a7.
    EXPECT_EQ(at("b8"), -rules::kKing);
    EXPECT_EQ(at("a8"), rules::kEmpty);
    EXPECT_EQ(trainer->user_moves, 1);
}

// None of the three moves is accepted: no box, no clock time, no piece moved, no user move
// counted.
TEST_F(Play, IllegalOrUnlistedMovesChangeNothing) {
    open_base({testing::kRookMate});
    move("g6", "g7");  // next to Black's king
    move("b5", "b1");  // a Black move
    move("a2", "b3");  // no such move
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_TRUE(gui.message_boxes().empty());
    EXPECT_EQ(gui.clock_ms(), 0);
    EXPECT_EQ(at("g6"), rules::kKing);
    EXPECT_EQ(at("b5"), -rules::kRook);
    EXPECT_EQ(at("a2"), rules::kRook);
    EXPECT_EQ(trainer->user_moves, 0);
    // The last click selects its square.
    EXPECT_EQ(trainer->prev_col, 2);  // b3
    // Rows count from the top of the board: rank 3 gives row 9 - 3 = 6, as a2 gives row 7
    // elsewhere.
    EXPECT_EQ(trainer->prev_row, 6);
}

// The chooser button to press, the piece expected on b8, and the square of the Black unit that
// answers and where it goes.
struct PromotionCase {
    const char* name;
    int button;
    std::int32_t piece;
    std::string_view black_from;
    std::string_view black_to;

    friend void PrintTo(const PromotionCase& c, std::ostream* out) { *out << c.name; }
};

class Promotion : public TrainerTest, public ::testing::WithParamInterface<PromotionCase> {};

// Each promotion gets the answer found for that piece: the rook and the knight are answered by
// h7-h6, the bishop and the queen by Ka6.
TEST_P(Promotion, GetsTheAnswerFoundForItsPiece) {
    open_base({testing::kPromotion});
    move("b7", "b8");
    // The button is pressed after the pawn reaches b8, while the chooser is waiting.
    gui.click(GetParam().button);
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(at("b8"), GetParam().piece);
    EXPECT_EQ(at("b7"), rules::kEmpty);
    EXPECT_EQ(at(GetParam().black_from), rules::kEmpty);
    EXPECT_NE(at(GetParam().black_to), rules::kEmpty);
    EXPECT_EQ(trainer->user_moves, 1);
}

// The four buttons follow kFirstPromotionButton in the order knight, bishop, rook, queen.
INSTANTIATE_TEST_SUITE_P(
    Play,
    Promotion,
    ::testing::Values(
        PromotionCase{"Knight", layout::kFirstPromotionButton, rules::kKnight, "h7", "h6"},
        PromotionCase{"Bishop", layout::kFirstPromotionButton + 1, rules::kBishop, "a7", "a6"},
        PromotionCase{"Rook", layout::kFirstPromotionButton + 2, rules::kRook, "h7", "h6"},
        PromotionCase{"Queen", layout::kFirstPromotionButton + 3, rules::kQueen, "a7", "a6"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// While the chooser waits, a board click, the Next button and a window close all change nothing.
// Only the rook button ends the choice. After it, the problem carries on: Black answers h7-h6, and
// the number label still reads problem 1.
TEST_F(Play, PromotionChooserTakesOnlyItsOwnButtons) {
    open_base({testing::kPromotion});
    move("b7", "b8");
    click("e4");
    gui.click(layout::kNextButton);
    gui.close(0);
    gui.click(layout::kFirstPromotionButton + 2);  // "Ладья"
    gui.close(0);
    gui.on_message_box([&](const gui::MessageBox& box) {
        // Only the chooser's own box is checked; other boxes pass through.
        if (box.title != "Превращение") {
            return;
        }
        const char* texts[] = {"Конь", "Слон", "Ладья", "Ферзь"};
        for (int i = 0; i < 4; ++i) {
            const gui::ControlModel* button = gui.control(layout::kFirstPromotionButton + i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->kind, gui::ControlKind::Button);
            EXPECT_EQ(button->text, texts[i]);
            // The buttons sit side by side, 50 wide, starting at x 5: button i is at 5 + 50 * i,
            // so the queen (i = 3) is at 155.
            EXPECT_EQ(button->bounds, (gui::Rect{5 + 50 * i, 660, 50, 25}));
        }
    });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, "Превращение");
    EXPECT_EQ(gui.message_boxes()[0].text, "Выбери фигуру внизу-слева");
    EXPECT_EQ(at("b8"), rules::kRook);
    EXPECT_EQ(at("h6"), -rules::kPawn);
    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  1");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gui.control(layout::kFirstPromotionButton + i), nullptr);
        // The rank labels "7" .. "4" are still there.
        const gui::ControlModel* label = gui.control(67 + i);
        // Once the choice is made, the buttons are gone while the labels at ids 67 to 70 remain.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->kind, gui::ControlKind::Label);
        EXPECT_EQ(label->text, std::to_string(7 - i));
    }
}

TEST_F(Play, PromotionKeySolves) {
    open_base({testing::kPromotion});
    move("b7", "b8");
    gui.click(layout::kFirstPromotionButton + 3);  // "Ферзь"
    move("b8", "b6");

    EXPECT_EQ(run(), 0);

    // The chooser's prompt, the verdict, and the end after the only problem.
    ASSERT_EQ(gui.message_boxes().size(), 3u);
    // The run ends by itself after the end message for the only problem, with no close scripted.
    EXPECT_EQ(gui.message_boxes()[1].text, kSolved);
    EXPECT_EQ(gui.message_boxes()[2].text, "Все задачи решены !");
    EXPECT_EQ(progress_file(), base_path + ",1");
}

TEST_F(Play, BlackAnswersEnPassantTheSameAfterARestart) {
    open_base({testing::kBlackEnPassant});
    move("g2", "g4");
    move("g7", "h8");  // wrong: Black still has moves
    move("g2", "g4");
    gui.close(0);
    gui.on_message_box([&](const gui::MessageBox&) {
        EXPECT_EQ(at("g4"), rules::kEmpty);
        // At the wrong-move message, the first run's en passant capture is already on the board.
        EXPECT_EQ(at("g3"), -rules::kPawn);
    });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, kWrongTitle);
    EXPECT_EQ(at("g4"), rules::kEmpty);
    EXPECT_EQ(at("g3"), -rules::kPawn);
    // The f4 pawn left for g3, and White's f3 pawn is untouched.
    EXPECT_EQ(at("f4"), rules::kEmpty);
    EXPECT_EQ(at("f3"), rules::kPawn);
}

// Black's en passant capture h4xg3 removes White's pawn from g4 and empties h4.
TEST_F(Play, KeyAnsweredEnPassant) {
    open_base({testing::kEnPassantAfterKey});
    move("g2", "g4");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(at("g4"), rules::kEmpty);
    EXPECT_EQ(at("h4"), rules::kEmpty);
    EXPECT_EQ(at("g3"), -rules::kPawn);
}

// Taking the checking pawn en passant is Black's only move; a listing without en passant would
// call the check mate.
TEST_F(Play, CheckAnsweredOnlyEnPassantIsNoMate) {
    // After g2-g4 gives check, Black still has the capture, so the move is judged wrong, not mate.
    open_base({testing::kBlackEnPassant});
    move("b1", "c3");  // Black answers a7-a6
    move("g2", "g4");
    gui.close(0);
    std::vector<std::string> rows_at_message;
    gui.on_message_box([&](const gui::MessageBox&) { rows_at_message = list_rows(); });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, kWrongTitle);
    EXPECT_EQ(gui.message_boxes()[0].text, kSeeMoveList);
    // The list holds exactly that one capture, written as a pawn move with no piece letter.
    EXPECT_EQ(rows_at_message, std::vector<std::string>{"1\nf4-g3"});
    EXPECT_EQ(progress_file(), "");
}

// The en passant mate removes the f5 pawn, and no promotion chooser appears on reaching f6.
TEST_F(Play, UserMatesEnPassant) {
    open_base({testing::kWhiteEnPassantMate});
    move("e2", "d3");  // the key; Black answers f7-f5
    move("e5", "f6");
    gui.on_message_box([&](const gui::MessageBox&) {
        EXPECT_EQ(at("f6"), rules::kPawn);
        EXPECT_EQ(at("f5"), rules::kEmpty);
        EXPECT_EQ(at("e5"), rules::kEmpty);
        EXPECT_EQ(gui.control(layout::kFirstPromotionButton), nullptr);
    });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 2u);  // the verdict, and the end
    EXPECT_EQ(gui.message_boxes()[0].text, kSolved);
    EXPECT_EQ(progress_file(), base_path + ",1");
}

}  // namespace
}  // namespace trainer
