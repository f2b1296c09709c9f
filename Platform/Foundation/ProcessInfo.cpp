/*
 * Builds the system description from uname and the first os-release file that yields a name,
 * coping with either part being absent.
 */
#include "Platform/Foundation/ProcessInfo.h"

#include <sys/utsname.h>

#include <cerrno>
#include <fstream>

namespace Platform::Foundation {
namespace {

std::string prettyName(const char* file) {
    std::ifstream in(file);
    std::string line;
    // The line limit bounds the work on an unexpectedly long file.
    for (int lines = 0; lines < 200 && std::getline(in, line); ++lines) {
        if (line.compare(0, 12, "PRETTY_NAME=") != 0) continue;
        std::string value = line.substr(12, 256);
        // Quotes go only as a matching pair; the size test keeps a lone quote from counting as
        // both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::string operatingSystemVersionString() {
    std::string kernel;
    struct utsname names {};
    if (uname(&names) == 0) kernel = std::string(names.sysname) + " " + names.release;
    std::string distribution = prettyName("/etc/os-release");
    // The second path is tried both when the first file is missing and when it holds no usable
    // name.
    if (distribution.empty()) distribution = prettyName("/usr/lib/os-release");
    if (distribution.empty()) return kernel;
    if (kernel.empty()) return distribution;
    return distribution + " (" + kernel + ")";
}

std::string processName() { return program_invocation_short_name ? program_invocation_short_name : ""; }

}  // namespace Platform::Foundation
