// The problem sequence: where a run starts, what "Следующая" skips and records, and the end.
#include <string>

#include <gtest/gtest.h>

#include "trainer/layout.h"
#include "trainer/tests/positions.h"
#include "trainer/tests/trainer_fixture.h"

namespace trainer {
namespace {

using test_support::write_bytes;
using testing::TrainerTest;

// Title and text of the box that ends a run.
constexpr std::string_view kEndTitle = "Завершение";
constexpr std::string_view kAllSolved = "Все задачи решены !";

// The fixture with the three rook mates as one base, in order.
class Sequence : public TrainerTest {
protected:
    void open_three() {
        open_base({testing::kRookMate, testing::kSecondRookMate, testing::kThirdRookMate});
    }
};

// A stored number of 1 for this base starts at problem 2, which has its rook on h7.
TEST_F(Sequence, ResumesAfterTheLastProblemSolved) {
    open_three();
    write_bytes("number.txt", base_path + ",1");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  2");
    EXPECT_EQ(at("h7"), rules::kRook);
}

// A progress line naming another base starts at problem 1 and leaves number.txt as it was.
TEST_F(Sequence, AnotherBaseStartsAtTheFirstProblem) {
    open_three();
    write_bytes("number.txt", dir.file("other.pos") + ",2");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  1");
    EXPECT_EQ(test_support::read_bytes("number.txt"), dir.file("other.pos") + ",2");
}

// Starting at 0, two Next clicks reach problem 3, which Rh2 and Rxh5 solve. While the solved box
// is up, the file still says 0; afterwards it says 3, and the skipped numbers are never written.
TEST_F(Sequence, SkippedProblemsAreNotRecorded) {
    open_three();
    write_bytes("number.txt", base_path + ",0");
    gui.click(layout::kNextButton);
    gui.click(layout::kNextButton);
    std::string progress_at_message;
    gui.on_message_box([&](const gui::MessageBox& box) {
        if (box.text == "Правильно!") {
            progress_at_message = progress_file();
        }
    });
    move("f2", "h2");
    move("h2", "h5");

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(progress_at_message, base_path + ",0");
    EXPECT_EQ(progress_file(), base_path + ",3");
    // Problem 3 was the last one.
    ASSERT_EQ(gui.message_boxes().size(), 2u);
    EXPECT_EQ(gui.message_boxes()[1].title, kEndTitle);
    EXPECT_EQ(gui.message_boxes()[1].text, kAllSolved);
}

// From problem 2, Next shows problem 3, but the stored number stays 1 because nothing was solved.
TEST_F(Sequence, SkippingWithoutSolvingKeepsTheEarlierNumber) {
    open_three();
    write_bytes("number.txt", base_path + ",1");
    gui.click(layout::kNextButton);
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  3");
    EXPECT_EQ(progress_file(), base_path + ",1");
}

// A stored 2 starts at the last problem; Next on it clears the board, then shows the end box, and
// the stored number stays 2.
TEST_F(Sequence, NextOnTheLastProblemClearsTheBoardAndEnds) {
    open_three();
    write_bytes("number.txt", base_path + ",2");
    gui.click(layout::kNextButton);
    gui.on_message_box([&](const gui::MessageBox&) {
        for (std::int32_t col = 1; col <= 8; ++col) {
            for (std::int32_t row = 1; row <= 8; ++row) {
                EXPECT_EQ(trainer->position.board[col][row], rules::kEmpty);
                // Emptied squares keep their colour pattern: image 1 when col + row is even, so a8
                // (col 1, row 1, sum 2) gets 1.
                EXPECT_EQ(gui.control(board_view::square_control(col, row))->image,
                          (col + row) % 2 == 0 ? 1 : 0);
            }
        }
    });

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1u);
    EXPECT_EQ(gui.message_boxes()[0].title, kEndTitle);
    EXPECT_EQ(gui.message_boxes()[0].text, kAllSolved);
    EXPECT_EQ(progress_file(), base_path + ",2");
}

// A stored number at or past the count ends the run at once with only the end box, and the window
// still exists afterwards.
TEST_F(Sequence, EndsAtOnceWhenEveryProblemWasDone) {
    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"the last one", ",3"},
        {"beyond the last one", ",9"},
        // Read as the largest 32-bit number: counting on from it must not overflow.
        {"the largest number", ",99999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui::ScriptedGui fresh_gui;
        auto fresh = std::make_unique<Trainer>(fresh_gui);
        write_base({testing::kRookMate, testing::kSecondRookMate, testing::kThirdRookMate});
        write_bytes("number.txt", base_path + c.stored);
        // No close is scripted; the run has to end on its own after the end box.
        fresh_gui.answer_file_dialog(base_path);

        EXPECT_EQ(fresh->trainer_main(), 0);

        ASSERT_EQ(fresh_gui.message_boxes().size(), 1u);
        EXPECT_EQ(fresh_gui.message_boxes()[0].title, kEndTitle);
        EXPECT_EQ(fresh_gui.message_boxes()[0].text, kAllSolved);
        EXPECT_NE(fresh_gui.window(0), nullptr);
    }
}

