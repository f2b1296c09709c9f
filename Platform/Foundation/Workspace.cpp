#include "Platform/Foundation/Workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace Platform::Foundation {
namespace {

// The full path of an executable found on PATH, resolved before forking so that a missing opener is a
// plain false and not a failed child.
std::string findOnPath(const std::string& program) {
    const char* pathVariable = std::getenv("PATH");
    std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string folder = path.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + program;
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Starts the program detached (double fork, so no zombie is left behind and the caller never waits for the
// application). True once the program image has been executed; a close-on-exec pipe reports a failed exec.
bool launchDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (child == 0) {
        ::close(status[0]);
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            ::execvp(argv[0], argv.data());
            int error = errno;
            (void)!::write(status[1], &error, sizeof error);
            ::_exit(127);
        }
        if (grandchild < 0) {
            int error = errno;
            (void)!::write(status[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(status[1]);
    int childStatus = 0;
    while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    return got == 0;
}

bool runOpener(const std::string& absolutePath) {
    // An absolute path can never be taken for an option of the opener.
    if (absolutePath.empty() || absolutePath.front() != '/') return false;
    std::string opener = findOnPath("xdg-open");
    if (opener.empty()) return false;
    return launchDetached({opener, absolutePath});
}

}  // namespace

bool openItem(const std::string& absolutePath) { return runOpener(absolutePath); }

bool openURL(const std::string& address) {
    auto hasScheme = [&address](const char* scheme) {
        const size_t length = std::strlen(scheme);
        return address.size() > length && strncasecmp(address.c_str(), scheme, length) == 0;
    };
    if (!hasScheme("http://") && !hasScheme("https://") && !hasScheme("mailto:")) return false;
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return false;
    std::string opener = findOnPath("xdg-open");
    if (opener.empty()) return false;
    // The scheme check above also keeps the address from being read as an option of the opener.
    return launchDetached({opener, address});
}

bool showFolder(const std::string& absoluteFolder) { return runOpener(absoluteFolder); }

}  // namespace Platform::Foundation
