// Finding, making and trusting the user's folder of rollback files.
#include "text/rollback_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace text {
namespace {

// Whether what `info` describes belongs to the effective user and nobody else may write it.
bool is_users_own(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string file_key(const struct stat& file) {
    return std::to_string(static_cast<std::uint64_t>(file.st_dev)) + "-" +
           std::to_string(static_cast<std::uint64_t>(file.st_ino));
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

std::string rollback_name(const struct stat& file) {
    return file_key(file) + ".rollback";
}

std::string rollback_draft_name(const struct stat& file) {
    return file_key(file) + ".rollback-draft";
}

std::optional<RollbackFolder> RollbackFolder::open(bool make) {
    std::optional<std::string> path = rollback_folder();
    if (!path) {
        return std::nullopt;
    }
    if (make) {
        // Made for the user alone, each flushed into the folder above it so that a rollback file
        // made in it is still found after a power cut, also when it was there already (its maker
        // may have been killed before it flushed it); one that is there already is judged below
        // like any other.
        const std::string cache = folder_of(*path);
        ::mkdir(cache.c_str(), 0700);
        if (!sync_folder(folder_of(cache))) {
            return std::nullopt;
        }
        ::mkdir(path->c_str(), 0700);
        if (!sync_folder(cache)) {
            return std::nullopt;
        }
    }
    FileDescriptor fd(::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd.is_open() || ::fstat(fd.get(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !is_users_own(info)) {
        return std::nullopt;
    }
    return RollbackFolder(std::move(*path), std::move(fd));
}

FileDescriptor RollbackFolder::open_file(const std::string& name) const {
    FileDescriptor fd(::openat(fd_.get(), name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.is_open()) {
        // A symbolic link of that name is no rollback file of ours.
        if (errno == ELOOP) {
            errno = EPERM;
        }
        return fd;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        !is_users_own(info)) {
        fd.reset();
        errno = EPERM;
    }
    return fd;
}

FileDescriptor RollbackFolder::create_file(const std::string& name) const {
    return FileDescriptor(::openat(fd_.get(), name.c_str(),
                                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

bool RollbackFolder::remove(const std::string& name) const {
    if (::unlinkat(fd_.get(), name.c_str(), 0) != 0) {
        return errno == ENOENT;
    }
    sync();
    return true;
}

bool RollbackFolder::rename(const std::string& from, const std::string& to) const {
    return ::renameat(fd_.get(), from.c_str(), fd_.get(), to.c_str()) == 0 && sync();
}

bool RollbackFolder::sync() const {
    return ::fsync(fd_.get()) == 0 || errno == EINVAL;
}

}  // namespace text
