// File folders of module worlds: subfolders and presets straight from the disk.
#include <boost/filesystem/operations.hpp>

#include <algorithm>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"

namespace fs = boost::filesystem;

namespace {

// Calls visit for every regular file of the directory that the list shows, until visit answers false. An
// unreadable directory simply has no files.
template <typename Visit>
void forEachPresetFile(ModulePresetList* list, const fs::path& dir, Visit visit) {
    if (list == nullptr) return;
    boost::system::error_code error;
    fs::directory_iterator it(dir, error), end;
    for (; !error && it != end; it.increment(error)) {
        boost::system::error_code statusError;
        if (!fs::is_regular_file(it->status(statusError)) || statusError) continue;
        if (list->passesPresetFileTest(it->path()) && !visit(it->path())) return;
    }
}

}  // namespace

PresetFSFolder::PresetFSFolder(const std::string& name_, const std::string& fsPath_, bool draggable_)
    : PresetFileFolder(name_, fsPath_) {
    draggable = draggable_;
}

std::unique_ptr<PresetFileFolder> PresetFSFolder::createChildFolder(const std::string& childName,
                                                                    const std::string& path) {
    return std::make_unique<PresetFSFolder>(childName, path);
}

void PresetFSFolder::updatePath() {
    setDBPath(buildDBPath().string());
    level = parent ? parent->getLevel() + 1 : 0;
    // The rescan replaces every child, so the children's own paths need no update first.
    scanSubfolders();
}

void PresetFSFolder::scanSubfolders() {
    while (!children.empty()) children.pop_back();
    boost::system::error_code error;
    fs::directory_iterator it(fsPath, error), end;
    for (; !error && it != end; it.increment(error)) {
        boost::system::error_code statusError;
        if (!fs::is_directory(it->status(statusError)) || statusError || wouldLoop(*it)) continue;
        auto child = std::make_unique<PresetFSFolder>(it->path().filename().string(), it->path().string());
        // Linked (and, below a root, scanned) before it is appended, so that its scan can see where it sits.
        child->setParent(this);
        children.push_back(std::move(child));
    }
    sortChildrenByName();
}

std::vector<PresetListItem> PresetFSFolder::getPresetListItems() {
    std::vector<PresetListItem> items;
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || !list->checkDirectoryExists(fsPath)) return items;
    const std::string ownDBPath = getDBPath().string();
    forEachPresetFile(list, fsPath, [&](const fs::path& file) {
        items.emplace_back(items.size(), file.string(), ownDBPath, this);
        return true;
    });
    std::sort(items.begin(), items.end(), [](const PresetListItem& a, const PresetListItem& b) {
        return compareNamesLocalized(a.getName(), b.getName()) < 0;
    });
    return items;
}

bool PresetFSFolder::hasPresets() {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || !list->checkDirectoryExists(fsPath)) return false;
    bool found = false;
    forEachPresetFile(list, fsPath, [&](const fs::path&) {
        found = true;
        return false;
    });
    return found;
}

int PresetFSFolder::countPresets() {
    int count = 0;
    forEachPresetFile(getModulePresetList(), fsPath, [&](const fs::path&) {
        ++count;
        return true;
    });
    return count;
}
