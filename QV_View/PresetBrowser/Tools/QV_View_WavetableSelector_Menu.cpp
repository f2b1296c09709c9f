/*
 * Builds the selector's popup menu from the file tree and carries out what is chosen in it.
 * mouseDown writes tree entries and fixed commands into the editor's menu table through a small
 * adapter, and the choice comes back to performMenuCommand, for a file item with its tree node as
 * data. In a large library the menu is split: the upper half of the control lists folders, and a
 * chosen folder is remembered as the one whose files the lower half lists.
 */
#include <boost/filesystem.hpp>

#include "QV_View/PresetBrowser/Tools/QV_View_WavetableSelector.h"
#include "QV_View/PresetBrowser/Tools/QV_WavetableFileTrees.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

namespace {
// The file tree fills the editor's menu table of the control's popup.
class SelectorMenuTable final : public QV_IMenuBuilder {
public:
    // Holds a reference to the control and is created on mouseDown's stack, so it serves while one
    // menu is being filled.
    explicit SelectorMenuTable(QV_ViewControl& control) : control_(control) {}
    // The text length is not passed on, so the text must end in a zero byte.
    int addMenuItem(int menu, int value, const char* text, unsigned long, int flags, void* data) override {
        return control_.controlHost().addMenuEntry(menu, value, text, uint32_t(flags), data);
    }
    int beginSubMenu(int parentMenu, const char* text, unsigned long, bool) override {
        return control_.controlHost().beginSubMenu(parentMenu, text, nullptr, false);
    }

private:
    QV_ViewControl& control_;
};
}  // namespace

bool QV_View_WavetableSelector::mouseDown(vecT<float> point, uint32_t) {
    QV_FileTree* tree = currentTree();
    QV_FileTree* current = tree ? WavetableFileTrees::findNode(tree, currentPath_) : nullptr;
    // An unloaded file or one that has gone from the tree is no obstacle: the root stands in as
    // the current node.
    if (!current) {
        QV_STD::printMessage("current == nullptr");
        current = tree;
    }
    // No tree at all, or a root that isn't a folder, leaves nothing to list, so the click is
    // reported as not handled.
    if (!current || (!current->parent && !current->isFolder)) {
        QV_STD::printMessage("current still == nullptr");
        return false;
    }
    if (!getHost()) return false;
    SelectorMenuTable table(*this);
    QV_IMenuBuilder* menus = &table;
    controlHost().beginMenu(this, &point, 0);
    // Levels with a single child offer no choice and are skipped. If the root holds just "Factory"
    // and that holds A and B, the menu opens on A and B. A chain that ends in one file stops
    // there, as the file has no children.
    QV_FileTree* start = tree;
    while (start->countChildren() == 1) start = static_cast<QV_FileTree*>(start->firstChild);
    QV_FileTree* content = start->firstChild ? static_cast<QV_FileTree*>(start->firstChild) : start;
    if (!WavetableFileTrees::isLargeLibrary()) {
        QV_FileTree::addToMenu(content, 0, menus, current, true);
    } else if (point.y < bounds_.y + bounds_.h * 0.5f) {
        QV_FileTree::addFoldersToMenu(content, 0, menus, current, true);
    } else {
        // The folder to list is, in order, the browsed one, the current file's own folder, then
        // the starting level. A browsed folder that a rescan has removed is not found, and the
        // next choice applies.
        QV_FileTree* folder = folderBrowsed_ ? WavetableFileTrees::findNode(tree, browsedFolderPath_) : nullptr;
        if (!folder && current != tree && current->parent) folder = static_cast<QV_FileTree*>(current->parent);
        if (!folder) folder = start;
        if (folder->firstChild)
            QV_FileTree::addFilesToMenu(static_cast<QV_FileTree*>(folder->firstChild), 0, menus, current, true);
    }
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kRefreshItem, profileMode_ ? "Refresh Modal Profiles" : "Refresh Wavetables", 0, 0, nullptr);
    menus->addMenuItem(0, kShowInFolderItem, "Show in Finder", 0, 0, nullptr);
    // Unloading is offered for wavetables alone, and just while something is loaded.
    if (!profileMode_ && reference_.status != QV_WaveReferenceRecord::kNothingLoaded)
        menus->addMenuItem(0, kUnloadItem, "Unload Current", 0, 0, nullptr);
    return controlHost().showMenu(0) != 0;
}

bool QV_View_WavetableSelector::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // Just the low 16 bits of the id are compared, so 0x30010 matches 16 too. The entry is
    // reported as handled and the base class doesn't get it.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kEditNameItem) return true;
    if (kind != 0 || !item) return QV_FontControl::performMenuCommand(point, kind, chosen, item);
    switch (item->id) {
        case kFileItem: {
            auto* node = static_cast<QV_FileTree*>(item->data);
            if (!node) return true;
            if (!node->isFolder) {
                // Ends browsing, since draw would otherwise go on showing the browsed folder's
                // name above the new file.
                folderBrowsed_ = false;
                currentPath_ = WavetableFileTrees::fullPath(node);
                const std::string relative = WavetableFileTrees::relativePath(node);
                QV_STD::printMessage("before pathChanged() %s", currentPath_.c_str());
                QV_STD::printMessage("relative File %s", relative.c_str());
                loadFile(relative);
                redraw();
            } else if (WavetableFileTrees::isLargeLibrary()) {
                // Kept as a path, not as a node pointer, so that mouseDown can look it up again
                // after the tree has been rebuilt. Nothing is loaded at this point.
                browsedFolderPath_ = WavetableFileTrees::fullPath(node);
                browsedFolderName_ = node->getName();
                folderBrowsed_ = true;
                redraw();
            } else {
                QV_STD::printMessage("user chose wavtebale directory... why?");
            }
            return true;
        }
        // The current path is kept; if its file is gone after the scan, mouseDown and step fall
        // back on the root.
        case kRefreshItem: buildFileTree(true); return true;
        case kShowInFolderItem: {
            if (currentPath_.empty()) return true;
            // A bare name such as the placeholder "Factory" has an empty parent path and opens
            // nothing, as does a folder that no longer exists.
            const boost::filesystem::path folder = boost::filesystem::path(currentPath_).parent_path();
            boost::system::error_code error;
            if (!folder.empty() && boost::filesystem::is_directory(folder, error))
                QV_FilesystemSupport::selectInFileViewer(folder);
            return true;
        }
        case kUnloadItem: unload(); return true;
        default: return QV_FontControl::performMenuCommand(point, kind, chosen, item);
    }
}

bool QV_View_WavetableSelector::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // Called with open set to false, so that the base class adds its part without showing the
    // menu; it is shown once, below.
    QV_FontControl::performEditMenu(point, false);
    return open ? menus->showMenu() : true;
}
