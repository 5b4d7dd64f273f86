// The working folder, the scripted window and the script helpers that the editor's tests share.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "board_view/pictures.h"
#include "editor/editor.h"
#include "editor/layout.h"
#include "gui/testing/picture_files.h"
#include "gui/testing/scripted_gui.h"
#include "rules/position.h"
#include "rules/tests/fen.h"
#include "test_support/temp_dir.h"
#include "text/text_file.h"

namespace editor::testing {

// The BMP pictures are 60 x 60, so the eraser keeps 60 x 60 while the pieces become 30 x 30.
inline constexpr int kPictureSide = 60;
inline constexpr int kSquareSize = 50;

// The problem line of a FEN placement, as the editor writes it.
inline std::string problem_line(std::string_view fen, std::string_view author = "Test") {
    const auto position = std::make_unique<rules::Position>();
    EXPECT_TRUE(rules::testing::place_fen(*position, fen)) << fen;
    return position->build_problem_line(author).text;
}

// A prefix followed by a decimal number ("P3", "Задача №  3"). Appended rather than added to a
// temporary string, for which GCC 12 at -O3 warns of a false overlap (-Wrestrict).
inline std::string numbered(std::string_view prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

inline std::string joined_lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\n";
    }
    return bytes;
}

// Positions with a known outcome of the check.
inline constexpr std::string_view kQueenKey = "1k6/8/K4Q2/8/8/8/8/8";           // Фf6-c3
inline constexpr std::string_view kPawnKey = "k7/8/K2P4/8/8/8/8/8";             // d6-d7
inline constexpr std::string_view kTwoPromotionKeys = "8/2P5/8/8/p7/K7/8/1k6";  // c8 Л and Ф
inline constexpr std::string_view kMateInOneOnly = "6k1/5ppp/8/8/8/8/8/R5K1";   // Ra8# at once
inline constexpr std::string_view kBareKings = "k7/8/8/8/8/8/8/7K";

// The board as a FEN placement, for comparisons.
inline std::string fen_of(const rules::Board& board) {
    std::string fen;
    for (std::int32_t row = 1; row <= 8; ++row) {
        int empty = 0;
        for (std::int32_t col = 1; col <= 8; ++col) {
            const std::int32_t code = board[col][row];
            if (code == 0) {
                ++empty;
                continue;
            }
            if (empty > 0) {
                fen += std::to_string(empty);
                empty = 0;
            }
            fen += rules::testing::piece_char(code);
        }
        if (empty > 0) {
            fen += std::to_string(empty);
        }
        if (row < 8) {
            fen += '/';
        }
    }
    return fen;
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        std::filesystem::create_directory("BMP");
        for (int n = 0; n < board_view::kPictureCount; ++n) {
            gui::write_bmp(board_view::picture_path("", board_view::PictureSet::Bmp, n),
                           {kPictureSide, kPictureSide}, {200, 200, 200}, {0, 0, 0});
        }
        write_settings(kSquareSize);
    }

    static void write_settings(int square_size) {
        std::string bytes;
        for (int line = 1; line <= 16; ++line) {
            bytes += (line == 11 ? std::to_string(square_size) : std::string("0")) + "\n";
        }
        test_support::write_bytes("set_figure.txt", bytes);
    }
    void write_base(const std::vector<std::string>& lines) const {
        test_support::write_bytes(base_path, joined_lines(lines));
    }
    std::vector<std::string> base_lines() const {
        return text::split_lines(test_support::read_bytes(base_path));
    }

    // Runs the program with the base chosen in the start dialog; the script must end the run.
    int run() {
        gui->answer_file_dialog(base_path);
        return editor->editor_main();
    }

    // Script steps: the pointer goes where a user's would.
    void press(int control, int square_size = kSquareSize) {
        const gui::Rect r = layout::control_bounds(control, square_size, kPictureSide);
        gui->click_at(layout::kWindow, r.x + r.width / 2, r.y + r.height / 2);
    }
    void click_square(int col, int row, int square_size = kSquareSize) {
        gui->click_at(layout::kWindow, col * square_size + square_size / 2,
                      row * square_size + square_size / 2);
    }
    // Picks the piece in the palette and clicks the square, given as "e4".
    void place(std::int32_t piece, std::string_view square) {
        for (const layout::PaletteEntry& entry : layout::kPalette) {
            if (entry.piece == piece) {
                press(entry.control);
            }
        }
        click_square(square[0] - 'a' + 1, '8' - square[1] + 1);
    }
    void open_number(std::string_view number) {
        gui->type_text(layout::kNumberEntry, number);
        press(layout::kOpenButton);
    }
    void close() { gui->close(layout::kWindow); }

    // The model after the run.
    std::string text_of(int control) const {
        const gui::ControlModel* model = gui->control(control);
        return model == nullptr ? "<none>" : model->text;
    }
    bool enabled(int control) const {
        const gui::ControlModel* model = gui->control(control);
        return model != nullptr && model->enabled;
    }
    std::vector<std::string> listed_moves() const {
        const gui::ControlModel* model = gui->control(layout::kMoveList);
        return model == nullptr ? std::vector<std::string>{} : model->rows;
    }
    std::vector<std::string> message_texts() const {
        std::vector<std::string> texts;
        for (const gui::MessageBox& box : gui->message_boxes()) {
            texts.push_back(box.title + "|" + box.text);
        }
        return texts;
    }
    std::string board_fen() const { return fen_of(editor->position.board); }

    // A fresh program and window for the next case of a table, in the same folder.
    void restart() {
        editor.reset();
        gui = std::make_unique<gui::ScriptedGui>();
        editor = std::make_unique<Editor>(*gui);
    }

    test_support::TempDir dir;
    std::string base_path = dir.file("base.pos");
    std::unique_ptr<gui::ScriptedGui> gui = std::make_unique<gui::ScriptedGui>();
    std::unique_ptr<Editor> editor = std::make_unique<Editor>(*gui);
};

}  // namespace editor::testing
