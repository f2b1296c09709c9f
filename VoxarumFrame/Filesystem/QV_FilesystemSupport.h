#pragma once
// The framework's file-system toolbox: copying and moving trees, folders and their owner permissions,
// listings, folder gathering with links resolved, and the workspace and process queries. Failures come back
// as false, an empty list or no path, with one log line where noted in the implementation.
#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QV_FilesystemSupport {

struct DirEntry {
    bool isSymlink = false;       // the folder's own entry is a symbolic link
    bool alreadyVisited = false;  // its canonical path was gathered before (not descended into again)
    boost::filesystem::path path;           // as reached from the roots
    boost::filesystem::path canonicalPath;  // links and relative parts resolved
};

// Never overwrites: false when the target exists. Folders are gathered first, then created, then files copied;
// works between file systems, and a copy that fails leaves nothing under the target's name (logged).
bool copy(const boost::filesystem::path& source, const boost::filesystem::path& target);
// A rename; across file systems a copy, synced to its device before the source is removed.
bool move(const boost::filesystem::path& source, const boost::filesystem::path& target);
// Lays a folder's files into another folder, made when missing, between any two file systems: a file replaces the
// one of its name there, each in one step; the target's other files stay. False, with what failed in error, at the
// first folder or file that could not be made (skins and resources are staged this way).
bool copyInto(const boost::filesystem::path& source, const boost::filesystem::path& target, std::string& error);
// False when a non-folder is in the way; otherwise creates with parents and repairs owner permissions.
bool createDirectory(const boost::filesystem::path& path);
// Adds owner read, write and execute when any of them is missing; nothing else changes.
bool fixPermissions(const boost::filesystem::path& path);
std::string permissionsToString(int permissions);
bool pathsOnSameVolume(const boost::filesystem::path& a, const boost::filesystem::path& b);

// Name forms: 0 stem, 1 name, other values the full path. Sort mode 1 orders like the file viewer.
std::vector<std::string> list(const boost::filesystem::path& folder, int nameForm, bool allEntries, int sortMode);
// Lets file-system exceptions reach the caller.
long countEntries(const boost::filesystem::path& folder, bool allEntries);
std::vector<DirEntry> collectDirectories(const std::vector<boost::filesystem::path>& roots,
                                         boost::system::error_code& error,
                                         const std::function<bool(const DirEntry&)>& filter);

// On Linux the links a file manager makes are symbolic links: a link resolves to its target, anything else to
// itself.
std::optional<boost::filesystem::path> resolveSystemLink(const boost::filesystem::path& path, bool* changed,
                                                         bool* isDirectory);
bool moveToTrash(const boost::filesystem::path& path, std::optional<bool> isDirectory);
bool showInFileViewer(const boost::filesystem::path& path, bool selectFolders);
bool selectInFileViewer(const boost::filesystem::path& path);
bool openInFileViewer(const boost::filesystem::path& path);
bool openInWorkspace(const boost::filesystem::path& path);
std::string osVersionString();
std::string processName();

}  // namespace QV_FilesystemSupport
