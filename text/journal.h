// Rollback files: what one holds, writing one, checking one that was found, judging the file it
// belongs to and putting that file's bytes back.
//
// A rollback file is written before a write in place touches its file. It holds the bytes that
// the file is to hold again (the stored content, from the first byte that changes) and a digest
// of each unit of the other content, the one the write was putting there. A unit is a 4 KiB page
// of the file, by file offset, from that first byte on; the page that holds the end of the
// shorter content is cut there.
//
// The states that our own writes leave a file in while its rollback file waits, and nothing else,
// are put back. Each write goes in order of offset, a kill stops it between pages (so at a unit's
// end), it grows the file only as its bytes land, and it cuts the file to its size only once all
// its bytes are written. Unit by unit from the first byte that changes, S stands for a unit that
// holds the stored content's bytes and O for one that holds the other's (one that holds both
// counts as either):
//
//   kind  write                   units      length
//   Undo  in place, stopped       O* S*      the stored size, or a unit's end past it
//   Undo  in place, ended         O only     the other size                  (left as it is)
//   Undo  put back, stopped       S* O* S*   as the write in place left it
//   Undo  put back, ended         S only     the stored size
//   Redo  put back, stopped       S* O*      the other size, or a unit's end past it
//   Redo  put back, ended         S only     the stored size                 (left as it is)
//
// An Undo is the write in place of the other content over the stored one, a Redo a repair that
// puts the stored content over the other (the file as the repair found it). After any of these
// states, others may have appended whole lines from a line start (an LF first where the last line
// had no end, as our appends do): those are kept. Anything else is someone else's change: the
// rollback file is removed and the file left as it is.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/digest.h"

namespace text {

inline constexpr std::uint64_t kPage = 4096;

// What a rollback file asks for.
enum class JournalKind : std::uint64_t {
    // Put the old content back unless the write had finished: the other content is the new one.
    Undo = 0,
    // Put the stored content in place: the other content is the file as a repair found it.
    Redo = 1,
};

// The start of a rollback file. The stored bytes [from, stored_end) follow, then one digest for
// each unit below other_end, then a digest of everything before it.
struct JournalHeader {
    char magic[16];
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t born_seconds;  // 0 where the file system keeps no birth time
    std::int64_t born_nanoseconds;
    std::uint64_t kind;
    std::uint64_t from;  // the first byte that may differ
    std::uint64_t stored_size;
    std::uint64_t stored_end;  // the stored content's size, or where its changed bytes end
    std::uint64_t other_size;
    std::uint64_t other_end;  // likewise for the other content
};
static_assert(sizeof(JournalHeader) == 16 + 10 * 8);

// Makes a header for the file open at fd, with the magic and the file's identity filled in.
JournalHeader journal_header_for(int fd, const struct stat& file);

// The units of [from, max(stored_end, other_end)): pages, and the page of the shorter end cut
// there.
class Units {
public:
    explicit Units(const JournalHeader& header);
    std::uint64_t begin() const { return from_; }
    std::uint64_t end() const { return end_; }
    // The end of the unit that starts at `at` (from <= at < end()).
    std::uint64_t unit_end(std::uint64_t at) const;
    // How many units end at or before `at`, a unit boundary.
    std::uint64_t count_below(std::uint64_t at) const;

private:
    std::uint64_t from_;
    std::uint64_t split_;
    std::uint64_t end_;
};

// Digests the other content's units: of the bytes given in order, those from `from` to
// other_end.
class UnitDigests {
public:
    explicit UnitDigests(const JournalHeader& header);
    // Takes the bytes at [at, at + bytes.size()), which must follow the last ones given; bytes
    // before `from` or from `end` on are passed over. Calls emit(digest) at each unit's end.
    template <typename Emit>
    void feed(std::uint64_t at, std::string_view bytes, Emit emit) {
        std::uint64_t stop = at + bytes.size();
        if (stop > end_) {
            stop = end_;
        }
        for (std::uint64_t p = at < unit_begin_ ? unit_begin_ : at; p < stop;) {
            const std::uint64_t take = (unit_end_ < stop ? unit_end_ : stop) - p;
            digest_.add(bytes.data() + (p - at), static_cast<std::size_t>(take));
            p += take;
            if (p == unit_end_) {
                emit(digest_.value());
                digest_ = Digest();
                unit_begin_ = p;
                unit_end_ = p < end_ ? units_.unit_end(p) : p;
            }
        }
    }
    // Where the units digested end: the other content's end.
    std::uint64_t end() const { return end_; }

private:
    Units units_;
    std::uint64_t end_;
    std::uint64_t unit_begin_;
    std::uint64_t unit_end_;
    Digest digest_;
};

// Writes a rollback file: the header, then the stored bytes in order, then the digests in order.
class JournalWriter {
public:
    JournalWriter(int fd, const JournalHeader& header);
    bool add_stored(std::string_view bytes);
    bool add_digest(std::uint64_t digest);
    // Adds the digest of the whole and flushes the file to the disk; false when the bytes and
    // digests given are not as many as the header says or a write failed.
    bool finish();

private:
    bool write(std::string_view bytes);
    bool flush();

