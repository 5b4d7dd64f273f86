// Start-up: the base dialog and its refusals, the settings as read, and the window.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "generator/generator.h"
#include "generator/tests/session.h"
#include "generator/texts.h"
#include "gui/testing/picture_files.h"

namespace generator {
namespace {

using testing::kings_only;

class StartUp : public testing::GeneratorSession {};

// Each answer gets its own ScriptedGui and Generator, so the single dialog and single message box
// checked below belong to that run alone. The missing set_figure.txt shows the run stops before
// the settings are read or created.
TEST_F(StartUp, CancelledDialogEndsBeforeAnyFileIsTouched) {
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        // An optional holding "" is engaged and converts to true, so the trace calls it "empty
        // path" rather than "cancelled".
        SCOPED_TRACE(answer ? "empty path" : "cancelled");
        gui::ScriptedGui dialog_gui;
        const auto cancelled = std::make_unique<Generator>(dialog_gui);
        dialog_gui.answer_file_dialog(answer);

        EXPECT_EQ(cancelled->generator_main(), 0);

        ASSERT_EQ(dialog_gui.file_dialogs().size(), 1U);
        const gui::FileDialog& dialog = dialog_gui.file_dialogs()[0];
        EXPECT_EQ(dialog.kind, gui::FileDialogKind::Open);
        EXPECT_EQ(dialog.title, "Выберите файл для сохранения сгенерированных задач");
        EXPECT_EQ(dialog.start_folder, std::filesystem::current_path().string() + "/");
        EXPECT_EQ(dialog.filter, "file pos|*.pos");
        ASSERT_EQ(dialog_gui.message_boxes().size(), 1U);
        EXPECT_EQ(dialog_gui.message_boxes()[0].title, "Выход");
        EXPECT_EQ(dialog_gui.message_boxes()[0].text, "Файл не выбран!?");
        EXPECT_EQ(dialog_gui.window(board_view::kBoardWindow), nullptr);
        EXPECT_FALSE(std::filesystem::exists(folder.file("set_figure.txt")));
    }
}

// The settings file is written first, so the only thing that can fail is the base. The base is a
// directory named folder.pos, which can be chosen but not read as a file.
TEST_F(StartUp, BaseThatCannotBeReadEndsWithAMessage) {
    write_settings(kings_only());
    std::filesystem::create_directory(folder.file("folder.pos"));
    gui.answer_file_dialog(folder.file("folder.pos"));

    EXPECT_EQ(generator->generator_main(), 0);

    ASSERT_EQ(gui.message_boxes().size(), 1U);
    EXPECT_EQ(gui.message_boxes()[0].title, "Выход");
    EXPECT_EQ(gui.message_boxes()[0].text, "Файл базы недоступен!");
    EXPECT_EQ(gui.window(board_view::kBoardWindow), nullptr);
}

// run_passes(0) queues the window close at once, so the run only starts up and ends. The chosen
// base did not exist and must be created empty.
TEST_F(StartUp, MissingBaseIsCreatedEmpty) {
    write_settings(kings_only());
    gui.answer_file_dialog(folder.file("new.pos"));

    EXPECT_EQ(run_passes(0), 0);

    EXPECT_TRUE(std::filesystem::exists(folder.file("new.pos")));
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 0");
    EXPECT_TRUE(gui.message_boxes().empty());
}

// width is the expected window width for this square size.
struct WindowCase {
    std::int32_t square_size;
    int width;
};

// Each row writes the settings and base file again in the shared working folder, then starts a
// fresh Generator on its own GUI double.
TEST_F(StartUp, WindowShowsTheEmptyBoardAndTheTwoTexts) {
    // Every picture file exists, 30 x 30, so that scaling can be seen.
    std::filesystem::create_directory(folder.file("BMP"));
    for (int number = 0; number < board_view::kPictureCount; ++number) {
        ASSERT_TRUE(gui::write_bmp(board_view::picture_path(folder.path().string() + "/",
                                                            board_view::PictureSet::Bmp, number),
                                   {30, 30}, {1, 2, 3}, {4, 5, 6}));
    }
    // The texts are wider than ten small squares.
    const WindowCase cases[] = {{40, 40 + 690}, {60, 60 + 690}, {70, 70 + 690}};
    for (const WindowCase& row : cases) {
        SCOPED_TRACE("square size " + std::to_string(row.square_size));
        gui::ScriptedGui window_gui;
        const auto shown = std::make_unique<Generator>(window_gui);
        settings::Settings values = kings_only();
        values.square_size = row.square_size;
        write_settings(values);
        test_support::write_bytes(base_path(), "one\ntwo\n\n");
        window_gui.answer_file_dialog(base_path());
        // The close is queued before generator_main runs, so the run ends right after the window
        // is built.
        window_gui.close(board_view::kBoardWindow);

        EXPECT_EQ(shown->generator_main(), 0);

        const std::int32_t s = row.square_size;
        const gui::WindowModel* window = window_gui.window(board_view::kBoardWindow);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->shape.title, "Мат в 2 хода");
        EXPECT_EQ(window->shape.width, row.width);
        EXPECT_GE(window->shape.width, 10 * s);
        EXPECT_EQ(window->shape.height, 700);
        EXPECT_FALSE(window->shape.resizable);

        // a8 is light (picture 1), a7 and b8 dark (picture 0), h1 light.
        const struct {
            std::int32_t col;
            std::int32_t row;
            int picture;
        } squares[] = {{1, 1, 1}, {1, 2, 0}, {2, 1, 0}, {8, 8, 1}, {4, 4, 1}};
        for (const auto& square : squares) {
            const gui::ControlModel* control =
                window_gui.control(board_view::square_control(square.col, square.row));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->kind, gui::ControlKind::Image);
            EXPECT_EQ(control->image, square.picture);
            // The bounds are s by s although every file is 30 by 30, so the square size, not the
            // picture's own size, sets the control. The board starts one square in from the
            // window's corner.
            EXPECT_EQ(control->bounds, (gui::Rect{square.col * s, square.row * s, s, s}));
            ASSERT_TRUE(control->picture.has_value());
            EXPECT_EQ(control->picture->path,
                      board_view::picture_path(folder.path().string() + "/",
                                               board_view::PictureSet::Bmp, square.picture));
        }

