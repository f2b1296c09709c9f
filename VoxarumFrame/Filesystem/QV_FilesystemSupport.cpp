// Copying, moving, folder creation and permission repair.
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

#include <boost/filesystem.hpp>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <utility>

#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FilesystemSupport {
namespace {

using PathPair = std::pair<fs::path, fs::path>;

struct CopyPlan {
    std::vector<fs::path> folders;
    std::vector<PathPair> files;
    // Folder links whose target was already gathered: recreated as links, since following them again would
    // copy a tree into itself without end.
    std::vector<PathPair> links;
};

CopyPlan gatherCopy(const fs::path& source, const fs::path& target) {
    CopyPlan plan;
    plan.folders.push_back(target);
    std::set<fs::path> gathered{fs::canonical(source)};
    std::vector<PathPair> stack{{source, target}};
    while (!stack.empty()) {
        PathPair folder = stack.back();
        stack.pop_back();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.first)) {
            fs::path to = folder.second / entry.path().filename();
            if (!fs::is_directory(entry.status())) {
                plan.files.emplace_back(entry.path(), to);
            } else if (gathered.insert(fs::canonical(entry.path())).second) {
                stack.emplace_back(entry.path(), to);
                plan.folders.push_back(to);
            } else if (fs::is_symlink(entry.symlink_status())) {
                plan.links.emplace_back(entry.path(), to);
            }
        }
    }
    return plan;
}

// The standard library's copy, because boost's gives up with EXDEV between volumes (tmpfs and disk),
// which is exactly where a move needs it.
void copyItem(const fs::path& from, const fs::path& to) { std::filesystem::copy(from.string(), to.string()); }

}  // namespace

bool copy(const fs::path& source, const fs::path& target) {
    try {
        if (!fs::exists(source)) return false;
        if (fs::exists(target)) return false;
        if (!fs::is_directory(source)) {
            copyItem(source, target);
            return true;
        }
        CopyPlan plan = gatherCopy(source, target);
        for (const fs::path& folder : plan.folders) fs::create_directory(folder);
        for (const PathPair& file : plan.files) copyItem(file.first, file.second);
        for (const PathPair& link : plan.links) fs::copy_symlink(link.first, link.second);
        return true;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Could not copy {} to {} - {}.", source.string(), target.string(), e.what());
        return false;
    }
}

bool move(const fs::path& source, const fs::path& target) {
    boost::system::error_code error;
    fs::rename(source, target, error);
    if (!error) return true;
    if (error.value() != EXDEV) return false;
    if (!QV_FilesystemSupport::copy(source, target)) return false;
    boost::system::error_code removal;
    fs::remove_all(source, removal);
    return !removal;
}

bool createDirectory(const fs::path& path) {
    try {
        if (fs::exists(path)) {
            if (!fs::is_directory(path)) return false;
        } else {
            fs::create_directories(path);
        }
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Could not create dir at {} - {}.", path.string(), e.what());
        return false;
    }
    return fixPermissions(path);
}

bool fixPermissions(const fs::path& path) {
    try {
        fs::file_status status = fs::status(path);
        if (!fs::exists(status)) return true;  // permissions not known: nothing to repair
        fs::perms permissions = status.permissions();
        if ((permissions & fs::owner_all) != fs::owner_all) fs::permissions(path, fs::add_perms | fs::owner_all);
        return true;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Error: Failed to fix permissions for '{}': {}", path.string(), e.what());
    } catch (...) {
        QV_FormattedLog::print("Error: Failed to fix permissions for '{}'", path.string());
    }
    return false;
}

std::string permissionsToString(int permissions) {
    if (permissions == 0xFFFF) return "perms_not_known";
    if (permissions == 0) return "no_perms";
    struct Word {
        int bits;
        const char* text;
    };
    // Each class reads "..._all " when all three of its bits are set, else one word per bit.
    static const Word classes[3][4] = {
        {{0x1C0, "owner_all "}, {0x100, "owner_read "}, {0x80, "owner_write "}, {0x40, "owner_exe "}},
        {{0x38, "group_all "}, {0x20, "group_read "}, {0x10, "group_write "}, {0x8, "group_exe "}},
        {{0x7, "others_all "}, {0x4, "others_read "}, {0x2, "others_write "}, {0x1, "others_exe "}},
    };
    static const Word flags[] = {{0x4000, "symlink_perms "}, {0x800, "set_uid_on_exe "}, {0x400, "set_gid_on_exe "},
                                 {0x200, "sticky_bit "},     {0x1000, "add_perms "},     {0x2000, "remove_perms "}};
    std::string text;
    for (const auto& words : classes) {
        if ((permissions & words[0].bits) == words[0].bits) {
            text += words[0].text;
            continue;
        }
        for (int i = 1; i < 4; ++i)
            if (permissions & words[i].bits) text += words[i].text;
    }
    for (const Word& flag : flags)
        if (permissions & flag.bits) text += flag.text;
    return text;
}

bool pathsOnSameVolume(const fs::path& a, const fs::path& b) {
    try {
        fs::path first = fs::canonical(a);
        fs::path second = fs::canonical(b);
        struct stat firstInfo {};
        struct stat secondInfo {};
        if (::lstat(first.c_str(), &firstInfo) != 0 || ::lstat(second.c_str(), &secondInfo) != 0) return false;
        return firstInfo.st_dev == secondInfo.st_dev;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Error-pathsOnSameVolume: {}", e.what());
    } catch (...) {
    }
    return false;
}

}  // namespace QV_FilesystemSupport
