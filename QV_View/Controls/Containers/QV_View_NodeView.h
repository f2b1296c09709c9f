#pragma once
// Shows a tree of view nodes (the layers of a graphics stack) as rows and edits it: a visibility eye per row,
// selection, collapsing folders, stepping into a node and back up, renaming folders in place and dragging
// selected nodes to a new place. Rows are found again from the live tree on every draw and hit; the view keeps no
// copy and owns no node. Main thread only.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_ViewNode;

class QV_View_NodeView : public QV_ViewControl {
public:
    enum PaintMode : int32_t {
        k_TreeViewPaintMode_Hide = 0,
        k_TreeViewPaintMode_Show = 1,
        k_TreeViewPaintMode_Select = 2,
        k_TreeViewPaintMode_Deselect = 3,
        k_TreeViewPaintMode_Move = 4,
    };
    static constexpr int kTreeDepth = 10;
    static constexpr int kRenameSize = 32;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_NodeView(QV_ControlHost* host, const QV_Rect& bounds);

    // A new tree also ends a move or rename that pointed into the old one.
    void setRootNode(QV_ViewNode* node);
    bool isValidDrop(QV_ViewNode* target, QV_ViewNode* moved);
    // y within the row area (below the header band).
    QV_ViewNode* nodeAt(float y, int32_t* depth);
    int32_t countRows(QV_ViewNode* node, int32_t depth, int32_t maxDepth, QV_ViewNode** found, int32_t index,
                      int32_t* foundDepth);
    void setSelectionRecursive(QV_ViewNode* node, bool selected, bool all);
    int32_t rowsPerPage() const;

    const char* getTypeName() const override { return "NodeView"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;

    int32_t firstRow = 0;
    bool treeMode = true;
    int32_t rowHeight = 40;
    int32_t indent = 32;
    int32_t headerHeight = 24;
    QV_ViewNode* root = nullptr;
    QV_ViewNode* activeNode = nullptr;
    int32_t paintMode = k_TreeViewPaintMode_Hide;
    char renameBuffer[kRenameSize] = {};
    bool renaming = false;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    float dragY = 0.0f;

    int32_t maxDepth() const { return treeMode ? kTreeDepth : 0; }
    void countInto(QV_ViewNode* node, int32_t depth, int32_t maxDepth, int32_t& count, QV_ViewNode** found,
                   int32_t index, int32_t* foundDepth);
    void scrollRows(int32_t dy);
    void drawRow(QV_Context* context, QV_ViewNode* node, int32_t depth, const QV_Rect& row);
    // Paints the graphic centred on the row's height at the cursor's left; answers its width, or -1 without one.
    float paintCentred(QV_Context* context, QV_Graphic* graphic, const QV_Rect& cursor);
};
