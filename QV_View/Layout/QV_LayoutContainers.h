#pragma once
// The layout control types a GUI script can create by name: the stack ("Layout-Stack") sets its children one
// after another and shares the free room among the flexible ones; the line flow ("Layout-LineFlow") fills lines
// of fixed height from left to right; the spacer ("Layout-Spacer") takes room in a stack and can draw a
// separator line. Outside edit mode a click on any of them (not on a child) goes through.
#include <cstdint>

#include "QV_View/Layout/QV_Layout.h"
#include "QV_View/Objects/QV_ControlTypeInfo.h"

namespace QV_Layout {

// Placements across an axis, and of a line's content.
inline constexpr int32_t kAlignMin = 0;
inline constexpr int32_t kAlignCenter = 1;
inline constexpr int32_t kAlignMax = 2;
inline constexpr QV_View_Property::NameCell kAlignNames[] = {"min", "center", "max", ""};

// What the stack and the line flow share: a resize policy of their own, a background under the children and
// clicks that go through their empty area outside edit mode.
class Container : public Base, public ResizeSetable {
public:
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    // The "Background" graphic over the bounds, then the "Background" colour filled and the "Border" colour
    // stroked 2 wide, each when set.
    void draw(QV_Context* context) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;

    QV_Colour* colourSlot(int index) const { return getColour(index); }
    QV_Graphic* graphicSlot(int index) const { return getGraphic(index); }

protected:
    // Names the control "<typeName> <number>" and keeps its create function as its type key.
    Container(QV_ControlHost* host, const QV_Rect& bounds, const char* typeName, QV_CreateControlFunction create);
};

class Stack : public Container {
public:
    static constexpr int32_t kVertical = 0;
    static constexpr int32_t kHorizontal = 1;

    Stack(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Layout-Stack"; }
    int getAttributeNames(QV_View_Property* out) override;

    // Shares the free room among the flexible children by weight (the floors' remainder goes to the last of the
    // largest weights), places every visible child and, with sizeToContent, takes the content's extent.
    void arrange() override;
    // Places the children again with their current sizes.
    void relocate() override;

    int32_t orientation = kVertical;
    float marginH = 0.0f;
    float marginV = 0.0f;
    float spacing = 0.0f;
    int32_t align = kAlignCenter;

private:
    void distribute(int visibleCount);
    // Answers the far edge of the content along the orientation.
    float place();
};

class LineFlow : public Container {
public:
    static constexpr int32_t kFlowSingle = 0;
    static constexpr int32_t kFlowPairs = 1;

    LineFlow(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Layout-LineFlow"; }
    int getAttributeNames(QV_View_Property* out) override;

    // Lines from the line flow's own corner over its full width; its height becomes lines x lineHeight.
    void arrange() override;
    // Shifts every child so that the first one's corner lands on the corner plus the margins.
    void relocate() override;
    // Lays out one line beginning at first and answers the first child of the next line (null at the end). A
    // child, or a pair, wider than the line flow gets a line of its own.
    virtual QV_ViewControl* arrangeLine(QV_ViewControl* first, float y);
    // The same in pairs: a child leads, the next one follows right after it; a last child without partner is not
    // placed.
    virtual QV_ViewControl* arrangeLinePairs(QV_ViewControl* first, float y);

    float lineHeight = 16.0f;
    float marginH = 0.0f;
    float marginV = 0.0f;
    float itemSpacing = 0.0f;
    int32_t lineFlowMode = kFlowSingle;
    int32_t alignLine = kAlignCenter;
    int32_t alignItemV = kAlignCenter;

private:
    float lineStartX(float used) const;
    float itemY(const QV_ViewControl* item, float lineY) const;
};

class Spacer : public QV_ViewControl, public ResizeSetable {
public:
    Spacer(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Layout-Spacer"; }
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    // The background when set, then a line along the longer side, lineSize wide, in the "Line" colour.
    void draw(QV_Context* context) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;

    float lineSize = 1.0f;
    int32_t lineAlign = kAlignCenter;
};

}  // namespace QV_Layout
