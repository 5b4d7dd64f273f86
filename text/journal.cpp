// Rollback files: their format, and the rule that tells an interrupted write of ours from the
// changes of others.
#include "text/journal.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "text/file_descriptor.h"
#include "text/range_reader.h"
#include "text/text_file.h"

namespace text {
namespace {

constexpr char kMagic[16] = "mate2 rollback2";
constexpr std::uint64_t kMaxOffset = std::uint64_t{1} << 62;  // far above any file, below off_t

struct Birth {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
};

// The birth time tells a file from a later one that got the same number.
Birth birth_of(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0 ||
        (info.stx_mask & STATX_BTIME) == 0) {
        return {};
    }
    return {info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
}

std::uint64_t round_down(std::uint64_t at, std::uint64_t step) {
    return at / step * step;
}

// The rollback file's parts.
std::uint64_t stored_length(const JournalHeader& header) {
    return header.stored_end - header.from;
}
std::uint64_t digest_count(const JournalHeader& header) {
    return Units(header).count_below(header.other_end);
}
std::uint64_t digests_offset(const JournalHeader& header) {
    return sizeof(JournalHeader) + stored_length(header);
}

// Whether the fields fit one another. A write in place keeps the bytes from the first that differs
// to the end of both contents when the length changes, and to the last that differs when not.
bool fields_fit(const JournalHeader& header) {
    const bool ordered = header.from <= header.stored_end &&
                         header.stored_end <= header.stored_size &&
                         header.from <= header.other_end && header.other_end <= header.other_size &&
                         header.stored_size < kMaxOffset && header.other_size < kMaxOffset;
    if (!ordered || (header.kind != static_cast<std::uint64_t>(JournalKind::Undo) &&
                     header.kind != static_cast<std::uint64_t>(JournalKind::Redo))) {
        return false;
    }
    const bool to_the_ends =
        header.stored_end == header.stored_size && header.other_end == header.other_size;
    const bool same_length =
        header.stored_size == header.other_size && header.stored_end == header.other_end;
    return to_the_ends || same_length;
}

// Reads, at increasing file offsets, bytes that a file holds from `base` on at `held_at`.
class Reader {
public:
    Reader(int fd, std::uint64_t base, std::uint64_t held_at)
        : reader_(fd), base_(base), held_at_(held_at) {}
    // The bytes at file offsets [begin, end), begin >= base, as a view valid until the next call
    // (cut short when the file ends).
    std::string_view read(std::uint64_t begin, std::uint64_t end) {
        return reader_.read(begin - base_ + held_at_, end - base_ + held_at_);
    }

private:
    RangeReader reader_;
    std::uint64_t base_;
    std::uint64_t held_at_;
};

// Whether the bytes read after a cut file's end are whole lines from a line start: each ends with
// an LF (a CR only right before it), none holds a NUL, and the first starts a line. Where the cut
// file's last line has no end, an LF must come first, as our appends put one there; it belongs
// to no line. Bytes glued onto a cut line cannot be told from the rest of it.
class AppendedLines {
public:
    explicit AppendedLines(bool cut_ends_line) : cut_ends_line_(cut_ends_line) {}
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            if (seen_++ == 0) {
                first_ = c;
                if (!cut_ends_line_) {
                    ok_ = c == '\n';
                    continue;
                }
            }
            ok_ = ok_ && c != '\0' && (!after_cr_ || c == '\n');
            after_cr_ = c == '\r';
            ++line_bytes_;
            last_ = c;
        }
    }
    bool is_whole() const { return ok_ && line_bytes_ > 0 && last_ == '\n'; }
    // Whether the first byte is an LF that belongs to no line.
    bool starts_with_extra_end() const { return !cut_ends_line_ && first_ == '\n'; }

private:
    bool cut_ends_line_;
    bool ok_ = true;
    bool after_cr_ = false;
    std::uint64_t seen_ = 0;
    std::uint64_t line_bytes_ = 0;
    char first_ = 0;
    char last_ = 0;
};

