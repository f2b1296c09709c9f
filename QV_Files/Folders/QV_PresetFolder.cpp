/*
 * Keeps a tree in which each folder owns its children and points back to its parent with a raw
 * pointer. Linking sets the parent first; once the chain of parents reaches a root, database path
 * and level are worked out from the top down through the new subtree. Until then a detached branch
 * keeps its old values. Row walks and searches follow the same links and keep no index. The
 * remaining base methods give neutral answers for kinds that don't override them, and folders with
 * a count in their name cache the row text until the count is invalidated.
 */
#include "QV_Files/Folders/QV_PresetFolder.h"

#include <algorithm>

PresetFolder::PresetFolder(const std::string& name_) : name(name_) {}

// Children go one at a time, last first, while this folder's base members still exist, since each
// child holds a raw pointer back to it.
PresetFolder::~PresetFolder() {
    while (!children.empty()) children.pop_back();
}

// The child must not be null. While setParent runs, the child knows its parent but is not yet in
// the parent's list, so an updatePath override can't find itself among its siblings.
void PresetFolder::addChildFolder(std::unique_ptr<PresetFolder> child, bool atFront) {
    child->setParent(this);
    if (atFront) {
        children.insert(children.begin(), std::move(child));
    } else {
        children.push_back(std::move(child));
    }
}

void PresetFolder::removeChild(const PresetFolder* child) {
    auto found = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == child; });
    if (found != children.end()) children.erase(found);
}

bool PresetFolder::contains(const PresetFolder* folder) const {
    for (; folder != nullptr; folder = folder->parent) {
        if (folder == this) return true;
    }
    return false;
}

void PresetFolder::expandAncestors() {
    for (PresetFolder* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent) {
        if (!ancestor->expanded) ancestor->setExpanded(true);
    }
}

bool PresetFolder::isHiddenOrUnderHidden() const {
    for (const PresetFolder* folder = this; folder != nullptr; folder = folder->parent) {
        if (folder->isHidden()) return true;
    }
    return false;
}

// Joins the names from the top down to this folder: "A", "B" and "C" give "A/B/C". It reads the
// name member, so overriding getName does not change the path.
boost::filesystem::path PresetFolder::buildDBPath() const {
    boost::filesystem::path path = parent ? parent->buildDBPath() : boost::filesystem::path();
    return path / name;
}

// Climbs to see whether a root is above, or is this folder itself. Without one nothing is
// computed, so a branch can be built detached and gets its paths in one pass when its top is
// attached.
void PresetFolder::setParent(PresetFolder* parent_) {
    parent = parent_;
    for (const PresetFolder* folder = this; folder != nullptr; folder = folder->parent) {
        if (folder->isRoot()) {
            updatePath();
            return;
        }
    }
}

void PresetFolder::updatePath() {
    setDBPath(buildDBPath().string());
    // Set before the children are updated, because each of them reads its parent's level.
    level = parent ? parent->level + 1 : 0;
    for (auto& child : children) child->updatePath();
}

// Gives the next row in display order. With A holding B and C, followed by D, an expanded A leads
// to B, while C has no later sibling, so the climb to A finds D. Null after the last row; hidden
// folders are not skipped.
PresetFolder* PresetFolder::getNext(bool all) const {
    if (!children.empty() && (expanded || all)) return children.front().get();
    for (const PresetFolder* folder = this; folder->parent != nullptr; folder = folder->parent) {
        const auto& siblings = folder->parent->children;
        auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == folder; });
        if (at != siblings.end() && ++at != siblings.end()) return at->get();
    }
    return nullptr;
}

// The reverse of getNext: a first child leads to its parent, unless that is the root. Otherwise
// the last open descendant of the previous sibling is taken, so in A(B, C), D the row before D is
// C when A is expanded and A when not.
PresetFolder* PresetFolder::getPrevious(bool all) const {
    if (parent == nullptr) return nullptr;
    const auto& siblings = parent->children;
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    if (at == siblings.end()) return nullptr;
    if (at == siblings.begin()) return parent->isRoot() ? nullptr : parent;
    PresetFolder* current = std::prev(at)->get();
    while (!current->children.empty()) {
        if (!all && !current->expanded) break;
        current = current->children.back().get();
    }
    return current;
}

PresetFolder* PresetFolder::getAncestorAtLevel(int wanted) {
    PresetFolder* folder = this;
    while (folder->level > wanted && folder->parent != nullptr) folder = folder->parent;
    return folder;
}

// The children are read after visit returns, so visit must not delete the folder it is given, nor
// one still waiting on the stack.
void PresetFolder::forEachFolder(PresetFolder* start, const std::function<void(PresetFolder*)>& visit) {
    std::vector<PresetFolder*> stack{start};
    while (!stack.empty()) {
        PresetFolder* folder = stack.back();
        stack.pop_back();
        visit(folder);
        for (auto& child : folder->children) stack.push_back(child.get());
    }
}

// Not breadth-first beyond the direct children: with A holding A1, which holds A2, and B holding
// B1, the order is A, B, A1, A2, B1.
PresetFolder* PresetFolder::findRecursive(const std::function<bool(const PresetFolder*)>& test) const {
    for (const auto& child : children) {
        if (test(child.get())) return child.get();
    }
    for (const auto& child : children) {
        if (PresetFolder* found = child->findRecursive(test)) return found;
    }
    return nullptr;
}

PresetFolder* PresetFolder::find(const char* wanted, bool fileFoldersOnly) const {
    return findRecursive([&](const PresetFolder* folder) {
        if (fileFoldersOnly && dynamic_cast<const PresetFileFolder*>(folder) == nullptr) return false;
        return folder->name == wanted;
    });
}

