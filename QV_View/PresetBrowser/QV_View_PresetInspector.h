#pragma once
// The information column of the preset browser: the current preset of the "Presets" list with its name, path,
// bank, author, description, usage and its tags in the groups "Categories", "Features" and "Character", as rows of
// a vertical stack that scrolls under a scroll bar. File facts come from the preset library, meta texts from the
// engine's "PCore" meta parameters. A context click on a tag or a group title opens the tag menu, which edits the
// preset's tags in the library and writes the group's names back to the engine through the group's port.
//
// Refreshes are deferred to the editor's layout pass; the labels, headers and flows belong to the control tree and
// the references kept here are reset whenever the content is rebuilt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Input/QV_ControlDelegates.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/PresetBrowser/QV_TagPanelParts.h"

class ModulePresetList;
class QV_View_Header;
class QV_View_Label;
namespace QV_Menu {
class Menu;
}
namespace QV_Presets {
struct MetaData;
}
namespace QV_Tags {
class Description;
}  // namespace QV_Tags

class QV_View_PresetInspector : public QV_ViewControl,
                                public QV_Layout::ResizeSetable,
                                public QV_Layout::PassClient,
                                public QV_View_MouseDelegate,
                                public QV_View_MenuDelegate,
                                public QV_EnflateListener {
public:
    enum Port { kNamePort, kPathPort, kAuthorPort, kDescriptionPort, kUsagePort, kCategoryPort, kFeaturesPort, kCharacterPort, kBankPort, kPortCount };
    enum Colour {
        kBackground,
        kFrame,
        kHeaderBackground,
        kHeaderText,
        kHeaderFrame,
        kHeaderLine,
        kTagBackground,
        kTagFrame,
        kTagText,
        kNameBackground,
        kNameText,
        kPathBackground,
        kPathText,
        kAuthorBackground,
        kAuthorText,
        kScrollbarBackground,
        kScrollbarFrame,
        kScrollbarHandle,
        kColourCount
    };
    enum Graphic { kBackgroundGraphic, kTriangleOpen, kTriangleClosed, kGraphicCount };
    static constexpr int32_t kRenameEdit = 4;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_PresetInspector(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_PresetInspector() override;

    const char* getTypeName() const override { return "PresetInspector"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void draw(QV_Context* context) override;
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;
    // Neither the inspector nor its rows take part in the editor's collection of visible controls.
    void collectVisibleAt(std::vector<QV_ViewControl*>&, int32_t) override {}
    bool performEditMenu(vecT<float> point, bool open) override;

    bool mouseDelegate_mouseDown(QV_ViewControl*, vecT<float>, uint32_t) override { return false; }
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point, uint32_t flags) override;
    void enflateChanged(QV_View_Header* header) override;

    // The editor's layout pass: a pending rebuild, else a pending refresh or write-back of a tag group.
    void layoutPass() override;
    void createSubViews();
    void updateContents();
    void updateCategoryHeader();
    void createButtonsInGroup(QV_View_Header* header, const std::vector<int64_t>& tagIDs,
                              const QV_Tags::Description& tags, int nameMode, int64_t groupID);
    void renameCurrentPreset(const std::string& name);

    // The tag menu of a tag button (with its id) or of a group title (without); the answer of the menu, 0 when none
    // opened.
    int menuForTag(vecT<float> point, uint32_t flags, const std::string& tagName, std::optional<int64_t> tagID,
                   int64_t groupID);
    void addGroupItemsToMenu(QV_Menu::Menu* menu, const QV_Tags::Description& tags, const QV_Presets::MetaData* meta,
                             int64_t groupID, bool enabled, bool useAlternativeNames);
    void handleCreateSearchFromTags();
    void syncTagGroupToEngine(int64_t tagID);

    QV_View_Label* getNameLabel() const { return nameLabel; }
    QV_View_Label* getPathLabel() const { return pathLabel; }
    QV_View_Label* getAuthorLabel() const { return authorLabel; }
    QV_View_Label* getBankLabel() const { return bankLabel; }
    QV_View_Header* getCategoriesHeader() const { return categoriesHeader; }
    QV_View_Header* getFeaturesHeader() const { return featuresHeader; }
    QV_View_Header* getCharacterHeader() const { return characterHeader; }
    QV_Layout::Stack* contentStack() const;
    bool isNativePreset() const { return nativePreset; }
    // The text of the in-place edit that renames the current preset.
    char editBuffer[256] = {};

private:
    ModulePresetList* presetList() const;
    bool contextReady() const;
    void layoutContent();
    void handleViewInitialized();
    void paneVisibilityChanged();
    QV_View_Label* makeLabel(const char* name, const char* text, int background, int textColour);
    QV_View_Header* makeHeader(const std::string& title);
    QV_Layout::Spacer* makeSpacer();
    // The preset's texts and tags as the engine has them; the category tags filed under their sub-group.
    QV_Presets::MetaData metaDataFromEngine(const QV_Tags::Description& tags) const;
    std::string engineText(const char* parameter) const;
    void fillRows(const QV_Presets::MetaData& meta, const QV_Tags::Description& tags);
    void setTagAction(int64_t tagID, bool add);

    QV_TagPanel::Style style;
    float contentFontSize = 10.0f;

    QV_Rect contentRect{};
    QV_Scrollbar scrollbar{QV_Scrollbar::kVertical, QV_Scrollbar::kAlways, QV_Scrollbar::kNextToView,
                           QV_Scrollbar::kSquare};
    float scrollbarWidth = 16.0f;
    QV_View_Label* nameLabel = nullptr;
    QV_View_Label* pathLabel = nullptr;
    QV_View_Label* authorLabel = nullptr;
    QV_View_Label* bankLabel = nullptr;
    QV_View_Header* descriptionHeader = nullptr;
    QV_View_Header* usageHeader = nullptr;
    QV_View_Header* categoriesHeader = nullptr;
    QV_View_Header* featuresHeader = nullptr;
    QV_View_Header* characterHeader = nullptr;
    bool needsRebuild = false;
    bool suspendUpdates = false;
    bool needsUpdate = false;
    int64_t pendingTag = -1;
    bool lastVisible = false;
    bool nativePreset = true;
};
