// A fresh temporary folder made the current directory for the lifetime of a test.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace test_support {

class TempDir {
public:
    // mkdtemp fills in the Xs in place, which is why the pattern is a mutable string.
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mate2-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        // The old folder is saved before switching, so the destructor can go back to it.
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    // Every step takes an error_code, so the destructor never throws; the folder is left before it
    // is removed.
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
        // Restore rights a test may have taken away, so the folder can be removed.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Joins under path_, so the result does not depend on the current folder later on.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};

inline void write_bytes(const std::string& path, std::string_view bytes) {
    // trunc drops any old content, leaving the file exactly these bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // Streams the whole file through its buffer in one step.
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

}  // namespace test_support
