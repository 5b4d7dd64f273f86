// Runs a piece of a test as an ordinary user, so that file permissions count even when the tests
// run as root (as they do in CI).
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace test_support {

// The user and group "nobody" of Debian.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

// Runs `step` in a child process as an ordinary user, with the current folder and everything in
// it handed to that user first (their modes stay); without root, runs it here as the user we
// are. Returns whether it returned true.
inline bool as_ordinary_user(const std::function<bool()>& step) {
    if (::geteuid() != 0) {
        return step();
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        ::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryGroup);
    }
    ::chown(".", kOrdinaryUser, kOrdinaryGroup);
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kOrdinaryGroup) == 0 &&
                             ::setuid(kOrdinaryUser) == 0;
        ::_exit(dropped && step() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace test_support
