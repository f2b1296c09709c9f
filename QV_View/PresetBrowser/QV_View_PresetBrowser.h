#pragma once
// The container of the preset browser. The skin places the folder tree, the preset list, the information column,
// the tag filter, buttons, labels, a search field and a scan indicator inside it under fixed names; the browser
// finds them by name and ties them together: three column stacks side by side by weight, directory or search
// mode, the display-root path with a menu of its levels, the library's scan state, the view menu and a restore
// point of the engine state taken when the browser is shown. It keeps no preset list: it looks "Presets" up each
// time and does nothing without it. The found parts are references into the control tree, found again after
// every set-up message and whenever one of them leaves the tree.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Input/QV_ControlDelegates.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"

class ModulePresetList;
class QV_View_Button;
class QV_View_Label;
class QV_View_PresetManager;
class QV_View_PresetSelector;
class QV_View_TextInput;
namespace QV_StateButton {
class Control;
}
namespace QV_Presets {
class SearchItem;
}

class QV_View_PresetBrowser : public QV_ViewControl,
                              public QV_TagFilterDelegate,
                              public QV_TextInputDelegate,
                              public QV_View_MenuDelegate,
                              public QV_View_ProgressDelegate {
public:
    enum Colour {
        kBackground,
        kBorder,
        kScanOffBackground,
        kScanOffFrame,
        kScanOffText,
        kScanOffProgress,
        kScanOnBackground,
        kScanOnFrame,
        kScanOnText,
        kScanOnProgress,
        kColourCount
    };
    // Longer search texts are cut (at a character boundary) before they reach the library.
    static constexpr size_t kMaxSearchTextBytes = 1024;
    // The unit the height of the column area is snapped to.
    static constexpr float kRowHeight = 16.0f;

    struct Column {
        int32_t weight;
        QV_Layout::Stack* stack;
    };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_PresetBrowser(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_PresetBrowser() override;

    const char* getTypeName() const override { return "PresetBrowser"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    void timer() override;
    void draw(QV_Context* context) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                   uint32_t flags) override;
    float progressDelegate_getProgress(QV_ViewControl* indicator) override;
    void tagFilterChanged(const std::vector<int64_t>& tagIDs, const std::vector<int64_t>& subGroupIDs) override;
    void textInputFinished(QV_ViewControl* input, std::string* text, bool aborted) override;

    // A new item of the search history, selected in the folder tree; the guard keeps the search alive while the
    // selection makes the list and the other views react.
    void startNewSearch(const std::string& text, const std::vector<int64_t>& tagIDs,
                        const std::vector<int64_t>& subGroupIDs, const std::optional<std::string>& searchPath);
    // The display root as the restriction of a new search: none for the root, else the path and "*".
    std::optional<std::string> makeSearchPath() const;
    const std::shared_ptr<QV_Presets::SearchItem>& getCurrentSearch() const { return currentSearch; }
    bool isSearchAdopted() const { return searchAdopted; }

    // The menu of the display root's levels, deepest first; answers whether an entry was chosen.
    bool performPathMenu(vecT<float> point, uint32_t flags);
    // The levels of a display-root path, deepest first: "/A/B" gives "/A/B", "/A", "/".
    static std::vector<std::string> pathLevels(const std::string& path);
    // The column area: the height less the margins snapped to whole rows.
    static QV_Rect snappedArea(const QV_Rect& bounds, float marginV);

    void findSubViews();
    void updateColumns();
    const std::vector<Column>& getColumns() const { return columnList; }
    bool isDirectoryMode() const { return directoryMode; }
    bool isSearchMode() const { return searchMode; }
    QV_View_TagFilter* getTagFilter() const { return tagFilter; }

private:
    ModulePresetList* presetList() const;
    void updateViewMenuButtons();
    void updateDisplayPath();
    void updateRestoreLabel();
    void updateShowJunkButton();
    void updateShowTagsButton();
    void showIndicator(const char* text, int state, bool fieldEnabled);
    void layoutColumns();
    void visibilityChanged(bool visible);
    void endSearch();
    void adoptSelectedSearch(const void* listName);
    void handleSearchListChanged(const void* listName);
    void showSearch();
    void updateSearchText();
    // The selections of the tag filter while it takes part (search mode), else none.
    void filterSelection(std::vector<int64_t>& tagIDs, std::vector<int64_t>& subGroupIDs) const;
    bool namesPresetList(const void* text) const;
    // A stored part that left the tree (a skin reload, a deletion in edit mode) makes every reference suspect.
    void dropLostSubViews();

    int32_t columns = 1;
    float spacing = 0.0f;
    float marginH = 0.0f;
    float marginV = 0.0f;
    bool directoryMode = true;
    bool searchMode = false;
    QV_Layout::Stack* managerStack = nullptr;
    QV_Layout::Stack* selectorStack = nullptr;
    QV_Layout::Stack* inspectorStack = nullptr;
    QV_Layout::Stack* managerFrameStack = nullptr;
    QV_Layout::Stack* tagFilterFrameStack = nullptr;
    QV_Layout::Stack* displayRootStack = nullptr;
    QV_View_Button* directoryButton = nullptr;
    QV_View_Button* searchButton = nullptr;
    QV_View_Button* viewMenuButtonPS = nullptr;
    QV_View_Button* viewMenuButtonPI = nullptr;
    QV_View_Button* showJunkButton = nullptr;
    QV_View_Button* showTagInspectorButton = nullptr;
    QV_View_Button* restoreButton = nullptr;
    QV_View_PresetManager* presetManager = nullptr;
    QV_View_TagFilter* tagFilter = nullptr;
    QV_View_PresetSelector* presetSelector = nullptr;
    QV_View_Label* restoreLabel = nullptr;
    QV_View_Label* displayPathLabel = nullptr;
    QV_View_TextInput* searchTextInput = nullptr;
    QV_StateButton::Control* databaseUpdateIndicator = nullptr;
    bool layoutDirty = false;
    std::vector<Column> columnList;
    float lastProgressPixels = -1.0f;
    // The "Presets" list found for the view interface's preset-list stamp (stamp 0: nothing kept).
    mutable ModulePresetList* foundPresetList_ = nullptr;
    mutable uint64_t foundPresetListStamp_ = 0;
    std::shared_ptr<QV_Presets::SearchItem> currentSearch;
    bool searchAdopted = false;
    int32_t searchBusy = 0;
};
