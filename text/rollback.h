// Writes in place that a kill cannot leave half done: before a byte of the file is overwritten,
// the bytes about to change are copied to a rollback file in the user's cache folder, and the
// next lock on the file puts them back when the writer did not finish.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace text {

// The folder that holds the rollback files: $XDG_CACHE_HOME/mate2, else ~/.cache/mate2.
// nullopt when the user has no such folder (no home).
std::optional<std::string> rollback_folder();

// Makes the file open for reading and writing at fd, whose exclusive lock the caller holds, hold
// the bytes of the file `content` (read with pread), writing only from the first byte that
// differs (up to the last one, when the length stays). Its rollback file is written and flushed
// first, and removed once the file is flushed. Returns false, the file as it was, when no
// rollback file can be made, the disk is full, or a write fails.
bool write_in_place(int fd, int content);

// Puts back the old bytes of a write in place that was killed, for the file that `held`
// describes; the caller holds the file's exclusive lock, and `path` names that file. A rollback
// file of another file of the same number, or one that was never finished (the file was not
// touched then), is only removed. Returns false when a rollback file of this file is there and
// cannot be applied.
bool roll_back_killed_write(const std::string& path, const struct stat& held);

// Whether a rollback file of the file that `held` describes is waiting.
bool has_killed_write(const struct stat& held);

}  // namespace text
