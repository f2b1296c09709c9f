#pragma once
// One node of a preset list's folder tree: a directory of presets, a folder the preset library computes, or a
// container. The base owns the structure (name, parent, owned children, depth, database path) and the row state,
// and answers every operation of the virtual interface so that each kind overrides only what it does
// differently. Main thread only.
#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Folders/QV_PresetListItem.h"
#include "VoxarumFrame/Geometry/vecT.h"

class ModulePresetList;
class QV_Graphic;
class QV_EditorServices;
enum QV_PresetMetaDataType : int;
namespace QV_Clipboard {
class Clipboard;
class Item;
class Promiser;
}  // namespace QV_Clipboard
namespace QV_DragDrop {
class Session;
}
namespace QV_Menu {
class Menu;
}
namespace QV_Presets {
class SearchItem;
class SearchList;
}  // namespace QV_Presets

// A drop target's answer while something is dragged over it.
struct DropFeedback {
    int32_t count = 0;       // how many dragged items the folder would act on; 0 refuses
    std::string text;        // shown at the pointer; may hold one named placeholder
    std::string argumentValue;
    std::string argumentName;
    int32_t operation = 0;   // the chosen drag operation; 0 none
};

class PresetFolder {
public:
    explicit PresetFolder(const std::string& name);
    PresetFolder(const PresetFolder&) = delete;
    PresetFolder& operator=(const PresetFolder&) = delete;
    virtual ~PresetFolder();

    // Structure. The parent is set before the child is linked, so a child added below a root gets its path and
    // level (its subtree's too) at once.
    template <typename T>
    T* addChild(std::unique_ptr<T> child, bool atFront = false) {
        T* added = child.get();
        addChildFolder(std::unique_ptr<PresetFolder>(std::move(child)), atFront);
        return added;
    }
    // Deletes the child and its subtree; the other children keep their order. Not a child: nothing happens.
    void removeChild(const PresetFolder* child);
    // This folder or anywhere below it.
    bool contains(const PresetFolder* folder) const;
    void expandAncestors();
    bool isHiddenOrUnderHidden() const;
    boost::filesystem::path buildDBPath() const;
    PresetFolder* getParent() const { return parent; }
    const std::vector<std::unique_ptr<PresetFolder>>& getChildren() const { return children; }
    int getLevel() const { return level; }
    bool isExpanded() const { return expanded; }
    bool isRowDrawn() const { return rowDrawn; }
    void setRowDrawn(bool drawn) { rowDrawn = drawn; }
    bool isCountPending() const { return countPending; }
    void setDraggable(bool on) { draggable = on; }

    // Walks. forEachFolder visits start first, then mirrors the display order (last child's subtree first);
    // children that visit adds are visited in the same walk.
    static void forEachFolder(PresetFolder* start, const std::function<void(PresetFolder*)>& visit);
    // The first folder below this one that passes; direct children are tested before any deeper folder, and this
    // folder is never tested.
    PresetFolder* findRecursive(const std::function<bool(const PresetFolder*)>& test) const;
    PresetFolder* find(const char* name, bool fileFoldersOnly) const;
    PresetFolder* findDBPathInPresets(const boost::filesystem::path& dbPath, bool fileFoldersOnly) const;
    PresetFolder* findFSPathInPresets(const boost::filesystem::path& fsPath) const;
    int countRows(bool all) const;

