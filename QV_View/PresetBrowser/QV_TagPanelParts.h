#pragma once
// What the tag filter and the preset inspector share: group headers and line flows built in code, dropping a
// content subtree without leaving the key focus in it, and a content stack that scrolls under an embedded
// vertical scroll bar at the right.
#include <cstdint>
#include <string>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Colour;
struct QV_View_Property;
class QV_Context;
class QV_EnflateListener;
class QV_Graphic;
class QV_Scrollbar;
class QV_ViewControl;
class QV_ControlHost;
class QV_View_Header;
namespace QV_Layout {
class LineFlow;
class Stack;
}  // namespace QV_Layout

namespace QV_TagPanel {

// The style attributes both tag views offer, with their starting values.
struct Style {
    float lineHeight = 16.0f;
    float tagItemSpacing = 4.0f;
    float tagItemHeight = 14.0f;
    float tagTextMarginH = 2.0f;
    float tagTextMarginV = 2.0f;
    float tagFontSize = 9.0f;
    float tagFontVOffset = -2.0f;
    float tagSeparatorLineSize = 1.0f;
    int32_t tagLineAlign = 0;
    int32_t headerAlign = 0;
    int32_t headerTrianglePosition = 0;
    float headerFontSize = 10.0f;
    float headerFontVOffset = -2.0f;
    float headerLineSize = 1.0f;
};
// Writes the fourteen descriptors bound to the style at out[0] onward; answers 14.
int styleAttributes(QV_View_Property* out, Style& style);

struct HeaderLook {
    QV_Colour* background = nullptr;
    QV_Colour* text = nullptr;
    QV_Colour* line = nullptr;
    QV_Graphic* triangleOpen = nullptr;
    QV_Graphic* triangleClosed = nullptr;
    int32_t align = 0;
    int32_t trianglePosition = 0;
    float fontSize = 10.0f;
    float fontVOffset = -2.0f;
};

// An expanded header with the title upper-cased.
QV_View_Header* makeHeader(QV_ControlHost* host, const QV_Rect& rect, const std::string& title, const HeaderLook& look,
                           QV_EnflateListener* listener);
// Named "<name>-LineFlow", zero high; mode 1 lays its items out in pairs.
QV_Layout::LineFlow* makeFlow(QV_ControlHost* host, const QV_Rect& rect, const std::string& name, float lineHeight,
                              float itemSpacing, int32_t align, int32_t mode);
// A new vertical stack that takes its height from its content, without background colours.
QV_Layout::Stack* makeStack(QV_ControlHost* host, const QV_Rect& rect);
void deleteChildren(QV_ViewControl* parent);
// Deletes the owner's first child; a key focus inside it goes to the root control first.
void dropContent(QV_ViewControl& owner);
void setShown(QV_ViewControl* control, bool visible);

// The content rectangle (the bounds less the bar) and the bar's track.
void placeScrollbar(const QV_Rect& bounds, float barWidth, QV_Rect& contentRect, QV_Scrollbar& bar);
// The bar takes the stack's height as content; the stack's top follows the bar's position.
void followScrollbar(QV_Layout::Stack* stack, QV_Scrollbar& bar, const QV_Rect& contentRect);
// Pointer and wheel on the bar; each redraws the owner when the position changed. mouseDown answers whether the
// bar took the press.
bool scrollMouseDown(QV_ViewControl& owner, QV_Scrollbar& bar, vecT<float> point);
bool scrollMouseDrag(QV_ViewControl& owner, QV_Scrollbar& bar, vecT<float> point);
void scrollMouseUp(QV_ViewControl& owner, QV_Scrollbar& bar, vecT<float> point);
bool scrollWheel(QV_ViewControl& owner, QV_Scrollbar& bar, QV_Layout::Stack* stack, const QV_Rect& contentRect,
                 float dx, float dy);
// The background graphic over the bounds and the colour over the content, clipped to the content; then the bar.
void drawPanel(QV_Context& context, const QV_Rect& bounds, const QV_Rect& contentRect, QV_Graphic* graphic,
               QV_Colour* fill, QV_Scrollbar& bar, QV_Colour* barBackground, QV_Colour* barFrame, QV_Colour* handle);
// The owner's paint pass: the stack laid out first when marked (or in edit mode), the owner's own drawing between
// a save and a restore, its content clipped to its bounds.
void paintPanel(QV_ViewControl& owner, QV_Layout::Stack* stack, QV_Context* context, const QV_Rect& clip,
                bool drawSelf, bool drawOverlays, bool withSiblings);

}  // namespace QV_TagPanel
