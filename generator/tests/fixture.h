// Test helpers: a generator on the GUI test double, and positions as FEN placements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "generator/generator.h"
#include "gui/testing/scripted_gui.h"
#include "rules/position.h"
#include "rules/tests/fen.h"

namespace generator::testing {

using rules::testing::placement;

// "d1-h5"; "" when no square was recorded.
inline std::string squares_text(std::int32_t from_col,
                                std::int32_t from_row,
                                std::int32_t to_col,
                                std::int32_t to_row) {
    if (from_col == 0) {
        return "";
    }
    return rules::testing::square_name(from_col, from_row) + "-" +
           rules::testing::square_name(to_col, to_row);
}

inline std::string key_text(const Generator& generator) {
    return squares_text(generator.key_from_col, generator.key_from_row, generator.key_to_col,
                        generator.key_to_row);
}

// A fresh generator on the double; the position's move lists make it too large for the stack.
class GeneratorTest : public ::testing::Test {
protected:
    // Puts a FEN placement on the board.
    void place(std::string_view fen) {
        ASSERT_TRUE(rules::testing::place_fen(generator->position, fen)) << fen;
    }

    gui::ScriptedGui gui;
    std::unique_ptr<Generator> generator = std::make_unique<Generator>(gui);
};

}  // namespace generator::testing
