// Saving and deleting problems: the lines written, the window afterwards, failed writes and
// lines that another program appended meanwhile.
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/tests/editor_fixture.h"
#include "test_support/file_size_limit.h"
#include "text/text_file.h"

namespace editor::testing {
namespace {

using test_support::FileSizeLimit;

// Texts as message_texts() records each box: the title, a bar, then the text. Save and delete
// messages have an empty title; the check's report has the title Результат, which the handlers
// below test for.
const std::string kSaved = "|Задача сохранена!";
const std::string kWriteFailed = "|Ошибка записи файла базы!";
// The check's report for kQueenKey: a single key, the queen move f6-c3, written the way key_line
// writes it.
const std::string kQueenKeyReport = "Результат|Позиция верна!\nМат:\nФf6-c3\n";

// Each test writes a base, scripts presses and typing on the GUI, then calls run(); the
// expectations after run() see the window and the file as the event loop left them.
class BaseTest : public EditorTest {
protected:
    // Sets up the one-key position of kQueenKey on the board with the palette.
    void set_up_queen_key() {
        // Palette codes from layout::kPalette: 100 is the white king, 9 the white queen, -100 the
        // black king.
        place(100, "a6");
        place(9, "f6");
        place(-100, "b8");
    }
    // Save comes only after Check: the event loop disables Save on any change of board, piece or
    // problem shown, so only a position checked since the last change can be written.
    void check_and_save() {
        press(layout::kCheckButton);
        press(layout::kSaveButton);
    }
};

TEST_F(BaseTest, SaveOverTheProblemShownReplacesItsLine) {
    struct Case {
        int opened;
        int shown_after;
    };
    // problem_number holds the number shown. Opening 3 sets it to 2, show_next_problem raises it
    // to 3, and after the save it becomes min(4, 5) = 4. Opening 5 of 5 saves and stays on min(6,
    // 5) = 5.
    for (const Case c : {Case{3, 4}, Case{5, 5}}) {
        SCOPED_TRACE(c.opened);
        restart();
        std::vector<std::string> lines;
        for (int n = 1; n <= 5; ++n) {
            lines.push_back(problem_line(n == c.opened ? kQueenKey : kBareKings, numbered("P", n)));
        }
        write_base(lines);
        open_number(std::to_string(c.opened));
        gui->type_text(layout::kAuthorEntry, "Иванов");
        check_and_save();
        close();
        ASSERT_EQ(run(), 0);

        // Only the opened problem's line changes; the other four keep their bytes.
        lines[static_cast<std::size_t>(c.opened - 1)] = problem_line(kQueenKey, "Иванов");
        EXPECT_EQ(base_lines(), lines);
        EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kSaved}));
        // Controls by number: 99 is the problem number label, 93 the problem count, 86 the piece
        // count, 88 the author entry and 84 the number entry.
        EXPECT_EQ(text_of(99), numbered("Задача №  ", c.shown_after));
        EXPECT_EQ(text_of(93), "Всего задач - 5");
        // show_next_problem disables Save again, so a second save needs a new check.
        EXPECT_FALSE(enabled(layout::kSaveButton));
        EXPECT_EQ(editor->new_problem_mode, 0);
    }
}

TEST_F(BaseTest, SaveAfterClearAppendsTheNewProblemAndShowsIt) {
    const std::vector<std::string> lines = {problem_line(kBareKings, "P1"),
                                            problem_line(kPawnKey, "P2")};
    write_base(lines);
    // Clear sets new_problem_mode to 1, under which the save appends a line instead of replacing
    // one; the save sets the mode back to 0.
    press(layout::kClearButton);
    set_up_queen_key();
    gui->type_text(layout::kAuthorEntry, "Новая");
    check_and_save();
    close();
    ASSERT_EQ(run(), 0);

    const std::vector<std::string> written = base_lines();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + 2), lines);
    EXPECT_EQ(written[2], problem_line(kQueenKey, "Новая"));
    // The line ends with the author padded to twenty characters (Новая and fifteen spaces), then
    // the piece count 3 and two spaces.
    EXPECT_TRUE(written[2].ends_with("Новая               3  ")) << written[2];
    EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kSaved}));
    EXPECT_EQ(text_of(93), "Всего задач - 3");
    // The window moves on to the appended problem, number 3 of 3.
    EXPECT_EQ(text_of(99), "Задача №  3");
    EXPECT_EQ(text_of(86), "Фигур - 3");
    EXPECT_EQ(text_of(88), "Новая");
    EXPECT_EQ(board_fen(), kQueenKey);
    EXPECT_EQ(editor->new_problem_mode, 0);
}

