// The editor's key search: every key of the position, counted and written as the check
// reports them.
#pragma once

#include <cstdint>
#include <string>

#include "rules/key_search.h"
#include "rules/position.h"

namespace editor {

// The report line of a key: the letter of the piece that stands on the target square after
// the move (none for a pawn), the from square, "-", the to square, and a line feed ("Фd1-h5\n",
// "e2-e4\n", and "Фe7-e8\n" for a promotion to a queen).
std::string key_line(const rules::Move& move);

// The search is the library's plain key search (rules::find_mate_in_two_keys): each legal first
// move of White is made, then every legal reply of Black, and after each reply White must mate
// in one. The editor adds the count and the report.
class KeySearch {
public:
    explicit KeySearch(rules::Position& position) : position_(position) {}
    KeySearch(const KeySearch&) = delete;
    KeySearch& operator=(const KeySearch&) = delete;

    // Finds every key of the position on the board, White to move, neither king in check:
    // sets key_count and appends one key_line per key to result_text, in the order of White's
    // legal moves. Leaves the board as it was and move_list holding White's legal first moves.
    void count_mate_in_two_keys();

    std::int32_t key_count = 0;
    std::string result_text;

private:
    rules::Position& position_;
    rules::Keys keys_;
};

}  // namespace editor
