// Writes in place with a rollback file, as a database keeps a rollback journal: the old bytes
// are safe on disk before the first one is overwritten, and a killed writer's file is put back.
#include "text/rollback.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/file_descriptor.h"

namespace text {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// What a rollback file starts with: which file it belongs to and which bytes it holds. The old
// bytes follow, then a checksum of all before it.
struct Header {
    char magic[16];
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t born_seconds;  // 0 where the file system keeps no birth time
    std::int64_t born_nanoseconds;
    std::uint64_t old_size;
    std::uint64_t new_size;
    std::uint64_t from;    // where the old bytes held start
    std::uint64_t length;  // how many old bytes are held
};
constexpr char kMagic[16] = "mate2 rollback1";
static_assert(sizeof(Header) == 16 + 8 * 8);

// FNV-1a over the bytes; it only has to tell a rollback file that was written whole.
class Checksum {
public:
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ p[i]) * 0x100000001b3ULL;
        }
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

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

std::optional<std::string> journal_path(const struct stat& file) {
    const std::optional<std::string> folder = rollback_folder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder + "/" + std::to_string(static_cast<std::uint64_t>(file.st_dev)) + "-" +
           std::to_string(static_cast<std::uint64_t>(file.st_ino)) + ".rollback";
}

void remove_journal(const std::string& path) {
    ::unlink(path.c_str());
    sync_folder(folder_of(path));
}

// Copies `length` bytes of `from` at `from_offset` to `to` at `to_offset`, adding them to the
// checksum when one is given.
bool copy_range(int from,
                std::uint64_t from_offset,
                int to,
                std::uint64_t to_offset,
                std::uint64_t length,
                Checksum* checksum = nullptr) {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kBlock)));
    for (std::uint64_t done = 0; done < length;) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
        if (!read_all_at(from, buffer.data(), n, static_cast<off_t>(from_offset + done)) ||
            !write_all_at(to, std::string_view(buffer.data(), n),
                          static_cast<off_t>(to_offset + done))) {
            return false;
        }
        if (checksum != nullptr) {
            checksum->add(buffer.data(), n);
        }
        done += n;
    }
    return true;
}

// The bytes that a write in place changes: the old [from, old_end) become the new
// [from, new_end).
struct Region {
    std::uint64_t from;
    std::uint64_t old_end;
    std::uint64_t new_end;
};

std::optional<Region> changed_region(int old_fd,
                                     std::uint64_t old_size,
                                     int new_fd,
                                     std::uint64_t new_size) {
    const std::uint64_t common = std::min(old_size, new_size);
    std::vector<char> old_bytes(static_cast<std::size_t>(std::min<std::uint64_t>(common, kBlock)));
    std::vector<char> new_bytes(old_bytes.size());
    std::optional<std::uint64_t> first;
    std::uint64_t last_end = 0;
    for (std::uint64_t at = 0; at < common;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, common - at));
        if (!read_all_at(old_fd, old_bytes.data(), n, static_cast<off_t>(at)) ||
            !read_all_at(new_fd, new_bytes.data(), n, static_cast<off_t>(at))) {
            return std::nullopt;
        }
        if (std::memcmp(old_bytes.data(), new_bytes.data(), n) != 0) {
            if (!first) {
                std::size_t i = 0;
                while (old_bytes[i] == new_bytes[i]) {
                    ++i;
                }
                first = at + i;
                // A change of length moves every byte after the first that differs.
                if (old_size != new_size) {
                    break;
                }
            }
            std::size_t j = n;
            while (old_bytes[j - 1] == new_bytes[j - 1]) {
                --j;
            }
            last_end = at + j;
        }
        at += n;
    }
    if (old_size != new_size) {
        return Region{first.value_or(common), old_size, new_size};
    }
    if (!first) {
        return Region{old_size, old_size, old_size};
    }
    return Region{*first, last_end, last_end};
}

// Writes the rollback file of the old bytes [from, from + length) of the file at fd, flushed
// with its folder entry. Leaves nothing behind when it fails.
bool write_journal(const std::string& path, int fd, const Header& header) {
    const FileDescriptor journal(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    Checksum checksum;
    checksum.add(&header, sizeof header);
    bool ok = journal.is_open() &&
              write_all(journal.get(),
                        std::string_view(reinterpret_cast<const char*>(&header), sizeof header)) &&
              copy_range(fd, header.from, journal.get(), sizeof header, header.length, &checksum);
    const std::uint64_t sum = checksum.value();
    ok = ok &&
         write_all_at(journal.get(),
                      std::string_view(reinterpret_cast<const char*>(&sum), sizeof sum),
                      static_cast<off_t>(sizeof header + header.length)) &&
         ::fsync(journal.get()) == 0;
    if (!ok) {
        const int error = errno;
        if (journal.is_open()) {
            ::unlink(path.c_str());
        }
        errno = error;
        return false;
    }
    sync_folder(folder_of(path));
    return true;
}

// Reads and checks the rollback file's header and checksum; nullopt for one that was not
// written whole.
std::optional<Header> read_journal(int journal) {
    Header header{};
    struct stat info {};
    if (::fstat(journal, &info) != 0 ||
        !read_all_at(journal, reinterpret_cast<char*>(&header), sizeof header, 0) ||
        std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
        header.length > static_cast<std::uint64_t>(info.st_size) ||
        static_cast<std::uint64_t>(info.st_size) !=
            sizeof header + header.length + sizeof(std::uint64_t)) {
        return std::nullopt;
    }
    Checksum checksum;
    checksum.add(&header, sizeof header);
    std::vector<char> buffer(kBlock);
    for (std::uint64_t done = 0; done < header.length;) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), header.length - done));
        if (!read_all_at(journal, buffer.data(), n, static_cast<off_t>(sizeof header + done))) {
            return std::nullopt;
        }
        checksum.add(buffer.data(), n);
        done += n;
    }
    std::uint64_t sum = 0;
    if (!read_all_at(journal, reinterpret_cast<char*>(&sum), sizeof sum,
                     static_cast<off_t>(sizeof header + header.length)) ||
        sum != checksum.value()) {
        return std::nullopt;
    }
    return header;
}

