// Writes in place with a rollback file, as a database keeps a rollback journal: the old bytes are
// safe on disk before the first one is overwritten, and a killed writer's file is put back. The
// new content is never held whole: it is given again for each pass (text/content.h), and where
// the file itself is overwritten its old bytes are read from the rollback file.
#include "text/rollback.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "text/file_descriptor.h"
#include "text/journal.h"
#include "text/range_reader.h"
#include "text/rollback_folder.h"
#include "text/text_file.h"

namespace text {
namespace {

// Counts the bytes of the content.
class SizeSink final : public ContentSink {
public:
    bool put(std::string_view bytes) override {
        size += bytes.size();
        return true;
    }
    bool copy(std::uint64_t begin, std::uint64_t end) override {
        size += end - begin;
        return begin <= end;
    }
    std::uint64_t size = 0;
};

// Finds where the content first differs from the file's (and, when `find_last`, where the last
// difference ends). A range copied to the place it comes from differs nowhere and is not read.
class CompareSink final : public ContentSink {
public:
    CompareSink(int fd, bool find_last) : find_last_(find_last), source_(fd), old_(fd) {}

    bool put(std::string_view bytes) override {
        compare(bytes);
        return true;
    }
    bool copy(std::uint64_t begin, std::uint64_t end) override {
        if (begin == at_ || (first_ && !find_last_)) {
            at_ += end - begin;
            return true;
        }
        for (std::uint64_t from = begin; from < end;) {
            const std::uint64_t stop = std::min<std::uint64_t>(end, from + kReadBlock);
            const std::string_view bytes = source_.read(from, stop);
            if (bytes.size() != stop - from) {
                return false;
            }
            compare(bytes);
            from = stop;
        }
        return true;
    }

    std::optional<std::uint64_t> first() const { return first_; }
    std::uint64_t last_end() const { return last_end_; }

private:
    void compare(std::string_view bytes) {
        while (!bytes.empty() && (!first_ || find_last_)) {
            const std::size_t n = std::min(bytes.size(), kReadBlock);
            const std::string_view old = old_.read(at_, at_ + n);
            std::size_t i = 0;
            while (i < n && i < old.size() && old[i] == bytes[i]) {
                ++i;
            }
            if (i < n) {
                if (!first_) {
                    first_ = at_ + i;
                }
                std::size_t j = n;
                while (j > 0 && j <= old.size() && old[j - 1] == bytes[j - 1]) {
                    --j;
                }
                last_end_ = at_ + j;
            }
            at_ += n;
            bytes.remove_prefix(n);
        }
        at_ += bytes.size();
    }

    bool find_last_;
    RangeReader source_;
    RangeReader old_;
    std::uint64_t at_ = 0;
    std::optional<std::uint64_t> first_;
    std::uint64_t last_end_ = 0;
};

// Digests the units of the new content into the rollback file.
class DigestSink final : public ContentSink {
public:
    DigestSink(int fd, const JournalHeader& header, JournalWriter& out)
        : digests_(header), from_(header.from), source_(fd), out_(out) {}

    bool put(std::string_view bytes) override {
        take(bytes);
        at_ += bytes.size();
        return ok_;
    }
    bool copy(std::uint64_t begin, std::uint64_t end) override {
        // Only the part that lands among the units is read.
        const std::uint64_t skip = std::min(end - begin, from_ > at_ ? from_ - at_ : 0);
        const std::uint64_t last =
            std::min(end, begin + (digests_.end() > at_ ? digests_.end() - at_ : 0));
        at_ += skip;
        for (std::uint64_t from = begin + skip; from < last;) {
            const std::uint64_t stop = std::min<std::uint64_t>(last, from + kReadBlock);
            const std::string_view bytes = source_.read(from, stop);
            if (bytes.size() != stop - from) {
                return false;
            }
            take(bytes);
            at_ += bytes.size();
            from = stop;
        }
        at_ += end - std::max(begin + skip, last);
        return ok_;
    }

private:
    void take(std::string_view bytes) {
        digests_.feed(at_, bytes,
                      [this](std::uint64_t digest) { ok_ = ok_ && out_.add_digest(digest); });
    }

