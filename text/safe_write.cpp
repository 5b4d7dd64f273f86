// Writes that replace or extend a file without ever leaving it truncated, that leave a file the
// user protected alone, and the clearing of copies that a killed rewrite left behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "text/file_descriptor.h"
#include "text/file_lock.h"
#include "text/rollback.h"
#include "text/text_file.h"

namespace text {
namespace {

// Follows symbolic links so that a replacement lands on the file the link points to and the
// link itself stays.
std::string resolve_links(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) {
            return current;
        }
        std::string next(target, static_cast<std::size_t>(n));
        if (next.empty() || next.front() != '/') {
            const std::size_t slash = current.rfind('/');
            next =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
        current = next;
    }
    return current;
}

std::string name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary copy's name: ".NAME", a mark that no person picks by chance, and the six
// letters or digits that mkstemp fills in. Only names of this form are ever taken for ours.
constexpr std::string_view kTempMark = ".mate2-unsaved-";
constexpr std::string_view kTempSuffix = "XXXXXX";

std::string temp_copy_name(std::string_view name) {
    // Appended rather than added to temporaries, for which GCC 12 at -O3 warns of a false
    // overlap (-Wrestrict).
    std::string copy(".");
    copy += name;
    copy += kTempMark;
    copy += kTempSuffix;
    return copy;
}

bool is_temp_copy_of(std::string_view entry, std::string_view name) {
    const std::size_t head = 1 + name.size() + kTempMark.size();
    if (entry.size() != head + kTempSuffix.size() || !entry.starts_with('.') ||
        entry.substr(1, name.size()) != name ||
        entry.substr(1 + name.size(), kTempMark.size()) != kTempMark) {
        return false;
    }
    for (const char c : entry.substr(head)) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Has `write` fill a new temporary file next to the target and renames it over the target.
// Returns 0 and the new file on success, else the errno of the step that failed; the temporary
// file is gone then.
int replace_by_rename(const std::string& target,
                      const struct stat* old,
                      int source,
                      const ContentWriter& write,
                      FileDescriptor& written) {
    const std::string folder = folder_of(target);
    std::string temp = folder + "/" + temp_copy_name(name_of(target));
    FileDescriptor fd(::mkstemp(temp.data()));
    if (!fd.is_open()) {
        return errno;
    }
    const mode_t mode = old != nullptr ? (old->st_mode & 07777) : (0666 & ~current_umask());
    bool ok = ::fchmod(fd.get(), mode) == 0;
    if (ok && old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
        // Only privileged users can hand the file back to its owner; others keep their own.
        [[maybe_unused]] const int ignored = ::fchown(fd.get(), old->st_uid, old->st_gid);
    }
    FileSink sink(source, fd.get());
    ok = ok && write(sink) && sink.flush() && ::fsync(fd.get()) == 0;
    int error = EIO;  // a failed write or flush: never a reason to write in place
    if (ok) {
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            sync_folder(folder);
            written = std::move(fd);
            return 0;
        }
        error = errno;
    }
    ::unlink(temp.c_str());
    return error;
}

}  // namespace

void remove_stale_copies(const std::string& path) {
    const std::string target = resolve_links(path);
    const std::string folder = folder_of(target);
    const std::string name = name_of(target);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!is_temp_copy_of(entry->d_name, name)) {
            continue;
        }
        const std::string copy = folder + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(copy.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            ::unlink(copy.c_str());
        }
    }
}

std::optional<FileDescriptor> rewrite_file(const FileLock& lock, const ContentWriter& write) {
    const std::string target = resolve_links(lock.path());
    struct stat old {};
    const bool had_old = ::stat(target.c_str(), &old) == 0;
    FileDescriptor writable;
    if (had_old) {
        // A file the user may not write stays as it is, as an overwrite in place would.
        if (!S_ISREG(old.st_mode)) {
            return std::nullopt;
        }
        writable = open_regular(target, O_RDWR);
        if (!writable.is_open() && errno == EACCES) {
            writable = open_regular(target, O_WRONLY);
        }
        if (!writable.is_open()) {
            return std::nullopt;
        }
    }
    if (lock.is_locked()) {
        // No writer of this file is under way but us: a copy of its name is a killed one's.
        remove_stale_copies(target);
    }
    FileDescriptor written;
    const int error =
        replace_by_rename(target, had_old ? &old : nullptr, lock.fd(), write, written);
    if (error == 0) {
        return written;
    }
    // A folder where no file can be made (or a sticky one that keeps us from renaming over
    // another's file) still lets the user write a file they may write and read: in place, under
    // the lock alone, since without it a write under way looks like a killed one to others.
    if (!had_old || !lock.is_locked() || (error != EACCES && error != EPERM) ||
        (::fcntl(writable.get(), F_GETFL) & O_ACCMODE) != O_RDWR ||
        !write_in_place(writable.get(), write)) {
        return std::nullopt;
    }
    return writable;
}

bool replace_file(const FileLock& lock, std::string_view content) {
    return rewrite_file(lock, content_of(content)).has_value();
}

bool replace_file(const std::string& path, std::string_view content) {
    const FileLock lock(path, LockMode::Exclusive);
    if (replace_file(lock, content)) {
        return true;
    }
    if (lock.created()) {
        // Taking the lock made an empty file that the failed write never filled.
        ::unlink(resolve_links(path).c_str());
    }
    return false;
}

bool append_line(const std::string& path, std::string_view line) {
    const FileDescriptor fd = open_regular(path, O_RDWR | O_CREAT | O_APPEND, 0666);
    if (!fd.is_open()) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return false;
    }
    // A write in place of this file that was killed must be put back first (the lock does).
    if (has_killed_write(info)) {
        errno = EAGAIN;
        return false;
    }
    const off_t old_size = info.st_size;
    std::string bytes;
    bytes.reserve(line.size() + 2);
    if (old_size > 0) {
        char last = '\n';
        if (::pread(fd.get(), &last, 1, old_size - 1) != 1) {
            return false;
        }
        if (!is_line_end(last)) {
            bytes += '\n';
        }
    }
    bytes.append(line);
    bytes += '\n';
    if (write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0) {
        return true;
    }
    // Never leave half a line behind (a full disk): cut back to where we started.
    if (::ftruncate(fd.get(), old_size) == 0) {
        ::fsync(fd.get());
    }
    return false;
}

}  // namespace text
