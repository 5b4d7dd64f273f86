// Test helpers for whole runs: a temporary working folder with set_figure.txt and a base, and a
// generator started there on the GUI test double.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "generator/tests/fixture.h"
#include "settings/settings_file.h"
#include "test_support/temp_dir.h"

namespace generator::testing {

// Kings only, the Black king anywhere, one defence is enough, any piece, no pause.
inline settings::Settings kings_only() {
    settings::Settings values;
    values.square_size = 60;
    values.white_pawn_rank_limit = 7;
    values.first_move = "любая";
    values.batch_size = 1'000'000;
    values.min_defences = 1;
    return values;
}

class GeneratorSession : public GeneratorTest {
protected:
    void write_settings(const settings::Settings& values) {
        ASSERT_TRUE(settings::write_settings(values, std::to_string(values.batch_size)));
    }

    // Answers the base dialog with base.pos in the working folder, holding these bytes.
    void use_base(std::string_view bytes) {
        test_support::write_bytes(base_path(), bytes);
        gui.answer_file_dialog(base_path());
    }

    std::string base_path() const { return folder.file("base.pos"); }
    std::string base_bytes() const { return test_support::read_bytes(base_path()); }

    // Runs the generator for this many passes that find no window event, then closes it.
    int run_passes(int passes) {
        if (passes > 0) {
            gui.idle(passes);
        }
        gui.close(board_view::kBoardWindow);
        return generator->generator_main();
    }

    // Plays these draws, in order, as the random source, then fails on any further draw.
    // before_draw runs before each draw with its index.
    void script_draws(std::vector<int> draws, std::function<void(std::size_t)> before_draw = {}) {
        gui.set_random_source(
            [this, draws = std::move(draws), before_draw = std::move(before_draw)](int n) {
                if (before_draw) {
                    before_draw(next_draw_);
                }
                if (next_draw_ >= draws.size()) {
                    ADD_FAILURE() << "unscripted draw of 0.." << n;
                    return 0;
                }
                const int draw = draws[next_draw_++];
                EXPECT_LE(draw, n);
                return draw;
            });
    }

    test_support::TempDir folder;

private:
    std::size_t next_draw_ = 0;
};

}  // namespace generator::testing