TEST_F(BaseTest, SaveIntoAnEmptyBaseAppendsProblemOne) {
    // An empty base still takes the problem: it is appended as problem 1 with an empty author
    // field.
    write_base({});
    set_up_queen_key();
    check_and_save();
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(base_lines(), std::vector<std::string>{problem_line(kQueenKey, "")});
    EXPECT_EQ(text_of(93), "Всего задач - 1");
    EXPECT_EQ(text_of(99), "Задача №  1");
}

TEST_F(BaseTest, AuthorIsCutOrPaddedToTwentyCharacters) {
    struct Case {
        const char* typed;
        const char* field;  // the author field and the piece count at the end of the line
    };
    // The author is cut by characters, not bytes: the 21-letter name loses only its last letter,
    // the Latin text keeps a to t, and an empty entry gives twenty spaces.
    const Case cases[] = {
        {"", "                    3  "},
        {"Computer", "Computer            3  "},
        {"Александр Македонский", "Александр Македонски3  "},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst3  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        restart();
        write_base({problem_line(kQueenKey)});
        gui->type_text(layout::kAuthorEntry, c.typed);
        check_and_save();
        close();
        ASSERT_EQ(run(), 0);
        const std::vector<std::string> written = base_lines();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_TRUE(written[0].ends_with(c.field)) << written[0];
        // The first 320 bytes of the line must not change with the author; only the tail holding
        // the author and the count may differ.
        EXPECT_EQ(written[0].substr(0, 320), problem_line(kQueenKey).substr(0, 320));
    }
}

// Regression: the entry showed the field's padding, so text typed after End fell beyond the
// 20 characters that a save keeps and was lost.
TEST_F(BaseTest, AuthorEntryShowsTheFieldWithoutItsPadding) {
    const struct {
        const char* author;
        const char* shown;
    } cases[] = {
        {"Lichess 001Wz", "Lichess 001Wz"},
        {"", ""},
        {"Александр Македонски", "Александр Македонски"},
        {"  Иванов  и  Петров", "  Иванов  и  Петров"},
    };
    // shown_author drops only trailing spaces, so an empty field shows as empty and the leading
    // and inner spaces of the last case stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author);
        restart();
        write_base({problem_line(kBareKings, "P1"), problem_line(kQueenKey, c.author)});
        // Next shows problem 2, whose author field is read back into the entry.
        press(layout::kNextButton);
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(text_of(layout::kAuthorEntry), c.shown);
    }
}

TEST_F(BaseTest, AuthorEntryKeepsTheFirstTwentyCharactersTyped) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Lichess 001WzX", "Lichess 001WzX"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
        {"Александр Македонский", "Александр Македонски"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        restart();
        write_base({problem_line(kQueenKey, "Lichess 001Wz")});
        // The typed text replaces what the entry showed, and the entry keeps at most twenty
        // characters, Cyrillic letters counted as one each.
        gui->type_text(layout::kAuthorEntry, c.typed);
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(text_of(layout::kAuthorEntry), c.shown);
    }
}

// A check and save without edits must reproduce the file exactly, including a tab and doubled
// spaces in the author field and the line after it.
TEST_F(BaseTest, UnchangedProblemIsSavedByteForByte) {
    for (const char* author :
         {"Lichess 001Wz", "", "Александр Македонски", "  Иванов  и  Петров", "abc\tdef"}) {
        SCOPED_TRACE(author);
        restart();
        write_base({problem_line(kQueenKey, author), problem_line(kBareKings, "P2")});
        const std::string before = test_support::read_bytes(base_path);
        check_and_save();
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kSaved}));
        EXPECT_EQ(test_support::read_bytes(base_path), before);
    }
}

// Lines ending in CR LF are read without the CR, and the save writes every line back ending in LF
// alone.
TEST_F(BaseTest, SaveWritesACrLfBaseBackWithLf) {
    const std::string first = problem_line(kQueenKey, "P1");
    const std::string second = problem_line(kBareKings, "P2");
    test_support::write_bytes(base_path, first + "\r\n" + second + "\r\n");
    check_and_save();
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(test_support::read_bytes(base_path), first + "\n" + second + "\n");
}

