// Runs a read in a child process that holds none of this process's file locks, so that a test
// can see it wait for a lock that this process holds.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace test_support {

class ChildRead {
public:
    // Starts `read` in the child; what it returns comes back through a pipe.
    explicit ChildRead(const std::function<std::string()>& read) {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            // Only the pipe's end stays: an inherited descriptor would share the parent's lock.
            ::dup2(fds[1], 3);
            ::close_range(4, ~0U, 0);
            const std::string seen = read();
            ::_exit(::write(3, seen.data(), seen.size()) == static_cast<ssize_t>(seen.size()) ? 0
                                                                                              : 1);
        }
        ::close(fds[1]);
        pipe_ = fds[0];
    }
    ChildRead(const ChildRead&) = delete;
    ChildRead& operator=(const ChildRead&) = delete;
    ~ChildRead() { result(); }

    // Whether the child has not ended yet.
    bool is_waiting() {
        int status = 0;
        return child_ > 0 && ::waitpid(child_, &status, WNOHANG) == 0;
    }

    // Waits for the child to end and returns what its read returned ("" when it failed).
    std::string result() {
        std::string seen;
        char buffer[256];
        for (ssize_t n = 0; pipe_ >= 0 && (n = ::read(pipe_, buffer, sizeof buffer)) > 0;) {
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        if (pipe_ >= 0) {
            ::close(pipe_);
            pipe_ = -1;
        }
        if (child_ > 0) {
            int status = 0;
            ::waitpid(child_, &status, 0);
            child_ = -1;
        }
        return seen;
    }

private:
    pid_t child_ = -1;
    int pipe_ = -1;
};

}  // namespace test_support
