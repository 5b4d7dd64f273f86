// generator_bench: runs the generator's loop without a window and reports its rates.
//
// Usage: generator_bench SETTINGS_FILE POSITIONS [SEED]
//
// The real loop runs in a fresh temporary folder on a copy of the settings file, through the
// GUI test double: a random source seeded with SEED, and a close request after POSITIONS
// positions. The batch pauses pass on the double's clock and are added to the measured time, as
// they would pass in a real run. Prints the positions made per second, the problems appended
// per hour, and checks every appended line: one king each, no pawn on the first or last rank,
// neither king attacked, and exactly one key by the plain key search.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "generator/generator.h"
#include "gui/testing/scripted_gui.h"
#include "rules/key_search.h"
#include "rules/position.h"
#include "rules/tests/fen.h"
#include "text/numbers.h"
#include "text/text_file.h"

namespace {

struct LineCheck {
    bool valid = false;  // kings, pawns and checks as the editor wants them
    std::int32_t keys = 0;
    std::int32_t pieces = 0;
};

LineCheck check_line(rules::Position& pos, const std::string& line, rules::Keys& keys) {
    pos.problem_lines = rules::ProblemBase::from_bytes(line + "\n");
    pos.problem_number = 1;
    pos.load_problem_line();
    LineCheck check;
    std::int32_t white_kings = 0;
    std::int32_t black_kings = 0;
    bool pawn_on_edge = false;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::int32_t code = pos.board[col][row];
            white_kings += code == rules::kKing ? 1 : 0;
            black_kings += code == -rules::kKing ? 1 : 0;
            pawn_on_edge |=
                (code == rules::kPawn || code == -rules::kPawn) && (row == 1 || row == 8);
            check.pieces += code != rules::kEmpty ? 1 : 0;
        }
    }
    pos.white_king_attacked();
    const bool white_in_check = pos.king_attacked == 1;
    pos.black_king_attacked();
    const bool black_in_check = pos.king_attacked == 1;
    check.valid =
        white_kings == 1 && black_kings == 1 && !pawn_on_edge && !white_in_check && !black_in_check;
    rules::find_mate_in_two_keys(pos, keys);
    check.keys = keys.count;
    return check;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: generator_bench SETTINGS_FILE POSITIONS [SEED]\n");
        return 2;
    }
    const std::optional<std::string> settings_bytes = text::read_or_create(argv[1]);
    const std::int32_t positions = text::read_number(argv[2]);
    const std::uint32_t seed =
        argc == 4 ? static_cast<std::uint32_t>(text::read_number(argv[3])) : std::random_device{}();
    if (!settings_bytes || positions < 1) {
        std::fprintf(stderr, "cannot read %s, or no positions asked for\n", argv[1]);
        return 2;
    }

    std::string folder_pattern =
        (std::filesystem::temp_directory_path() / "generator-bench-XXXXXX").string();
    if (::mkdtemp(folder_pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path folder = folder_pattern;
    const std::filesystem::path old_folder = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    text::replace_file("set_figure.txt", *settings_bytes);
    const std::string base = (folder / "bench.pos").string();

    gui::ScriptedGui gui;
    std::mt19937 random(seed);
    gui.set_random_source([&random](int n) { return std::uniform_int_distribution(0, n)(random); });
    gui.answer_file_dialog(base);
    gui.idle(positions);
    gui.close(board_view::kBoardWindow);

    const auto generator = std::make_unique<generator::Generator>(gui);
    const auto start = std::chrono::steady_clock::now();
    const int status = generator->generator_main();
    const double busy =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double paused = static_cast<double>(gui.clock_ms()) / 1000.0;
    const double seconds = busy + paused;

    const auto checker = std::make_unique<rules::Position>();
    const auto keys = std::make_unique<rules::Keys>();
    const std::vector<std::string> lines =
        text::split_lines(text::read_or_create(base).value_or(std::string()));
    std::int32_t sound = 0;
    std::int64_t pieces = 0;
    for (const std::string& line : lines) {
        const LineCheck check = check_line(*checker, line, *keys);
        std::string key_texts;
        for (std::int32_t i = 0; i < keys->count; ++i) {
            if (i > 0) {
                key_texts += ',';
            }
            key_texts += rules::testing::move_squares(keys->moves[static_cast<std::size_t>(i)]);
        }
        std::printf("problem\t%s\t%s\t%s\n",
                    (rules::testing::placement(checker->board) + " w - - 0 1").c_str(),
                    key_texts.empty() ? "-" : key_texts.c_str(),
                    check.valid && check.keys == 1 ? "sound" : "UNSOUND");
        sound += check.valid && check.keys == 1 ? 1 : 0;
        pieces += check.pieces;
    }
    const auto appended = static_cast<std::int32_t>(lines.size());

    std::printf("seed\t%u\n", seed);
    std::printf("positions\t%lld\n", static_cast<long long>(generator->generated_count));
    std::printf("seconds\t%.3f (%.3f searching, %.3f paused)\n", seconds, busy, paused);
    std::printf("positions_per_second\t%.0f\n",
                static_cast<double>(generator->generated_count) / seconds);
    std::printf("appended\t%d\n", appended);
    std::printf("appended_per_hour\t%.1f\n", appended * 3600.0 / seconds);
    std::printf("sound\t%d of %d\n", sound, appended);
    std::printf("mean_pieces\t%.2f\n", appended > 0 ? static_cast<double>(pieces) / appended : 0.0);

    std::filesystem::current_path(old_folder);
    std::filesystem::remove_all(folder);
    return status == generator::kExitStatus && sound == appended ? 0 : 1;
}
