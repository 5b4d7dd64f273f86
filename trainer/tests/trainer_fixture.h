// A trainer run on the scripted GUI in a fresh folder: problem bases from FEN placements, the
// settings file, clicks on named squares and a look at the board.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "gui/testing/scripted_gui.h"
#include "rules/position.h"
#include "rules/tests/fen.h"
#include "test_support/temp_dir.h"
#include "trainer/trainer.h"

namespace trainer::testing {

inline constexpr int kSquareSize = 60;

struct SquareName {
    std::int32_t col;
    std::int32_t row;
};

// "e2" -> column 5, row 7.
inline SquareName square(std::string_view name) {
    return {name[0] - 'a' + 1, 9 - (name[1] - '0')};
}

// The problem line of a FEN placement, with the author text.
inline std::string problem_line(std::string_view fen, std::string_view author = "Test") {
    const auto pos = std::make_unique<rules::Position>();
    EXPECT_TRUE(rules::testing::place_fen(*pos, fen)) << fen;
    return pos->build_problem_line(author).text;
}

// Writes the settings file with the given square size on line 11.
inline void write_square_size(std::int32_t size) {
    test_support::write_bytes("set_figure.txt", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n" +
                                                    std::to_string(size) + "\n0\n2\n\n0\n1\n");
}

class TrainerTest : public ::testing::Test {
protected:
    TrainerTest() { write_square_size(kSquareSize); }

    // Writes a base of these positions (problems.pos unless named) and returns its path.
    std::string write_base(const std::vector<std::string_view>& fens,
                           const std::string& name = "problems.pos") {
        std::string bytes;
        for (const std::string_view fen : fens) {
            bytes += problem_line(fen) + "\n";
        }
        base_path = dir.file(name);
        test_support::write_bytes(base_path, bytes);
        return base_path;
    }

    // Writes the base and queues it as the answer of the start-up dialog.
    void open_base(const std::vector<std::string_view>& fens) {
        write_base(fens);
        gui.answer_file_dialog(base_path);
    }

    // Runs the program to its end.
    int run() { return trainer->trainer_main(); }

    // The user clicks the middle of the square.
    void click(std::string_view name) {
        const SquareName at = square(name);
        gui.click_at(0, at.col * kSquareSize + kSquareSize / 2,
                     at.row * kSquareSize + kSquareSize / 2);
    }

    // The user moves a piece: a click on its square, then on the target.
    void move(std::string_view from, std::string_view to) {
        click(from);
        click(to);
    }

    std::int32_t at(std::string_view name) const {
        const SquareName where = square(name);
        return trainer->position.board[where.col][where.row];
    }

    std::vector<std::string> list_rows() const { return gui.control(65)->rows; }

    std::string progress_file() const { return test_support::read_bytes(dir.file("number.txt")); }

    test_support::TempDir dir;
    gui::ScriptedGui gui;
    std::unique_ptr<Trainer> trainer = std::make_unique<Trainer>(gui);
    std::string base_path;
};

}  // namespace trainer::testing
