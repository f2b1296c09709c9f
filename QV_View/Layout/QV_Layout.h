#pragma once
// What every control that arranges its children by rule shares: the layouter interface, the resize policy that
// items give a stack (fixed or flexible per axis, with a weight), the abstract layout container that lays itself
// out lazily inside the paint pass, and the split of a row among weighted columns.
//
// Everything here runs on the GUI thread, inside painting and input handling.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Objects/QV_View_Property.h"

class QV_Context;

namespace QV_Layout {

// Anything that lays out its children: the layout containers and controls of other areas.
class ILayouter {
public:
    virtual ~ILayouter() = default;
    // One layout pass, with the arguments of the paint call that set it off.
    virtual bool layout(QV_Context* context, const QV_Rect* clip) = 0;
    // Moves the children after the layouter itself moved, keeping their sizes.
    virtual void relocate() = 0;
};

// A control that defers the rebuilding or refreshing of its contents to the editor's tick: it registers with
// its editor, which runs each registered client's pass once per tick, before anything is painted.
class PassClient {
public:
    virtual void layoutPass() = 0;

protected:
    ~PassClient() = default;
};

// What an item tells a stack about itself, per axis.
class ResizePolicy {
public:
    static constexpr int32_t kFixed = 0;
    static constexpr int32_t kFlexible = 1;

    virtual ~ResizePolicy() = default;
    virtual int getResizeTypeH() const = 0;
    virtual int getResizeTypeV() const = 0;
    // Shares of the free room among the flexible items.
    virtual float getWeightH() const = 0;
    virtual float getWeightV() const = 0;
    virtual void setResizeTypeH(int type) = 0;
    virtual void setResizeTypeV(int type) = 0;
    virtual void setWeightH(float weight) = 0;
    virtual void setWeightV(float weight) = 0;
};

// The resize policy kept in four fields, edited as the typed properties "Resize Type H", "Resize Type V",
// "Weight H" and "Weight V".
class ResizeSetable : public ResizePolicy {
public:
    static constexpr int kPropertyCount = 4;

    int getResizeTypeH() const override { return resizeTypeH; }
    int getResizeTypeV() const override { return resizeTypeV; }
    float getWeightH() const override { return weightH; }
    float getWeightV() const override { return weightV; }
    void setResizeTypeH(int type) override { resizeTypeH = type; }
    void setResizeTypeV(int type) override { resizeTypeV = type; }
    void setWeightH(float weight) override { weightH = weight; }
    void setWeightV(float weight) override { weightV = weight; }

    // Copies the caller's own ownCount descriptors (none when own is null) to out[index] onward, appends the four
    // resize properties and answers the index behind them.
    int appendResizeProperties(QV_View_Property* out, int index, const QV_View_Property* own, size_t ownCount);
    // The four resize properties at out[0] to out[3]; answers 4.
    int getResizeProperties(QV_View_Property* out);

    int32_t resizeTypeH = kFixed;
    int32_t resizeTypeV = kFixed;
    float weightH = 100.0f;
    float weightV = 100.0f;
};

// The abstract layout container. It lays itself out inside its paint call, after its nested layouters, when it
// is marked or while any bit of its edit-mode word is set. A container that does not take part in the layout
// (inLayout false) counts as invisible.
class Base : public QV_ViewControl, public ILayouter {
public:
    // Nested layouters first, depth first, then the container's own arrangement; clears the mark.
    bool layout(QV_Context* context, const QV_Rect* clip) override;
    // The container's own placement of its children.
    virtual void arrange() = 0;
    // The children in child order.
    virtual std::vector<QV_ViewControl*> getChildren();

    // Marks this container and, recursively, every child that is a layout container itself (not containers
    // below a child of another kind).
    void setNeedsLayout();
    // Children for which isVisible(true) holds.
    int countVisibleChildren() const;

    // Adds the child, then marks.
    void add(QV_Tree* child) override;
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;
    bool isVisible(bool strict = false) const override;
    void markNeedsLayout() override { setNeedsLayout(); }
    // Marks before a control is created from the edit menu (command code 1) and before a bounds (kinds 0, 1) or
    // delete (kind 4) step is recorded, then goes on with the base operation.
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void pushEditUndo(const char* stepName, int kind, bool withChildren, bool withSiblings) override;

    bool inLayout = true;
    bool needsLayout = true;
    // Set by the code that creates the container: a stack then takes its extent along its orientation from its
    // content.
    bool sizeToContent = false;

protected:
    Base(QV_ControlHost* host, const QV_Rect& bounds);
};

// The spacing and margins of a row split by distributeRow.
struct RowDescription {
    float spacing = 0.0f;
    float marginH = 0.0f;
    float marginV = 0.0f;
};

struct ColumnEntry {
    int32_t weight = 0;
    Base* column = nullptr;
};

// Lays the columns side by side across the area on a grid of equal cells: a column of weight w covers w cells
// and the w - 1 gaps between them; a column of weight 0 leaves the layout. Nothing changes when the weights add
// up to 0.
void distributeRow(const RowDescription& row, std::span<const ColumnEntry> columns, const QV_Rect& area);

// Outside edit mode a point on the control itself (an empty area of a container, or a spacer) hits nothing; what
// the base search found below or beside it stays.
QV_ViewControl* passClickThrough(const QV_ViewControl* control, QV_ViewControl* found);

// Moves the control, its subtree with it, so that its corner lands on the point.
void moveControlTo(QV_ViewControl* control, float x, float y);
// Sets the control's size in place; its children stay where they are.
void setControlSize(QV_ViewControl* control, float width, float height);

}  // namespace QV_Layout
