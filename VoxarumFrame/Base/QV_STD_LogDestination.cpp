#include "VoxarumFrame/Base/QV_STD_LogDestination.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Darwin/RegularFile.h"
#include "Platform/Foundation/DesktopFolder.h"
#include "Platform/Foundation/StateFolder.h"

namespace QV_STD::logging {
namespace {
// The log takes the name of the product's data file with ".log" in place of its extension; the product's folder
// in the state folder takes the stem alone.
const char* const kDataFileName = "Pindra3.data";
const char* const kMarkerEntry = "vost-log";

std::string productStem() {
    std::string name = kDataFileName;
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string logFileName() { return productStem() + ".log"; }

bool entryExists(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

// The user's own log file on the desktop, or in the desktop's marker entry; reports its steps when asked to.
bool openDesktopFile(LogFile& file, bool report) {
    std::optional<std::string> desktop = Platform::Foundation::desktopFolder();
    if (!desktop) return false;
    const std::string name = logFileName();

    std::string path = *desktop + "/" + name;
    if (report) std::fprintf(stderr, "log path:'%s'\n", path.c_str());
    // Probed without waiting: a named pipe of that name is no log file the user made.
    const bool found = Platform::Darwin::RegularFile(path).isOpen();
    if (report) std::fprintf(stderr, "checking deskTopFile at: %s\n", path.c_str());
    if (found) {
        const bool opened = file.openAfresh(path.c_str());
        if (report) std::fprintf(stderr, "deskTopFile found at: %s\n", path.c_str());
        if (!opened && report) std::fprintf(stderr, "deskTopFile write protected\n");
        return opened;
    }

    std::string marker = *desktop + "/" + kMarkerEntry;
    if (!entryExists(marker)) return false;
    path = marker + "/" + name;
    if (report) std::fprintf(stderr, "log path:'%s'\n", path.c_str());
    const bool opened = file.openAfresh(path.c_str());
    if (report) std::fprintf(stderr, "no deskTopFile found\n");
    return opened;
}

bool openStateFile(LogFile& file) {
    std::optional<std::string> state = Platform::Foundation::userStateFolder();
    if (!state) return false;
    const std::string folder = *state + "/" + productStem();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return file.openAppending((folder + "/" + logFileName()).c_str(), kStateLogLimit);
}

}  // namespace

bool standardErrorRequested() {
    const char* value = std::getenv(kStandardErrorVariable);
    return value && *value && std::strcmp(value, "0") != 0;
}

Destination chooseLogDestination(LogFile& file) {
    Destination destination;
    const bool toStandardError = standardErrorRequested();
    if (openDesktopFile(file, toStandardError)) {
        destination.file = &file;
    } else if (toStandardError) {
        destination.standardError = true;
    } else if (openStateFile(file)) {
        destination.file = &file;
    }
    return destination;
}

}  // namespace QV_STD::logging
