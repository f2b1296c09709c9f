// Folder listings, entry counts and the breadth-first folder gathering.
#include <boost/filesystem.hpp>

#include <algorithm>
#include <deque>
#include <set>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Text/QV_CompareLikeFinder.h"

namespace fs = boost::filesystem;

namespace QV_FilesystemSupport {
namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The status follows links, so a link to a regular file counts as one.
bool isRegularFile(const fs::directory_entry& entry) { return fs::is_regular_file(entry.status()); }

// A missing item (a dangling link among them) is an answer, not a failure: it is simply not a folder.
bool failed(const fs::file_status& status, boost::system::error_code& error) {
    if (error && status.type() == fs::file_not_found) error.clear();
    return bool(error);
}

}  // namespace

// A path that is no folder gives an empty list. With a sortMode other than 1 the names keep the
// order of the directory iterator, which is unspecified.
std::vector<std::string> list(const fs::path& folder, int nameForm, bool allEntries, int sortMode) {
    std::vector<std::string> names;
    try {
        if (!fs::is_directory(folder)) return names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (!allEntries && !isRegularFile(entry)) continue;
            const std::string name = entry.path().filename().string();
            if (startsWith(name, ".") || startsWith(name, "__MACOSX")) continue;
            // For "a.b.txt" form 0 gives "a.b", form 1 "a.b.txt", and any other value the path
            // including the folder.
            if (nameForm == 0) names.push_back(entry.path().stem().string());
            else if (nameForm == 1) names.push_back(name);
            else names.push_back(entry.path().string());
        }
    } catch (const std::exception& e) {
        // Names read before the error are returned, unsorted.
        QV_FormattedLog::print("ERROR[QV_FilesystemSupport::list]: {}", e.what());
        return names;
    }
    if (sortMode == 1)
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return QV_compareLikeFinder(a, b) < 0; });
    return names;
}

// Unlike list, this lets file-system errors reach the caller as exceptions, and it leaves out only
// names that start with a dot.
long countEntries(const fs::path& folder, bool allEntries) {
    if (!fs::exists(folder) || !fs::is_directory(folder)) return 0;
    long count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!allEntries && !isRegularFile(entry)) continue;
        if (!startsWith(entry.path().filename().string(), ".")) ++count;
    }
    return count;
}

std::vector<DirEntry> collectDirectories(const std::vector<fs::path>& roots, boost::system::error_code& error,
                                         const std::function<bool(const DirEntry&)>& filter) {
    std::vector<DirEntry> gathered;
    std::deque<fs::path> queue;
    for (const fs::path& root : roots) {
        fs::file_status status = fs::status(root, error);
        if (failed(status, error)) return gathered;
        // Roots that are missing or are not folders are passed over without an error.
        if (fs::is_directory(status)) queue.push_back(root);
    }
    std::set<fs::path> visited;
    while (!queue.empty()) {
        DirEntry entry;
        entry.path = queue.front();
        queue.pop_front();
        // Looks at the link itself, whereas the canonical path resolves it; both are needed to
        // tell a link from its target.
        fs::file_status own = fs::symlink_status(entry.path, error);
        if (error) return {};
        entry.canonicalPath = fs::canonical(entry.path, error);
        if (error) return {};
        entry.isSymlink = fs::is_symlink(own);
        // The canonical path identifies a folder however it was reached. If "/r/a/back" links to
        // "/r", it is gathered with this flag set but not entered, which ends the loop.
        entry.alreadyVisited = !visited.insert(entry.canonicalPath).second;
        gathered.push_back(entry);
        if (entry.alreadyVisited) continue;
        for (fs::directory_iterator it(entry.path, error), end; !error && it != end; it.increment(error)) {
            fs::file_status status = it->status(error);
            if (failed(status, error)) return {};
            if (fs::is_directory(status)) queue.push_back(it->path());
        }
        // Catches a failure to open the folder or to advance in it. The result is then empty
        // rather than partial, so callers must look at the error to tell this from finding
        // nothing.
        if (error) return {};
    }
    // Filtering comes after the walk, so the subfolders of a rejected folder are still found.
    if (!filter) return gathered;
    std::vector<DirEntry> kept;
    for (const DirEntry& entry : gathered)
        if (filter(entry)) kept.push_back(entry);
    return kept;
}

}  // namespace QV_FilesystemSupport