// Follows the units of a file in order through the runs that our writes leave (see the states in
// text/journal.h): S* O* S* for an Undo, S* O* for a Redo, where S is a unit that holds the
// stored content's bytes and O one that holds the other's. A unit that holds both joins the run
// it finds, which leaves every later run open.
class UnitRuns {
public:
    explicit UnitRuns(JournalKind kind) : runs_(kind == JournalKind::Undo ? 3 : 2) {}
    void add(bool stored, bool other) {
        all_stored_ = all_stored_ && stored;
        all_other_ = all_other_ && other;
        if (stored && other) {
            return;
        }
        if (!stored && !other) {
            run_ = runs_;
        } else if (stored == (run_ % 2 == 1)) {
            ++run_;  // S runs are the even ones, the O run the odd one
        }
    }
    bool fits() const { return run_ < runs_; }
    bool all_stored() const { return all_stored_; }
    bool all_other() const { return all_other_; }

private:
    int runs_;
    int run_ = 0;
    bool all_stored_ = true;
    bool all_other_ = true;
};

enum class Reached {
    No,       // no write of ours leaves the file at this length with these units
    Stopped,  // a write stopped there
    Ended,    // the write ended there
};

// Whether our writes leave the file `at` bytes long with the units below `at` as `runs` found
// them (which fit); `at` is a unit's end, the start of the units or the stored size.
Reached reached_at(const JournalHeader& header, std::uint64_t at, const UnitRuns& runs) {
    const bool undo = header.kind == static_cast<std::uint64_t>(JournalKind::Undo);
    // The content the last write puts in place and the length the file had before it began.
    const std::uint64_t written = undo ? header.other_size : header.stored_size;
    const std::uint64_t before = undo ? header.stored_size : header.other_size;
    const bool all_written = undo ? runs.all_other() : runs.all_stored();
    if (at == written && all_written) {
        return Reached::Ended;
    }
    // Stopped: at the old length, or past it where the write grew the file; a put back of an
    // Undo never changes the length the write in place left.
    return at == before || (at > before && at < written) ? Reached::Stopped : Reached::No;
}

}  // namespace

std::optional<char> byte_at(int fd, std::uint64_t at) {
    char byte = 0;
    if (!read_all_at(fd, &byte, 1, static_cast<off_t>(at))) {
        return std::nullopt;
    }
    return byte;
}

JournalHeader journal_header_for(int fd, const struct stat& file) {
    JournalHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.device = static_cast<std::uint64_t>(file.st_dev);
    header.inode = static_cast<std::uint64_t>(file.st_ino);
    const Birth born = birth_of(fd);
    header.born_seconds = born.seconds;
    header.born_nanoseconds = born.nanoseconds;
    return header;
}

Units::Units(const JournalHeader& header)
    : from_(header.from),
      split_(std::min(header.stored_end, header.other_end)),
      end_(std::max(header.stored_end, header.other_end)) {}

std::uint64_t journal_size(const JournalHeader& header) {
    return digests_offset(header) + 8 * digest_count(header) + 8;
}

std::uint64_t digest_offset(const JournalHeader& header, std::uint64_t index) {
    return digests_offset(header) + 8 * index;
}

bool size_limit_allows(std::uint64_t end) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           limit.rlim_cur >= end;
}

std::uint64_t Units::unit_end(std::uint64_t at) const {
    std::uint64_t stop = std::min(round_down(at, kPage) + kPage, end_);
    if (at < split_) {
        stop = std::min(stop, split_);
    }
    return stop;
}

std::uint64_t Units::count_below(std::uint64_t at) const {
    if (at <= from_) {
        return 0;
    }
    // The page boundaries inside (from, at), the end itself, and the cut where it is no page
    // boundary.
    std::uint64_t count = (at - 1) / kPage - from_ / kPage + 1;
    if (split_ > from_ && split_ < at && split_ % kPage != 0) {
        ++count;
    }
    return count;
}

UnitDigests::UnitDigests(const JournalHeader& header)
    : units_(header),
      end_(header.other_end),
      unit_begin_(header.from),
      unit_end_(header.from < header.other_end ? units_.unit_end(header.from) : header.from) {}

JournalWriter::JournalWriter(int fd, const JournalHeader& header)
    : fd_(fd),
      header_(header),
      stored_left_(stored_length(header)),
      digests_left_(digest_count(header)) {
    buffer_.reserve(kReadBlock);
    ok_ = write(std::string_view(reinterpret_cast<const char*>(&header_), sizeof header_));
}

