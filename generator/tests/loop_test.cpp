// The generation loop on the double's clock: batch pauses, progress texts, the close request,
// and accepted problems reduced, drawn and appended to the base.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_view/pictures.h"
#include "generator/generator.h"
#include "generator/tests/session.h"
#include "rules/problem_base.h"
#include "rules/problem_line.h"
#include "test_support/file_size_limit.h"

namespace generator {
namespace {

using test_support::FileSizeLimit;
using testing::kings_only;

class GenerationLoop : public testing::GeneratorSession {
protected:
    void use_random_positions() {
        gui.set_random_source(
            [this](int n) { return std::uniform_int_distribution(0, n)(random_); });
    }

    std::mt19937 random_{7};
};

struct BatchCase {
    const char* name;
    std::int32_t batch_size;
    int passes;
    std::int64_t paused_ms;
    const char* progress;
    std::int32_t batch_count;
};

TEST_F(GenerationLoop, BatchPausesAndProgressTexts) {
    const BatchCase cases[] = {
        {"FullBatchWithoutPause", 3, 3, 0, "Сгенерировано  0  позиций", 3},
        {"PauseAfterTheBatch", 3, 4, 10'000, "Сгенерировано  позиций - 3 / 3", 1},
        {"EveryBatchPauses", 3, 7, 20'000, "Сгенерировано  позиций - 3 / 6", 1},
        {"BatchOfNoughtPausesBeforeTheFirst", 0, 1, 10'000, "Сгенерировано  позиций - 0 / 0", 1},
        {"BatchOfNoughtPausesEveryPass", 0, 3, 30'000, "Сгенерировано  позиций - 1 / 2", 1},
        {"NegativeBatchPausesEveryPass", -5, 2, 20'000, "Сгенерировано  позиций - 1 / 1", 1},
        {"HundredPositionsNotYetReported", 1000, 100, 0, "Сгенерировано  0  позиций", 100},
        {"HundredPositionsReported", 1000, 101, 0, "Сгенерировано  позиций - 100", 101},
        {"TwoHundredNotYet", 1000, 200, 0, "Сгенерировано  позиций - 100", 200},
        {"TwoHundredReported", 1000, 201, 0, "Сгенерировано  позиций - 200", 201},
        // The pause text comes first in that pass, then the hundred.
        {"PauseAndHundredInOnePass", 100, 101, 10'000, "Сгенерировано  позиций - 100", 1},
    };
    for (const BatchCase& row : cases) {
        SCOPED_TRACE(row.name);
        gui::ScriptedGui run_gui;
        const auto run = std::make_unique<Generator>(run_gui);
        run_gui.set_random_source(
            [this](int n) { return std::uniform_int_distribution(0, n)(random_); });
        settings::Settings values = kings_only();
        values.batch_size = row.batch_size;
        write_settings(values);
        test_support::write_bytes(base_path(), "");
        run_gui.answer_file_dialog(base_path());
        run_gui.idle(row.passes);
        run_gui.close(board_view::kBoardWindow);

        EXPECT_EQ(run->generator_main(), 0);

        EXPECT_EQ(run->generated_count, row.passes);
        EXPECT_EQ(run_gui.clock_ms(), row.paused_ms);
        EXPECT_EQ(run_gui.text(kProgressText), row.progress);
        EXPECT_EQ(run->batch_count, row.batch_count);
        EXPECT_EQ(run_gui.pending_actions(), 0U);
    }
}

TEST_F(GenerationLoop, OnlyTheCloseRequestOfTheWindowEndsIt) {
    write_settings(kings_only());
    use_base("");
    use_random_positions();
    gui.push_event({gui::EventKind::Control, 0, 5, gui::EventType::LeftClick});
    gui.push_event({gui::EventKind::Close, 3, 0, gui::EventType::LeftClick});

    EXPECT_EQ(run_passes(1), 0);

    EXPECT_EQ(generator->generated_count, 3);
}

// Draws that make the position 8/5R2/k5B1/3P4/3K4/6p1/2N3Q1/8: Kd4-c5 is its one key, and the
// rook alone is needed for it.
const std::vector<int> kAcceptedDraws = {
    3, 4,  // White king d4
    0, 2,  // Black king a6
    3, 3,  // White pawn d5
    6, 4,  // Black pawn g3
    2, 6,  // White knight c2
    6, 2,  // White bishop g6
    5, 1,  // White rook f7
    6, 6,  // White queen g2
};
constexpr const char* kReduced = "8/5R2/k7/8/3K4/8/8/8";

settings::Settings accepted_material() {
    settings::Settings values = kings_only();
    values.white_pawns = 1;
    values.black_pawns = 1;
    values.white_knights = 1;
    values.white_bishops = 1;
    values.white_rooks = 1;
    values.white_queens = 1;
    return values;
}

// The line the base gets for a position.
std::string problem_line(const char* fen) {
    const auto pos = std::make_unique<rules::Position>();
    rules::testing::place_fen(*pos, fen);
    return pos->build_problem_line("Computer").text;
}

std::vector<int> repeated(const std::vector<int>& draws, int times) {
    std::vector<int> all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), draws.begin(), draws.end());
    }
    return all;
}

TEST_F(GenerationLoop, AcceptedProblemIsReducedDrawnAndAppended) {
    write_settings(accepted_material());
    use_base("");
    script_draws(kAcceptedDraws);

    EXPECT_EQ(run_passes(1), 0);

    const std::string line = problem_line(kReduced);
    ASSERT_EQ(line.size(), static_cast<std::size_t>(rules::kProblemLineLength));
    EXPECT_EQ(line.substr(320), "Computer            3  ");
    EXPECT_EQ(base_bytes(), line + "\n");
    EXPECT_EQ(generator->problem_count, 1);
    EXPECT_EQ(generator->position.piece_count, 3);
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 1");
    EXPECT_EQ(testing::placement(generator->position.board), kReduced);
    EXPECT_EQ(generator->position.side_to_move, rules::kWhite);
    // The window shows the reduced position: the rook on f7, no bishop on g6.
    const auto shows = [this](std::int32_t col, std::int32_t row, std::int32_t code) {
        const gui::ControlModel* square = gui.control(board_view::square_control(col, row));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->image,
                  board_view::picture_number(code, generator->position.square_colour[col][row]));
    };
    shows(6, 2, rules::kRook);
    shows(7, 3, rules::kEmpty);
    shows(1, 3, -rules::kKing);
    shows(4, 5, rules::kKing);
}

TEST_F(GenerationLoop, AppendKeepsWhatAnotherProgramWroteMeanwhile) {
    write_settings(accepted_material());
    use_base("one\ntwo\n");
    script_draws(kAcceptedDraws, [this](std::size_t draw) {
        if (draw == 0) {
            // The editor deletes a problem and saves the base while the generator works.
            test_support::write_bytes(base_path(), "two\n");
        }
    });

    EXPECT_EQ(run_passes(1), 0);

    EXPECT_EQ(base_bytes(), "two\n" + problem_line(kReduced) + "\n");
    // The count is that of the lines this run knows of.
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 3");
}

TEST_F(GenerationLoop, LastLineWithoutLineEndGetsOneFirst) {
    write_settings(accepted_material());
    use_base("one");
    script_draws(kAcceptedDraws);

    EXPECT_EQ(run_passes(1), 0);

    EXPECT_EQ(base_bytes(), "one\n" + problem_line(kReduced) + "\n");
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 2");
}

TEST_F(GenerationLoop, LineThatCouldNotBeWrittenGoesFirstWithTheNext) {
    write_settings(accepted_material());
    use_base("one\n");
    const std::size_t draws_per_pass = kAcceptedDraws.size();
    std::string total_between;
    std::size_t unwritten_between = 0;
    script_draws(repeated(kAcceptedDraws, 2), [&](std::size_t draw) {
        if (draw == 0) {
            // The base turns into something no line can be appended to.
            std::filesystem::remove(base_path());
            std::filesystem::create_directory(base_path());
        } else if (draw == draws_per_pass) {
            total_between = gui.text(kTotalText);
            unwritten_between = generator->unwritten_lines.size();
            std::filesystem::remove(base_path());
        }
    });

    EXPECT_EQ(run_passes(2), 0);

    EXPECT_EQ(total_between, "Всего задач - 2 (не записано: 1)");
    EXPECT_EQ(unwritten_between, 1U);
    const std::string line = problem_line(kReduced);
    EXPECT_EQ(base_bytes(), line + "\n" + line + "\n");
    EXPECT_TRUE(generator->unwritten_lines.empty());
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 3");
}

// The first write of the line reaches the limit and is cut short, the next fails: no cut line may
// stay in the base, and the line waits for room.
TEST_F(GenerationLoop, LineBeyondTheFileSizeLimitWaitsWithTheBaseUnchanged) {
    write_settings(accepted_material());
    use_base("one\n");
    std::optional<FileSizeLimit> limit(std::in_place, 4 + 100);
    std::string total_between;
    std::string base_between;
    script_draws(repeated(kAcceptedDraws, 2), [&](std::size_t draw) {
        if (draw == kAcceptedDraws.size()) {
            total_between = gui.text(kTotalText);
            base_between = base_bytes();
            limit.reset();
        }
    });

    EXPECT_EQ(run_passes(2), 0);

    EXPECT_EQ(total_between, "Всего задач - 2 (не записано: 1)");
    EXPECT_EQ(base_between, "one\n");
    const std::string line = problem_line(kReduced);
    EXPECT_EQ(base_bytes(), "one\n" + line + "\n" + line + "\n");
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 3");
}

TEST_F(GenerationLoop, BaseAsFullAsABaseMayBeTakesNoMoreLines) {
    write_settings(accepted_material());
    use_base("one\n");
    // As if the base had reached the bound while the generator ran.
    script_draws(kAcceptedDraws, [this](std::size_t draw) {
        if (draw == 0) {
            generator->problem_count = static_cast<std::int32_t>(rules::kMaxBaseLines);
        }
    });

    EXPECT_EQ(run_passes(1), 0);

    EXPECT_EQ(base_bytes(), "one\n");
    EXPECT_EQ(generator->unwritten_lines.size(), 1U);
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 20000001 (не записано: 1)");
}

TEST_F(GenerationLoop, KeyByAnotherPieceThanAskedIsNotAppended) {
    settings::Settings values = accepted_material();
    values.first_move = "ладья";  // the key is the king's
    write_settings(values);
    use_base("");
    script_draws(kAcceptedDraws);

    EXPECT_EQ(run_passes(1), 0);

    EXPECT_EQ(base_bytes(), "");
    EXPECT_EQ(gui.text(kTotalText), "Всего задач - 0");
    // Positions that are not accepted are never drawn.
    EXPECT_EQ(gui.control(board_view::square_control(6, 2))->image,
              board_view::picture_number(rules::kEmpty, generator->position.square_colour[6][2]));
}

TEST_F(GenerationLoop, PositionThatCannotBeCompletedIsCountedAndSkipped) {
    settings::Settings values = kings_only();
    values.white_pawns = 8;
    values.white_pawn_rank_limit = 2;
    write_settings(values);
    use_base("");
    // Each pass puts the White king on a2, a square of the only rank the pawns may take.
    script_draws(repeated({0, 6, 7, 0}, 3));

    EXPECT_EQ(run_passes(3), 0);

    EXPECT_EQ(generator->generated_count, 3);
    EXPECT_EQ(base_bytes(), "");
}

}  // namespace
}  // namespace generator
