#pragma once
// The edit mode's cursor editor: a list of cursor names and an editor of the selected cursor, placed side by side
// in the cursor pane. The cursors are the editor's records; both views change them in place, and saving the
// script keeps them.
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_Cursor;
class QV_Graphic;
class QV_View_EditMenus;

namespace QV_Edit_Cursors {

class ListView;

class DetailView : public QV_ViewControl {
public:
    static constexpr float kHotspotOuterRadius = 5.0f;
    static constexpr float kHotspotInnerRadius = 2.0f;
    static constexpr int32_t kMaxCustomSize = 999;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    DetailView(QV_ControlHost* host, const QV_Rect& bounds);
    const char* getTypeName() const override { return "CursorsDetailView"; }

    void setCursor(const std::string& name, QV_Cursor* cursor);
    void setCursorGraphic(QV_Graphic* graphic);
    void setHotspot(vecT<float> point);
    void setCustomSize(int32_t width, int32_t height);

    // The preview box and the fitted picture inside it; mapping between cursor pixels and view points.
    QV_Rect previewBox() const;
    QV_Rect pictureRect() const;
    vecT<float> cursorToView(vecT<float> point) const;
    vecT<float> viewToCursor(vecT<float> point) const;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    void optionsMenu(vecT<float> point);

    QV_Cursor* getEditedCursor() const { return cursor_; }
    vecT<float> getHotspot() const { return hotspot_; }
    vecT<int32_t> getCustomSize() const { return {customWidth_, customHeight_}; }
    bool isScaleProportional() const { return scaleProportional; }
    void setScaleProportional(bool on) { scaleProportional = on; }

private:
    // The record's size (explicit, else the graphic's); zero without a record or graphic.
    vecT<float> cursorSize() const;
    vecT<float> graphicSize() const;
    void bindFields();
    void reloadCustomSize();
    void updateGraphicLabel();
    void updateRelativeHotspot();
    ListView* findList();
    void invalidateList();

    bool showHotspot = true;
    std::string name_;
    vecT<float> hotspot_{};
    QV_Cursor* cursor_ = nullptr;
    ListView* listView_ = nullptr;
    int32_t hotspotX_ = 0;
    int32_t hotspotY_ = 0;
    vecT<float> relativeHotspot_{};
    int32_t customWidth_ = 0;
    int32_t customHeight_ = 0;
    int32_t shownWidth_ = 0;
    int32_t shownHeight_ = 0;
    bool scaleProportional = true;
    float previewSize_ = 96.0f;
    float margin_ = 4.0f;
    bool dragging_ = false;
};

class ListView : public QV_ViewControl {
public:
    static constexpr int kHotspotTextWidth = 70;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    ListView(QV_ControlHost* host, const QV_Rect& bounds);
    const char* getTypeName() const override { return "CursorsListView"; }

    void refresh();
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void draw(QV_Context* context) override;
    void optionsMenu(vecT<float> point, bool onRow);

    // The row under a point of the list area; -1 below the last name.
    int rowAt(float y) const;
    // The offset limited to what the names need beyond the list's height.
    int32_t limitOffset(int32_t offset) const;
    static std::string hotspotText(vecT<float> hotspot);

    const std::vector<std::string>& getNames() const { return names_; }
    void setNames(std::vector<std::string> names) { names_ = std::move(names); }
    const std::string& getSelectedName() const { return selected_; }
    int32_t getOffset() const { return offset_; }
    void setOffset(int32_t offset) { offset_ = limitOffset(offset); }
    int32_t getRowHeight() const { return rowHeight_; }
    void setLargeIcons(bool on);
    void setShowDefined(int32_t on) { showDefined = on; }
    float getScrollbarWidth() const { return scrollbarWidth_; }

private:
    DetailView* findDetail();
    QV_Rect listArea() const;

    int32_t offset_ = 0;
    int32_t offsetAtDrag_ = 0;
    int32_t rowHeight_ = 16;
    float fontSize_ = 11.0f;
    float scrollbarWidth_ = 16.0f;
    bool largeIcons = false;
    float scrollbarInset_ = 4.0f;
    std::vector<std::string> names_;
    std::string selected_;
    DetailView* detailView_ = nullptr;
    bool knobDragging_ = false;
    QV_Rect knobRect_{};
    vecT<float> clickPoint_{};
    int32_t showDefined = 0;
};

}  // namespace QV_Edit_Cursors
