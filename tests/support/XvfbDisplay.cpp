/*
 * Runs an Xvfb server as a child process and names its display in VOXARUM_X11_DISPLAY. The
 * constructor finds the program, forks, and waits on a pipe for the display number; if that fails,
 * failure_ says why and the variable stays as it was. The destructor puts the former value back
 * and then stops the server. The variable belongs to the whole process, so objects whose lives
 * overlap must go in reverse order of their making.
 */
#include "support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int kXvfbStartSeconds = 15;
constexpr int kXvfbStopMilliseconds = 3000;
constexpr const char* kOwnDisplayVariable = "VOXARUM_X11_DISPLAY";

// Waits for the child for at most the given time; true when it has ended.
bool reapXvfbWithin(pid_t pid, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        // waitpid gives 0 while the child still runs. Asking before looking at the clock means
        // that even a limit of 0 checks once.
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::string XvfbDisplay::program() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry count: in "/usr/bin:" start becomes 9, the string's length,
    // and the current folder is searched too.
    while (start <= folders.size()) {
        const size_t colon = folders.find(':', start);
        std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

XvfbDisplay::XvfbDisplay(const std::vector<std::string>& extraArguments) {
    const std::string xvfb = program();
    if (xvfb.empty()) {
        failure_ = "Xvfb is not installed";
        return;
    }
    int ready[2];
    // Close-on-exec keeps both ends out of other programs this process may start; the child lifts
    // it for the one end the server needs.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Everything the child needs is made before fork: after it only async-signal-safe calls run.
    const std::string fdText = std::to_string(ready[1]);
    // These pointers borrow from xvfb, fdText and extraArguments, which must stay alive and
    // unchanged until execv.
    std::vector<const char*> arguments = {xvfb.c_str(), "-displayfd", fdText.c_str(), "-nolisten", "tcp"};
    if (std::find(extraArguments.begin(), extraArguments.end(), "-screen") == extraArguments.end())
        for (const char* argument : {"-screen", "0", "1280x1024x24"}) arguments.push_back(argument);
    for (const std::string& argument : extraArguments) arguments.push_back(argument.c_str());
    arguments.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        failure_ = std::string("fork: ") + std::strerror(errno);
        close(ready[0]);
        close(ready[1]);
        return;
    }
    if (pid == 0) {
        // The server goes with the test, even when the test crashes or is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // reveals that.
        if (getppid() != parent) _exit(127);
        const int quiet = open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // The server writes its display number into this end, which must survive exec.
        fcntl(ready[1], F_SETFD, 0);
        execv(arguments[0], const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    pid_ = pid;
    // While the parent held this end open, read would never report the end of the pipe if the
    // server died early.
    close(ready[1]);

    std::string answer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kXvfbStartSeconds);
    // The number may arrive in pieces, so only the newline shows that it is complete.
    while (answer.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            failure_ = "Xvfb did not report a display within " + std::to_string(kXvfbStartSeconds) + " s";
            break;
        }
        pollfd watch{ready[0], POLLIN, 0};
        const int polled = poll(&watch, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        // A timeout goes round once more, and the check at the top of the loop then records the
        // failure.
        if (polled <= 0) continue;
        char buffer[32];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            failure_ = "Xvfb ended before it reported a display";
            break;
        }
        answer.append(buffer, static_cast<size_t>(got));
    }
    close(ready[0]);
    if (!failure_.empty()) {
        stop();
        return;
    }
    // An answer of "42" and a newline becomes ":42".
    name_ = ":" + answer.substr(0, answer.find('\n'));
    if (const char* previous = std::getenv(kOwnDisplayVariable)) {
        hadOwnDisplay_ = true;
        previousOwnDisplay_ = previous;
    }
    setenv(kOwnDisplayVariable, name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
    // The name is set only after a successful start, so a failed one leaves the variable untouched
    // here as well.
    if (!name_.empty()) {
        if (hadOwnDisplay_) {
            setenv(kOwnDisplayVariable, previousOwnDisplay_.c_str(), 1);
        } else {
            unsetenv(kOwnDisplayVariable);
        }
    }
    stop();
}

void XvfbDisplay::stop() {
    // The guard matters because kill with 0 or -1 signals many processes instead of one; it also
    // makes a second stop do nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!reapXvfbWithin(pid_, kXvfbStopMilliseconds)) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be ignored, so this wait may block; it also reaps the child, which would
        // otherwise stay a zombie.
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}
