/*
 * Answers a request for a file either from a queue filled beforehand or by running a desktop
 * chooser as a child process. The desktop path looks for a program on PATH, builds its argument
 * vector, then blocks until the child closes its output and exits. What the child printed becomes
 * the chosen path. One process-wide pointer selects the provider, with the desktop chooser
 * standing in while it is null.
 */
#include "Platform/AppKit/OpenPanel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Platform::AppKit {

namespace {

// Returns the first match in PATH order, or an empty string. Empty entries are skipped, so
// "/a::/b" searches only /a and /b.
std::string findChooserProgram(const char* program) {
    const char* pathVariable = std::getenv("PATH");
    const std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + program;
            struct stat info {};
            // Directories usually pass the X_OK test too, so the regular-file test is what keeps a
            // folder of that name out.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Runs the program with the arguments and waits for it; its standard output when it exits with 0.
std::optional<std::string> runChooser(const std::vector<std::string>& arguments) {
    // The pointers refer into the strings of arguments, which must stay unchanged until execv has
    // run in the child; execv needs the closing null.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int output[2];
    // Close-on-exec drops both pipe ends when the chooser starts. The copy dup2 puts on standard
    // output lacks the flag and stays open.
    if (::pipe2(output, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(output[0]);
        ::close(output[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // With the parent's write end closed, read reports the end once the child's side is closed
    // too. Reading comes before waitpid, because a child blocked on a full pipe would never exit.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, size_t(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A cancelled chooser, one killed by a signal and a failed execv (status 127) all give no
    // path.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Joins the extensions into one space-separated filter: wav and aif give "*.wav *.aif".
std::string chooserPatterns(const std::vector<std::string>& types) {
    std::string patterns;
    for (const std::string& type : types) patterns += (patterns.empty() ? "*." : " *.") + type;
    return patterns;
}

// Not owned: whoever installs a provider must keep it alive until another one or null replaces it.
OpenPanelProvider* installedOpenPanelProvider = nullptr;

}  // namespace

void QueuedOpenPanel::clear() {
    answers_.clear();
    requests_.clear();
}

OpenPanelAnswer QueuedOpenPanel::choose(const OpenPanelRequest& request) {
    requests_.push_back(request);
    // An empty queue and a queued cancel both give no path, but only the empty queue adds a note.
    if (answers_.empty()) return {std::nullopt, "no answer queued"};
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return {std::move(answer), nullptr};
}

OpenPanelAnswer DesktopFileChooser::choose(const OpenPanelRequest& request) {
    // Only an absolute folder is passed on, so that it can never be read as an option.
    const std::string folder =
        request.directory && !request.directory->empty() && request.directory->front() == '/' ? *request.directory : "";
    // The first program found decides: if it is cancelled or fails, the other is not tried.
    if (const std::string zenity = findChooserProgram("zenity"); !zenity.empty()) {
        std::vector<std::string> arguments{zenity, "--file-selection", "--title=" + request.message};
        // The trailing slash makes zenity start inside the folder instead of preselecting it by
        // name.
        if (!folder.empty()) arguments.push_back("--filename=" + folder + "/");
        if (!request.allowedTypes.empty()) arguments.push_back("--file-filter=" + chooserPatterns(request.allowedTypes));
        return {runChooser(arguments), nullptr};
    }
    if (const std::string kdialog = findChooserProgram("kdialog"); !kdialog.empty()) {
        // The start folder is positional and precedes the filter, so "." holds its place when no
        // folder was given.
        std::vector<std::string> arguments{kdialog, "--title", request.message, "--getopenfilename",
                                           folder.empty() ? std::string(".") : folder};
        if (!request.allowedTypes.empty()) arguments.push_back(chooserPatterns(request.allowedTypes));
        return {runChooser(arguments), nullptr};
    }
    return {std::nullopt, "no desktop file chooser (zenity, kdialog) installed"};
}

OpenPanelProvider& openPanelProvider() {
    static DesktopFileChooser desktop;
    return installedOpenPanelProvider ? *installedOpenPanelProvider : desktop;
}

void setOpenPanelProvider(OpenPanelProvider* provider) { installedOpenPanelProvider = provider; }

}  // namespace Platform::AppKit