    // Drop feedback, dragging out and exporting.
    virtual DropFeedback getDropOperation(QV_DragDrop::Session* session);
    virtual std::vector<std::string> handleDrop(QV_DragDrop::Session* session);
    virtual void addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser, int dragKind);
    virtual std::string getPromisedPaths(QV_Clipboard::Item& item, int type, const std::string& destinationDir);
    virtual void copyPresetsToFolder(QV_Clipboard::Item& item, int type, const std::string& destinationDir);
    virtual int getDragOperations(int dragKind);
    virtual std::string getRemovePresetsText();
    virtual void removePresets(const std::vector<PresetListItem*>& items);

    // Row state and identity.
    virtual void setExpanded(bool expanded);
    virtual void setHidden(bool hidden);
    virtual const std::string& getName() const;
    virtual bool isRoot() const;
    virtual std::string getDisplayName();
    virtual QV_Graphic* getIcon(QV_EditorServices* host, bool wanted);
    virtual bool canRename() const;
    virtual bool canCreateSubfolder() const;
    virtual bool canMoveToTrash() const;
    virtual std::string getRecycleMenuText();
    virtual void addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags);
    virtual const boost::filesystem::path& getDBPath() const;
    virtual void setParent(PresetFolder* parent);
    virtual PresetFolder* getNext(bool all) const;
    virtual PresetFolder* getPrevious(bool all) const;
    virtual PresetFolder* getAncestorAtLevel(int level);

    // Presets.
    virtual int countPresets();
    virtual std::vector<PresetListItem> getPresetListItems();
    virtual std::vector<std::string> getPresetFilePaths();
    virtual bool hasPresets();

    // Notifications the list sends every folder.
    virtual void updatePath();
    virtual void handleDatabaseReady();
    virtual void handlePresetTagChanged();
    virtual void handlePresetMetaDataChanged(QV_PresetMetaDataType type);
    virtual void handleDisplayRootChanged();
    virtual void handlePresetListChanged();
    virtual void handleSearchListChanged();
    virtual void handleSearchItemChanged();
    virtual ModulePresetList* getModulePresetList();

    // Menus.
    virtual void rename(QV_EditorServices* host, const std::string& newName);
    virtual bool addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags);
    virtual const std::vector<std::string>& getMenuCommands();
    virtual void performMenuCommand(const std::string& command, const std::vector<std::string>& arguments);

    virtual bool canBeDisplayRoot() const;
    virtual const std::string& getFileName() const;
    virtual std::optional<int64_t> getTagId() const;
    // The search a search-item folder shows, and the stored search list a search folder shows; null for every
    // other kind.
    virtual const QV_Presets::SearchItem* getSearchItem() const;
    virtual QV_Presets::SearchList* getSearchList() const;
    virtual void updateCount();
    virtual bool canDrag(unsigned modifiers);
    virtual std::vector<std::string> getDroppedPresetPaths();
    virtual std::string getTypeName() const = 0;
    virtual bool isHidden() const;
    virtual const std::string& getCountBaseName() const;
    virtual void setDBPath(const std::string& path);

    // The folder view's menu protocol: the trash entry, then the folder's own entries after a separator when it
    // has any.
    void addMenuEntries(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags);

    // Null when not wanted; else the first graphic known as iconName + ".svg", + ".SVG", or bare.
    static QV_Graphic* loadFolderIcon(QV_EditorServices* host, bool wanted, const std::string& iconName);

protected:
    std::string name;
    int32_t level = 0;
    bool expanded = false;
    PresetFolder* parent = nullptr;
    std::vector<std::unique_ptr<PresetFolder>> children;
    boost::filesystem::path dbPath;
    bool rowDrawn = false;
    bool countPending = true;
    bool draggable = true;
    bool hidden = false;
    QV_Graphic* cachedIcon = nullptr;

private:
    void addChildFolder(std::unique_ptr<PresetFolder> child, bool atFront);
    void exportAsZip(const boost::filesystem::path& target);
};

// A folder backed by a directory on disk: it offers the directory operations of the browser, accepts dropped
// presets, folders and sound-set archives, and is dragged out as its real directory or packed as a zip archive.
class PresetFileFolder : public PresetFolder {
public:
    PresetFileFolder(const std::string& name, const std::string& fsPath);
    const boost::filesystem::path& getFSPath() const { return fsPath; }

    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    void addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser, int dragKind) override;
    // Packs the directory into one zip archive at destination; item and type are not used.
    void copyPresetsToFolder(QV_Clipboard::Item& item, int type, const std::string& destination) override;
    int getDragOperations(int dragKind) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    bool canRename() const override;
    bool canCreateSubfolder() const override;
    bool canMoveToTrash() const override;
    // "Move to Trash", "rename" and the trash's menu command go to the list's folder operations.
    void addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    void rename(QV_EditorServices* host, const std::string& newName) override;
    void performMenuCommand(const std::string& command, const std::vector<std::string>& arguments) override;
    bool canBeDisplayRoot() const override;
    std::string getTypeName() const override;
    virtual void scanSubfolders() = 0;
    virtual std::unique_ptr<PresetFileFolder> createChildFolder(const std::string& name, const std::string& path) = 0;

    // Something (of any kind) exists at the directory's path.
    bool directoryExists() const;
    // Creates the directory with its missing parents when nothing exists at its path.
    void createDirectoryIfMissing();

protected:
    // Whether a subdirectory about to be read as a child would lead back into this folder or one above it
    // (a link to an ancestor), or lies too deep to be a real preset tree.
    bool wouldLoop(const boost::filesystem::directory_entry& entry) const;
    // Children in the order the browser lists names.
    void sortChildrenByName();

    boost::filesystem::path fsPath;
};

// A plain container that groups other folders, with an optional icon.
class PresetVirtualFolder : public PresetFolder {
public:
    PresetVirtualFolder(const std::string& name, const std::optional<std::string>& iconName);
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    std::string getTypeName() const override;

private:
    std::optional<std::string> iconName;
};

// A folder whose row shows its preset count: " (*)" until counted, then " (N)".
class PresetFolderWithCountInName : public PresetFolder {
public:
    using PresetFolder::PresetFolder;
    std::string getDisplayName() override;
    void updateCount() override;

protected:
    void rebuildDisplayName();
    // Drops the cached row text; the next count refresh shows " (*)" first.
    void invalidateCount();

    std::string displayName;
    int32_t presetCount = 0;
};