    UnitDigests digests_;
    std::uint64_t from_;
    RangeReader source_;
    JournalWriter& out_;
    std::uint64_t at_ = 0;
    bool ok_ = true;
};

// Writes the new content's bytes [from, other_end) into the file, in blocks that end on page
// boundaries, so that a kill leaves every unit with its old or its new bytes. The old bytes that
// it copies come from the rollback file where the file is being overwritten.
class PlaceSink final : public ContentSink {
public:
    PlaceSink(int fd, int journal, const JournalHeader& header)
        : fd_(fd),
          header_(header),
          from_file_(fd),
          from_journal_(journal),
          digests_(journal),
          placed_(header) {
        block_.reserve(kReadBlock);
    }

    bool put(std::string_view bytes) override {
        const std::uint64_t skip =
            std::min<std::uint64_t>(bytes.size(), header_.from > at_ ? header_.from - at_ : 0);
        at_ += skip;
        bytes.remove_prefix(static_cast<std::size_t>(skip));
        return place(bytes);
    }
    bool copy(std::uint64_t begin, std::uint64_t end) override {
        const std::uint64_t skip =
            std::min(end - begin, header_.from > at_ ? header_.from - at_ : 0);
        at_ += skip;
        std::uint64_t from = begin + skip;
        while (from < end && at_ < header_.other_end) {
            const std::uint64_t stop =
                std::min<std::uint64_t>({end, from + kReadBlock, from + (header_.other_end - at_)});
            const std::string_view bytes = old_bytes(from, stop);
            if (bytes.empty() || !place(bytes)) {
                return false;
            }
            from += bytes.size();
        }
        at_ += end - from;
        return ok_;
    }
    // Writes what is left; false when a write failed, or the content was not the one digested.
    bool finish() { return ok_ && at_ == header_.other_size && (block_.empty() || write_block()); }

private:
    // The old bytes [begin, end): those being overwritten are read from the rollback file, in a
    // part that lies wholly on one side of that range.
    std::string_view old_bytes(std::uint64_t begin, std::uint64_t end) {
        const bool held = begin >= header_.from && begin < header_.stored_end;
        if (held) {
            end = std::min(end, header_.stored_end);
            const std::string_view bytes =
                from_journal_.read(stored_offset(header_, begin), stored_offset(header_, end));
            return bytes.size() == end - begin ? bytes : std::string_view();
        }
        if (begin < header_.from) {
            end = std::min(end, header_.from);
        }
        const std::string_view bytes = from_file_.read(begin, end);
        return bytes.size() == end - begin ? bytes : std::string_view();
    }

    bool place(std::string_view bytes) {
        if (bytes.empty()) {
            return ok_;
        }
        while (!bytes.empty() && at_ < header_.other_end && ok_) {
            const std::uint64_t block_end =
                std::min(header_.other_end, (at_ / kReadBlock + 1) * kReadBlock);
            const auto n =
                static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), block_end - at_));
            if (block_.empty()) {
                block_at_ = at_;
            }
            // Each unit must be what the rollback file says the write puts there.
            placed_.feed(at_, bytes.substr(0, n), [this](std::uint64_t digest) {
                const std::string_view expected =
                    digests_.read(digest_offset(header_, units_placed_),
                                  digest_offset(header_, units_placed_ + 1));
                ++units_placed_;
                ok_ = ok_ && expected.size() == 8 && std::memcmp(expected.data(), &digest, 8) == 0;
            });
            block_.append(bytes.substr(0, n));
            at_ += n;
            bytes.remove_prefix(n);
            if (at_ == block_end && ok_) {
                ok_ = write_block();
            }
        }
        at_ += bytes.size();
        return ok_;
    }

    bool write_block() {
        const bool ok = write_all_at(fd_, block_, static_cast<off_t>(block_at_));
        block_.clear();
        return ok;
    }

    int fd_;
    const JournalHeader& header_;
    RangeReader from_file_;
    RangeReader from_journal_;
    RangeReader digests_;
    UnitDigests placed_;
    std::uint64_t units_placed_ = 0;
    std::uint64_t at_ = 0;
    std::uint64_t block_at_ = 0;
    std::string block_;
    bool ok_ = true;
};

// Copies [begin, end) of the file open at fd into the rollback file being written.
bool add_stored_from(JournalWriter& out, int fd, std::uint64_t begin, std::uint64_t end) {
    RangeReader reader(fd);
    for (std::uint64_t at = begin; at < end;) {
        const std::uint64_t stop = std::min<std::uint64_t>(end, at + kReadBlock);
        const std::string_view bytes = reader.read(at, stop);
        if (bytes.size() != stop - at || !out.add_stored(bytes)) {
            return false;
        }
        at = stop;
    }
    return true;
}