        // An empty last line counts as a line.
        const gui::ControlModel* total = window_gui.control(kTotalText);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->text, "Всего задач - 3");
        EXPECT_EQ(total->bounds, (gui::Rect{s + 390, s / 2, 300, 25}));
        const gui::ControlModel* progress = window_gui.control(kProgressText);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->text, "Сгенерировано  0  позиций");
        EXPECT_EQ(progress->bounds, (gui::Rect{s, s / 2, 380, 25}));
        // The texts do not overlap and lie inside the window.
        EXPECT_LE(progress->bounds.x + progress->bounds.width, total->bounds.x);
        // The total's right edge lands exactly on the window's edge. For s = 60 the total starts
        // at 450 and ends at 750, and the window is 60 + 690 = 750 wide.
        EXPECT_LE(total->bounds.x + total->bounds.width, window->shape.width);

        // Controls 66 to 73 label the ranks 8 down to 1, and 74 to 81 label the files a to h.
        EXPECT_EQ(window_gui.text(66), "8");
        EXPECT_EQ(window_gui.text(73), "1");
        EXPECT_EQ(window_gui.text(74), "a");
        EXPECT_EQ(window_gui.text(81), "h");
        // For s = 60 the h label sits at x = 480 + 30 - 3 = 507 and y = 545, just under the
        // board's last row, which ends at 9s.
        EXPECT_EQ(window_gui.control(81)->bounds,
                  (gui::Rect{8 * s + s / 2 - 3, 9 * s + 5, 15, 15}));
        // Nothing besides the board, its labels and the two texts.
        EXPECT_EQ(window_gui.controls_of(board_view::kBoardWindow).size(), 64U + 16U + 2U);
    }
}

// read is the Settings the generator holds after reading and clamping the file. first_move is the
// piece code the word maps to, and black_king_span is derived from the clamped edge distance.
struct SettingsCase {
    const char* name;
    const char* file;
    settings::Settings read;  // as the generator uses it
    std::int32_t first_move;
    std::int32_t black_king_span;
};

