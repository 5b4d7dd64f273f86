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

constexpr std::string_view kEndTitle = "Завершение";
constexpr std::string_view kAllSolved = "Все задачи решены !";

class Sequence : public TrainerTest {
protected:
    void open_three() {
        open_base({testing::kRookMate, testing::kSecondRookMate, testing::kThirdRookMate});
    }
};

TEST_F(Sequence, ResumesAfterTheLastProblemSolved) {
    open_three();
    write_bytes("number.txt", base_path + ",1");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  2");
    EXPECT_EQ(at("h7"), rules::kRook);
}

TEST_F(Sequence, AnotherBaseStartsAtTheFirstProblem) {
    open_three();
    write_bytes("number.txt", dir.file("other.pos") + ",2");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  1");
    EXPECT_EQ(test_support::read_bytes("number.txt"), dir.file("other.pos") + ",2");
}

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

TEST_F(Sequence, SkippingWithoutSolvingKeepsTheEarlierNumber) {
    open_three();
    write_bytes("number.txt", base_path + ",1");
    gui.click(layout::kNextButton);
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  3");
    EXPECT_EQ(progress_file(), base_path + ",1");
}

TEST_F(Sequence, NextOnTheLastProblemClearsTheBoardAndEnds) {
    open_three();
    write_bytes("number.txt", base_path + ",2");
    gui.click(layout::kNextButton);
    gui.on_message_box([&](const gui::MessageBox&) {
        for (std::int32_t col = 1; col <= 8; ++col) {
            for (std::int32_t row = 1; row <= 8; ++row) {
                EXPECT_EQ(trainer->position.board[col][row], rules::kEmpty);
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
        fresh_gui.answer_file_dialog(base_path);

        EXPECT_EQ(fresh->trainer_main(), 0);

        ASSERT_EQ(fresh_gui.message_boxes().size(), 1u);
        EXPECT_EQ(fresh_gui.message_boxes()[0].title, kEndTitle);
        EXPECT_EQ(fresh_gui.message_boxes()[0].text, kAllSolved);
        EXPECT_NE(fresh_gui.window(0), nullptr);
    }
}

TEST_F(Sequence, NegativeResumePointStartsAtTheFirstProblem) {
    open_three();
    write_bytes("number.txt", base_path + ",-5");
    gui.close(0);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(gui.text(layout::kProblemNumberText), "Задача №  1");
}

}  // namespace
}  // namespace trainer