// Replaces the rollback file `name` (open at journal, described by `header`) of the file open at
// fd by one that puts the stored content back with the lines appended after the verdict's cut
// kept after it, and writes that. The new rollback file is made under a draft name (which no file
// holds) and renamed over the old one, so that a kill leaves one or the other.
bool repair(const RollbackFolder& folder,
            const std::string& name,
            const std::string& draft_name,
            int fd,
            const struct stat& file,
            int journal,
            const JournalHeader& header,
            const Verdict& verdict) {
    const auto size = static_cast<std::uint64_t>(file.st_size);
    const std::optional<char> stored_last =
        header.stored_size == 0 ? std::optional<char>('\n')
                                : stored_byte(fd, journal, header, header.stored_size - 1);
    if (!stored_last) {
        return false;
    }
    // Without the LF that an append put before its line where the cut file's last line had no
    // end, and with the one the stored content needs before the lines.
    const std::uint64_t lines_from = verdict.cut + (verdict.extra_end ? 1 : 0);
    const bool needs_end = !is_line_end(*stored_last);
    JournalHeader redo = journal_header_for(fd, file);
    redo.kind = static_cast<std::uint64_t>(JournalKind::Redo);
    redo.from = header.from;
    redo.stored_size = redo.stored_end =
        header.stored_size + (needs_end ? 1 : 0) + (size - lines_from);
    redo.other_size = redo.other_end = size;

    if (!size_limit_allows(journal_size(redo))) {
        return false;
    }
    const FileDescriptor draft = folder.create_file(draft_name);
    if (!draft.is_open()) {
        return false;
    }
    JournalWriter out(draft.get(), redo);
    RangeReader stored(journal);
    bool ok = true;
    for (std::uint64_t at = header.from; ok && at < header.stored_end;) {
        const std::uint64_t stop = std::min<std::uint64_t>(header.stored_end, at + kReadBlock);
        const std::string_view bytes =
            stored.read(stored_offset(header, at), stored_offset(header, stop));
        ok = bytes.size() == stop - at && out.add_stored(bytes);
        at = stop;
    }
    ok = ok && add_stored_from(out, fd, header.stored_end, header.stored_size) &&
         (!needs_end || out.add_stored("\n")) && add_stored_from(out, fd, lines_from, size);
    UnitDigests digests(redo);
    RangeReader current(fd);
    for (std::uint64_t at = redo.from; ok && at < size;) {
        const std::uint64_t stop = std::min<std::uint64_t>(size, at + kReadBlock);
        const std::string_view bytes = current.read(at, stop);
        ok = bytes.size() == stop - at;
        digests.feed(at, bytes, [&](std::uint64_t digest) { ok = ok && out.add_digest(digest); });
        at = stop;
    }
    if (!ok || !out.finish() || !folder.rename(draft_name, name)) {
        folder.remove(draft_name);
        return false;
    }
    return put_back(fd, draft.get(), redo, false);
}

enum class Pending {
    None,       // no rollback file waits, or it was dealt with
    Untrusted,  // a file of that name that is not the user's own: left alone and not used
    Failed,     // the rollback file waits and the file could not be put back
};

// Deals with the rollback file of the file open at fd (for writing where `writable`).
Pending settle(const RollbackFolder& folder, int fd, bool writable) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        return Pending::Failed;
    }
    const std::string name = rollback_name(file);
    const std::string draft_name = rollback_draft_name(file);
    // A repair killed before its draft took the rollback file's name: the rollback file holds.
    folder.remove(draft_name);
    const FileDescriptor journal = folder.open_file(name);
    if (!journal.is_open()) {
        return errno == ENOENT ? Pending::None : Pending::Untrusted;
    }
    const std::optional<JournalHeader> header = read_journal(journal.get());
    if (!header || !is_journal_of(*header, fd, file)) {
        // Killed while it was written (the file was not touched yet), or another file's.
        return folder.remove(name) ? Pending::None : Pending::Failed;
    }
    const Verdict verdict =
        judge(fd, static_cast<std::uint64_t>(file.st_size), journal.get(), *header);
    bool done = true;
    switch (verdict.action) {
    case Verdict::Action::Remove:
        // A write that ended may not be on the disk yet: it must be before its way back goes.
        done = ::fsync(fd) == 0;
        break;
    case Verdict::Action::PutBack:
    case Verdict::Action::PutBackKeepingLines:
        done = writable && put_back(fd, journal.get(), *header,
                                    verdict.action == Verdict::Action::PutBackKeepingLines);
        break;
    case Verdict::Action::Repair:
        done =
            writable && repair(folder, name, draft_name, fd, file, journal.get(), *header, verdict);
        break;
    }
    return done && folder.remove(name) ? Pending::None : Pending::Failed;
}

}  // namespace

