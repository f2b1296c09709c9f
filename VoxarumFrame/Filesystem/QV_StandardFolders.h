#pragma once
// Folder kinds: every folder the plug-in uses outside a preset is named by a kind number (0 to 27), a domain
// (0 user, 2 network, other values local) and the product's three names. Creation modes: 0 creates what is
// missing, 1 yields no folder for a missing level, 2 yields the path without touching the disk.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>

struct QV_ProcessDescription;

namespace QV_FilesystemSupport {

std::optional<boost::filesystem::path> findDirectory(unsigned kind, int domain, const std::string& manufacturer,
                                                     const std::string& main, const std::string& sub,
                                                     int creationMode);
// "Tuning" (exact spelling) is the shared tuning folder; any other module keeps its files in "Modules"/<name>.
std::optional<boost::filesystem::path> findModuleDirectory(int domain, const std::string& manufacturer,
                                                           const std::string& main, const std::string& sub,
                                                           const std::string& moduleName, int creationMode);
std::string tempDirectory();
std::optional<boost::filesystem::path> searchPathDirectory(int domain, int directory);
// One level of a look-up: checks the folder, follows a link to a folder, creates or refuses as the mode says,
// and repairs owner permissions of what it passes.
std::optional<boost::filesystem::path> ensureDirectory(const boost::filesystem::path& path, int creationMode);

}  // namespace QV_FilesystemSupport

// The product names the sound-set archive jobs carry around.
struct QV_ProductIdentity {
    std::string manufacturer;
    std::string main;
    std::string sub;
    bool isSynth = false;
};

void QV_assignProductIdentity(QV_ProductIdentity& identity, const QV_ProcessDescription& description);
