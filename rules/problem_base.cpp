// Problem bases: splitting a file into lines in large blocks, reading lines from the open file,
// and changing the file under its lock from what it holds at that moment.
#include "rules/problem_base.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rules/problem_line.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"
#include "text/range_reader.h"
#include "text/rollback.h"
#include "text/text_file.h"

namespace rules {
namespace {

// Returns the first LF, CR or NUL in [p, end), or end. Many bytes at a time: problem lines are
// long and their line ends rare.
const char* find_line_end(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                         _mm_cmpeq_epi8(bytes, nul));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p < end && !text::is_line_end(*p)) {
        ++p;
    }
    return p;
}

ssize_t read_at(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    return text::read_at(fd, buffer, size, static_cast<off_t>(offset));
}

// Reads a file block by block and reports each line's start and how it ended, as split_lines
// cuts them; a CR at the end of one block waits for the next to tell a CR LF.
class LineScanner {
public:
    using End = ProblemBase::End;

    template <typename OnLine>
    void feed(const char* block, std::size_t size, OnLine on_line) {
        const char* p = block;
        const char* const end = block + size;
        if (pending_cr_ && p < end) {
            pending_cr_ = false;
            if (*p == '\n') {
                on_line(line_start_, End::CrLf);
                ++p;
                line_start_ = offset_ + 1;
            } else {
                on_line(line_start_, End::CrOrNul);
                line_start_ = offset_;
            }
        }
        while (p < end) {
            in_line_ = true;
            const char* stop = find_line_end(p, end);
            if (stop == end) {
                break;
            }
            const std::uint64_t at = offset_ + static_cast<std::uint64_t>(stop - block);
            in_line_ = false;
            if (*stop == '\r' && stop + 1 == end) {
                pending_cr_ = true;
                p = end;
            } else if (*stop == '\r' && stop[1] == '\n') {
                on_line(line_start_, End::CrLf);
                line_start_ = at + 2;
                p = stop + 2;
            } else {
                on_line(line_start_, *stop == '\n' ? End::Lf : End::CrOrNul);
                line_start_ = at + 1;
                p = stop + 1;
            }
        }
        offset_ += size;
    }

    template <typename OnLine>
    void finish(OnLine on_line) {
        if (pending_cr_) {
            on_line(line_start_, End::CrOrNul);
        } else if (in_line_) {
            on_line(line_start_, End::None);
        }
        pending_cr_ = false;
        in_line_ = false;
    }

private:
    std::uint64_t offset_ = 0;      // where the next block starts in the file
    std::uint64_t line_start_ = 0;  // where the line under way starts
    bool in_line_ = false;          // bytes of that line were seen
    bool pending_cr_ = false;       // the last block ended with a CR
};

// Scans the whole file. Returns the bytes scanned, or nullopt on a read error or once the file
// shows more than kMaxBaseLines lines: junk made of line ends is refused after its first few
// megabytes, however large it is.
template <typename OnLine>
std::optional<std::uint64_t> scan_file(int fd, OnLine on_line) {
    std::vector<char> block(text::read_block_for(fd));
    LineScanner scanner;
    std::int64_t lines = 0;
    const auto counted = [&](std::uint64_t start, ProblemBase::End ending) {
        if (++lines <= kMaxBaseLines) {
            on_line(start, ending);
        }
    };
    std::uint64_t offset = 0;
    while (lines <= kMaxBaseLines) {
        const ssize_t n = read_at(fd, block.data(), block.size(), offset);
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        scanner.feed(block.data(), static_cast<std::size_t>(n), counted);
        offset += static_cast<std::uint64_t>(n);
    }
    scanner.finish(counted);
    if (lines > kMaxBaseLines) {
        return std::nullopt;
    }
    return offset;
}

}  // namespace

ProblemBase ProblemBase::from_bytes(std::string_view bytes) {
    ProblemBase base;
    text::FileDescriptor file(::memfd_create("problem base", MFD_CLOEXEC));
    if (file.is_open() && text::write_all(file.get(), bytes) && base.scan(file.get())) {
        base.file_ = std::move(file);
        return base;
    }
    return ProblemBase();
}

