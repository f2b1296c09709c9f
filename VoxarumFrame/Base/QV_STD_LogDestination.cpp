#include "VoxarumFrame/Base/QV_STD_LogDestination.h"

#include <filesystem>
#include <string>

#include "Platform/Foundation/DesktopFolder.h"

namespace QV_STD::logging {
namespace {
// The log takes the name of the product's data file with ".log" in place of its extension.
const char* const kDataFileName = "Pindra3.data";
const char* const kMarkerEntry = "vost-log";

std::string logFileName() {
    std::string name = kDataFileName;
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name + ".log";
}

bool entryExists(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}
}  // namespace

FILE* chooseLogDestination() {
    std::optional<std::string> desktop = Platform::Foundation::desktopFolder();
    if (!desktop) return nullptr;
    const std::string name = logFileName();

    std::string path = *desktop + "/" + name;
    std::fprintf(stderr, "log path:'%s'\n", path.c_str());
    FILE* probe = std::fopen(path.c_str(), "r");
    std::fprintf(stderr, "checking deskTopFile at: %s\n", path.c_str());
    if (probe) {
        std::fclose(probe);
        FILE* file = std::fopen(path.c_str(), "w");
        std::fprintf(stderr, "deskTopFile found at: %s\n", path.c_str());
        if (!file) std::fprintf(stderr, "deskTopFile write protected\n");
        return file;
    }

    std::string marker = *desktop + "/" + kMarkerEntry;
    if (!entryExists(marker)) return nullptr;
    path = marker + "/" + name;
    std::fprintf(stderr, "log path:'%s'\n", path.c_str());
    FILE* file = std::fopen(path.c_str(), "w");
    std::fprintf(stderr, "no deskTopFile found\n");
    return file;
}

}  // namespace QV_STD::logging
