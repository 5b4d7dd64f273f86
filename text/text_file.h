// Text files of the suite: lines as the programs read them, and writes that never leave a
// truncated file behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Splits bytes into lines. A line ends at LF, CR, CR LF, a NUL byte or the end of the bytes;
// a line end at the very end adds no empty line, so "a\nb\n" gives {"a", "b"} and "a\n\n"
// gives {"a", ""}. Empty bytes give no line.
std::vector<std::string> split_lines(std::string_view bytes);

// Returns the first line of the bytes as split_lines() cuts it, or "" when there is none.
std::string first_line(std::string_view bytes);

// Reads the whole file. A missing file is created empty first, as the programs do with every
// data and settings file they open. Returns nullopt when the file can be neither read nor
// created (for example a folder without rights, or a path that names a folder).
std::optional<std::string> read_or_create(const std::string& path);

// The current working folder with a trailing "/", where the programs look for their pictures and
// settings; "./" when it cannot be told.
std::string working_folder();

// Replaces the file's content in one step: writes a temporary file in the same folder, flushes
// it to the disk and renames it over the old file. The old file's permissions are kept, and a
// symbolic link is written through to its target. On any failure the old file stays untouched,
// the temporary file is removed and false is returned.
bool replace_file(const std::string& path, std::string_view content);

// Appends one line and its LF at the end of the file, creating the file when it is missing.
// A file whose last line has no line end gets an LF first. The line is flushed to the disk;
// when it cannot be written whole, the file is cut back to its old length and false is returned.
bool append_line(const std::string& path, std::string_view line);

// Holds an exclusive lock that our programs take around every read-modify-write of a shared
// file (the problem base), so that two programs never interleave their writes. The lock is
// advisory and lives as long as the object; when it cannot be taken, is_locked() is false and
// the caller goes on without it.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool is_locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace text
