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
#include "text/text_file.h"

namespace editor::testing {
namespace {

// Makes every write that would take a file beyond `bytes` fail, as on a full disk, until it is
// destroyed. Works for root as well, unlike taking away write rights.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = SIG_DFL;
};

const std::string kSaved = "|Задача сохранена!";
const std::string kWriteFailed = "|Ошибка записи файла базы!";
const std::string kQueenKeyReport = "Результат|Позиция верна!\nМат:\nФf6-c3\n";

class BaseTest : public EditorTest {
protected:
    // Sets up the one-key position of kQueenKey on the board with the palette.
    void set_up_queen_key() {
        place(100, "a6");
        place(9, "f6");
        place(-100, "b8");
    }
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

        lines[static_cast<std::size_t>(c.opened - 1)] = problem_line(kQueenKey, "Иванов");
        EXPECT_EQ(base_lines(), lines);
        EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kSaved}));
        EXPECT_EQ(text_of(99), numbered("Задача №  ", c.shown_after));
        EXPECT_EQ(text_of(93), "Всего задач - 5");
        EXPECT_FALSE(enabled(layout::kSaveButton));
        EXPECT_EQ(editor->new_problem_mode, 0);
    }
}

TEST_F(BaseTest, SaveAfterClearAppendsTheNewProblemAndShowsIt) {
    const std::vector<std::string> lines = {problem_line(kBareKings, "P1"),
                                            problem_line(kPawnKey, "P2")};
    write_base(lines);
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
    EXPECT_TRUE(written[2].ends_with("Новая               3  ")) << written[2];
    EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kSaved}));
    EXPECT_EQ(text_of(93), "Всего задач - 3");
    EXPECT_EQ(text_of(99), "Задача №  3");
    EXPECT_EQ(text_of(86), "Фигур - 3");
    EXPECT_EQ(text_of(88), "Новая               ");
    EXPECT_EQ(board_fen(), kQueenKey);
    EXPECT_EQ(editor->new_problem_mode, 0);
}

TEST_F(BaseTest, SaveIntoAnEmptyBaseAppendsProblemOne) {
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
        EXPECT_EQ(written[0].substr(0, 320), problem_line(kQueenKey).substr(0, 320));
    }
}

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
    click_square(4, 4, 60);
    close();
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(base_lines(), (std::vector<std::string>{lines[0], lines[2], lines[3]}));
    EXPECT_EQ(message_texts(), std::vector<std::string>{"|Задача 2 удалена!"});
    EXPECT_EQ(text_of(99), "Задача №  1");
    EXPECT_EQ(text_of(93), "Всего задач - 3");
    EXPECT_EQ(text_of(88), "P1                  ");
    EXPECT_EQ(text_of(84), "");
    EXPECT_FALSE(enabled(layout::kOpenButton));
    EXPECT_FALSE(enabled(layout::kSaveButton));
    EXPECT_EQ(gui->control(1)->bounds, (gui::Rect{60, 60, 60, 60}));
    EXPECT_EQ(gui->window(layout::kWindow)->shape.width, layout::window_width(60, kPictureSide));
    EXPECT_EQ(listed_moves().size(), 3u);
    EXPECT_EQ(editor->selected_piece, -9);
    EXPECT_EQ(board_fen(), "k7/8/8/3q4/8/8/8/7K");
}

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
    std::optional<FileSizeLimit> limit(std::in_place, 100);
    std::string on_disk_at_failure;
    bool save_enabled_at_failure = false;
    gui->on_message_box([&](const gui::MessageBox& box) {
        if (box.text == "Ошибка записи файла базы!") {
            on_disk_at_failure = test_support::read_bytes(base_path);
            save_enabled_at_failure = gui->control(layout::kSaveButton)->enabled;
            limit.reset();
        }
    });
    gui->type_text(layout::kAuthorEntry, "Новый автор");
    check_and_save();
    // Edited after the failure, before the second try: the board as it is now gets saved.
    gui->type_text(layout::kAuthorEntry, "Второй");
    press(layout::kSaveButton);
    close();
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kWriteFailed, kSaved}));
    EXPECT_EQ(on_disk_at_failure, before);
    EXPECT_TRUE(save_enabled_at_failure);
    EXPECT_EQ(base_lines(),
              (std::vector<std::string>{problem_line(kQueenKey, "Второй"), lines[1]}));
    EXPECT_EQ(text_of(99), "Задача №  2");
}

TEST_F(BaseTest, FailedSaveStaysOnTheProblemWithSavingEnabled) {
    write_base({problem_line(kQueenKey, "P1"), problem_line(kBareKings, "P2")});
    const std::string before = test_support::read_bytes(base_path);
    const FileSizeLimit limit(100);
    gui->type_text(layout::kAuthorEntry, "Новый автор");
    check_and_save();
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kWriteFailed}));
    EXPECT_EQ(test_support::read_bytes(base_path), before);
    EXPECT_TRUE(enabled(layout::kSaveButton));
    EXPECT_EQ(text_of(99), "Задача №  1");
    EXPECT_EQ(editor->position.problem_lines[1], problem_line(kQueenKey, "Новый автор"));
}

TEST_F(BaseTest, NewProblemWhoseSaveFailedIsAppendedOnceByTheRetry) {
    const std::vector<std::string> lines = {problem_line(kBareKings, "P1")};
    write_base(lines);
    std::optional<FileSizeLimit> limit(std::in_place, 100);
    gui->on_message_box([&](const gui::MessageBox& box) {
        if (box.text == "Ошибка записи файла базы!") {
            limit.reset();
        }
    });
    press(layout::kClearButton);
    set_up_queen_key();
    check_and_save();
    press(layout::kSaveButton);
    close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(message_texts(), (std::vector<std::string>{kQueenKeyReport, kWriteFailed, kSaved}));
    EXPECT_EQ(base_lines(), (std::vector<std::string>{lines[0], problem_line(kQueenKey, "")}));
    EXPECT_EQ(text_of(93), "Всего задач - 2");
    EXPECT_EQ(text_of(99), "Задача №  2");
}

TEST_F(BaseTest, FailedDeleteChangesNothingAndKeepsTheWindow) {
    const std::vector<std::string> lines = {problem_line(kBareKings, "P1"),
                                            problem_line(kPawnKey, "P2"),
                                            problem_line(kQueenKey, "P3")};
    write_base(lines);
    const std::string before = test_support::read_bytes(base_path);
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
    EXPECT_EQ(editor->position.problem_lines.size(), 4u);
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

}  // namespace
}  // namespace editor::testing
