#pragma once
// The folders that sort presets by a meta-data field instead of by their place on disk: "Author" and "Bank", each
// with one child per distinct value found under the list's display root (in the library's case-insensitive order)
// and a last child for the presets without a value. Dropping presets or folders on them gives the presets a new
// or an existing value; dropping one value's folder on another merges the two. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetDatabaseDelegate.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/ComputedFolders/QV_PresetLibraryCountedFolder.h"

// "Author", "Description", "Usage", "Name", "Path", "Tag", "Bank"; empty for any other kind.
std::string metaDataTypeName(QV_PresetMetaDataType kind);
// The name of the child for the empty value: "[no Bank]" for banks, "[no Author]" for every other kind.
const std::string& emptyMetaDataValueName(QV_PresetMetaDataType kind);
// The SQL condition that keeps p.path inside the display root's subtree. The path is pasted as a literal: quotes
// doubled and, in the GLOB pattern, its "*", "?", "[" and "]" matching only themselves.
std::string displayRootCondition(const std::string& displayRootPath);
// Names of authors and banks cannot hold "/" or "\": such a name is refused with an alert. Empty names pass.
bool isValidMetaDataName(const std::string& name, QV_EditorServices* host);

// The presets whose author (or bank) equals one value; its row shows their count.
class PresetMetaDataFolder : public PresetLibraryCountedFolder {
public:
    // An empty name stands for the empty value's folder.
    PresetMetaDataFolder(const std::string& name, std::string condition, std::vector<std::string> conditionValues,
                         QV_PresetMetaDataType kind);

    QV_PresetMetaDataType getKind() const { return kind; }
    // The folder of the presets without a value: it cannot be renamed, emptied or trashed.
    bool isEmptyValueFolder() const;

    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    bool canRename() const override;
    bool canMoveToTrash() const override;
    std::string getRecycleMenuText() override;
    void addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    int countPresets() override;
    std::vector<PresetListItem> getPresetListItems() override;
    // Renames the value in the library; the parent's rebuild after the library's notice replaces this folder.
    void rename(QV_EditorServices* host, const std::string& newName) override;
    void performMenuCommand(const std::string& command, const std::vector<std::string>& arguments) override;
    std::string getTypeName() const override;

private:
    // Empties the field of every preset listed here.
    static void removeValueFromPresets(ModulePresetList* list, PresetMetaDataFolder* folder);

    std::string condition;                     // on the presets table p, with one "?" per value
    std::vector<std::string> conditionValues;  // bound to the condition, exactly as the library stores them
    QV_PresetMetaDataType kind;
};

// What "Author" and "Bank" share: the children rebuilt from one query, the drop that asks for a new value, the
// new-value command and the hide preference. The twins differ in the field, the texts and the drop feedback.
class PresetMetaDataParentFolder : public PresetFolder {
public:
    void setHidden(bool hidden) override;
    bool isHidden() const override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    void updatePath() override;
    void handleDatabaseReady() override;
    void handlePresetListChanged() override;
    void handlePresetMetaDataChanged(QV_PresetMetaDataType type) override;
    void handleDisplayRootChanged() override;
    void performMenuCommand(const std::string& command, const std::vector<std::string>& arguments) override;
    std::vector<std::string> getDroppedPresetPaths() override { return droppedPresetPaths; }
    std::string getTypeName() const override;

    // One child per distinct value under the display root, then the empty value's child. Children whose value is
    // still found are kept as they are (expanded state, cached count); the others go.
    void rebuildMetaDataFolders();

protected:
    PresetMetaDataParentFolder(const std::string& name, QV_PresetMetaDataType kind);

    // The drop check both twins start from: "Not Allowed", or null when nothing can be dropped.
    ModulePresetList* startDropFeedback(DropFeedback& feedback);
    // A dragged browser folder that could give presets: not a child of this folder dragged back onto it.
    PresetFolder* droppableFolder(const QV_Clipboard::Item& item, ModulePresetList& list) const;
    virtual std::map<std::string, std::string> dialogParameters() const = 0;

    QV_PresetMetaDataType kind;
    std::vector<std::string> droppedPresetPaths;  // the presets of the last drop, for the new-value command
};

class PresetAuthorParentFolder : public PresetMetaDataParentFolder {
public:
    explicit PresetAuthorParentFolder(const std::string& name);
    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    // Also mirrors the loaded preset's author into the engine after an author change.
    void handlePresetMetaDataChanged(QV_PresetMetaDataType type) override;

private:
    std::map<std::string, std::string> dialogParameters() const override;
};

class PresetBankParentFolder : public PresetMetaDataParentFolder {
public:
    explicit PresetBankParentFolder(const std::string& name);
    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    // The graphic found first is kept for every later call.
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    const std::string& getSuggestedBankName() const { return suggestedBankName; }

private:
    std::map<std::string, std::string> dialogParameters() const override;

    std::string suggestedBankName;  // set by every drop check, offered in the new-bank dialog
};