PresetFolder* PresetFolder::findDBPathInPresets(const boost::filesystem::path& wanted, bool fileFoldersOnly) const {
    return findRecursive([&](const PresetFolder* folder) {
        if (fileFoldersOnly && dynamic_cast<const PresetFileFolder*>(folder) == nullptr) return false;
        return folder->getDBPath() == wanted;
    });
}

// Compares the paths as written without asking the disk, so two spellings of one directory, such
// as through a link, do not match.
PresetFolder* PresetFolder::findFSPathInPresets(const boost::filesystem::path& wanted) const {
    return findRecursive([&](const PresetFolder* folder) {
        const auto* fileFolder = dynamic_cast<const PresetFileFolder*>(folder);
        return fileFolder != nullptr && fileFolder->getFSPath() == wanted;
    });
}

// This folder itself is not counted. With A expanded over 2 leaves and B collapsed over 3, the
// result is 4, or 7 with all.
int PresetFolder::countRows(bool all) const {
    int rows = 0;
    for (const auto& child : children) {
        rows += 1;
        if (all || child->expanded) rows += child->countRows(all);
    }
    return rows;
}

// Base answers of the virtual interface.

DropFeedback PresetFolder::getDropOperation(QV_DragDrop::Session*) { return {0, "Not Allowed", "", "", 0}; }
std::vector<std::string> PresetFolder::handleDrop(QV_DragDrop::Session*) { return {}; }
int PresetFolder::getDragOperations(int) { return 52; }
std::string PresetFolder::getRemovePresetsText() { return {}; }
void PresetFolder::removePresets(const std::vector<PresetListItem*>&) {}
void PresetFolder::setExpanded(bool expanded_) { expanded = expanded_; }
void PresetFolder::setHidden(bool hidden_) { hidden = hidden_; }
const std::string& PresetFolder::getName() const { return name; }
bool PresetFolder::isRoot() const { return false; }
std::string PresetFolder::getDisplayName() { return name; }
QV_Graphic* PresetFolder::getIcon(QV_EditorServices*, bool) { return nullptr; }
bool PresetFolder::canRename() const { return false; }
bool PresetFolder::canCreateSubfolder() const { return false; }
bool PresetFolder::canMoveToTrash() const { return false; }
const boost::filesystem::path& PresetFolder::getDBPath() const { return dbPath; }
int PresetFolder::countPresets() { return 0; }
std::vector<PresetListItem> PresetFolder::getPresetListItems() { return {}; }

std::vector<std::string> PresetFolder::getPresetFilePaths() {
    std::vector<std::string> paths;
    for (const auto& item : getPresetListItems()) paths.push_back(item.getFilePath());
    return paths;
}

// Builds the whole item list just to test it, so kinds with a cheaper check override this.
bool PresetFolder::hasPresets() { return !getPresetListItems().empty(); }
void PresetFolder::handleDatabaseReady() {}
void PresetFolder::handlePresetTagChanged() {}
void PresetFolder::handlePresetMetaDataChanged(QV_PresetMetaDataType) {}
void PresetFolder::handleDisplayRootChanged() {}
void PresetFolder::handlePresetListChanged() {}
void PresetFolder::handleSearchListChanged() {}
void PresetFolder::handleSearchItemChanged() {}
// Passes the question up the parents until an override answers; a chain without one gives null.
ModulePresetList* PresetFolder::getModulePresetList() { return parent ? parent->getModulePresetList() : nullptr; }
void PresetFolder::rename(QV_EditorServices*, const std::string&) {}
bool PresetFolder::canBeDisplayRoot() const { return false; }
const std::string& PresetFolder::getFileName() const { return getName(); }
std::optional<int64_t> PresetFolder::getTagId() const { return std::nullopt; }

const QV_Presets::SearchItem* PresetFolder::getSearchItem() const { return nullptr; }

QV_Presets::SearchList* PresetFolder::getSearchList() const { return nullptr; }
void PresetFolder::updateCount() { countPending = false; }
bool PresetFolder::canDrag(unsigned) { return draggable; }
std::vector<std::string> PresetFolder::getDroppedPresetPaths() { return {}; }
bool PresetFolder::isHidden() const { return hidden; }
const std::string& PresetFolder::getCountBaseName() const { return getName(); }
void PresetFolder::setDBPath(const std::string& path) { dbPath = path; }

PresetVirtualFolder::PresetVirtualFolder(const std::string& name_, const std::optional<std::string>& iconName_)
    : PresetFolder(name_), iconName(iconName_) {}

QV_Graphic* PresetVirtualFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return iconName ? loadFolderIcon(host, wanted, *iconName) : nullptr;
}

std::string PresetVirtualFolder::getTypeName() const { return {}; }

std::string PresetFolderWithCountInName::getDisplayName() {
    if (displayName.empty()) rebuildDisplayName();
    return displayName;
}

// The flag and the count are set before the rebuild, which reads both: "Bass" with 12 presets
// becomes "Bass (12)".
void PresetFolderWithCountInName::updateCount() {
    countPending = false;
    presetCount = countPresets();
    rebuildDisplayName();
}

void PresetFolderWithCountInName::rebuildDisplayName() {
    displayName = getCountBaseName();
    displayName += countPending ? std::string(" (*)") : " (" + std::to_string(presetCount) + ")";
}

// The empty text makes getDisplayName rebuild it, and the pending flag makes that rebuild ignore
// the old number still held in presetCount.
void PresetFolderWithCountInName::invalidateCount() {
    displayName.clear();
    countPending = true;
}