bool JournalWriter::add_stored(std::string_view bytes) {
    if (bytes.size() > stored_left_ || digests_left_ != digest_count(header_)) {
        ok_ = false;
    }
    stored_left_ -= std::min<std::uint64_t>(stored_left_, bytes.size());
    return ok_ = ok_ && write(bytes);
}

bool JournalWriter::add_digest(std::uint64_t digest) {
    if (stored_left_ != 0 || digests_left_ == 0) {
        ok_ = false;
    }
    --digests_left_;
    return ok_ = ok_ && write(std::string_view(reinterpret_cast<const char*>(&digest), 8));
}

bool JournalWriter::finish() {
    const std::uint64_t sum = checksum_.value();
    ok_ = ok_ && stored_left_ == 0 && digests_left_ == 0 &&
          write(std::string_view(reinterpret_cast<const char*>(&sum), sizeof sum)) && flush() &&
          ::fsync(fd_) == 0;
    return ok_;
}

bool JournalWriter::write(std::string_view bytes) {
    checksum_.add(bytes.data(), bytes.size());
    if (buffer_.size() + bytes.size() > kReadBlock && !flush()) {
        return false;
    }
    if (bytes.size() > kReadBlock) {
        const bool ok = write_all_at(fd_, bytes, static_cast<off_t>(offset_));
        offset_ += bytes.size();
        return ok;
    }
    buffer_.append(bytes);
    return true;
}

bool JournalWriter::flush() {
    const bool ok = write_all_at(fd_, buffer_, static_cast<off_t>(offset_));
    offset_ += buffer_.size();
    buffer_.clear();
    return ok;
}

std::optional<JournalHeader> read_journal(int fd) {
    JournalHeader header{};
    struct stat info {};
    if (::fstat(fd, &info) != 0 ||
        !read_all_at(fd, reinterpret_cast<char*>(&header), sizeof header, 0) ||
        std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || !fields_fit(header)) {
        return std::nullopt;
    }
    // Each field is bounded by the rollback file's own size: it must hold all it declares.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t body = size - std::min<std::uint64_t>(size, sizeof header + 8);
    if (size < sizeof header + 8 || stored_length(header) > body ||
        digest_count(header) != (body - stored_length(header)) / 8 ||
        (body - stored_length(header)) % 8 != 0) {
        return std::nullopt;
    }
    Digest checksum;
    RangeReader reader(fd);
    const std::uint64_t summed = size - 8;
    for (std::uint64_t at = 0; at < summed;) {
        const std::uint64_t stop = std::min<std::uint64_t>(summed, at + kReadBlock);
        const std::string_view bytes = reader.read(at, stop);
        if (bytes.size() != stop - at) {
            return std::nullopt;
        }
        checksum.add(bytes.data(), bytes.size());
        at = stop;
    }
    std::uint64_t sum = 0;
    if (!read_all_at(fd, reinterpret_cast<char*>(&sum), sizeof sum, static_cast<off_t>(summed)) ||
        sum != checksum.value()) {
        return std::nullopt;
    }
    return header;
}

bool is_journal_of(const JournalHeader& header, int fd, const struct stat& file) {
    const Birth born = birth_of(fd);
    return header.device == static_cast<std::uint64_t>(file.st_dev) &&
           header.inode == static_cast<std::uint64_t>(file.st_ino) &&
           (born.seconds == 0 || header.born_seconds == 0 ||
            (born.seconds == header.born_seconds && born.nanoseconds == header.born_nanoseconds));
}

std::optional<char> stored_byte(int fd,
                                int journal,
                                const JournalHeader& header,
                                std::uint64_t at) {
    const bool held = at >= header.from && at < header.stored_end;
    return held ? byte_at(journal, stored_offset(header, at)) : byte_at(fd, at);
}

