// A problem base file as the programs hold it (the file kept open and its lines as offsets into
// it) and the changes the programs make to the file, each under the file's lock and each made to
// the file as it is on disk at that moment.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text/content.h"
#include "text/file_descriptor.h"
#include "text/file_lock.h"

namespace rules {

// The most lines a base may have: far above any base a user makes (the generator writes about a
// million problems an hour), and low enough that a file of line ends alone is refused after its
// first few megabytes, its line starts taking no more than 160 MB.
inline constexpr std::int64_t kMaxBaseLines = 20'000'000;

// The most of a line that ProblemBase::line reads. A problem line has 343 characters; a longer
// line is junk, and a file of gigabytes without a line end must not take gigabytes of memory.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// The lines of a base file. The file stays open, so its bytes are read from the page cache when
// a line is asked for and never held twice; a file that another program replaces meanwhile is
// still the one read. Move-only.
class ProblemBase {
public:
    ProblemBase() = default;
    ProblemBase(ProblemBase&&) noexcept = default;
    ProblemBase& operator=(ProblemBase&&) noexcept = default;
    ProblemBase(const ProblemBase&) = delete;
    ProblemBase& operator=(const ProblemBase&) = delete;

    // Makes a base of the given bytes, split into lines as a read splits a file.
    static ProblemBase from_bytes(std::string_view bytes);

    // Reading

    // Reads the file's lines under its shared lock, so that a line another program is writing
    // is never taken half. A missing file is created empty. Returns false, leaving the lines as
    // they were, when the file can be neither read nor created, is no regular file (opening
    // never blocks), or has more than kMaxBaseLines lines.
    [[nodiscard]] bool read(const std::string& path);

    // Reads the file again, under its shared lock, when it changed in place since it was read or
    // changed here: its size or times differ, unless it grew and lines appended at its end are all
    // that changed (they move no line), or a write in place of it was killed (the lock puts it
    // back first). Returns whether it read it again; the count may differ then. A file that can no
    // longer be read leaves no lines held.
    bool reread_if_changed(const std::string& path);

    // Returns the number of lines held.
    std::int32_t count() const { return static_cast<std::int32_t>(starts_.size()); }
    // Returns line n (1-based) as read, without its line end, cut to its first kMaxLineBytes
    // bytes; "" for any other n.
    std::string line(std::int32_t n) const;
    std::string operator[](std::int32_t n) const { return line(n); }
    // Returns every line, in order.
    std::vector<std::string> lines() const;
    // Returns the number of the line that holds the text, line n when it does, else the
    // nearest (the earlier of two as near); 0 when none does.
    std::int32_t number_of(std::string_view text, std::int32_t n) const {
        return find(file_.get(), n, text);
    }

    // Changing the file. Each takes the file's exclusive lock, reads the file as it is now,
    // changes it and writes it; afterwards the lines held are the file's. A line is found by its
    // text: at its number when it is still there, else at the nearest line that holds that text
    // (another program may have moved it). A rewrite ends every line with one LF, as it always
    // has; an append leaves the old bytes alone. On failure the file and the lines held stay as
    // they were.

    // Puts `line` in place of the line that holds `loaded` (line n when it still does); appends
    // it when no line holds `loaded` any more. Returns the number of the line written.
    std::optional<std::int32_t> replace_line(const std::string& path,
                                             std::int32_t n,
                                             std::string_view loaded,
                                             std::string_view line);
    // Appends `line` at the end of the file. Returns its number.
    std::optional<std::int32_t> append_line(const std::string& path, std::string_view line);
    // Removes the line that holds `loaded` (line n when it still does). Returns whether a line
    // was removed; a file in which no line holds `loaded` is left as it is.
    std::optional<bool> remove_line(const std::string& path,
                                    std::int32_t n,
                                    std::string_view loaded);

    // How a line of the file ends: not at all (the last line), LF, a lone CR or a NUL, CR LF.
    // Kept in the top bits of the line's start.
    enum class End : std::uint64_t { None = 0, Lf = 1, CrOrNul = 2, CrLf = 3 };

private:
    struct Span {
        std::uint64_t begin;  // first byte of the line
        std::uint64_t end;    // its line end, or the end of the file
        End ending;
    };
    static constexpr int kEndShift = 62;
    static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kEndShift) - 1;

    Span span(std::size_t index) const;
    // Splits the file open at fd into lines and notes its state; false on a read error or too
    // many lines.
    [[nodiscard]] bool scan(int fd);
    // Splits the file, which `info` describes, into lines once.
    [[nodiscard]] bool scan_once(int fd, const struct stat& info);
    // Notes the state of the file open at fd, against which reread_if_changed compares.
    void note_file_state(int fd);
    // Tells the bytes held by their first and last few kilobytes.
    std::uint64_t fingerprint(int fd) const;
    // The number of the line nearest to n that holds the text, or 0 when none does.
    std::int32_t find(int fd, std::int32_t n, std::string_view text) const;
    // Gives `out` the lines held, each followed by one LF, with line `at` replaced by
    // `replacement`, or left out when that is null.
    bool write_changed(text::ContentSink& out,
                       std::int32_t at,
                       const std::string_view* replacement) const;
    // Takes the written file and the places of its lines after write_changed.
    void take_rewritten(text::FileDescriptor file,
                        std::int32_t at,
                        const std::string_view* replacement);
    // Notes a line of `length` bytes that text::append_line added to the file.
    void note_appended(std::size_t length);
    // Rewrites the file with line `at` replaced or left out; the lines held follow on success.
    std::optional<std::int32_t> rewrite(text::FileLock& lock,
                                        std::int32_t at,
                                        const std::string_view* replacement);
    // Appends the line to the file (its lock held) and to the lines held. Returns its number.
    std::optional<std::int32_t> append_locked(const std::string& path, std::string_view line);
    // Takes the file's exclusive lock, reads it as it is now and runs `change` on what was read;
    // when that succeeds, the lines held become the file's.
    template <typename Change>
    std::invoke_result_t<Change, text::FileLock&, ProblemBase&> change(const std::string& path,
                                                                       Change change);

    text::FileDescriptor file_;
    // Where each line starts, with how it ends in the top two bits.
    std::vector<std::uint64_t> starts_;
    std::uint64_t size_ = 0;

    // The file as it was when its lines were split or last changed here.
    struct FileState {
        std::int64_t size = -1;
        std::int64_t modified_seconds = 0;
        std::int64_t modified_nanoseconds = 0;
        std::int64_t changed_seconds = 0;
        std::int64_t changed_nanoseconds = 0;
        std::uint64_t fingerprint = 0;

        static FileState of(const struct stat& info, std::uint64_t fingerprint);
        // Whether the file still has this size and these times.
        bool has_times_of(const struct stat& info) const;
        bool operator==(const FileState&) const = default;
    };
    FileState state_;
};

// Counts the lines of the base file as a read splits them, without keeping them, under the
// shared lock; a missing file is created empty. nullopt as for ProblemBase::read: counting stops
// once the file has more than kMaxBaseLines lines.
std::optional<std::int64_t> count_base_lines(const std::string& path);

// Appends one line to the base file under its exclusive lock; false when it was not written.
bool append_base_line(const std::string& path, std::string_view line);

}  // namespace rules
