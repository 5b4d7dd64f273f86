// What a rollback file does with each state our writes can leave its file in, and with the near
// misses of those that only someone else's change leaves; and the order of the calls that keeps a
// way back at every step, with a kill tried before each call.
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/file_calls.h"
#include "test_support/temp_dir.h"
#include "text/file_lock.h"
#include "text/journal.h"
#include "text/rollback.h"
#include "text/tests/rollback_fixture.h"

namespace text::rollback_tests {
namespace {

// Where a write of the bytes [from, end) may stop: before it began, at each page boundary on its
// way, and once it is done.
std::vector<std::size_t> stops_of(std::size_t from, std::size_t end) {
    std::vector<std::size_t> stops = {from};
    for (std::size_t at = (from / kPageSize + 1) * kPageSize; at < end; at += kPageSize) {
        stops.push_back(at);
    }
    if (end > from) {
        stops.push_back(end);
    }
    return stops;
}

// A file as our writes left it, and what opening it must leave.
struct State {
    std::string what;
    std::string bytes;
    std::string opened;
    bool ended = false;  // the write had ended: the file is left as it is
};

// The states that a write in place of `now` over `old` leaves, and a put back of `old` after it:
// each goes in order of offset, stops only between pages, grows the file as its bytes land and
// cuts it only once all are written.
std::vector<State> states_of_a_write(const std::string& old, const std::string& now) {
    const auto [from, end] = region_of(old, now);
    const bool same_length = old.size() == now.size();
    const std::size_t written_end = same_length ? end : now.size();
    const std::size_t stored_end = same_length ? end : old.size();
    std::vector<State> states;
    for (const std::size_t p : stops_of(from, written_end)) {
        const std::string written = mix(now, old, p);
        const std::string at = " at " + std::to_string(p);
        if (written == now) {
            states.push_back({"written to its end", now, now, true});
            continue;
        }
        states.push_back({"written up to" + at, written, old});
        for (const std::size_t q : stops_of(from, stored_end)) {
            if (q > from) {
                states.push_back({"written up to" + at + ", put back up to " + std::to_string(q),
                                  mix(old, written, q), old});
            }
        }
    }
    if (now.size() < old.size()) {
        states.push_back({"written and cut to its length", now, now, true});
    }
    return states;
}

// The states that a repair leaves: its put back of `stored` over `other` (the file as the repair
// found it).
std::vector<State> states_of_a_repair(const std::string& stored, const std::string& other) {
    const std::size_t from = region_of(stored, other).first;
    std::vector<State> states;
    for (const std::size_t q : stops_of(from, stored.size())) {
        const std::string written = mix(stored, other, q);
        states.push_back(
            {"put back up to " + std::to_string(q), written, stored, written == stored});
    }
    if (stored.size() < other.size()) {
        states.push_back({"put back and cut to its length", stored, stored, true});
    }
    return states;
}

std::string with_crlf(std::string_view lines) {
    std::string crlf;
    for (const char c : lines) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

// Each state as it is and with whole lines appended from a line start, as others' appends leave
// it, and the near misses that only someone else's change leaves: kept as they are. `units_end`
// is where the units that the rollback file holds end.
std::vector<State> with_appends_and_near_misses(const std::vector<State>& states,
                                                std::size_t from,
                                                std::size_t units_end) {
    const std::string lines = numbered_lines(5000, 3);
    std::vector<State> rows;
    for (const State& state : states) {
        const std::string& bytes = state.bytes;
        const bool ends_line = bytes.back() == '\n';
        const std::string line_start = ends_line ? "" : "\n";
        const auto kept = [&](const std::string& what, const std::string& now) {
            rows.push_back({state.what + what, now, now});
        };
        rows.push_back(state);
        for (const std::string& appended : {lines, with_crlf(lines)}) {
            const std::string now = bytes + line_start + appended;
            rows.push_back({state.what + ", whole lines appended", now,
                            state.ended ? now : state.opened + appended});
        }
        if (!ends_line) {
            kept(", a line glued onto its last one", bytes + lines);
        }
        kept(", bytes appended that end no line", bytes + "tail");
        const std::size_t present_end = std::min(bytes.size(), units_end);
        if (present_end > from) {
            std::string foreign = bytes;
            foreign[from + (present_end - from) / 2] ^= 0x20;
            kept(", a byte of another's among the changed ones", foreign);
        }
        if (bytes.size() > from + 30) {
            kept(", cut 30 bytes short, inside a page", bytes.substr(0, bytes.size() - 30));
        }
        if (bytes.size() - 10 >= from && bytes.size() - 10 < units_end) {
            std::string last_line = bytes;
            last_line[bytes.size() - 10] ^= 0x20;
            kept(", a byte of its last line changed", last_line);
        }
    }
    return rows;
}

void expect_each_opened_as_said(const std::vector<State>& rows,
                                const std::string& rollback,
                                const std::function<std::string()>& rollback_path,
                                const std::function<std::string()>& opened) {
    for (const State& row : rows) {
        SCOPED_TRACE(row.what);
        write_bytes("base.pos", row.bytes);
        write_bytes(rollback_path(), rollback);
        EXPECT_EQ(differs(opened(), row.opened), "");
        EXPECT_FALSE(std::filesystem::exists(rollback_path()));
    }
}

TEST_F(RollbackTest, EachStateOurWritesLeaveIsJudgedAndEveryOtherIsSomeoneElses) {
    for (const Change& change : changes()) {
        if (!change.writes_bytes) {
            continue;
        }
        SCOPED_TRACE(change.name);
        const std::string& now = change.now;
        const std::string rollback = killed_before_the_write(kOld, now);
        const auto [from, end] = region_of(kOld, now);
        std::vector<State> rows =
            with_appends_and_near_misses(states_of_a_write(kOld, now), from, end);
        // Later writes of others that no state of ours leaves: a write of the same length and a
        // file cut short below both lengths.
        std::string swapped = kOld;
        const auto first = static_cast<std::ptrdiff_t>(std::min(from, kOld.size() - 200));
        std::swap_ranges(swapped.begin() + first, swapped.begin() + first + 100,
                         swapped.begin() + first + 100);
        rows.push_back({"two lines swapped by another", swapped, swapped});
        const std::string cut = kOld.substr(0, std::min(kOld.size(), now.size()) - 1);
        rows.push_back({"cut short by another", cut, cut});
        expect_each_opened_as_said(rows, rollback, rollback_path, opened);
    }
}

// A repair leaves a rollback file of its own, which the next open puts in place from each state
// that repair's put back leaves, and from nothing else.
TEST_F(RollbackTest, EachStateARepairLeavesIsJudgedAndEveryOtherIsSomeoneElses) {
    // A save of a line two pages longer stopped at a page past the old end; then lines appended,
    // which cannot stay where they are.
    const std::string now = kPrefix + line('L', 8299) + numbered_lines(702, 119);
    const std::string lines = numbered_lines(5000, 3);
    const std::string found = mix(now, kOld, 86016).substr(0, 86016) + "\n" + lines;
    killed_before_the_write(kOld, now);
    const std::string undo = read_bytes(rollback_path());
    write_bytes("base.pos", found);
    const std::vector<std::string> calls = calls_of([] { opened(); });
    const auto first_base_write = std::find(calls.begin(), calls.end(), "pwrite base");
    ASSERT_NE(first_base_write, calls.end());
    // The repair killed before its put back touched the base: its rollback file waits.
    write_bytes("base.pos", found);
    write_bytes(rollback_path(), undo);
    EXPECT_FALSE(killed_before_call(first_base_write - calls.begin(), [] {
                     return FileLock("base.pos", LockMode::Shared).is_open();
                 }).has_value());
    ASSERT_EQ(differs(read_bytes("base.pos"), found), "");
    const std::string redo = read_bytes(rollback_path());
    JournalHeader header{};
    std::memcpy(&header, redo.data(), sizeof header);
    ASSERT_EQ(header.kind, static_cast<std::uint64_t>(JournalKind::Redo));

    const std::string stored = kOld + lines;
    const std::size_t from = region_of(stored, found).first;
    const std::vector<State> rows = with_appends_and_near_misses(
        states_of_a_repair(stored, found), from, std::max(stored.size(), found.size()));
    expect_each_opened_as_said(rows, redo, rollback_path, opened);
}

}  // namespace
}  // namespace text::rollback_tests
