// Line splitting, reading of text files and the working folder.
#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "text/file_descriptor.h"
#include "text/file_lock.h"

namespace text {

// The function walks the bytes once. At each line end it emits the bytes since start, and a CR
// directly followed by LF is skipped as one end. For "a\r\r\nb": the CR at 1 is followed by a CR,
// so it steps 1 and gives "a"; the CR at 2 is followed by LF, so it steps 2 and gives ""; then "b"
// remains.
std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (is_line_end(c)) {
            lines.emplace_back(bytes.substr(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // A trailing piece without a line end becomes the last line. When the bytes end with a line
    // end nothing is added, so "\n" gives {""}.
    if (start < bytes.size()) {
        lines.emplace_back(bytes.substr(start));
    }
    return lines;
}

std::optional<std::string> read_or_create(const std::string& path) {
    // O_CREAT with mode 0666 creates a missing file, and the process umask trims that mode.
    const FileDescriptor fd = open_regular(path, O_RDONLY | O_CREAT, 0666);
    if (!fd.is_open()) {
        return std::nullopt;
    }
    return read_to_end(fd.get());
}

std::optional<std::vector<std::string>> read_first_lines(const std::string& path,
                                                         std::size_t count) {
    // Under the shared lock: never a file half written in place, and a killed write of it put
    // back first.
    const FileLock lock(path, LockMode::Shared);
    if (!lock.is_open()) {
        return std::nullopt;
    }
    const int fd = lock.fd();
    std::vector<std::string> lines;
    std::string line;
    // Both flags live outside the read loop. That way a CR LF split across two reads is still one
    // line end, and a last line without a line end is still counted.
    bool in_line = false;   // bytes of a line seen since the last line end
    bool after_cr = false;  // an LF right after a CR ends no further line
    char buffer[1 << 14];
    // The loop stops as soon as count lines are held, so no byte after them is read. A count of 0
    // reads nothing and returns an empty vector.
    while (lines.size() < count) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is tried again instead of failing.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        for (ssize_t i = 0; i < n && lines.size() < count; ++i) {
            const char c = buffer[i];
            if (after_cr && c == '\n') {
                after_cr = false;
                continue;
            }
            after_cr = c == '\r';
            if (is_line_end(c)) {
                lines.push_back(std::move(line));
                line.clear();
                in_line = false;
            } else {
                in_line = true;
                // Bytes beyond the cap are dropped but still scanned, so the line's end is still
                // found.
                if (line.size() < kMaxKeptLineBytes) {
                    line += c;
                }
            }
        }
    }
    if (in_line && lines.size() < count) {
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string working_folder() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    if (error) {
        return "./";
    }
    std::string folder = path.string();
    // A root path "/" already ends with a slash and is left as it is.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace text