TEST_F(BaseTest, DeleteRewritesTheBaseAndStartsTheWindowAnew) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 4; ++n) {
        lines.push_back(problem_line(n == 3 ? kPawnKey : kBareKings, numbered("P", n)));
    }
    write_base(lines);
    press(108);  // Black queen: kept across the new window start
    open_number("2");
    // The settings change while the message is shown; the new window follows them.
    gui->on_message_box([](const gui::MessageBox&) { write_settings(60); });
    press(layout::kDeleteButton);
    // The click uses square size 60: it lands on a square only if the restarted window follows the
    // settings written while the message was shown, and it places the black queen selected before
    // the delete.
    click_square(4, 4, 60);
    close();
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(base_lines(), (std::vector<std::string>{lines[0], lines[2], lines[3]}));
    EXPECT_EQ(message_texts(), std::vector<std::string>{"|Задача 2 удалена!"});
    EXPECT_EQ(text_of(99), "Задача №  1");
    EXPECT_EQ(text_of(93), "Всего задач - 3");
    EXPECT_EQ(text_of(88), "P1");
    EXPECT_EQ(text_of(84), "");
    // The restart empties the number entry, so the loop's read gives a number below 1 and keeps
    // Open disabled.
    EXPECT_FALSE(enabled(layout::kOpenButton));
    EXPECT_FALSE(enabled(layout::kSaveButton));
    // Control 1 stands at (60, 60) with side 60, and the window is as wide as layout::window_width
    // gives for square size 60.
    EXPECT_EQ(gui->control(1)->bounds, (gui::Rect{60, 60, 60, 60}));
    EXPECT_EQ(gui->window(layout::kWindow)->shape.width, layout::window_width(60, kPictureSide));
    EXPECT_EQ(listed_moves().size(), 3u);
    EXPECT_EQ(editor->selected_piece, -9);
    EXPECT_EQ(board_fen(), "k7/8/8/3q4/8/8/8/7K");
}

// With no problems the message names problem 0 and the file stays empty.
TEST_F(BaseTest, DeleteWithAnEmptyBaseSaysProblemZero) {
    write_base({});
    press(layout::kDeleteButton);
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(message_texts(), std::vector<std::string>{"|Задача 0 удалена!"});
    EXPECT_EQ(test_support::read_bytes(base_path), "");
    EXPECT_EQ(text_of(93), "Всего задач - 0");
}

TEST_F(BaseTest, FailedSaveKeepsTheLineInMemoryAndSavingEnabled) {
    const std::vector<std::string> lines = {problem_line(kQueenKey, "P1"),
                                            problem_line(kBareKings, "P2")};
    write_base(lines);
    const std::string before = test_support::read_bytes(base_path);
    // FileSizeLimit caps the size of files written, so rewriting the base fails; holding it in an
    // optional lets the handler lift the cap while the error box is open, so the next save
    // succeeds.
    std::optional<FileSizeLimit> limit(std::in_place, 100);
    std::string on_disk_at_failure;
    bool save_enabled_at_failure = false;
    gui->on_message_box([&](const gui::MessageBox& box) {
        if (box.text == "Ошибка записи файла базы!") {
            // Read while the error box is open: the failed write must have left the file as it
            // was.
            on_disk_at_failure = test_support::read_bytes(base_path);
            save_enabled_at_failure = gui->control(layout::kSaveButton)->enabled;
            limit.reset();
        }
    });
    gui->type_text(layout::kAuthorEntry, "Новый автор");
    check_and_save();
    // Edited after the failure, before the second try: the board as it is now gets saved.
    gui->type_text(layout::kAuthorEntry, "Второй");
    // Save stayed enabled after the failure, so this second press writes without another check.
    press(layout::kSaveButton);
    close();
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kWriteFailed, kSaved}));
    EXPECT_EQ(on_disk_at_failure, before);
    EXPECT_TRUE(save_enabled_at_failure);
    EXPECT_EQ(base_lines(),
              (std::vector<std::string>{problem_line(kQueenKey, "Второй"), lines[1]}));
    // After the successful retry the window shows the problem after 1.
    EXPECT_EQ(text_of(99), "Задача №  2");
}

