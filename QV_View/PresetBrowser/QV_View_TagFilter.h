#pragma once
// The tag panel of the preset browser: the tag vocabulary of the "Presets" library as rows of toggle buttons under
// collapsible group headers. It keeps the user's selected tags and selected category sub-groups, and tells its
// delegate (the browser) after every change the user makes; the browser turns the two lists into the tag part of
// its current search. It runs no query itself. Refreshes are deferred to the editor's layout pass through flags.
//
// The buttons, headers and line flows are owned by the control tree; the references kept here are cleared
// whenever the content is rebuilt.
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
namespace QV_StateButton {
class Control;
}
namespace QV_Tags {
class Description;
struct Group;
}  // namespace QV_Tags

class QV_TagFilterDelegate : public QV_ControlDelegateBase {
public:
    // Both lists ascending: tag ids, and the ids of sub-groups that stand for any of their tags.
    virtual void tagFilterChanged(const std::vector<int64_t>& tagIDs, const std::vector<int64_t>& subGroupIDs) = 0;
};

class QV_View_TagFilter : public QV_ViewControl,
                          public QV_Layout::ResizeSetable,
                          public QV_Layout::PassClient,
                          public QV_View_MouseDelegate,
                          public QV_View_MenuDelegate,
                          public QV_View_KeyDelegate,
                          public QV_EnflateListener,
                          public QV_DelegateHolder {
public:
    enum ItemType : int32_t { kTagItem = 0, kSubGroupItem = 1, kSubCategoryTagItem = 2, kSelectedTagItem = 3, kRemoveItem = 4 };
    enum Colour {
        kBackground,
        kFrame,
        kHeaderBackground,
        kHeaderText,
        kHeaderFrame,
        kHeaderLine,
        kTagSeparatorLine,
        kTagBackgroundOff,
        kTagFrameOff,
        kTagTextOff,
        kTagBackgroundOn,
        kTagFrameOn,
        kTagTextOn,
        kTagBackgroundDelete,
        kTagFrameDelete,
        kTagTextDelete,
        kScrollbarBackground,
        kScrollbarFrame,
        kScrollbarHandle,
        kTagBackgroundOffAlt,
        kCategoryBackgroundOffVS,
        kCategoryFrameVS,
        kCategoryTextOn,
        kCategoryBackgroundOnVS,
        kColourCount
    };
    enum Graphic { kBackgroundGraphic, kTagOffGraphic, kTagOnGraphic, kTagDeleteGraphic, kTriangleOpen, kTriangleClosed, kGraphicCount };
    static constexpr float kScrollbarWidth = 16.0f;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_TagFilter(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_TagFilter() override;

    const char* getTypeName() const override { return "TagFilter"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void draw(QV_Context* context) override;
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    // The filter never takes the key focus itself; its buttons and headers do.
    bool wantsValueHint() override { return false; }
    bool performEditMenu(vecT<float> point, bool open) override;

    bool mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) override;
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl*, vecT<float>, uint32_t) override { return {}; }
    bool keyDelegate_handleKey(QV_ViewControl* control, int character, uint32_t modifiers) override;
    void enflateChanged(QV_View_Header* header) override;
    void forgetDelegate(const QV_ControlDelegateBase* gone) override { QV_clearDelegateIf(delegate, gone); }

    // The editor's layout pass: deferred refreshes and a pending rebuild.
    void layoutPass() override;
    void rebuild();
    // Hand-ins from the browser; the delegate is not told.
    void setSelection(const std::vector<int64_t>& tagIDs, const std::vector<int64_t>& subGroupIDs);
    void clearSelection();
    void updateButtons();

    const std::vector<int64_t>& getSelectedTags() const { return selectedTags; }
    const std::vector<int64_t>& getSelectedSubGroups() const { return selectedSubGroups; }
    std::optional<int64_t> getExpandedSubGroup() const {
        return subGroupExpanded ? std::optional<int64_t>(expandedSubGroup) : std::nullopt;
    }
    QV_Layout::Stack* contentStack() const;
    // The section flows; null when absent.
    QV_Layout::LineFlow* categoriesFlow() const { return categoryFlow ? categoryFlow : flatCategoryFlow; }
    QV_Layout::LineFlow* subCategoriesFlow() const { return subCategoryFlow; }
    QV_Layout::LineFlow* selectedCategoryTagsFlow() const { return selectedTagFlow; }
    QV_Layout::LineFlow* featuresFlow() const { return featureFlow; }
    QV_Layout::LineFlow* characterFlow() const { return characterTagFlow; }
    QV_Layout::LineFlow* favouritesFlow() const { return favouriteFlow; }

    QV_TagFilterDelegate* delegate = nullptr;

private:
    ModulePresetList* presetList() const;
    const QV_Tags::Description* vocabulary() const;
    bool isFactoryContentCreation() const;
    bool isGrouped() const { return categoryFlow != nullptr; }

    void setContentGeometry();
    void clearContent();
    void layoutContent();
    QV_View_Header* makeHeader(const QV_Tags::Group& group);
    QV_Layout::LineFlow* makeFlow(const std::string& name, int32_t mode);
    QV_Layout::Spacer* makeSeparator();
    QV_StateButton::Control* makeButton(ItemType type, int64_t id, const std::string& text, int states, bool focusable);
    QV_StateButton::Control* makeRemoveButton(int64_t tagID);
    void buildCategoryGroups(const QV_Tags::Description& tags, const QV_Tags::Group& categories);
    void buildCategoryTags(const QV_Tags::Description& tags, const QV_Tags::Group& categories);
    QV_Layout::LineFlow* buildTagGroup(const QV_Tags::Description& tags, const char* name, int pathType);
    bool showcaseHidden(const QV_Tags::Description& tags, int64_t tagID) const;

    void updateCategoryStates();
    void updateSectionVisibility();
    void fillSubCategories();
    void updateSubCategoryButtons();
    void updateCategoryActiveTagsButtons();
    std::vector<int64_t> selectedCategoryTags() const;
    bool anySelectedIn(const QV_Tags::Group& group) const;

    void toggleTag(QV_StateButton::Control& button);
    void selectSubGroup(QV_StateButton::Control& button, uint32_t modifiers);
    void toggleSubCategoryTag(QV_StateButton::Control& button);
    void removeSelectedTag(QV_StateButton::Control& button);
    void restoreSubGroupIfEmptied(int64_t tagID);
    void tellDelegate();

    QV_TagPanel::Style style;

    QV_Rect contentRect{};
    QV_Scrollbar scrollbar{QV_Scrollbar::kVertical, QV_Scrollbar::kAlways, QV_Scrollbar::kNextToView,
                           QV_Scrollbar::kSquare};
    std::vector<int64_t> selectedTags;
    std::vector<int64_t> selectedSubGroups;
    int64_t expandedSubGroup = 0;
    bool subGroupExpanded = false;
    QV_Layout::LineFlow* categoryFlow = nullptr;
    QV_Layout::LineFlow* subCategoryFlow = nullptr;
    QV_Layout::LineFlow* selectedTagFlow = nullptr;
    QV_Layout::LineFlow* flatCategoryFlow = nullptr;
    QV_Layout::LineFlow* featureFlow = nullptr;
    QV_Layout::LineFlow* characterTagFlow = nullptr;
    QV_Layout::LineFlow* favouriteFlow = nullptr;
    QV_Layout::Spacer* subCategorySeparator = nullptr;
    QV_Layout::Spacer* selectedTagSeparator = nullptr;
    bool refreshNeeded = true;
    bool refillNeeded = true;
    bool rebuildPending = false;
};
