// Storing accepted problems: each one is appended to the base file as a new line.
#include <cstdint>

#include "generator/generator.h"
#include "generator/status_texts.h"
#include "rules/problem_base.h"

namespace generator {

void Generator::append_problem() {
    rules::BuiltLine built = position.build_problem_line(position.author);
    position.piece_count = built.piece_count;
    // The base is never rewritten from here, so only the count of its lines is kept.
    problem_count = problem_count < INT32_MAX ? problem_count + 1 : problem_count;
    unwritten_lines.push_back(std::move(built.text));
    write_unwritten_lines();
}

// Appending, rather than rewriting the base from the lines read at start, keeps what another
// program (the editor) saved or deleted meanwhile; the lock keeps its rewrite and our line apart.
// A base as full as a base may be takes no line more, which would make it no base for any of
// the programs: the lines wait, counted as unwritten.
void Generator::write_unwritten_lines() {
    const auto lines_in_file = [this] {
        return std::int64_t{problem_count} - static_cast<std::int64_t>(unwritten_lines.size());
    };
    while (!unwritten_lines.empty() && lines_in_file() < rules::kMaxBaseLines &&
           rules::append_base_line(position.base_path, unwritten_lines.front())) {
        unwritten_lines.pop_front();
    }
}

std::string Generator::total_text() const {
    return generator::total_text(problem_count, unwritten_lines.size());
}

}  // namespace generator
