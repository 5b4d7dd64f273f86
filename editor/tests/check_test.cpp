// The check of a position through the window: refusals, the report of the keys, and when
// "Сохранить" can be pressed.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/tests/editor_fixture.h"

namespace editor::testing {
namespace {

// Drives the editor through its window with scripted clicks to test what «Проверить» does. Each
// table case calls restart() for a fresh editor and window and writes the base. It then queues the
// script's clicks and close(), and only then runs the program, so every expectation reads the
// final window model. The cases cover the order of refusals, the text of the result box, the state
// of «Сохранить» after each kind of step, clicks that close a dialog, image export and leftover en
// passant state. The constant has one key, the queen e5 to c5; erasing that queen gives the
// two-promotion board.
constexpr std::string_view kOneKeyWithQueenE5 = "8/2P5/8/4Q3/p7/K7/8/1k6";  // Фe5-c5

// Each refusal is checked after «Открыть» 2, which shows the faulty board while the move list
// still holds the three king moves of problem 1; an unchanged list proves the check refused before
// listing. The table also fixes the precedence: a placement fault wins over a check, and with both
// kings in check the White one is reported.
TEST_F(EditorTest, RefusalsComeInTheirOrderAndLeaveTheMoveList) {
    struct Case {
        const char* name;
        std::string_view fen;
        std::string message;
    };
    const Case cases[] = {
        {"no White king", "k7/8/8/8/8/8/8/8", "Недопустимая позиция"},
        {"no Black king", "8/8/8/8/8/8/8/7K", "Недопустимая позиция"},
        {"two Black kings", "k6k/8/8/8/8/8/8/7K", "Недопустимая позиция"},
        {"two White kings", "k7/8/8/8/8/8/8/6KK", "Недопустимая позиция"},
        {"pawn on rank 8", "k2P4/8/8/8/8/8/8/7K", "Недопустимая позиция"},
        {"pawn on rank 1 with White in check", "k7/8/8/8/8/8/8/p5rK", "Недопустимая позиция"},
        {"White in check", "k7/8/8/8/8/8/8/r6K", "Белый король под шахом!"},
        {"both kings in check", "k6R/8/8/8/8/8/8/r6K", "Белый король под шахом!"},
        {"Black in check", "k6R/8/8/8/8/8/8/7K", "Черный король под шахом!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // "Открыть" leaves the list of problem 1: a check that listed before refusing would not.
        write_base({problem_line(kBareKings), problem_line(c.fen)});
        open_number("2");
        press(layout::kCheckButton);
        close();
        ASSERT_EQ(run(), 0);
        // A refusal box has an empty title, so the joined text starts with the bar.
        EXPECT_EQ(message_texts(), std::vector<std::string>{"|" + c.message});
        EXPECT_EQ(listed_moves(),
                  (std::vector<std::string>{"1\nКрh1-g2", "2\nКрh1-g1", "3\nКрh1-h2"}));
        // The refused board stays as it was opened.
        EXPECT_EQ(board_fen(), c.fen);
        EXPECT_FALSE(enabled(layout::kSaveButton));
    }
}

// For each outcome the box text, the save state during and after the box and the unchanged board
// are compared; two keys or none leave saving off.
TEST_F(EditorTest, CheckReportsTheKeysInTheirForm) {
    struct Case {
        const char* name;
        std::string_view fen;
        std::string message;
        bool save_enabled;
    };
    const Case cases[] = {
        {"queen key", kQueenKey, "Результат|Позиция верна!\nМат:\nФf6-c3\n", true},
        {"pawn key", kPawnKey, "Результат|Позиция верна!\nМат:\nd6-d7\n", true},
        {"promotion key", "8/3P4/8/8/8/K7/8/k7", "Результат|Позиция верна!\nМат:\nФd7-d8\n", true},
        {"two promotions", kTwoPromotionKeys, "Результат|Несколько матов!\nМат:\nЛc7-c8\nФc7-c8\n",
         false},
        {"only a mate in one", kMateInOneOnly, "Результат|Мат не найден!", false},
        {"bare kings", kBareKings, "Результат|Мат не найден!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        write_base({problem_line(c.fen)});
        // Starts true so that the expectation fails if no box appears; the callback runs while the
        // result box is open and records whether saving was enabled then, which the test requires
        // to be false.
        bool enabled_during_box = true;
        gui->on_message_box([&](const gui::MessageBox&) {
            enabled_during_box = gui->control(layout::kSaveButton)->enabled;
        });
        press(layout::kCheckButton);
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(message_texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(enabled_during_box);
        EXPECT_EQ(enabled(layout::kSaveButton), c.save_enabled);
        EXPECT_EQ(board_fen(), c.fen);
        // The check lists White's legal moves, as the window start does for the same board.
        const std::vector<std::string> after_check = listed_moves();
        // A second run on the same base lists the moves at start; equal rows prove the check
        // relisted the board it searched.
        restart();
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(after_check, listed_moves());
    }
}

// Each script runs on a base of four problems: 1 the queen key, 2 bare kings, 3 the queen on e5, 4
// two promotion keys. Scripts chain their steps with the comma operator. A change to the board or
// a switch of problem turns saving off, and a click that leaves the board as it was keeps it on.
// Only a check that finds exactly one key turns it on. new_problem_mode is 1 after «Очистить» and
// stays 1 through «Открыть».
TEST_F(EditorTest, SaveButtonFollowsItsStateTable) {
    using Script = std::function<void()>;
    struct Case {
        const char* name;
        Script script;
        bool save_enabled;
        std::int32_t new_problem_mode;
    };
    const auto check = [this] { press(layout::kCheckButton); };
    // click_square counts rows from the top, so (5, 5) is e4, (6, 3) is f6 where problem 1 has its
    // queen, and (2, 1) is b8 where its Black king stands.
    const Case cases[] = {
        {"a check with one key enables", [&] { check(); }, true, 0},
        {"the palette disables", [&] { check(), press(101); }, false, 0},
        {"a board click that changes nothing keeps it",
         [&] { press(layout::kEraserControl), check(), click_square(5, 5); }, true, 0},
        {"a placement undone as invalid keeps it", [&] { press(101), check(), click_square(5, 5); },
         true, 0},
        {"a placement disables", [&] { press(108), check(), click_square(5, 5); }, false, 0},
        {"an erasure disables", [&] { press(layout::kEraserControl), check(), click_square(6, 3); },
         false, 0},
        {"the next check enables again",
         [&] {
             // Erases the queen on f6, which turns saving off, then selects palette control 102
             // and clicks f6 again before the check that turns saving back on.
             press(layout::kEraserControl), check(), click_square(6, 3), press(102),
                 click_square(6, 3), check();
         },
         true, 0},
        {"Очистить disables", [&] { check(), press(layout::kClearButton); }, false, 1},
        {"Следующая disables", [&] { check(), press(layout::kNextButton); }, false, 0},
        {"Открыть disables and keeps the mode",
         [&] { press(layout::kClearButton), open_number("1"), check(), open_number("1"); }, false,
         1},
        {"a check without a key after a change leaves it disabled",
         [&] { press(layout::kEraserControl), check(), click_square(6, 3), check(); }, false, 0},
        {"several keys after a change leave it disabled",
         [&] {
             // Opens problem 3 with the eraser already selected and checks its one key, then
             // erases the queen on e5; the new board has two keys, so saving stays off.
             press(layout::kEraserControl), open_number("3"), check(), click_square(5, 4), check();
         },
         false, 0},
        {"several keys keep it disabled", [&] { open_number("4"), check(); }, false, 0},
        {"a refused check after a change leaves it disabled",
         [&] { press(layout::kEraserControl), check(), click_square(2, 1), check(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        write_base({problem_line(kQueenKey), problem_line(kBareKings),
                    problem_line(kOneKeyWithQueenE5), problem_line(kTwoPromotionKeys)});
        c.script();
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(enabled(layout::kSaveButton), c.save_enabled);
        EXPECT_EQ(editor->new_problem_mode, c.new_problem_mode);
    }
}

// Regression: the click on the OK button of the box «Результат» lay over the board and the loop
// took it for a click on the square under it: the selected piece was placed there, and the
// position saved without a check.
TEST_F(EditorTest, ClickThatClosesADialogNeverReachesTheBoard) {
    // Problem 2 of this test: the rook on a1 checks the White king on h1, so its check is refused.
    const std::string_view white_in_check = "k7/8/8/8/8/8/8/r6K";
    struct Case {
        const char* name;
        std::function<void()> script;
        std::string_view board;
        std::vector<std::string> messages;
        bool save_enabled;
    };
    const auto check = [this] { press(layout::kCheckButton); };
    // After «Сохранить» the expected board is problem 2 and saving is off again; in the picture
    // case the image's save dialog is cancelled by the answer that its script queues.
    const Case cases[] = {
        {"the check's result",
         [&] { check(); },
         kQueenKey,
         {"Результат|Позиция верна!\nМат:\nФf6-c3\n"},
         true},
        {"a refusal",
         [&] { open_number("2"), check(); },
         white_in_check,
         {"|Белый король под шахом!"},
         false},
        {"the report of a save",
         [&] { check(), press(layout::kSaveButton); },
         white_in_check,
         {"Результат|Позиция верна!\nМат:\nФf6-c3\n", "|Задача сохранена!"},
         false},
        {"the picture's save dialog",
         [&] {
             gui->answer_file_dialog(std::nullopt);
             check(), press(layout::kSaveImageButton);
         },
         kQueenKey,
         {"Результат|Позиция верна!\nМат:\nФf6-c3\n"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        write_base({problem_line(kQueenKey), problem_line(white_in_check)});
        // The start dialog's answer goes before any that the script queues.
        gui->answer_file_dialog(base_path);
        press(108);  // Black queen
        // Each box or dialog is closed with a click over e4.
        gui->close_dialogs_with_click_at(layout::kWindow, 5 * kSquareSize + 10,
                                         5 * kSquareSize + 10);
        // If a closing click reached the board, the selected Black queen would land on e4, at 260
        // by 260 pixels, and that square would be framed.
        c.script();
        close();
        // editor_main is called directly because the start dialog's answer is already queued;
        // run() would queue a second one behind those of the script.
        ASSERT_EQ(editor->editor_main(), 0);
        EXPECT_EQ(message_texts(), c.messages);
        EXPECT_EQ(board_fen(), c.board);
        // Even an undone board click draws a frame, so an empty list of outlines shows that no
        // click reached a square.
        EXPECT_TRUE(gui->outline_rectangles(layout::kWindow).empty()) << "no square was clicked";
        EXPECT_EQ(enabled(layout::kSaveButton), c.save_enabled);
    }
}

// The first check finds the single key; erasing the queen on e5 then leaves the two-promotion
// board, so the second check reports «Несколько матов!» with both keys.
TEST_F(EditorTest, SeveralKeysAfterOneAreReportedWithBothLines) {
    write_base({problem_line(kOneKeyWithQueenE5)});
    press(layout::kEraserControl);
    press(layout::kCheckButton);
    click_square(5, 4);  // the queen on e5
    press(layout::kCheckButton);
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(message_texts(),
              (std::vector<std::string>{"Результат|Позиция верна!\nМат:\nФe5-c5\n",
                                        "Результат|Несколько матов!\nМат:\nЛc7-c8\nФc7-c8\n"}));
}

// The close is queued before the answers, and the window takes the answers in order: the base for
// the start dialog, then a cancel for the image's save dialog. A cancelled export leaves saving
// enabled, as the check left it.
TEST_F(EditorTest, ImageExportLeavesSavingAsItWas) {
    write_base({problem_line(kQueenKey)});
    press(layout::kCheckButton);
    press(layout::kSaveImageButton);
    close();
    gui->answer_file_dialog(base_path);
    gui->answer_file_dialog(std::nullopt);
    ASSERT_EQ(editor->editor_main(), 0);
    ASSERT_EQ(gui->file_dialogs().size(), 2u);
    EXPECT_EQ(gui->file_dialogs()[1].kind, gui::FileDialogKind::Save);
    EXPECT_TRUE(enabled(layout::kSaveButton));
}

// A search may leave the ply marker and an en passant file behind; a listing must not offer
// the capture that they would allow.
TEST_F(EditorTest, ListingsAfterASearchOfferNoStaleEnPassant) {
    const std::string_view pawns_side_by_side = "4k3/8/8/3pP3/8/8/8/4K3";
    // Both ways of listing after the box are tried: a check of problem 2 after «Открыть», and
    // «Следующая».
    for (const bool by_check : {false, true}) {
        SCOPED_TRACE(by_check ? "Проверить" : "Следующая");
        restart();
        write_base({problem_line(kQueenKey), problem_line(pawns_side_by_side)});
        gui->on_message_box([&](const gui::MessageBox&) {
            // Sets, while the result box is open, the state a search could leave: with the ply
            // marker at 2 and the d file as en passant file, e5 takes d6 would look legal.
            editor->position.ply_marker = 2;
            editor->position.ep_file_ply2 = 4;  // as after the reply d7-d5
        });
        press(layout::kCheckButton);
        if (by_check) {
            open_number("2");
            press(layout::kCheckButton);
        } else {
            press(layout::kNextButton);
        }
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(board_fen(), pawns_side_by_side);
        const std::vector<std::string> moves = listed_moves();
        // A non-empty list makes the absence of e5-d6 meaningful.
        ASSERT_FALSE(moves.empty());
        for (const std::string& move : moves) {
            EXPECT_EQ(move.find("e5-d6"), std::string::npos) << move;
        }
    }
}

}  // namespace
}  // namespace editor::testing
