#pragma once
// A piece of work in a process of its own, as in a second host: what it wrote back and how it ended. And whether
// a process has a file open, such as a lock file it waits for, so that a test can go on exactly when another
// process has come to wait, without a sleep that guesses.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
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
    // Whether it ends within the time given, far above anything it waits for: a guard against a wait without end,
    // which shows as a failure instead of a test that never ends. One that has not ended by then is killed.
    bool endsWithin(std::chrono::steady_clock::duration limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!ended()) {
            if (std::chrono::steady_clock::now() >= until) {
                ::kill(pid, SIGKILL);
                return false;
            }
            ::usleep(1000);
        }
        return true;
    }

    pid_t pid = -1;

private:
    int out = -1;
    int status = 0;
    bool reaped = false;
};

// Whether the process has the file that path names open. A start that waits for a lock file holds it open while it
// tries to lock it.
inline bool holdsOpen(pid_t pid, const std::string& path) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        struct stat open {};
        if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino)
            return true;
    }
    return false;
}

}  // namespace child_process
