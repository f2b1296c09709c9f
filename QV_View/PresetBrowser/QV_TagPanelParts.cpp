/*
 * Builds and drives the panels that show tags: a stack of headers and line flows scrolling beside
 * a vertical bar. The factory functions create the parts, and dropContent or deleteChildren take
 * them down again. The scroll functions hand pointer and wheel input to the bar and redraw the
 * owner when the position moved, while followScrollbar turns that position into the top of the
 * stack. No state is kept here: owner, stack, bar and content rectangle come in with each call,
 * and the rectangle is the one placeScrollbar worked out.
 */
#include "QV_View/PresetBrowser/QV_TagPanelParts.h"

#include <algorithm>
#include <cctype>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/PresetBrowser/QV_ControlTreeWalk.h"

namespace QV_TagPanel {

namespace {
const QV_View_Property::NameCell kStyleAlignNames[] = {"left", "center", "right", ""};
const QV_View_Property::NameCell kStyleTriangleNames[] = {"none", "left", "right", ""};
}  // namespace

// The descriptors take the addresses of the style's fields, so the style has to live as long as
// they are used. The caller provides room for all the entries, and each default given here repeats
// the starting value in Style.
int styleAttributes(QV_View_Property* out, Style& style) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("layout line height", &style.lineHeight, 0, 99, 16, 1);
    out[n++] = P::floatValue("tag item spacing", &style.tagItemSpacing, 0, 99, 4, 1);
    out[n++] = P::floatValue("tag item height", &style.tagItemHeight, 0, 99, 14, 1);
    out[n++] = P::floatValue("tag text marginH", &style.tagTextMarginH, 0, 99, 2, 1);
    out[n++] = P::floatValue("tag text marginV", &style.tagTextMarginV, 0, 99, 2, 1);
    // Declared at the size a new view starts with, so that a script reloads what it wrote.
    out[n++] = P::floatValue("tag font size", &style.tagFontSize, 0, 99, 9, 1);
    out[n++] = P::floatValue("tag font v offset", &style.tagFontVOffset, -50, 50, -2, 1);
    out[n++] = P::floatValue("tag separator line size", &style.tagSeparatorLineSize, 0, 99, 1, 1);
    out[n++] = P::integer("tag separator line align", &style.tagLineAlign, 0, 2, 0, kStyleAlignNames);
    out[n++] = P::integer("header alignment", &style.headerAlign, 0, 2, 0, kStyleAlignNames);
    out[n++] = P::integer("header triangle position", &style.headerTrianglePosition, 0, 2, 0, kStyleTriangleNames);
    out[n++] = P::floatValue("header font size", &style.headerFontSize, 0, 99, 10, 1);
    out[n++] = P::floatValue("header font v offset", &style.headerFontVOffset, -50, 50, -2, 1);
    out[n++] = P::floatValue("header line size", &style.headerLineSize, 0, 99, 1, 1);
    return n;
}

QV_View_Header* makeHeader(QV_ControlHost* host, const QV_Rect& rect, const std::string& title, const HeaderLook& look,
                           QV_EnflateListener* listener) {
    auto* header = new QV_View_Header(host, rect);
    header->setEditFlags(0);
    std::string upper = title;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    header->setText(upper);
    header->setColourByName(look.background, "Background");
    header->setColourByName(look.text, "Text");
    header->setColourByName(look.line, "Line");
    header->setGraphicByName(look.triangleOpen, "Triangle enflated");
    header->setGraphicByName(look.triangleClosed, "Triangle deflated");
    header->setFontAlignment(look.align);
    header->trianglePosition = look.trianglePosition;
    header->setFontSize(look.fontSize);
    header->setFontVOffset(look.fontVOffset);
    header->setCollapsed(false);
    header->enflateListener = listener;
    return header;
}

QV_Layout::LineFlow* makeFlow(QV_ControlHost* host, const QV_Rect& rect, const std::string& name, float lineHeight,
                              float itemSpacing, int32_t align, int32_t mode) {
    // Position and width come from the rectangle, its height is dropped.
    auto* flow = new QV_Layout::LineFlow(host, {rect.x, rect.y, rect.w, 0.0f});
    flow->setEditFlags(0);
    flow->setName((name + "-LineFlow").c_str());
    flow->lineHeight = lineHeight;
    flow->itemSpacing = itemSpacing;
    flow->alignLine = align;
    // Modes other than 1 fall back to single items.
    flow->lineFlowMode = mode == 1 ? QV_Layout::LineFlow::kFlowPairs : QV_Layout::LineFlow::kFlowSingle;
    flow->setColour(nullptr, 0);
    flow->setColour(nullptr, 1);
    return flow;
}

QV_Layout::Stack* makeStack(QV_ControlHost* host, const QV_Rect& rect) {
    auto* stack = new QV_Layout::Stack(host, rect);
    stack->setEditFlags(0);
    stack->sizeToContent = true;
    stack->setColour(nullptr, 0);
    stack->setColour(nullptr, 1);
    return stack;
}

void deleteChildren(QV_ViewControl* parent) {
    // The first child is fetched again on each pass, so the unlink is what moves the loop on; a
    // null parent ends it at once.
    while (QV_ViewControl* child = parent ? parent->getFirstChildControl() : nullptr) {
        QV_Tree::unlink(child);
        delete child;
    }
}

void dropContent(QV_ViewControl& owner) {
    QV_ViewControl* content = owner.getFirstChildControl();
    if (!content) return;
    // The focus is looked up and moved while the content is still alive and linked, because the
    // walk needs the tree and the host must not be left with a pointer to a deleted control.
    QV_ViewControl* focus = owner.controlHost().getMouseControl();
    bool focusInside = false;
    QV_ControlTreeWalk::visitViewControls(content, [&](QV_ViewControl* c) { focusInside = focusInside || c == focus; });
    if (focusInside)
        if (QV_ViewControl* root = owner.controlHost().getRootViewControl()) root->controlHost().setMouseControl(root, false);
    QV_Tree::unlink(content);
    delete content;
}

