// Text files of the suite: lines as the programs read them, and writes that never leave a
// truncated file behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/content.h"
#include "text/file_lock.h"

namespace text {

// Whether the byte ends a line: LF, CR (alone or before an LF) or NUL.
constexpr bool is_line_end(char c) {
    return c == '\n' || c == '\r' || c == '\0';
}

// Splits bytes into lines. A line ends at LF, CR, CR LF, a NUL byte or the end of the bytes;
// a line end at the very end adds no empty line, so "a\nb\n" gives {"a", "b"} and "a\n\n"
// gives {"a", ""}. Empty bytes give no line.
std::vector<std::string> split_lines(std::string_view bytes);

// Reads the whole file. A missing file is created empty first, as the programs do with every
// data and settings file they open. Returns nullopt when the file can be neither read nor
// created, or is no regular file (a folder, a FIFO, a device): opening never blocks.
std::optional<std::string> read_or_create(const std::string& path);

// The most of a line that read_first_lines keeps; the rest of a longer line is passed over.
inline constexpr std::size_t kMaxKeptLineBytes = 8192;

// Reads the first `count` lines of the file as split_lines() cuts them, each cut to its first
// kMaxKeptLineBytes bytes, and reads no further: what follows costs neither time nor memory. A
// missing file is created empty. Read under the file's shared lock, a write in place of it that
// was killed put back first. nullopt as for read_or_create, and when such a write cannot be put
// back.
std::optional<std::vector<std::string>> read_first_lines(const std::string& path,
                                                         std::size_t count);

// The current working folder with a trailing "/", where the programs look for their pictures and
// settings; "./" when it cannot be told.
std::string working_folder();

// Replaces the file's content in one step: writes a temporary file in the same folder, flushes
// it to the disk and renames it over the old file, under the file's exclusive lock. The old
// file's permissions are kept, and a symbolic link is written through to its target. A file the
// user may not write, or no regular file, is left alone and false returned. In a folder where no
// temporary file can be made, a file the user may write (and read) is written in place when the
// lock is held, with a rollback file of the bytes it changes made first (text/rollback.h), so that
// a kill leaves the old file or the new one and a full disk changes nothing. On any failure the old
// file stays as it was, no temporary file remains and false is returned.
bool replace_file(const std::string& path, std::string_view content);
// The same for a caller that already holds the file's lock (taken on the same path).
bool replace_file(const FileLock& lock, std::string_view content);

// Replaces the file that the caller holds the lock of, as replace_file does, with the content that
// `write` gives; its ranges are of the locked file (lock.fd()). Returns the new file, open for
// reading where it may be read (otherwise closed), or nullopt when the old file was left as it
// was.
std::optional<FileDescriptor> rewrite_file(const FileLock& lock, const ContentWriter& write);

// Removes the temporary copies of the file (".NAME.mate2-unsaved-XXXXXX" beside it) that a
// rewrite killed before its rename left behind, and nothing else. Only for a caller that holds
// the file's exclusive lock.
void remove_stale_copies(const std::string& path);

// Appends one line and its LF at the end of the file, creating the file when it is missing.
// A file whose last line has no line end gets an LF first. The line is flushed to the disk;
// when it cannot be written whole, the file is cut back to its old length and false is returned.
// A file with a killed write in place that was not put back yet is left alone (false).
bool append_line(const std::string& path, std::string_view line);

}  // namespace text
