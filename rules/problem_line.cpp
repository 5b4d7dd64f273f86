// Problem lines (loading one on the board, building one from it) and whole problem bases.
#include "rules/problem_line.h"

#include <algorithm>
#include <string_view>

#include "rules/position.h"
#include "text/numbers.h"

namespace rules {
namespace {

// Authors may be Cyrillic, so the author and the count are counted in code points; a byte that
// continues a UTF-8 sequence never starts a character.
bool starts_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

std::size_t count_characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || starts_character(text[i])) {
            ++count;
        }
    }
    return count;
}

// The byte offset at which character `index` starts, or the size when there are fewer.
std::size_t character_offset(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || starts_character(text[i])) {
            if (seen == index) {
                return i;
            }
            ++seen;
        }
    }
    return text.size();
}

std::string_view characters(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t begin = character_offset(text, first);
    const std::size_t end = begin + character_offset(text.substr(begin), count);
    return text.substr(begin, end - begin);
}

void append_padded(std::string& line, std::string_view field, std::size_t width) {
    line += field;
    line.append(width - std::min(width, count_characters(field)), ' ');
}

}  // namespace

void Position::load_problem_line() {
    loaded_line = problem_lines[problem_number];
    const std::string_view line = loaded_line;

    std::size_t cell_start = 0;
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::size_t start = std::min(cell_start, line.size());
            board[col][row] = text::read_number(line.substr(start, kCellWidth));
            cell_start += kCellWidth;
        }
    }
    // The author and the count are taken from the end, so extra characters shift them.
    const std::size_t length = count_characters(line);
    const std::size_t tail = kAuthorWidth + kCountWidth;
    const std::size_t author_start = length > tail ? length - tail : 0;
    author = characters(line, author_start, kAuthorWidth);
    const std::size_t count_start = length > kCountWidth ? length - kCountWidth : 0;
    piece_count = text::read_number(characters(line, count_start, kCountWidth));
}

bool Position::follow_problem_base() {
    if (!problem_lines.reread_if_changed(base_path)) {
        return false;
    }
    if (problem_number >= 1) {
        if (const std::int32_t now = problem_lines.number_of(loaded_line, problem_number)) {
            problem_number = now;
        }
    }
    return true;
}

BuiltLine Position::build_problem_line(std::string_view author_text) const {
    BuiltLine built{std::string(), 0};
    built.text.reserve(kProblemLineLength + 4 * kAuthorWidth);
    for (std::int32_t col = 1; col <= 8; ++col) {
        for (std::int32_t row = 1; row <= 8; ++row) {
            const std::int32_t code = board[col][row];
            // Codes read from a cell have at most five characters; a wider one set by other
            // means is cut so that the fields keep their places.
            const std::string cell = std::to_string(code);
            append_padded(built.text, std::string_view(cell).substr(0, kCellWidth), kCellWidth);
            if (code != kEmpty) {
                ++built.piece_count;
            }
        }
    }
    append_padded(built.text, characters(author_text, 0, kAuthorWidth), kAuthorWidth);
    append_padded(built.text, std::to_string(built.piece_count), kCountWidth);
    return built;
}

}  // namespace rules
