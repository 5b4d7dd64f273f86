// Reading and writing the sixteen-line settings file.
#include "settings/settings_file.h"

#include <array>
#include <string>
#include <vector>

#include "text/numbers.h"
#include "text/text_file.h"

namespace settings {
namespace {

constexpr std::size_t kLineCount = 16;
constexpr std::size_t kFirstMoveLine = 14;
constexpr std::size_t kBatchSizeLine = 15;

// A pointer to a member plus its range lets one table drive parsing, clamping and formatting in
// the same line order.
struct NumberLine {
    std::int32_t Settings::*field;
    Range range;
};

// Lines 1 to 13 in order, with the range the dialog offers for each.
constexpr std::array<NumberLine, 13> kNumberLines = {{
    {&Settings::white_pawns, kPawnRange},
    {&Settings::white_knights, kPieceRange},
    {&Settings::white_bishops, kPieceRange},
    {&Settings::white_rooks, kPieceRange},
    {&Settings::white_queens, kPieceRange},
    {&Settings::black_pawns, kPawnRange},
    {&Settings::black_knights, kPieceRange},
    {&Settings::black_bishops, kPieceRange},
    {&Settings::black_rooks, kPieceRange},
    {&Settings::black_queens, kPieceRange},
    {&Settings::square_size, kSquareSizeRange},
    {&Settings::black_king_edge_distance, kKingEdgeRange},
    {&Settings::white_pawn_rank_limit, kPawnRankRange},
}};

struct Word {
    std::string_view text;
    std::int32_t code;
};
// Only whole, exact text matches these words; any other text falls through to code 0 in
// first_move_code.
constexpr std::array<Word, 7> kFirstMoveWords = {{
    {"пешка", 2},
    {"конь", 3},
    {"слон", 4},
    {"ладья", 5},
    {"ферзь", 9},
    {"король", 100},
    {"любая", 0},
}};

Settings settings_of_lines(std::vector<std::string> lines) {
    lines.resize(kLineCount);
    Settings values;
    for (std::size_t i = 0; i < kNumberLines.size(); ++i) {
        values.*kNumberLines[i].field = text::read_number(lines[i]);
    }
    values.first_move = lines[kFirstMoveLine - 1];
    // The batch size is parsed here but clamped nowhere. It is written back from caller-supplied
    // text rather than from this number.
    values.batch_size = text::read_number(lines[kBatchSizeLine - 1]);
    values.min_defences = text::read_number(lines[kLineCount - 1]);
    return values;
}

}  // namespace

Settings parse_settings(std::string_view bytes) {
    return settings_of_lines(text::split_lines(bytes));
}

std::optional<Settings> read_settings(const std::string& path) {
    // Only the sixteen lines are read: a file padded with gigabytes costs nothing more.
    std::optional<std::vector<std::string>> lines = text::read_first_lines(path, kLineCount);
    // A file that can be neither read nor created, or is not a regular file, gives nullopt rather
    // than zeros.
    if (!lines) {
        return std::nullopt;
    }
    return settings_of_lines(std::move(*lines));
}

std::int32_t first_move_code(std::string_view word) {
    for (const Word& w : kFirstMoveWords) {
        if (w.text == word) {
            return w.code;
        }
    }
    return 0;
}

// Only the thirteen table lines and min_defences are clamped; first_move and batch_size pass
// through unchanged.
Settings clamped_to_dialog_ranges(Settings values) {
    for (const NumberLine& line : kNumberLines) {
        values.*line.field = line.range.clamp(values.*line.field);
    }
    values.min_defences = kDefenceRange.clamp(values.min_defences);
    return values;
}

std::string format_settings(const Settings& values, std::string_view batch_size_text) {
    std::string out;
    for (const NumberLine& line : kNumberLines) {
        out += std::to_string(values.*line.field);
        out += '\n';
    }
    out += values.first_move;
    out += '\n';
    out += batch_size_text;
    out += '\n';
    out += std::to_string(values.min_defences);
    out += '\n';
    return out;
}

bool write_settings(const Settings& values,
                    std::string_view batch_size_text,
                    const std::string& path) {
    return text::replace_file(path, format_settings(values, batch_size_text));
}

}  // namespace settings