// Fills the first thirteen fields in file order from numbers, then sets the word and the last two
// values.
settings::Settings values(std::initializer_list<std::int32_t> numbers,
                          const char* first_move,
                          std::int32_t batch_size,
                          std::int32_t min_defences) {
    settings::Settings result;
    std::int32_t* const fields[] = {
        &result.white_pawns,          &result.white_knights, &result.white_bishops,
        &result.white_rooks,          &result.white_queens,  &result.black_pawns,
        &result.black_knights,        &result.black_bishops, &result.black_rooks,
        &result.black_queens,         &result.square_size,   &result.black_king_edge_distance,
        &result.white_pawn_rank_limit};
    std::size_t i = 0;
    for (const std::int32_t number : numbers) {
        *fields[i++] = number;
    }
    result.first_move = first_move;
    result.batch_size = batch_size;
    result.min_defences = min_defences;
    return result;
}

// Out-of-range values are clamped: white pawns 9 becomes 8, square size 0 becomes 40 and 80
// becomes 70, rank limit 1 becomes 2 and 9 becomes 7, min_defences 0 becomes 1 and 9 becomes 6. A
// batch of -4 is kept, and "$10" reads as hexadecimal 16. The span is 7 minus twice the edge
// distance: 3 gives 1, 1 gives 5, 0 gives 7. The capitalised word maps to 0 while its lowercase
// form gives kQueen, so the match is case-sensitive.
TEST_F(StartUp, SettingsAreBroughtIntoTheDialogsRanges) {
    const SettingsCase cases[] = {
        {"InRange", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n55\n2\n5\nконь\n250\n3\n",
         values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 55, 2, 5}, "конь", 250, 3), rules::kKnight, 3},
        {"OutOfRange", "9\n11\n-1\n0\n0\n20\n0\n0\n0\n0\n0\n7\n1\nферзь\n-4\n0\n",
         values({8, 10, 0, 0, 0, 8, 0, 0, 0, 0, 40, 3, 2}, "ферзь", -4, 1), rules::kQueen, 1},
        {"Empty", "", values({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 2}, "", 0, 1), 0, 7},
        {"AnyPiece", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n80\n-1\n9\nлюбая\n$10\n9\n",
         values({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 70, 0, 7}, "любая", 16, 6), 0, 7},
        {"WordThatNamesNoPiece", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n60\n1\n7\nФерзь\n10\n2\n",
         values({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 1, 7}, "Ферзь", 10, 2), 0, 5},
    };
    for (const SettingsCase& row : cases) {
        SCOPED_TRACE(row.name);
        gui::ScriptedGui run_gui;
        const auto started = std::make_unique<Generator>(run_gui);
        // The settings file and an empty base are rewritten for each row in the same folder.
        test_support::write_bytes(folder.file("set_figure.txt"), row.file);
        test_support::write_bytes(base_path(), "");
        run_gui.answer_file_dialog(base_path());
        run_gui.close(board_view::kBoardWindow);

        EXPECT_EQ(started->generator_main(), 0);

        EXPECT_EQ(started->settings, row.read);
        EXPECT_EQ(started->first_move, row.first_move);
        EXPECT_EQ(started->black_king_span, row.black_king_span);
        // The board view takes its square size from the clamped setting, not from the raw file.
        EXPECT_EQ(started->view.square_size, row.read.square_size);
    }
}

// Only the base is written, so set_figure.txt does not exist yet. It is created empty and then
// read as the empty case: square size 40, window width 40 + 690.
TEST_F(StartUp, MissingSettingsFileIsCreatedEmpty) {
    use_base("");
    EXPECT_EQ(run_passes(0), 0);
    EXPECT_EQ(test_support::read_bytes(folder.file("set_figure.txt")), "");
    EXPECT_EQ(generator->view.square_size, 40);
    EXPECT_EQ(gui.window(board_view::kBoardWindow)->shape.width, 40 + 690);
}

}  // namespace
}  // namespace generator
