// Link resolution, trash, the file viewer and process queries, over the Foundation stand-in.
#include <boost/filesystem.hpp>

#include "Platform/Foundation/ProcessInfo.h"
#include "Platform/Foundation/Trash.h"
#include "Platform/Foundation/Workspace.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FilesystemSupport {
namespace {

// The callers' output flags are optional; null means the answer is not wanted.
void setFlag(bool* flag, bool value) {
    if (flag) *flag = value;
}

// The text handed to the platform does not depend on the working directory. weakly_canonical
// accepts a path whose last parts do not exist; if it fails, the plain absolute form serves.
std::string absoluteText(const fs::path& path) {
    boost::system::error_code error;
    fs::path full = fs::absolute(path);
    fs::path normal = fs::weakly_canonical(full, error);
    return (error ? full : normal).string();
}

}  // namespace

// The two flags are written only on success; with no result they keep the caller's values.
std::optional<fs::path> resolveSystemLink(const fs::path& path, bool* changed, bool* isDirectory) {
    boost::system::error_code error;
    // Follows links, so a link whose target is gone counts as not existing and ends here.
    fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        QV_FormattedLog::print("Error: Could not resolveSystemLink, file '{}' does not exist.", path.string());
        return std::nullopt;
    }
    // Only the last part of the path is tested. When /l is a link to a folder, /l/f with an
    // ordinary f comes back as it is, with changed false.
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        fs::path target = fs::canonical(path, error);
        if (error) {
            QV_FormattedLog::print("Error: Could not resolve bookmark data for '{}', error: '{}'.", path.string(),
                                   error.message());
            return std::nullopt;
        }
        setFlag(changed, target != path);
        // The status belongs to the target, so a link to a folder reports true.
        setFlag(isDirectory, fs::is_directory(status));
        return target;
    }
    setFlag(changed, false);
    setFlag(isDirectory, fs::is_directory(status));
    return path;
}

bool moveToTrash(const fs::path& path, std::optional<bool>) { return Platform::Foundation::trashItem(path.string()); }

// A folder /m/a is shown as /m with selectFolders and as /m/a without; a file always leads to the
// folder that holds it.
bool showInFileViewer(const fs::path& path, bool selectFolders) {
    boost::system::error_code error;
    fs::file_status status = fs::status(path, error);
    // A bare name such as "a.txt" has no parent part; its folder is the working directory.
    fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::exists(status)) {
        // For an item that is gone, its folder is shown as the nearest place, provided that still
        // exists.
        if (!fs::exists(parent, error)) return false;
        return Platform::Foundation::showFolder(absoluteText(parent));
    }
    if (!fs::is_directory(status) || selectFolders) return Platform::Foundation::showFolder(absoluteText(parent));
    return Platform::Foundation::showFolder(absoluteText(path));
}

bool selectInFileViewer(const fs::path& path) { return showInFileViewer(path, true); }

bool openInFileViewer(const fs::path& path) { return showInFileViewer(path, false); }

bool openInWorkspace(const fs::path& path) {
    // An empty path would otherwise become the working directory in absoluteText() and open that.
    if (path.empty()) return false;
    return Platform::Foundation::openItem(absoluteText(path));
}

std::string osVersionString() { return Platform::Foundation::operatingSystemVersionString(); }

std::string processName() { return Platform::Foundation::processName(); }

}  // namespace QV_FilesystemSupport
