#pragma once
// A piece of work in a process of its own, as in a second host: what it wrote back and how it ended. And whether
// a process waits for an advisory lock, as the kernel lists it, so that a test can go on exactly when another
// process has come to wait, without a sleep that guesses.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace child_process {

struct Ended {
    std::string answer;
    int status = 0;
    bool killedBy(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
};

class Child {
public:
    // Runs work in a forked process at once; its answer (or "exception: " and the text) goes back through a pipe.
    explicit Child(const std::function<std::string()>& work) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) {
            ::close(fds[0]);
            std::string answer;
            try {
                answer = work();
            } catch (const std::exception& e) {
                answer = std::string("exception: ") + e.what();
            }
            for (size_t at = 0; at < answer.size();) {
                const ssize_t written = ::write(fds[1], answer.data() + at, answer.size() - at);
                if (written <= 0) ::_exit(3);
                at += size_t(written);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        out = fds[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for the end.
    Ended end() {
        Ended ended;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;) ended.answer.append(buffer, size_t(n));
        ::close(out);
        if (!reaped) ::waitpid(pid, &status, 0);
        reaped = true;
        ended.status = status;
        return ended;
    }
    // Whether it has ended (then reaped, its answer kept for end()).
    bool ended() {
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        return reaped;
    }

    pid_t pid = -1;

private:
    int out = -1;
    int status = 0;
    bool reaped = false;
};

// Whether the process waits for an advisory lock (flock or a blocking fcntl lock).
inline bool waitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, arrow, kind, mode, access, owner;
        if (fields >> number >> arrow >> kind >> mode >> access >> owner && arrow == "->" &&
            owner == std::to_string(pid))
            return true;
    }
    return false;
}

}  // namespace child_process
