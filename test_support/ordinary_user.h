// Runs a piece of a test as an ordinary user, so that file permissions count even when the tests
// run as root (as they do in CI).
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace test_support {

// The user and group "nobody" of Debian.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

// Runs `step` in a child process as an ordinary user, with the current folder and everything in
// it handed to that user first (their modes stay) and a cache folder of that user's own (where
// writes in place keep their rollback files); without root, runs it here as the user we are.
// Returns whether it returned true.
inline bool as_ordinary_user(const std::function<bool()>& step) {
    if (::geteuid() != 0) {
        return step();
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        ::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryGroup);
    }
    ::chown(".", kOrdinaryUser, kOrdinaryGroup);
    std::string cache = (std::filesystem::temp_directory_path() / "mate2-cache-XXXXXX").string();
    if (::mkdtemp(cache.data()) == nullptr) {
        return false;
    }
    ::chown(cache.c_str(), kOrdinaryUser, kOrdinaryGroup);
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kOrdinaryGroup) == 0 &&
                             ::setuid(kOrdinaryUser) == 0 &&
                             ::setenv("XDG_CACHE_HOME", cache.c_str(), 1) == 0;
        ::_exit(dropped && step() ? 0 : 1);
    }
    int status = 0;
    const bool ok = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
    return ok;
}

}  // namespace test_support