bool ProblemBase::read(const std::string& path) {
    text::FileLock lock(path, text::LockMode::Shared);
    if (!lock.is_open()) {
        return false;
    }
    ProblemBase fresh;
    if (!fresh.scan(lock.fd())) {
        return false;
    }
    // The file stays open without the lock: a writer replaces it by a new file, and reading
    // this one goes on undisturbed.
    fresh.file_ = lock.unlock();
    *this = std::move(fresh);
    return true;
}

ProblemBase::Span ProblemBase::span(std::size_t index) const {
    const std::uint64_t begin = starts_[index] & kOffsetMask;
    const auto ending = static_cast<End>(starts_[index] >> kEndShift);
    const std::uint64_t next =
        index + 1 < starts_.size() ? (starts_[index + 1] & kOffsetMask) : size_;
    const std::uint64_t end_length = ending == End::None ? 0 : (ending == End::CrLf ? 2 : 1);
    return Span{begin, next - end_length, ending};
}

std::string ProblemBase::line(std::int32_t n) const {
    if (n < 1 || n > count()) {
        return {};
    }
    const Span where = span(static_cast<std::size_t>(n) - 1);
    std::string text(
        static_cast<std::size_t>(std::min<std::uint64_t>(where.end - where.begin, kMaxLineBytes)),
        '\0');
    const ssize_t got = read_at(file_.get(), text.data(), text.size(), where.begin);
    text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return text;
}

std::vector<std::string> ProblemBase::lines() const {
    std::vector<std::string> all;
    all.reserve(starts_.size());
    text::RangeReader reader(file_.get());
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        const Span where = span(i);
        all.emplace_back(reader.read(where.begin, where.end));
    }
    return all;
}

bool ProblemBase::scan(int fd) {
    // The state is noted before the scan, so that a change made while it ran shows later; one seen
    // as soon as it ends is scanned again.
    constexpr int kAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        struct stat before {};
        struct stat after {};
        if (::fstat(fd, &before) != 0 || !scan_once(fd, before) || ::fstat(fd, &after) != 0) {
            return false;
        }
        state_ = FileState::of(before, fingerprint(fd));
        if (FileState::of(after, state_.fingerprint) == state_ || attempt == kAttempts) {
            return true;
        }
    }
}

bool ProblemBase::scan_once(int fd, const struct stat& info) {
    const auto file_size = static_cast<std::uint64_t>(info.st_size);
    std::vector<std::uint64_t> starts;
    bool room = true;
    // Room for lines of the usual length first; where lines are shorter, the room grows by
    // what the part read so far foretells for the rest, so the offsets take about their size.
    // Never more than a base may hold: junk is refused before it costs more.
    const auto make_room = [&](std::uint64_t scanned) {
        const std::uint64_t foretold =
            scanned == 0
                ? file_size / kProblemLineLength + 1
                : starts.size() +
                      starts.size() * (file_size - std::min(file_size, scanned)) / scanned + 1024;
        const std::uint64_t wanted = std::min<std::uint64_t>(
            std::max<std::uint64_t>(foretold, starts.size() + 1024), kMaxBaseLines);
        try {
            starts.reserve(static_cast<std::size_t>(std::max<std::uint64_t>(wanted, 1)));
        } catch (const std::bad_alloc&) {
            room = false;
        }
    };
    make_room(0);
    const std::optional<std::uint64_t> size = scan_file(fd, [&](std::uint64_t start, End ending) {
        if (!room) {
            return;
        }
        if (starts.size() == starts.capacity()) {
            make_room(start);
        }
        if (room) {
            starts.push_back(start | (static_cast<std::uint64_t>(ending) << kEndShift));
        }
    });
    if (!size || !room) {
        return false;
    }
    starts_ = std::move(starts);
    size_ = *size;
    return true;
}

ProblemBase::FileState ProblemBase::FileState::of(const struct stat& info,
                                                  std::uint64_t fingerprint) {
    return FileState{static_cast<std::int64_t>(info.st_size),
                     info.st_mtim.tv_sec,
                     info.st_mtim.tv_nsec,
                     info.st_ctim.tv_sec,
                     info.st_ctim.tv_nsec,
                     fingerprint};
}

bool ProblemBase::FileState::has_times_of(const struct stat& info) const {
    return *this == of(info, fingerprint);
}

void ProblemBase::note_file_state(int fd) {
    struct stat info {};
    state_ = ::fstat(fd, &info) == 0 ? FileState::of(info, fingerprint(fd)) : FileState{};
}