TEST_F(BaseTest, FailedSaveStaysOnTheProblemWithSavingEnabled) {
    const std::vector<std::string> lines = {problem_line(kQueenKey, "P1"),
                                            problem_line(kBareKings, "P2")};
    write_base(lines);
    const std::string before = test_support::read_bytes(base_path);
    // The cap holds for the whole run, so every save fails.
    const FileSizeLimit limit(100);
    gui->type_text(layout::kAuthorEntry, "Новый автор");
    check_and_save();
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kWriteFailed}));
    EXPECT_EQ(test_support::read_bytes(base_path), before);
    EXPECT_TRUE(enabled(layout::kSaveButton));
    EXPECT_EQ(text_of(99), "Задача №  1");
    // The lines held stay the file's; the board keeps the position for the next try.
    EXPECT_EQ(editor->position.problem_lines.lines(), lines);
    EXPECT_EQ(board_fen(), std::string(kQueenKey));
}

TEST_F(BaseTest, NewProblemWhoseSaveFailedIsAppendedOnceByTheRetry) {
    const std::string old_line = problem_line(kBareKings, "P1");
    struct Case {
        const char* name;
        std::string bytes;
        rlim_t limit;
    };
    // Inside the new line, the first write of it is cut short and the next one fails.
    const Case cases[] = {
        {"limit below the base", old_line + "\n", 100},
        {"limit inside the new line", old_line + "\n", old_line.size() + 100},
        {"limit inside the new line, last line without LF", old_line, old_line.size() + 100},
    };
    // In each case the error box must see exactly the old bytes, even when part of the new line
    // would fit under the cap, and the retry must leave a single copy of the new line, on a line
    // of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        test_support::write_bytes(base_path, c.bytes);
        std::optional<FileSizeLimit> limit(std::in_place, c.limit);
        std::string on_disk_at_failure;
        gui->on_message_box([&](const gui::MessageBox& box) {
            if (box.text == "Ошибка записи файла базы!") {
                on_disk_at_failure = test_support::read_bytes(base_path);
                limit.reset();
            }
        });
        press(layout::kClearButton);
        set_up_queen_key();
        check_and_save();
        press(layout::kSaveButton);
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(message_texts(),
                  (std::vector<std::string>{kQueenKeyReport, kWriteFailed, kSaved}));
        EXPECT_EQ(on_disk_at_failure, c.bytes);
        EXPECT_EQ(base_lines(), (std::vector<std::string>{old_line, problem_line(kQueenKey, "")}));
        EXPECT_EQ(text_of(93), "Всего задач - 2");
        // The appended problem is shown as number 2 of 2.
        EXPECT_EQ(text_of(99), "Задача №  2");
    }
}

TEST_F(BaseTest, FailedDeleteChangesNothingAndKeepsTheWindow) {
    const std::vector<std::string> lines = {problem_line(kBareKings, "P1"),
                                            problem_line(kPawnKey, "P2"),
                                            problem_line(kQueenKey, "P3")};
    write_base(lines);
    const std::string before = test_support::read_bytes(base_path);
    // The cap is lifted in the error box, but no second delete is pressed, so the failed delete is
    // all that happens.
    std::optional<FileSizeLimit> limit(std::in_place, 100);
    std::string on_disk_at_failure;
    std::string entry_at_failure;
    gui->on_message_box([&](const gui::MessageBox& box) {
        if (box.text == "Ошибка записи файла базы!") {
            on_disk_at_failure = test_support::read_bytes(base_path);
            limit.reset();
        }
    });
    open_number("2");
    press(layout::kDeleteButton);
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(message_texts(), std::vector<std::string>{kWriteFailed});
    EXPECT_EQ(on_disk_at_failure, before);
    EXPECT_EQ(test_support::read_bytes(base_path), before);
    // No new window start: the typed number and the problem shown are still there.
    EXPECT_EQ(text_of(84), "2");
    EXPECT_EQ(text_of(99), "Задача №  2");
    // The count still comes from the three lines held before.
    EXPECT_EQ(editor->position.problem_count(), 3);
}