// A negative stored number starts at problem 1.
TEST_F(Sequence, NegativeResumePointStartsAtTheFirstProblem) {
    open_three();
    write_bytes("number.txt", base_path + ",-5");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  1");
}

// Another program writes over the base in place while «Правильно!» is shown: the next problem
// comes from the file as it now is, never from a line at a place that moved.
TEST_F(Sequence, NextProblemFollowsABaseRewrittenInPlace) {
    // Three base lines with the authors P1, P2 and P3; the base is first written with CR LF line
    // ends.
    const std::string lines[] = {testing::problem_line(testing::kRookMate, "P1"),
                                 testing::problem_line(testing::kSecondRookMate, "P2"),
                                 testing::problem_line(testing::kThirdRookMate, "P3")};
    const std::string crlf = lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n";
    struct Case {
        const char* name;
        std::string rewritten;
        std::string count_label;
        std::string number_label;  // at the end
        std::string author_label;
        std::size_t messages;
    };
    // With LF ends, the next problem is still number 2 by P2. Cut to one line, nothing follows the
    // solved problem, so a second box reports the end and the label stays at 1. With a line put
    // first, the count becomes 4 and the next problem is by P2.
    const Case cases[] = {
        {"CR LF made LF", lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n", "Всего задач - 3",
         "Задача №  2", "Автор - P2                  ", 1},
        {"cut to its first line", lines[0] + "\n", "Всего задач - 1", "Задача №  1",
         "Автор - P1                  ", 2},
        // The problem solved is line 2 now: the next one is line 3.
        {"a line put first", lines[2] + "\n" + lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n",
         "Всего задач - 4", "Задача №  3", "Автор - P2                  ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::ScriptedGui run_gui;
        // The fixture's trainer is replaced so that at() reads this run's board.
        trainer = std::make_unique<Trainer>(run_gui);
        base_path = dir.file("crlf.pos");
        write_bytes(base_path, crlf);
        // An empty progress file starts the run at problem 1.
        write_bytes("number.txt", "");
        run_gui.answer_file_dialog(base_path);
        // The base is rewritten while the solved message is on screen, before the next problem is
        // read.
        run_gui.on_message_box([&](const gui::MessageBox& box) {
            if (box.text == "Правильно!") {
                write_bytes(base_path, c.rewritten);
            }
        });
        // Clicks go to the middle of a square on this run's own GUI rather than the fixture's.
        const auto click = [&](std::string_view name) {
            const testing::SquareName at = testing::square(name);
            run_gui.click_at(0, at.col * testing::kSquareSize + testing::kSquareSize / 2,
                             at.row * testing::kSquareSize + testing::kSquareSize / 2);
        };
        click("a2");
        click("a8");
        // a8 is clicked twice: first to finish Ra8, then to select the rook again for Rxb8.
        click("a8");
        click("b8");
        run_gui.close(0);

        EXPECT_EQ(trainer->trainer_main(), 0);

        EXPECT_EQ(run_gui.message_boxes().size(), c.messages);
        EXPECT_EQ(run_gui.text(layout::kProblemCountText), c.count_label);
        EXPECT_EQ(run_gui.text(layout::kProblemNumberText), c.number_label);
        EXPECT_EQ(run_gui.text(layout::kAuthorText), c.author_label);
        // One box means the next problem is on the board (kSecondRookMate, rook h7, king b8);
        // otherwise the last box is the end message.
        if (c.messages == 1) {
            EXPECT_EQ(at("h7"), rules::kRook);
            EXPECT_EQ(at("b8"), -rules::kKing);
        } else {
            EXPECT_EQ(run_gui.message_boxes().back().text, kAllSolved);
        }
    }
}

}  // namespace
}  // namespace trainer
