// The line flow: lines of fixed height filled from left to right with single children or with pairs that stay
// together.
#include <cmath>

#include "QV_View/Layout/QV_LayoutContainers.h"

namespace QV_Layout {

namespace {
// Breaks the children into lines by their present widths and sets only their positions; the one
// size it changes is the flow's own height. arrange calls arrangeLine or arrangeLinePairs once per
// line, passing on the child that the call before answered, until one answers null. Both line
// methods go over the children twice: the first pass sums the widths and finds the break, the
// second places the items, as lineStartX needs the finished width.
const QV_View_Property::NameCell kLineFlowModeNames[] = {"none", "pairs", ""};
}  // namespace

LineFlow::LineFlow(QV_ControlHost* host, const QV_Rect& bounds)
    : Container(host, bounds, "Layout-LineFlow", &LineFlow::create) {}

QV_ViewControl* LineFlow::create(QV_ControlHost* host, const QV_Rect& bounds) { return new LineFlow(host, bounds); }

int LineFlow::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("line height", &lineHeight, 0, 999, 16, 1);
    // Declared defaults equal the constructor's "center", so that "min" is written and survives a save.
    out[n++] = P::integer("align line", &alignLine, 0, 2, kAlignCenter, kAlignNames);
    out[n++] = P::integer("align item (V)", &alignItemV, 0, 2, kAlignCenter, kAlignNames);
    out[n++] = P::floatValue("item spacing", &itemSpacing, 0, 99, 0, 1);
    out[n++] = P::floatValue("margin H", &marginH, 0, 99, 0, 1);
    out[n++] = P::floatValue("margin V", &marginV, 0, 99, 0, 1);
    out[n++] = P::integer("line flow mode", &lineFlowMode, 0, 1, 0, kLineFlowModeNames);
    // The seven properties above plus the four of the resize policy: out needs room for 11.
    return appendResizeProperties(out, n, nullptr, 0);
}

void LineFlow::arrange() {
    if (countVisibleChildren() == 0 || bounds_.w < 1.0f) {
        setControlSize(this, bounds_.w, 0.0f);
        return;
    }
    const float top = bounds_.y;
    float y = top;
    QV_ViewControl* first = getFirstChildControl();
    // A visible child exists here, so first is not null on entry. The loop ends because a line
    // either takes at least one child, an oversized one included, or answers null.
    do {
        first = lineFlowMode == kFlowPairs ? arrangeLinePairs(first, y) : arrangeLine(first, y);
        y += lineHeight;
    } while (first);
    setControlSize(this, bounds_.w, y - top);
}

void LineFlow::relocate() {
    const QV_ViewControl* first = getFirstChildControl();
    if (!first) return;
    const float dx = bounds_.x + marginH - first->getBounds().x;
    const float dy = bounds_.y + marginV - first->getBounds().y;
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        if (dx != 0.0f || dy != 0.0f) child->moveBy(false, false, dx, dy);
        if (auto* layouter = dynamic_cast<ILayouter*>(child)) layouter->relocate();
    }
}

float LineFlow::lineStartX(float used) const {
    if (alignLine == kAlignMin) return bounds_.x;
    if (alignLine == kAlignMax) return bounds_.x + bounds_.w - used;
    // With 61 used of 100 the line starts round(19.5) = 20 in; a single item 130 wide starts at
    // -15 and sticks out on both sides.
    return bounds_.x + std::round((bounds_.w - used) * 0.5f);
}

float LineFlow::itemY(const QV_ViewControl* item, float lineY) const {
    const float height = item->getBounds().h;
    if (alignItemV == kAlignMin) return lineY;
    if (alignItemV == kAlignMax) return lineY + lineHeight - height;
    // An item 20 high in a line of 16 starts 2 above it and ends 2 below.
    return lineY + std::round((lineHeight - height) * 0.5f);
}

QV_ViewControl* LineFlow::arrangeLine(QV_ViewControl* first, float y) {
    float used = 0.0f;
    // Tells a line with items from an empty one even when their widths are 0 and used is still 0.
    int count = 0;
    QV_ViewControl* next = nullptr;
    for (QV_ViewControl* child = first; child; child = child->getNextControl()) {
        if (!child->isVisible(true)) continue;
        const float width = child->getBounds().w;
        // With widths 40, 40 and 30, spacing 5 and room for 100 the sums are 40, 85 and 120, so
        // the third child opens the next line. A sum of exactly 100 would still fit.
        const float candidate = used == 0.0f ? width : used + itemSpacing + width;
        if (candidate > bounds_.w) {
            if (count > 0) {
                next = child;
                break;
            }
            // Too wide for any line: it would start every new line, so it gets this one to itself.
            used = width;
            next = child->getNextControl();
            break;
        }
        used = candidate;
        ++count;
    }

    float x = lineStartX(used);
    for (QV_ViewControl* child = first; child && child != next; child = child->getNextControl()) {
        if (!child->isVisible(true)) continue;
        moveControlTo(child, x, itemY(child, y));
        x += child->getBounds().w + itemSpacing;
    }
    return next;
}

QV_ViewControl* LineFlow::arrangeLinePairs(QV_ViewControl* first, float y) {
    float used = 0.0f;
    int count = 0;
    QV_ViewControl* next = nullptr;
    for (QV_ViewControl* leader = first; leader;) {
        QV_ViewControl* partner = leader->getNextControl();
        if (!partner) break;  // a last child without partner ends the flow unplaced
        QV_ViewControl* after = partner->getNextControl();
        // The leader's visibility decides for both: a hidden leader takes its partner out of the
        // line, and neither is moved.
        if (!leader->isVisible(true)) {
            leader = after;
            continue;
        }
        const float pairWidth = leader->getBounds().w + partner->getBounds().w;
        const float candidate = used != 0.0f ? pairWidth + itemSpacing + used : pairWidth;
        if (candidate > bounds_.w) {
            if (count > 0) {
                next = leader;
                break;
            }
            // A pair too wide for any line gets this one to itself.
            used = pairWidth;
            next = after;
            break;
        }
        used = candidate;
        ++count;
        leader = after;
    }

    float x = lineStartX(used);
    for (QV_ViewControl* leader = first; leader && leader != next;) {
        QV_ViewControl* partner = leader->getNextControl();
        if (!partner) break;
        if (leader->isVisible(true)) {
            const float leaderWidth = leader->getBounds().w;
            const float partnerWidth = partner->getBounds().w;
            moveControlTo(leader, x, itemY(leader, y));
            // The partner touches its leader; itemSpacing comes in between pairs. A leader of 30,
            // a partner of 20 and spacing 5 put the next pair 55 further on.
            moveControlTo(partner, x + leaderWidth, itemY(partner, y));
            x += leaderWidth + partnerWidth + itemSpacing;
        }
        leader = partner->getNextControl();
    }
    return next;
}

}  // namespace QV_Layout
