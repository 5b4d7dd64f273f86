// The sixteen-line settings file set_figure.txt: reading it leniently, and writing it whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The file's bare name; it lies in the current working directory.
inline constexpr std::string_view kFileName = "set_figure.txt";

// The sixteen values in line order. Numbers are read leniently; line 14 is kept as text.
struct Settings {
    std::int32_t white_pawns = 0;
    std::int32_t white_knights = 0;
    std::int32_t white_bishops = 0;
    std::int32_t white_rooks = 0;
    std::int32_t white_queens = 0;
    std::int32_t black_pawns = 0;
    std::int32_t black_knights = 0;
    std::int32_t black_bishops = 0;
    std::int32_t black_rooks = 0;
    std::int32_t black_queens = 0;
    std::int32_t square_size = 0;
    std::int32_t black_king_edge_distance = 0;
    std::int32_t white_pawn_rank_limit = 0;
    std::string first_move;  // line 14, as written
    std::int32_t batch_size = 0;
    std::int32_t min_defences = 0;

    bool operator==(const Settings&) const = default;
};

// Parses the bytes of a settings file: missing lines read as 0 (line 14 as empty text), lines
// after the sixteenth are ignored.
Settings parse_settings(std::string_view bytes);

// Reads the first sixteen lines of the file at path, creating it empty when it is missing (every
// value then reads as 0). Returns nullopt when it can be neither read nor created or is no
// regular file; callers then use Settings{}, as for a missing file.
std::optional<Settings> read_settings(const std::string& path = std::string(kFileName));

// Returns the piece code that a line-14 word stands for: 2 "пешка", 3 "конь", 4 "слон",
// 5 "ладья", 9 "ферзь", 100 "король"; 0 for "любая" and for any text that is no exact word.
std::int32_t first_move_code(std::string_view word);

// The ranges that the settings dialog offers, one per numeric value.
struct Range {
    std::int32_t lower;
    std::int32_t upper;
    constexpr std::int32_t clamp(std::int32_t value) const {
        return value < lower ? lower : (value > upper ? upper : value);
    }
};
inline constexpr Range kPawnRange{0, 8};
inline constexpr Range kPieceRange{0, 10};
inline constexpr Range kSquareSizeRange{40, 70};
inline constexpr Range kKingEdgeRange{0, 3};
inline constexpr Range kPawnRankRange{2, 7};
inline constexpr Range kDefenceRange{1, 6};

// Returns the settings with every numeric value except the batch size brought to the nearest
// bound of its dialog range; line 14 and the batch size are kept.
Settings clamped_to_dialog_ranges(Settings values);

// Formats the sixteen lines as the dialog writes them: numbers in plain decimal, line 14 and
// line 15 exactly as given, each line ended by LF.
std::string format_settings(const Settings& values, std::string_view batch_size_text);

// Writes the file at path whole (never leaving it truncated). Returns false when it could not
// be written; the old file then stays as it was.
bool write_settings(const Settings& values,
                    std::string_view batch_size_text,
                    const std::string& path = std::string(kFileName));

}  // namespace settings