Verdict judge(int fd, std::uint64_t size, int journal, const JournalHeader& header) {
    const bool undo = header.kind == static_cast<std::uint64_t>(JournalKind::Undo);
    const Units units(header);
    Reader file(fd, 0, 0);
    Reader stored(journal, header.from, sizeof(JournalHeader));
    Reader digests(journal, 0, digests_offset(header));

    UnitRuns runs(undo ? JournalKind::Undo : JournalKind::Redo);
    std::optional<std::uint64_t> cut;  // the longest state of ours that the file starts with
    bool ended = false;                // the write had ended there
    const auto consider = [&](std::uint64_t at) {
        if (at > size || !runs.fits()) {
            return;
        }
        const Reached reached = reached_at(header, at, runs);
        if (reached != Reached::No) {
            cut = at;
            ended = reached == Reached::Ended;
        }
    };
    consider(units.begin());
    std::uint64_t index = 0;  // of the next digest
    std::uint64_t at = units.begin();
    for (; at < units.end() && runs.fits(); at = units.unit_end(at)) {
        const std::uint64_t unit_end = units.unit_end(at);
        const std::string_view bytes = unit_end <= size ? file.read(at, unit_end) : "";
        if (bytes.size() != unit_end - at) {
            // No state of ours ends inside a unit.
            break;
        }
        const bool matches_stored =
            unit_end <= header.stored_end && stored.read(at, unit_end) == bytes;
        bool matches_other = false;
        if (unit_end <= header.other_end) {
            const std::string_view digest = digests.read(index * 8, index * 8 + 8);
            ++index;
            Digest actual;
            actual.add(bytes.data(), bytes.size());
            std::uint64_t expected = 0;
            if (digest.size() == 8) {
                std::memcpy(&expected, digest.data(), 8);
                matches_other = actual.value() == expected;
            }
        }
        runs.add(matches_stored, matches_other);
        consider(unit_end);
    }
    if (at >= units.end() && header.stored_size > units.end()) {
        // Past the units of a write that kept the length nothing changed: only that length.
        consider(header.stored_size);
    }

    if (!cut) {
        return {};
    }
    if (*cut == size) {
        return ended ? Verdict{} : Verdict{Verdict::Action::PutBack};
    }
    if (ended) {
        // Lines after a write that had ended: nothing of ours is left to undo.
        return {};
    }
    // Lines appended past the end of one of our states: the later change that is told apart and
    // kept.
    const std::optional<char> cut_last =
        *cut == 0 ? std::optional<char>('\n') : byte_at(fd, *cut - 1);
    if (!cut_last) {
        return {};
    }
    AppendedLines appended(is_line_end(*cut_last));
    for (std::uint64_t from = *cut; from < size;) {
        const std::uint64_t stop = std::min<std::uint64_t>(size, from + kReadBlock);
        const std::string_view bytes = file.read(from, stop);
        if (bytes.size() != stop - from) {
            return {};
        }
        appended.add(bytes);
        from = stop;
    }
    if (!appended.is_whole()) {
        return {};
    }
    const std::optional<char> stored_last =
        header.stored_size == 0 ? std::optional<char>('\n')
                                : stored_byte(fd, journal, header, header.stored_size - 1);
    if (!stored_last) {
        return {};
    }
    // The lines stay where they are when they follow the stored content as they followed the cut
    // file: right after its end, with an LF before them exactly where the stored content's last
    // line needs one.
    if (*cut == header.stored_size &&
        !is_line_end(*stored_last) == appended.starts_with_extra_end()) {
        return {Verdict::Action::PutBackKeepingLines, *cut, false};
    }
    return {Verdict::Action::Repair, *cut, appended.starts_with_extra_end()};
}

bool put_back(int fd, int journal, const JournalHeader& header, bool keep_size) {
    if (!size_limit_allows(header.stored_end)) {
        return false;
    }
    // Whole pages at a time, so that a kill leaves each unit with one content or the other.
    RangeReader stored(journal);
    for (std::uint64_t at = header.from; at < header.stored_end;) {
        const std::uint64_t stop =
            std::min(header.stored_end, round_down(at, kReadBlock) + kReadBlock);
        const std::string_view bytes =
            stored.read(stored_offset(header, at), stored_offset(header, stop));
        if (bytes.size() != stop - at || !write_all_at(fd, bytes, static_cast<off_t>(at))) {
            return false;
        }
        at = stop;
    }
    return (keep_size || ::ftruncate(fd, static_cast<off_t>(header.stored_size)) == 0) &&
           ::fsync(fd) == 0;
}

}  // namespace text