    int fd_;
    JournalHeader header_;
    std::uint64_t stored_left_;
    std::uint64_t digests_left_;
    std::uint64_t offset_ = 0;
    std::string buffer_;
    Digest checksum_;
    bool ok_ = true;
};

// Reads the header of the rollback file open at fd and checks it against the file's size and its
// digest; nullopt for one that was not written whole, or whose fields do not fit one another or
// the size of the rollback file.
std::optional<JournalHeader> read_journal(int fd);

// Whether the file open at fd, described by `file`, is the one the rollback file was made for.
bool is_journal_of(const JournalHeader& header, int fd, const struct stat& file);

// What to do with a rollback file and its file.
struct Verdict {
    enum class Action {
        Remove,               // the write finished, or someone else changed the file since: keep it
        PutBack,              // write the stored content back
        PutBackKeepingLines,  // write the stored bytes back and keep the lines appended after them
        Repair,               // lines were appended where they cannot stay: move them (Redo)
    };
    Action action = Action::Remove;
    std::uint64_t cut = 0;   // where the state of ours ended before lines were appended
    bool extra_end = false;  // they start with an LF that belongs to no line
};

// Judges the file open at fd, `size` bytes long, against the rollback file open at journal: which
// of the states above it is in, with whole lines appended or not. Where more than one state fits,
// the longest wins.
Verdict judge(int fd, std::uint64_t size, int journal, const JournalHeader& header);

// Writes the stored bytes of the rollback file back into the file open for writing at fd, unit by
// unit, cuts the file to the stored size unless `keep_size`, and flushes it.
bool put_back(int fd, int journal, const JournalHeader& header, bool keep_size);

// Reads the stored content's byte at `at` (< stored_size): from the rollback file where it holds
// it, else from the file, where a write in place never changed it.
std::optional<char> stored_byte(int fd, int journal, const JournalHeader& header, std::uint64_t at);

// Reads the byte of the file open at fd at `at`.
std::optional<char> byte_at(int fd, std::uint64_t at);

// The size of the rollback file that the header describes.
std::uint64_t journal_size(const JournalHeader& header);
// The offset in the rollback file of the digest of unit `index` (counted from 0).
std::uint64_t digest_offset(const JournalHeader& header, std::uint64_t index);

// Whether the file size limit (ulimit -f) lets writes reach `end`. A write it cuts stops inside a
// page, which could not be told from another's change: such writes are not begun.
bool size_limit_allows(std::uint64_t end);

// The offset in the rollback file of the stored byte at file offset `at`.
constexpr std::uint64_t stored_offset(const JournalHeader& header, std::uint64_t at) {
    return sizeof(JournalHeader) + (at - header.from);
}

}  // namespace text
