/*
 * Turns a folder kind, a domain and the product's names into a path, making or refusing missing
 * levels on the way. findDirectory hands the request to lookUp, which takes a system base folder
 * from searchPathDirectory and walks down from it with appendLevels; ensureDirectory checks the
 * levels marked for it. Kinds that lie inside another kind's folder call lookUp again, so a
 * refusal at an upper level empties the whole result. An empty optional is the one sign of
 * failure: findDirectory and findModuleDirectory log standard exceptions and return empty too.
 */
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Foundation/FileAttributes.h"
#include "Platform/Foundation/StandardFolders.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace fs = boost::filesystem;
namespace Foundation = Platform::Foundation;

namespace QV_FilesystemSupport {
namespace {

const std::string kModules = "Modules";
const std::string kTunefiles = "Tunefiles";
const std::string kVST = "VST";
const std::string kComponents = "Components";
const std::string kPresets = "Presets";
const std::string kNKS = "NKS";
const std::string kCCMaps = "CCMaps";
const std::string kMetaAssignment = "MetaAssignment";
const std::string kPresetDatabase = "PresetDatabase";
const std::string kWavetables = "Wavetables";
const std::string kModalProfiles = "Modal Profiles";
const std::string kSamples = "Samples";
const std::string kPreviews = ".previews";
const std::string kNativeInstruments = "Native Instruments";
const std::string kServiceCenter = "Service Center";
const std::string kBackups = "Backups";
const std::string kReceipts = "Receipts";
const std::string kThemes = "Themes";
const std::string kLocale = "Locale";
const std::string kAudio = "Audio";
const std::string kPlugIns = "Plug-Ins";
const std::string kMIDIPrograms = "MIDI Programs";

// These follow searchPathDirectory, where 0 selects the user domain and 1 falls into the local
// branch.
constexpr int kUserDomain = 0;
constexpr int kLocalDomain = 1;

// One step down the path. A level that is not ensured is joined on without a look at the disk; if
// it is missing, mode 0 makes it together with the next ensured level below it. The name is a
// reference, so the string must outlive the look-up.
struct Level {
    const std::string& name;
    bool ensured;
};

// Refers to the strings passed to findDirectory and is valid only during that call.
struct Names {
    const std::string& manufacturer;
    const std::string& main;
    const std::string& sub;
};

using Result = std::optional<fs::path>;

// Each level starts from what the previous one returned, so after a link the walk goes on inside
// the link's target. For kind 9 it joins Audio and Plug-Ins unchecked, then ensures
// Library/Audio/Plug-Ins/VST.
Result appendLevels(Result folder, std::initializer_list<Level> levels, int mode) {
    for (const Level& level : levels) {
        // Stops at the first refused level, and also when the system named no base folder.
        if (!folder) return folder;
        fs::path next = *folder / level.name;
        folder = level.ensured ? ensureDirectory(next, mode) : Result(next);
    }
    return folder;
}

Result base(int directory, int domain) { return searchPathDirectory(domain, directory); }

Result applicationSupport(int domain) { return base(Foundation::ApplicationSupportDirectory, domain); }
Result library(int domain) { return base(Foundation::LibraryDirectory, domain); }

// Both levels must already be there; nothing is created or repaired.
Result serviceCenter() {
    // Looks in the local domain whatever domain the caller asked for.
    Result folder = applicationSupport(kLocalDomain);
    if (!folder) return folder;
    fs::path path = *folder / kNativeInstruments / kServiceCenter;
    boost::system::error_code error;
    if (!fs::exists(fs::status(*folder / kNativeInstruments, error)) || !fs::exists(fs::status(path, error)))
        return std::nullopt;
    return path;
}

// The mode is passed on through nested look-ups, so with mode 1 one missing level anywhere in the
// chain gives an empty result. Being unsigned, a negative kind turns into a large number and ends
// in the default case.
Result lookUp(unsigned kind, int domain, const Names& n, int mode) {
    // Used by kind 1 alone: its last level is the sub name, or the main name when sub is empty.
    const std::string& productOrSub = n.sub.empty() ? n.main : n.sub;
    switch (kind) {
        // The product's own folder, on which many of the kinds below build; a change here moves
        // them all.
        case 0: return appendLevels(applicationSupport(domain), {{n.manufacturer, true}, {n.main, true}}, mode);
        case 1:
            return appendLevels(library(domain),
                                {{kAudio, false}, {kPresets, true}, {n.manufacturer, true}, {productOrSub, true}}, mode);
        case 2: return appendLevels(lookUp(0, domain, n, mode), {{kModules, true}}, mode);
        case 3: return appendLevels(lookUp(0, domain, n, mode), {{kNKS, true}, {n.sub, true}}, mode);
        case 4: return appendLevels(lookUp(0, domain, n, mode), {{kMetaAssignment, true}}, mode);
        case 5: return appendLevels(applicationSupport(domain), {{n.manufacturer, true}, {kTunefiles, true}}, mode);
        case 6: return appendLevels(applicationSupport(domain), {{n.manufacturer, true}, {kCCMaps, true}}, mode);
        case 7: return library(domain);
        case 8:
        case 26: return appendLevels(applicationSupport(domain), {{n.manufacturer, true}}, mode);
        case 9: return appendLevels(library(domain), {{kAudio, false}, {kPlugIns, false}, {kVST, true}}, mode);
        case 10: return appendLevels(library(domain), {{kAudio, false}, {kPlugIns, false}, {kComponents, true}}, mode);
        // The desktop, like the downloads folder of kind 13, is the user's in every domain and is
        // returned without a check.
        case 11: return base(Foundation::DesktopDirectory, kUserDomain);
        case 12:
            return appendLevels(base(Foundation::DocumentationDirectory, domain),
                                {{n.manufacturer, true}, {n.main, true}}, mode);
        case 13: return base(Foundation::DownloadsDirectory, kUserDomain);
        case 14: return appendLevels(lookUp(0, domain, n, mode), {{kPresetDatabase, true}}, mode);
        case 15: return appendLevels(lookUp(0, domain, n, mode), {{kWavetables, true}}, mode);
        case 16: return appendLevels(lookUp(0, domain, n, mode), {{kModalProfiles, true}}, mode);
        // Nests three deep, 17 to 3 to 0, which gives manufacturer/main/NKS/sub/.previews below
        // the application support folder.
        case 17: return appendLevels(lookUp(3, domain, n, mode), {{kPreviews, true}}, mode);
        // Unlike kind 7, this ignores the domain.
        case 18: return library(kUserDomain);
        case 19: return serviceCenter();
        case 20: return appendLevels(lookUp(0, domain, n, mode), {{kBackups, true}}, mode);
        case 21: return appendLevels(lookUp(0, domain, n, mode), {{kReceipts, true}}, mode);
        case 23: return appendLevels(applicationSupport(domain), {{n.manufacturer, true}, {kThemes, true}}, mode);
        case 24: return appendLevels(lookUp(0, domain, n, mode), {{kLocale, true}}, mode);
        // Builds on the local preset folder of kind 1 even when the caller asks for the user
        // domain.
        case 25: return appendLevels(lookUp(1, kLocalDomain, n, mode), {{kMIDIPrograms, true}}, mode);
        case 27: return appendLevels(lookUp(0, domain, n, mode), {{kSamples, true}}, mode);
        default: return std::nullopt;  // 22 and everything above 27
    }
}

// Diagnostics only: whatever goes wrong here is swallowed, so that logging cannot stop the folder
// creation that follows.
void logParentAttributes(const fs::path& path) {
    try {
        fs::path parent = path.parent_path();
        std::optional<Foundation::FileAttributes> attributes = Foundation::attributesOfItem(parent.string());
        if (!attributes) return;
        QV_FormattedLog::print("file attributes for '{}': posix {} owner '{}' group '{}'", parent.string(),
                               attributes->posixPermissions, attributes->ownerAccountName,
                               attributes->groupOwnerAccountName);
    } catch (...) {
    }
}

}  // namespace

// The mode counts only when nothing is found at the path. An existing folder is returned in every
// mode, and an existing entry that does not lead to a folder is refused in every mode.
Result ensureDirectory(const fs::path& path, int creationMode) {
    boost::system::error_code error;
    fs::file_status status = fs::status(path, error);
    // A failed status counts as nothing there, so the creation mode decides what happens next.
    if (error) status = fs::file_status(fs::file_not_found);
    // A link stands in for a Finder alias here: the look-up goes on inside its target.
    bool isLink = fs::exists(status) && fs::is_symlink(fs::symlink_status(path, error));
    // status() follows links, so a link to a folder also reports a directory; the link test sends
    // it on to be resolved.
    if (fs::is_directory(status) && !isLink) {
        fixPermissions(path);
        return path;
    }
    // Accepted only when resolving really led to another path and that path is a folder.
    if (fs::exists(status)) {
        bool changed = false;
        bool isDirectory = false;
        Result target = resolveSystemLink(path, &changed, &isDirectory);
        if (!target || !changed || !isDirectory) return std::nullopt;
        fixPermissions(path);
        return target;
    }
    // Mode 2 returns the missing path so that further levels can still be joined to it. Any mode
    // other than 1 and 2 goes on to create.
    if (creationMode == 2) return path;
    if (creationMode == 1) return std::nullopt;
    // Logged before the attempt, so the parent's owner and permissions are on record if creation
    // fails.
    logParentAttributes(path);
    QV_FormattedLog::print("Creating directories '{}'", path.string());
    if (!fs::create_directories(path, error) || error) return std::nullopt;
    fixPermissions(path);
    return path;
}

// File system calls without an error code may throw; this turns that into a log line and an empty
// result. An unknown kind gives an empty result with no log line.
Result findDirectory(unsigned kind, int domain, const std::string& manufacturer, const std::string& main,
                     const std::string& sub, int creationMode) {
    try {
        return lookUp(kind, domain, Names{manufacturer, main, sub}, creationMode);
    } catch (const std::exception& e) {
        QV_FormattedLog::print("SFindDirectory failed for domain:{} type:{} - {}", domain, kind, e.what());
        return std::nullopt;
    }
}

// Tuning goes to kind 5, which sits directly below the manufacturer and so does not depend on the
// main or sub name. Other modules get their own folder inside kind 2, under the same mode.
Result findModuleDirectory(int domain, const std::string& manufacturer, const std::string& main,
                           const std::string& sub, const std::string& moduleName, int creationMode) {
    try {
        if (moduleName == "Tuning") return findDirectory(5, domain, manufacturer, main, sub, creationMode);
        Result modules = findDirectory(2, domain, manufacturer, main, sub, creationMode);
        if (!modules) return modules;
        return ensureDirectory(*modules / moduleName, creationMode);
    } catch (const std::exception& e) {
        QV_FormattedLog::print("SFindModuleDirectory failed for module :{} - {}", moduleName, e.what());
        return std::nullopt;
    }
}

std::string tempDirectory() {
    static const std::string temp = "/tmp";
    return temp;
}

// Takes the first folder the system lists for the domain.
Result searchPathDirectory(int domain, int directory) {
    int mask = domain == 0 ? Foundation::UserDomainMask
                           : (domain == 2 ? Foundation::NetworkDomainMask : Foundation::LocalDomainMask);
    std::vector<std::string> found = Foundation::searchPathForDirectoriesInDomains(directory, mask);
    if (found.empty()) return std::nullopt;
    std::string folder = found.front();
    // With HOME set to /Users/x, "~/Library" becomes "/Users/x/Library"; without HOME the tilde
    // stays in the path.
    if (folder.rfind("~", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (home) folder = home + folder.substr(1);
    }
    return fs::path(folder);
}

}  // namespace QV_FilesystemSupport

namespace {
// A field that fills all 32 bytes has no terminating zero, so the length is bounded by the array.
std::string fieldText(const char (&field)[32]) { return std::string(field, strnlen(field, sizeof field)); }
}  // namespace

void QV_assignProductIdentity(QV_ProductIdentity& identity, const QV_ProcessDescription& description) {
    identity.manufacturer = fieldText(description.manufacturer);
    identity.main = fieldText(description.main);
    identity.sub = fieldText(description.sub);
    identity.isSynth = description.isSynth;
}
