// Writes in place that a kill cannot leave half done: before a byte of the file is overwritten,
// the bytes about to change are copied to a rollback file in the user's folder of rollback files
// (text/rollback_folder.h), and the next program of that user that opens the file puts them back
// when the writer did not finish, unless someone changed the file since (text/journal.h).
#pragma once

#include <sys/stat.h>

#include <string>

#include "text/content.h"

namespace text {

// Makes the file open for reading and writing at fd, whose exclusive lock the caller holds, hold
// the content that `write` gives (its ranges are of the file's content now), writing only from
// the first byte that differs (up to the last one, when the length stays), in buffers of a few
// megabytes whatever the file's size. A pending rollback file of the file is dealt with first.
// The rollback file is written and flushed before the file is touched, and removed once the file
// is flushed. Returns false, the file as it was, when no rollback file can be made (no folder of
// the user's own, or one that cannot be trusted), a pending one cannot be put back, the disk is
// full, or a write fails.
bool write_in_place(int fd, const ContentWriter& write);

// Deals with the rollback file of the file that `held` describes, open for reading at fd and
// named `path`: puts back the old bytes of a write in place that was killed, keeping whole lines
// appended since, or only removes the rollback file when the write had finished, the rollback
// file was never finished, or someone else changed the file since; a file that was written is
// flushed before its rollback file is removed. The caller holds the file's exclusive lock: without
// it a killed write cannot be told from one under way. Returns false when the rollback file is
// there and the file could not be put back (it must not be read then).
bool roll_back_killed_write(const std::string& path, int fd, const struct stat& held);

// Whether a rollback file of the user's own waits for the file that `held` describes: one stat
// when there is none.
bool has_killed_write(const struct stat& held);

}  // namespace text