void setShown(QV_ViewControl* control, bool visible) {
    // A control that already has the wanted visibility is left untouched, so this can be called
    // repeatedly with the same value.
    if (control && control->isVisible(true) != visible) control->setVisible(visible, QV_ViewControl::kAllLayers, false);
}

void placeScrollbar(const QV_Rect& bounds, float barWidth, QV_Rect& contentRect, QV_Scrollbar& bar) {
    // Bounds at x 10 and 200 wide with a bar of 12 give a content 188 wide and a bar starting at
    // 198. Bounds narrower than the bar give a content width of 0, not a negative one.
    contentRect = {bounds.x, bounds.y, std::max(0.0f, bounds.w - barWidth), bounds.h};
    bar.setBounds(contentRect, {bounds.x + bounds.w - barWidth, bounds.y, barWidth, bounds.h}, barWidth);
}

void followScrollbar(QV_Layout::Stack* stack, QV_Scrollbar& bar, const QV_Rect& contentRect) {
    if (!stack) return;
    // The length goes in first, so that the position read next belongs to the current height of
    // the stack.
    bar.setContentLength(stack->getBounds().h);
    // With the content at y 50 and a position of 30 the stack starts at 20, so its first 30 units
    // lie above the visible part.
    const float top = contentRect.y - bar.getPosition();
    if (stack->getBounds().y == top) return;
    QV_Layout::moveControlTo(stack, stack->getBounds().x, top);
    // After the move the layouters found by the walk are told to relocate, so that they can adjust
    // to the new place of the stack.
    QV_ControlTreeWalk::visitViewControls(stack, [](QV_ViewControl* c) {
        if (auto* layouter = dynamic_cast<QV_Layout::ILayouter*>(c)) layouter->relocate();
    });
}

bool scrollMouseDown(QV_ViewControl& owner, QV_Scrollbar& bar, vecT<float> point) {
    const float before = bar.getPosition();
    // The bar reports a hit on its handle apart from its return value; either one counts as a
    // press it has taken. The redraw depends on the position alone, as a press can be taken
    // without scrolling.
    bool handleHit = false;
    const bool taken = bar.mouseDown(point, handleHit);
    if (bar.getPosition() != before) owner.redraw();
    return taken || handleHit;
}

bool scrollMouseDrag(QV_ViewControl& owner, QV_Scrollbar& bar, vecT<float> point) {
    if (!bar.isDragging()) return false;
    if (bar.mouseDrag(point)) owner.redraw();
    // A running drag answers true even when the position did not change, so the event still counts
    // as handled.
    return true;
}

void scrollMouseUp(QV_ViewControl& owner, QV_Scrollbar& bar, vecT<float> point) {
    if (bar.isDragging() && bar.mouseUp(point)) owner.redraw();
}

bool scrollWheel(QV_ViewControl& owner, QV_Scrollbar& bar, QV_Layout::Stack* stack, const QV_Rect& contentRect,
                 float dx, float dy) {
    const auto [x, y] = owner.controlHost().normalizedWheelSteps(dx, dy);
    const float before = bar.getPosition();
    const bool taken = bar.mouseWheel(x, y, owner.controlHost().isScrollHorizontalInverted(),
                                      owner.controlHost().useTwoDimensionalWheeling());
    // The stack is moved before the redraw so that the next paint shows the new position. A wheel
    // step that changes nothing skips both, yet the answer still says whether the bar took it.
    if (bar.getPosition() != before) {
        followScrollbar(stack, bar, contentRect);
        owner.redraw();
    }
    return taken;
}

void drawPanel(QV_Context& context, const QV_Rect& bounds, const QV_Rect& contentRect, QV_Graphic* graphic,
               QV_Colour* fill, QV_Scrollbar& bar, QV_Colour* barBackground, QV_Colour* barFrame, QV_Colour* handle) {
    context.saveState();
    context.setClipRect(contentRect);
    // The graphic is laid out over the full bounds but clipped to the content, and the fill goes
    // on top of it.
    if (graphic) graphic->paintInRect(&context, &bounds, 1.0f);
    if (fill) {
        context.setColour(fill);
        context.fillRect(contentRect);
    }
    // The clip has to be gone before the bar is drawn, because its track lies to the right of the
    // content rectangle.
    context.restoreState();
    bar.draw(context, barBackground, barFrame, handle);
}

void paintPanel(QV_ViewControl& owner, QV_Layout::Stack* stack, QV_Context* context, const QV_Rect& clip,
                bool drawSelf, bool drawOverlays, bool withSiblings) {
    // Runs ahead of the context check, so a pass with a null context still brings the layout up to
    // date.
    if (stack && (stack->needsLayout || owner.getEditModeWord() != 0)) stack->layout(context, &clip);
    if (!context) return;
    if (owner.isVisible()) {
        if (drawSelf) {
            context->saveState();
            owner.draw(context);
            context->restoreState();
        }
        if (stack) {
            context->saveState();
            // A scrolled stack reaches above or below the owner; the clip keeps those parts from
            // painting over its neighbours.
            context->setClipRect(owner.getBounds());
            stack->paintInRect(context, clip, true, drawOverlays, false);
            context->restoreState();
        }
    }
    // Stands outside the visibility test: a hidden owner still passes the paint on to the controls
    // after it.
    if (withSiblings)
        if (QV_ViewControl* sibling = owner.getNextControl()) sibling->paintInRect(context, clip, true, drawOverlays, true);
}

}  // namespace QV_TagPanel