// Puts the old bytes of the rollback file at `path` back into the file that `file` describes,
// open for writing at fd (-1 when it could not be opened so). A rollback file that was not
// written whole, or that belongs to another file, is only removed.
bool apply_journal(const std::string& path, int fd, const struct stat& file) {
    const FileDescriptor journal(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!journal.is_open()) {
        return errno == ENOENT;
    }
    const std::optional<Header> header = read_journal(journal.get());
    if (!header) {
        // Killed while the rollback file was written: the file was not touched yet.
        remove_journal(path);
        return true;
    }
    const Birth born = fd >= 0 ? birth_of(fd) : Birth{};
    const auto size = static_cast<std::uint64_t>(file.st_size);
    const bool same_file =
        header->device == static_cast<std::uint64_t>(file.st_dev) &&
        header->inode == static_cast<std::uint64_t>(file.st_ino) &&
        (born.seconds == 0 || header->born_seconds == 0 ||
         (born.seconds == header->born_seconds && born.nanoseconds == header->born_nanoseconds));
    // A write in place leaves the file at its old or its new length, or in between while the
    // room is reserved; any other length is a change of someone else's.
    const bool length_fits = size >= std::min(header->old_size, header->new_size) &&
                             size <= std::max(header->old_size, header->new_size);
    if (!same_file || !length_fits) {
        remove_journal(path);
        return true;
    }
    if (fd < 0 || !copy_range(journal.get(), sizeof(Header), fd, header->from, header->length) ||
        ::ftruncate(fd, static_cast<off_t>(header->old_size)) != 0 || ::fsync(fd) != 0) {
        return false;
    }
    remove_journal(path);
    return true;
}

}  // namespace

std::optional<std::string> rollback_folder() {
    std::string cache;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        cache = xdg;
    } else if (home != nullptr && home[0] == '/') {
        cache = std::string(home) + "/.cache";
    } else {
        const passwd* user = ::getpwuid(::geteuid());
        if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
            return std::nullopt;
        }
        cache = std::string(user->pw_dir) + "/.cache";
    }
    return cache + "/mate2";
}

bool write_in_place(int fd, int content) {
    struct stat old {};
    struct stat made {};
    if (::fstat(fd, &old) != 0 || ::fstat(content, &made) != 0) {
        return false;
    }
    const auto old_size = static_cast<std::uint64_t>(old.st_size);
    const auto new_size = static_cast<std::uint64_t>(made.st_size);
    const std::optional<Region> region = changed_region(fd, old_size, content, new_size);
    if (!region) {
        return false;
    }
    if (region->from == region->old_end && region->from == region->new_end) {
        return true;
    }
    const std::optional<std::string> folder = rollback_folder();
    const std::optional<std::string> journal = journal_path(old);
    if (!folder || !journal) {
        errno = ENOENT;
        return false;
    }
    // The cache folder may be missing yet; the rollback files are the user's alone.
    const std::string cache = folder_of(*folder);
    ::mkdir(cache.c_str(), 0700);
    ::mkdir(folder->c_str(), 0700);

    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.device = static_cast<std::uint64_t>(old.st_dev);
    header.inode = static_cast<std::uint64_t>(old.st_ino);
    const Birth born = birth_of(fd);
    header.born_seconds = born.seconds;
    header.born_nanoseconds = born.nanoseconds;
    header.old_size = old_size;
    header.new_size = new_size;
    header.from = region->from;
    header.length = region->old_end - region->from;
    if (!write_journal(*journal, fd, header)) {
        return false;
    }
    if (new_size > old_size) {
        // Reserved first, so that a full disk fails before a byte changes.
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(new_size));
        if (reserved != 0) {
            static_cast<void>(::ftruncate(fd, static_cast<off_t>(old_size)));
            remove_journal(*journal);
            errno = reserved;
            return false;
        }
    }
    if (!copy_range(content, region->from, fd, region->from, region->new_end - region->from) ||
        ::ftruncate(fd, static_cast<off_t>(new_size)) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        // The old bytes go back now; failing that, the next lock on the file puts them back.
        struct stat now {};
        if (::fstat(fd, &now) == 0) {
            apply_journal(*journal, fd, now);
        }
        errno = error;
        return false;
    }
    remove_journal(*journal);
    return true;
}

bool has_killed_write(const struct stat& held) {
    const std::optional<std::string> journal = journal_path(held);
    struct stat info {};
    return journal && ::lstat(journal->c_str(), &info) == 0;
}

bool roll_back_killed_write(const std::string& path, const struct stat& held) {
    const std::optional<std::string> journal = journal_path(held);
    if (!journal) {
        return true;
    }
    // Without write rights the file cannot be put back; a rollback file that needs none (one
    // never finished, or another file's) is still cleared away.
    FileDescriptor fd = open_regular(path, O_RDWR);
    struct stat named {};
    if (fd.is_open() && (::fstat(fd.get(), &named) != 0 || named.st_dev != held.st_dev ||
                         named.st_ino != held.st_ino)) {
        fd.reset();
    }
    return apply_journal(*journal, fd.get(), fd.is_open() ? named : held);
}

}  // namespace text