bool write_in_place(int fd, const ContentWriter& write) {
    const std::optional<RollbackFolder> folder = RollbackFolder::open(true);
    if (!folder) {
        errno = EACCES;
        return false;
    }
    // Never made over a pending rollback file: that one is judged and dealt with first.
    if (settle(*folder, fd, true) != Pending::None) {
        errno = EACCES;
        return false;
    }
    struct stat old {};
    if (::fstat(fd, &old) != 0) {
        return false;
    }
    const auto old_size = static_cast<std::uint64_t>(old.st_size);
    SizeSink sized;
    if (!write(sized)) {
        return false;
    }
    const std::uint64_t new_size = sized.size;
    CompareSink compared(fd, new_size == old_size);
    if (!write(compared)) {
        return false;
    }
    JournalHeader header = journal_header_for(fd, old);
    header.kind = static_cast<std::uint64_t>(JournalKind::Undo);
    header.from = compared.first().value_or(std::min(old_size, new_size));
    header.stored_size = old_size;
    header.other_size = new_size;
    if (new_size == old_size) {
        if (!compared.first()) {
            return true;
        }
        header.stored_end = header.other_end = compared.last_end();
    } else {
        header.stored_end = old_size;
        header.other_end = new_size;
    }

    if (!size_limit_allows(std::max(old_size, new_size)) ||
        !size_limit_allows(journal_size(header))) {
        errno = EFBIG;
        return false;
    }
    const std::string name = rollback_name(old);
    const FileDescriptor journal = folder->create_file(name);
    if (!journal.is_open()) {
        return false;
    }
    JournalWriter out(journal.get(), header);
    DigestSink digests(fd, header, out);
    if (!add_stored_from(out, fd, header.from, header.stored_end) || !write(digests) ||
        !out.finish()) {
        const int error = errno;
        folder->remove(name);
        errno = error;
        return false;
    }
    // The rollback file's name must be on the disk before the first byte of the file changes.
    if (!folder->sync()) {
        const int error = errno;
        folder->remove(name);
        errno = error;
        return false;
    }
    if (new_size > old_size) {
        // Room reserved first, so that a full disk fails before a byte changes; the length grows
        // only as the bytes are written.
        const int reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(old_size),
                                         static_cast<off_t>(new_size - old_size)) == 0
                                 ? 0
                                 : errno;
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != ENOSYS) {
            folder->remove(name);
            errno = reserved;
            return false;
        }
    }
    PlaceSink placed(fd, journal.get(), header);
    if (!write(placed) || !placed.finish() || ::ftruncate(fd, static_cast<off_t>(new_size)) != 0 ||
        ::fsync(fd) != 0) {
        const int error = errno;
        // The old bytes go back now; failing that, the next program to open the file does it.
        settle(*folder, fd, true);
        errno = error;
        return false;
    }
    folder->remove(name);
    return true;
}

bool has_killed_write(const struct stat& held) {
    const std::optional<std::string> folder = rollback_folder();
    struct stat info {};
    if (!folder || ::lstat((*folder + "/" + rollback_name(held)).c_str(), &info) != 0) {
        return false;
    }
    const std::optional<RollbackFolder> opened = RollbackFolder::open(false);
    return opened && opened->open_file(rollback_name(held)).is_open();
}

bool roll_back_killed_write(const std::string& path, int fd, const struct stat& held) {
    const std::optional<RollbackFolder> folder = RollbackFolder::open(false);
    if (!folder) {
        return true;
    }
    // Without write rights the file cannot be put back; a rollback file that needs no write
    // (one never finished, or one whose write had finished) is still cleared away.
    FileDescriptor writable = open_regular(path, O_RDWR);
    struct stat named {};
    if (writable.is_open() && (::fstat(writable.get(), &named) != 0 ||
                               named.st_dev != held.st_dev || named.st_ino != held.st_ino)) {
        writable.reset();
    }
    const Pending pending =
        settle(*folder, writable.is_open() ? writable.get() : fd, writable.is_open());
    return pending != Pending::Failed;
}

}  // namespace text
