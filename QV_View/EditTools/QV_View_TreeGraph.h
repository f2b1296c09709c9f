#pragma once
// An outliner of the editor's control tree for the edit mode: one row per child of a node, with a visibility
// eye, a type icon, a miniature of the child's place in its parent, its name and a "> n" marker that opens the
// child's level. Rows are selected, hidden and shown by painting over them, and reordered by dragging.
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_TreeGraph : public QV_ViewControl {
public:
    enum Colour : int { kBackGround = 0, kBorder, kText, kCellBack, kCellSelected };
    enum PaintMode : int { kHide = 0, kShow, kSelect, kDeselect, kMove, kNone = -1 };
    static constexpr uint32_t kSelectedFlag = 0x100000;
    static constexpr uint32_t kHiddenFlag = 0x2000000;
    static constexpr uint32_t kMarkedFlags = 0x1c000;
    static constexpr uint32_t kMarkedColour = 0x4000ff;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_TreeGraph(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "TreeGraph"; }
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;

    // The listed child in the row under y (relative to the first row), or null; pulls the scroll offset back
    // when fewer children remain than rows.
    virtual QV_ViewControl* nodeAtRow(float y, float x);

    // The node whose children are listed: the one set, while it is still in the editor's tree, else the editing
    // root of the view.
    QV_ViewControl* listedRoot();
    void setRootNode(QV_ViewControl* node) { rootNode_ = node; }
    int getScrollOffset() const { return scrollOffset_; }
    int getPaintMode() const { return paintMode_; }
    int visibleRowCount() const;

    int rowHeight = 40;
    int headerHeight = 24;

private:
    void scrollBy(int rows);
    static bool isHiddenInEditor(const QV_ViewControl& node);
    void setHiddenInEditor(QV_ViewControl& node, bool hidden);
    bool isNodeSelected(const QV_ViewControl& node) const;
    void select(QV_ViewControl* node, bool selected);
    void drawRow(QV_Context* context, QV_ViewControl& child, const QV_Rect& row);

    int scrollOffset_ = 0;
    QV_ViewControl* rootNode_ = nullptr;
    QV_ViewControl* draggedNode_ = nullptr;
    float dragY_ = 0.0f;
    int paintMode_ = kNone;
};
