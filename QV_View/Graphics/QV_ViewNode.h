#pragma once
// A node of a tree that the node view shows: what the view asks of a node (listing, selection, visibility,
// folders, renaming, moving and resizing) and what it paints. Graphic-stack elements implement it.
#include <cstdint>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Objects/QV_Tree.h"

class QV_Context;
class QV_Graphic;
class QV_GuiObjectHost;

// Told after a selection, visibility, move or resize of a node it listens to.
class iView_StackController {
public:
    virtual ~iView_StackController() = default;
    virtual void StackHasChanged() = 0;
};

class QV_ViewNode : public QV_Tree {
public:
    virtual bool isListed() = 0;
    virtual bool isSelected() = 0;
    virtual void setSelected(bool selected) = 0;
    // This node, its following siblings and all their descendants.
    virtual void deselectAll() = 0;
    virtual bool isHidden() = 0;
    virtual void setHidden(bool hidden) = 0;
    virtual QV_Graphic* getIcon() = 0;
    virtual QV_Graphic* getSecondIcon() = 0;
    virtual QV_Rect& getBounds() = 0;
    virtual void invalidate() = 0;
    virtual bool isExpandable() = 0;
    virtual bool isCollapsed() = 0;
    virtual void setCollapsed(bool collapsed) = 0;
    virtual void notifyChanged() = 0;
    virtual bool keepsRelativesSelected() = 0;
    virtual bool isRenamable() = 0;
    virtual void setName(const char* text) = 0;
    virtual void moveBy(float dx, float dy) = 0;
    virtual void resizeBy(float dw, float dh) = 0;
    // Paints the node's following siblings first, then the node; target null: into the node's own layer only.
    virtual void paint(QV_Context* target, float value) = 0;
    virtual bool isFolder() = 0;
    virtual bool isImage() = 0;
    virtual void prepare(QV_GuiObjectHost* host, const QV_Rect& rect) = 0;
    virtual void setListener(iView_StackController* listener) = 0;
};