TEST_F(BaseTest, LinesAppendedByAnotherProgramAreKeptAtTheEnd) {
    const std::vector<std::string> lines = {problem_line(kQueenKey, "P1"),
                                            problem_line(kBareKings, "P2")};
    const std::vector<std::string> appended = {problem_line(kPawnKey, "G1"),
                                               problem_line(kPawnKey, "G2")};
    struct Case {
        const char* name;
        std::function<void()> script;
        std::vector<std::string> file;
        std::string count_label;
        std::string number_label;
    };
    // Replacing P1 keeps the lines appended after it; a new problem goes after them as number 5;
    // deleting problem 1 leaves three lines, and the window starts again at problem 1.
    const Case cases[] = {
        {"save over the problem shown",
         [&] {
             gui->type_text(layout::kAuthorEntry, "Новый");
             check_and_save();
         },
         {problem_line(kQueenKey, "Новый"), lines[1], appended[0], appended[1]},
         "Всего задач - 4",
         "Задача №  2"},
        {"save as a new problem",
         [&] {
             // Check is pressed first so that its result box, where the lines get appended, opens
             // before Clear.
             press(layout::kCheckButton);
             press(layout::kClearButton);
             set_up_queen_key();
             check_and_save();
         },
         {lines[0], lines[1], appended[0], appended[1], problem_line(kQueenKey, "")},
         "Всего задач - 5",
         "Задача №  5"},
        {"delete",
         [&] {
             press(layout::kCheckButton);
             press(layout::kDeleteButton);
         },
         {lines[1], appended[0], appended[1]},
         "Всего задач - 3",
         "Задача №  1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        write_base(lines);
        // Another program appends while the first check's result is shown.
        bool appended_once = false;
        gui->on_message_box([&](const gui::MessageBox& box) {
            // appended_once stops a second result box, from the check before the save, from
            // appending the two lines again.
            if (box.title == "Результат" && !appended_once) {
                appended_once = true;
                for (const std::string& line : appended) {
                    EXPECT_TRUE(text::append_line(base_path, line));
                }
            }
        });
        c.script();
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(base_lines(), c.file);
        EXPECT_EQ(text_of(93), c.count_label);
        EXPECT_EQ(text_of(99), c.number_label);
    }
}

// Another program writes over the base in place (its file stays; `cat x > base.pos`) while the
// editor shows problem 5 of P1..P10 and the check's result is open. The change goes to the
// problem shown, found by the text shown; nothing is said of a deletion that removed nothing;
// the lines and the count shown follow the file.
TEST_F(BaseTest, ChangesFollowABaseRewrittenInPlace) {
    // Problem 5 is the queen key, so it is the one checked and saved; the rest are bare kings.
    std::vector<std::string> lines;
    for (int n = 1; n <= 10; ++n) {
        lines.push_back(problem_line(n == 5 ? kQueenKey : kBareKings, numbered("P", n)));
    }
    const std::string saved = problem_line(kQueenKey, "Saved");
    // lines_of turns problem numbers into lines, 0 into the line saved with author Saved.
    const auto lines_of = [&](std::initializer_list<int> numbers) {
        std::vector<std::string> chosen;
        for (const int n : numbers) {
            chosen.push_back(n == 0 ? saved : lines[static_cast<std::size_t>(n - 1)]);
        }
        return chosen;
    };
    const std::vector<std::string> first_removed = lines_of({2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::vector<std::string> first_three = lines_of({1, 2, 3});
    struct Case {
        const char* name;
        std::vector<std::string> rewritten;
        int pressed;
        std::vector<std::string> file;  // 0 stands for the line saved
        std::vector<std::string> messages;
        std::string count_label;
        std::string number_label;
        std::string author;
    };
    const Case cases[] = {
        {"first line removed, save",
         first_removed,
         layout::kSaveButton,
         lines_of({2, 3, 4, 0, 6, 7, 8, 9, 10}),
         {kQueenKeyReport, kSaved},
         "Всего задач - 9",
         "Задача №  5",
         "P6"},
        {"first line removed, delete",
         first_removed,
         layout::kDeleteButton,
         lines_of({2, 3, 4, 6, 7, 8, 9, 10}),
         {kQueenKeyReport, "|Задача 5 удалена!"},
         "Всего задач - 8",
         "Задача №  1",
         "P2"},
        // The next problem is the one after P5, which is line 4 now.
        {"first line removed, next",
         first_removed,
         layout::kNextButton,
         first_removed,
         {kQueenKeyReport},
         "Всего задач - 9",
         "Задача №  5",
         "P6"},
        {"cut to three lines, save",
         first_three,
         layout::kSaveButton,
         lines_of({1, 2, 3, 0}),
         {kQueenKeyReport, kSaved},
         "Всего задач - 4",
         "Задача №  4",
         "Saved"},
        {"cut to three lines, delete",
         first_three,
         layout::kDeleteButton,
         first_three,
         {kQueenKeyReport},
         "Всего задач - 3",
         "Задача №  1",
         "P1"},
        {"cut to three lines, next",
         first_three,
         layout::kNextButton,
         first_three,
         {kQueenKeyReport},
         "Всего задач - 3",
         "Задача №  3",
         "P3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        write_base(lines);
        // Each check result box rewrites the whole file in place, after the editor opened problem
        // 5 from the old one.
        gui->on_message_box([&](const gui::MessageBox& box) {
            if (box.title == "Результат") {
                test_support::write_bytes(base_path, joined_lines(c.rewritten));
            }
        });
        open_number("5");
        gui->type_text(layout::kAuthorEntry, "Saved");
        press(layout::kCheckButton);
        // The button under test comes after the check, so it meets the rewritten file.
        press(c.pressed);
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(base_lines(), c.file);
        EXPECT_EQ(message_texts(), c.messages);
        EXPECT_EQ(text_of(93), c.count_label);
        EXPECT_EQ(text_of(99), c.number_label);
        // position.author holds the field as read, which may carry padding, so only its leading
        // characters are compared.
        EXPECT_EQ(editor->position.author.substr(0, c.author.size()), c.author);
    }
}

// Editor B opened the base before editor A changed it; then B saves over the problem it shows.
// What A did stays, and so does B's problem.
TEST_F(BaseTest, SecondEditorKeepsWhatTheFirstChanged) {
    // B, the fixture's first editor, shows problem 2, the queen key, and saves it with author B
    // after A has finished.
    const std::vector<std::string> lines = {problem_line(kPawnKey, "P1"),
                                            problem_line(kQueenKey, "P2"),
                                            problem_line(kBareKings, "P3")};
    const std::string saved_by_b = problem_line(kQueenKey, "B");
    struct Case {
        const char* name;
        std::function<void()> script_of_a;
        std::vector<std::string> file;  // after B's save over problem 2
        std::string count_label;
        std::string number_label;  // B shows the problem after the one it saved
    };
    const Case cases[] = {
        {"A saves over problem 1",
         [this] {
             gui->type_text(layout::kAuthorEntry, "A");
             check_and_save();
         },
         {problem_line(kPawnKey, "A"), saved_by_b, lines[2]},
         "Всего задач - 3",
         "Задача №  3"},
        {"A deletes problem 1: B's problem has moved up",
         [this] { press(layout::kDeleteButton); },
         {saved_by_b, lines[2]},
         "Всего задач - 2",
         "Задача №  2"},
        {"A saves over problem 2 first: B's version is added, A's stays",
         [this] {
             open_number("2");
             gui->type_text(layout::kAuthorEntry, "A");
             check_and_save();
         },
         {lines[0], problem_line(kQueenKey, "A"), lines[2], saved_by_b},
         "Всего задач - 4",
         "Задача №  4"},
        {"A adds a new problem",
         [this] {
             press(layout::kClearButton);
             set_up_queen_key();
             check_and_save();
         },
         {lines[0], saved_by_b, lines[2], problem_line(kQueenKey, "")},
         "Всего задач - 4",
         "Задача №  3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        write_base(lines);
        // B shows problem 2 and checks it; while its result is shown, A runs from start to end.
        bool a_ran = false;
        gui->on_message_box([&](const gui::MessageBox& box) {
            // Only B's first result box starts A; later boxes pass through.
            if (box.title != "Результат" || a_ran) {
                return;
            }
            a_ran = true;
            // B's GUI and editor are moved out so restart() builds a fresh pair, A, on the same
            // base; A's whole run takes place inside B's message box.
            std::unique_ptr<gui::ScriptedGui> gui_of_b = std::move(gui);
            std::unique_ptr<Editor> b = std::move(editor);
            restart();
            c.script_of_a();
            close();
            EXPECT_EQ(run(), 0);
            // Moving B back lets the outer run() go on with B's own state.
            gui = std::move(gui_of_b);
            editor = std::move(b);
        });
        open_number("2");
        gui->type_text(layout::kAuthorEntry, "B");
        check_and_save();
        close();
        ASSERT_EQ(run(), 0);
        EXPECT_TRUE(a_ran);
        EXPECT_EQ(base_lines(), c.file);
        EXPECT_EQ(text_of(93), c.count_label);
        EXPECT_EQ(text_of(99), c.number_label);
    }
}

}  // namespace
}  // namespace editor::testing