std::uint64_t ProblemBase::fingerprint(int fd) const {
    // A write in place that moves lines changes the bytes at the start or at the old end; an
    // append leaves both as they were.
    constexpr std::uint64_t kEnds = 64 * 1024;
    std::string bytes(static_cast<std::size_t>(std::min(size_, 2 * kEnds)), '\0');
    const std::size_t head = static_cast<std::size_t>(std::min(size_, kEnds));
    const ssize_t got_head = read_at(fd, bytes.data(), head, 0);
    const ssize_t got_tail =
        read_at(fd, bytes.data() + head, bytes.size() - head, size_ - (bytes.size() - head));
    if (got_head != static_cast<ssize_t>(head) ||
        got_tail != static_cast<ssize_t>(bytes.size() - head)) {
        return 0;
    }
    return std::hash<std::string>{}(bytes) | 1;
}

bool ProblemBase::reread_if_changed(const std::string& path) {
    struct stat now {};
    // A file that a rewrite replaced by a new one keeps being read as it was opened: no name
    // leads to it any more, so nobody writes it.
    if (!file_.is_open() || ::fstat(file_.get(), &now) != 0 || now.st_nlink == 0) {
        return false;
    }
    // Another program of the user's was killed in the middle of a write in place: the file may be
    // cut whatever its size and times say. Reading it takes its lock, which puts it back.
    if (!text::has_killed_write(now)) {
        if (state_.has_times_of(now)) {
            return false;
        }
        // Only a file that grew can have been appended to; then the lines held are still the
        // file's first lines.
        if (static_cast<std::uint64_t>(now.st_size) > size_ &&
            fingerprint(file_.get()) == state_.fingerprint) {
            state_ = FileState::of(now, state_.fingerprint);
            return false;
        }
    }
    ProblemBase fresh;
    if (!fresh.read(path)) {
        fresh = ProblemBase();
    }
    *this = std::move(fresh);
    return true;
}

std::int32_t ProblemBase::find(int fd, std::int32_t n, std::string_view text) const {
    text::RangeReader reader(fd);
    const auto holds = [&](std::size_t index) {
        const Span where = span(index);
        return where.end - where.begin == text.size() &&
               reader.read(where.begin, where.end) == text;
    };
    if (n >= 1 && n <= count() && holds(static_cast<std::size_t>(n) - 1)) {
        return n;
    }
    // One pass through the file; the nearest wins, the earlier of two as near.
    std::int32_t best = 0;
    std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t index = 0; index < starts_.size(); ++index) {
        const auto number = static_cast<std::int32_t>(index + 1);
        const std::int64_t distance =
            number > n ? std::int64_t{number} - n : std::int64_t{n} - number;
        if (distance < best_distance && holds(index)) {
            best = number;
            best_distance = distance;
        }
    }
    return best;
}

bool ProblemBase::write_changed(text::ContentSink& out,
                                std::int32_t at,
                                const std::string_view* replacement) const {
    // Lines that already end in one LF, one after another, go across in one run.
    std::uint64_t run_begin = 0;
    std::uint64_t run_end = 0;
    const auto end_run = [&] {
        const bool ok = run_begin == run_end || out.copy(run_begin, run_end);
        run_begin = run_end = 0;
        return ok;
    };
    for (std::size_t index = 0; index < starts_.size(); ++index) {
        const Span where = span(index);
        if (static_cast<std::int64_t>(index) + 1 == at) {
            if (!end_run() ||
                (replacement != nullptr && !(out.put(*replacement) && out.put("\n")))) {
                return false;
            }
            continue;
        }
        if (where.ending == End::Lf) {
            if (run_begin == run_end || run_end != where.begin) {
                if (!end_run()) {
                    return false;
                }
                run_begin = where.begin;
            }
            run_end = where.end + 1;
            continue;
        }
        if (!end_run() || !out.copy(where.begin, where.end) || !out.put("\n")) {
            return false;
        }
    }
    return end_run();
}

void ProblemBase::take_rewritten(text::FileDescriptor file,
                                 std::int32_t at,
                                 const std::string_view* replacement) {
    std::vector<std::uint64_t> starts;
    starts.reserve(starts_.size());
    std::uint64_t offset = 0;
    constexpr std::uint64_t kLfEnd = static_cast<std::uint64_t>(End::Lf) << kEndShift;
    for (std::size_t index = 0; index < starts_.size(); ++index) {
        const bool changed = static_cast<std::int64_t>(index) + 1 == at;
        if (changed && replacement == nullptr) {
            continue;
        }
        const Span where = span(index);
        starts.push_back(offset | kLfEnd);
        offset += (changed ? replacement->size() : where.end - where.begin) + 1;
    }
    starts_ = std::move(starts);
    size_ = offset;
    file_ = std::move(file);
}

