// The user's folder of rollback files. Its files say what to write into the user's files, so the
// folder and each file in it are used only when they are the user's own: owned by the effective
// user, writable by nobody else, and reached without following a symbolic link at their end.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "text/file_descriptor.h"

namespace text {

// The folder's path: $XDG_CACHE_HOME/mate2, else ~/.cache/mate2; nullopt when the user has no
// home to put it in.
std::optional<std::string> rollback_folder();

// The name of the rollback file of the file that `file` describes, and of the one that a repair
// of that file makes before it takes that name.
std::string rollback_name(const struct stat& file);
std::string rollback_draft_name(const struct stat& file);

// The folder, open, once it was found to be the user's own.
class RollbackFolder {
public:
    // Opens the folder, making it (and the cache folder above it) first and flushing each into
    // the folder above it when `make` is true. nullopt when it is missing, cannot be opened or
    // flushed, or is not the user's own.
    static std::optional<RollbackFolder> open(bool make);

    const std::string& path() const { return path_; }

    // Opens the rollback file of that name for reading when it is the user's own (a regular file
    // owned by the effective user, with one name, writable by nobody else). A closed descriptor
    // otherwise, errno ENOENT when there is none and EPERM when it is not to be trusted.
    FileDescriptor open_file(const std::string& name) const;
    // Makes a new rollback file of that name, readable and writable by the user alone; a closed
    // descriptor when one of that name is there already or it cannot be made.
    FileDescriptor create_file(const std::string& name) const;
    // Removes the file of that name and flushes the folder; false when it is still there.
    bool remove(const std::string& name) const;
    // Gives the file `from` the name `to`, in place of any file of that name, and flushes the
    // folder; false when either fails.
    bool rename(const std::string& from, const std::string& to) const;
    // Flushes the folder's entries to the disk; false when that fails.
    bool sync() const;

private:
    RollbackFolder(std::string path, FileDescriptor fd)
        : path_(std::move(path)), fd_(std::move(fd)) {}

    std::string path_;
    FileDescriptor fd_;
};

}  // namespace text
