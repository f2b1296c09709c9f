#pragma once
// The favourite marks in the folder tree: "Favourites" holds one folder per numbered mark, the junk mark has a
// folder of its own beside it. Each folder lists the presets holding its mark, marks the presets dropped on it,
// imports dropped favourites files and is dragged out as a favourites file or a zip archive. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Folders/QV_PresetFolder.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

class PresetFavouriteFolder : public PresetFolderWithCountInName {
public:
    explicit PresetFavouriteFolder(int favouriteId);

    int getFavouriteId() const { return favouriteId; }
    // The count of the last refresh; 0 before the first.
    int getCachedPresetCount() const { return presetCount; }

    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    void addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser, int dragKind) override;
    void copyPresetsToFolder(QV_Clipboard::Item& item, int type, const std::string& destination) override;
    int getDragOperations(int dragKind) override;
    // The junk folder's hidden state is a browser preference; the numbered folders keep their own.
    void setHidden(bool hidden) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    bool canMoveToTrash() const override { return true; }
    std::string getRecycleMenuText() override;
    void addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    int countPresets() override;
    std::vector<PresetListItem> getPresetListItems() override;
    void updatePath() override;
    void handleDatabaseReady() override { invalidateCount(); }
    void handlePresetTagChanged() override { invalidateCount(); }
    void handleDisplayRootChanged() override { invalidateCount(); }
    void handlePresetListChanged() override { invalidateCount(); }
    void performMenuCommand(const std::string& command, const std::vector<std::string>& arguments) override;
    std::optional<int64_t> getTagId() const override { return favouriteId; }
    std::string getTypeName() const override { return "Favourite"; }
    bool isHidden() const override;

private:
    void removeAllMarks();
    std::optional<std::string> displayRootRestriction();

    std::string removeMarksText;
    int favouriteId;
};

class PresetFavouriteParentFolder : public PresetFolder {
public:
    PresetFavouriteParentFolder();

    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    void addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser, int dragKind) override;
    void copyPresetsToFolder(QV_Clipboard::Item& item, int type, const std::string& destination) override;
    int getDragOperations(int) override { return 5; }
    void setHidden(bool hidden) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    // Only with Shift held.
    bool canDrag(unsigned modifiers) override { return (modifiers & QV_Keys::kShift) != 0; }
    std::string getTypeName() const override { return "Favourites"; }
    bool isHidden() const override;
};