void ProblemBase::note_appended(std::size_t length) {
    // As text::append_line: a last line without its line end gets an LF first.
    if (!starts_.empty() && span(starts_.size() - 1).ending == End::None) {
        starts_.back() |= static_cast<std::uint64_t>(End::Lf) << kEndShift;
        ++size_;
    }
    starts_.push_back(size_ | (static_cast<std::uint64_t>(End::Lf) << kEndShift));
    size_ += length + 1;
}

std::optional<std::int32_t> ProblemBase::rewrite(text::FileLock& lock,
                                                 std::int32_t at,
                                                 const std::string_view* replacement) {
    std::optional<text::FileDescriptor> written = text::rewrite_file(
        lock, [&](text::ContentSink& out) { return write_changed(out, at, replacement); });
    if (!written) {
        return std::nullopt;
    }
    if (!written->is_open()) {
        // Written, but it cannot be read back: hold what is on disk as best we can.
        *written = text::open_regular(lock.path(), O_RDONLY);
    }
    take_rewritten(std::move(*written), at, replacement);
    return at;
}

template <typename Change>
std::invoke_result_t<Change, text::FileLock&, ProblemBase&> ProblemBase::change(
    const std::string& path, Change change) {
    text::FileLock lock(path, text::LockMode::Exclusive);
    ProblemBase fresh;
    if (!lock.is_open() || !fresh.scan(lock.fd())) {
        return std::nullopt;
    }
    auto result = change(lock, fresh);
    if (result) {
        // A rewrite holds the new file; otherwise the file read is the file as it now is.
        if (!fresh.file_.is_open()) {
            fresh.file_ = lock.unlock();
        }
        fresh.note_file_state(fresh.file_.get());
        *this = std::move(fresh);
    }
    return result;
}

std::optional<std::int32_t> ProblemBase::append_locked(const std::string& path,
                                                       std::string_view line) {
    if (count() >= kMaxBaseLines || !text::append_line(path, line)) {
        return std::nullopt;
    }
    note_appended(line.size());
    return count();
}

std::optional<std::int32_t> ProblemBase::replace_line(const std::string& path,
                                                      std::int32_t n,
                                                      std::string_view loaded,
                                                      std::string_view line) {
    return change(path, [&](text::FileLock& lock, ProblemBase& fresh) {
        const std::int32_t at = fresh.find(lock.fd(), n, loaded);
        // Changed or deleted by another program: the user's problem is kept as a new line.
        return at == 0 ? fresh.append_locked(path, line) : fresh.rewrite(lock, at, &line);
    });
}

std::optional<std::int32_t> ProblemBase::append_line(const std::string& path,
                                                     std::string_view line) {
    return change(
        path, [&](text::FileLock&, ProblemBase& fresh) { return fresh.append_locked(path, line); });
}

std::optional<bool> ProblemBase::remove_line(const std::string& path,
                                             std::int32_t n,
                                             std::string_view loaded) {
    return change(path, [&](text::FileLock& lock, ProblemBase& fresh) -> std::optional<bool> {
        const std::int32_t at = fresh.find(lock.fd(), n, loaded);
        if (at == 0) {
            return false;
        }
        if (!fresh.rewrite(lock, at, nullptr)) {
            return std::nullopt;
        }
        return true;
    });
}

std::optional<std::int64_t> count_base_lines(const std::string& path) {
    const text::FileLock lock(path, text::LockMode::Shared);
    if (!lock.is_open()) {
        return std::nullopt;
    }
    std::int64_t lines = 0;
    const std::optional<std::uint64_t> size =
        scan_file(lock.fd(), [&](std::uint64_t, ProblemBase::End) { ++lines; });
    if (!size) {
        return std::nullopt;
    }
    return lines;
}

bool append_base_line(const std::string& path, std::string_view line) {
    // A base whose killed write could not be put back gets nothing appended: the line waits.
    const text::FileLock lock(path, text::LockMode::Exclusive);
    return lock.is_open() && text::append_line(path, line);
}

}  // namespace rules
