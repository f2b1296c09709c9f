// The stack: children one after another, top to bottom or left to right, the free room shared among the flexible
// ones by weight, each aligned or stretched across the orientation.
#include <cmath>

#include "QV_View/Layout/QV_LayoutContainers.h"

namespace QV_Layout {

namespace {

// Works in two steps: distribute sets the extents of the flexible children along the orientation,
// then place walks the children with a running position and sets their corners and cross extents.
// StackAxis maps both steps onto x and y, so one code path serves both orientations. arrange runs
// both and may then fit the stack to its content; relocate runs place alone, which keeps the
// extents along the orientation. Hidden children take no room and no spacing in either step.
const QV_View_Property::NameCell kStackOrientationNames[] = {"vertical", "horizontal", ""};

// The stack's geometry seen along its orientation (main) and across it (cross).
struct StackAxis {
    bool horizontal;

    float pos(const QV_Rect& r) const { return horizontal ? r.x : r.y; }
    float extent(const QV_Rect& r) const { return horizontal ? r.w : r.h; }
    float crossPos(const QV_Rect& r) const { return horizontal ? r.y : r.x; }
    float crossExtent(const QV_Rect& r) const { return horizontal ? r.h : r.w; }
    QV_Rect make(float mainPos, float crossPos, float mainExtent, float crossExtent) const {
        return horizontal ? QV_Rect{mainPos, crossPos, mainExtent, crossExtent}
                          : QV_Rect{crossPos, mainPos, crossExtent, mainExtent};
    }
    // A child without a policy (null here) counts as fixed and keeps its extent.
    bool flexible(const ResizePolicy* policy) const {
        return policy && (horizontal ? policy->getResizeTypeH() : policy->getResizeTypeV()) == ResizePolicy::kFlexible;
    }
    bool crossFlexible(const ResizePolicy* policy) const {
        return policy && (horizontal ? policy->getResizeTypeV() : policy->getResizeTypeH()) == ResizePolicy::kFlexible;
    }
    float weight(const ResizePolicy& policy) const { return horizontal ? policy.getWeightH() : policy.getWeightV(); }
};

void setStackExtent(const StackAxis& axis, QV_ViewControl* control, float extent) {
    const QV_Rect& bounds = control->getBounds();
    setControlSize(control, axis.horizontal ? extent : bounds.w, axis.horizontal ? bounds.h : extent);
}

}  // namespace

Stack::Stack(QV_ControlHost* host, const QV_Rect& bounds)
    : Container(host, bounds, "Layout-Stack", &Stack::create) {}

QV_ViewControl* Stack::create(QV_ControlHost* host, const QV_Rect& bounds) { return new Stack(host, bounds); }

int Stack::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::integer("orientation", &orientation, 0, 1, 0, kStackOrientationNames);
    // The declared default is the constructor's "center": a stack set to "min" must be written to survive a save.
    out[n++] = P::integer("align (non orientation)", &align, 0, 2, kAlignCenter, kAlignNames);
    out[n++] = P::floatValue("spacing", &spacing, 0, 99, 0, 1);
    out[n++] = P::floatValue("margin H", &marginH, 0, 99, 0, 1);
    out[n++] = P::floatValue("margin V", &marginV, 0, 99, 0, 1);
    return appendResizeProperties(out, n, nullptr, 0);
}

void Stack::arrange() {
    const int visibleCount = countVisibleChildren();
    // Leaves before any resizing, so an emptied stack keeps its last extent even with
    // sizeToContent.
    if (visibleCount == 0) return;
    distribute(visibleCount);
    const float end = place();
    if (!sizeToContent) return;
    // Vertical children of 20 and 30 with spacing 5 and margin 4 end at 4 + 20 + 5 + 30 + 4 = 63
    // from the corner, which becomes the height.
    if (orientation == kHorizontal) setControlSize(this, end - bounds_.x, bounds_.h);
    else setControlSize(this, bounds_.w, end - bounds_.y);
}

void Stack::relocate() {
    if (countVisibleChildren() == 0) return;
    place();
}

void Stack::distribute(int visibleCount) {
    const StackAxis axis{orientation == kHorizontal};
    const float margin = axis.horizontal ? marginH : marginV;
    // A stack 200 high with three visible children, spacing 10 and margin 5 leaves 200 - (20 + 10)
    // = 170 for the children themselves.
    const float free = axis.extent(bounds_) - (float(visibleCount - 1) * spacing + 2.0f * margin);

    float totalWeight = 0.0f;
    float fixedSum = 0.0f;
    float largestWeight = 0.0f;
    QV_ViewControl* largest = nullptr;  // the later child wins a tie
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        if (!child->isVisible(true)) continue;
        const auto* policy = dynamic_cast<const ResizePolicy*>(child);
        if (!axis.flexible(policy)) {
            fixedSum += axis.extent(child->getBounds());
            continue;
        }
        const float weight = axis.weight(*policy);
        totalWeight += weight;
        if (!largest || weight >= largestWeight) {
            largest = child;
            largestWeight = weight;
        }
    }
    // Weights read from a script may be 0: no share of nothing rather than sizes of NaN.
    if (!largest || !(totalWeight > 0.0f)) return;

    // Fixed children taller than the room leave rest negative, and the flexible ones get negative sizes.
    float rest = free - fixedSum;
    // Room per 100 of weight. A rest of 100 among three children of weight 100 gives 33.33: each
    // child gets 33, and the 1 left over goes to the last of them.
    const float unit = rest / (totalWeight / 100.0f);
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        if (!child->isVisible(true)) continue;
        const auto* policy = dynamic_cast<const ResizePolicy*>(child);
        if (!axis.flexible(policy)) continue;
        // Rounding down keeps the extents whole and leaves a remainder to hand out afterwards
        // instead of overrunning the room.
        const float extent = std::floor(axis.weight(*policy) / 100.0f * unit);
        setStackExtent(axis, child, extent);
        rest -= extent;
    }
    // Adds to the extent the loop has just set, so it must come after it. The remainder can be a
    // fraction when the stack's own bounds are, hence the rounding.
    setStackExtent(axis, largest, axis.extent(largest->getBounds()) + std::round(rest));
}

float Stack::place() {
    const StackAxis axis{orientation == kHorizontal};
    const float margin = axis.horizontal ? marginH : marginV;
    const float crossMargin = axis.horizontal ? marginV : marginH;
    const float crossStart = axis.crossPos(bounds_) + crossMargin;
    const float room = axis.crossExtent(bounds_) - 2.0f * crossMargin;

    float at = axis.pos(bounds_) + margin;
    float end = at;
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        if (!child->isVisible(true)) continue;
        const QV_Rect& bounds = child->getBounds();
        const float extent = axis.extent(bounds);
        float crossExtent = axis.crossExtent(bounds);
        float cross;
        if (axis.crossFlexible(dynamic_cast<const ResizePolicy*>(child))) {
            cross = crossStart;
            crossExtent = room;
        } else if (align == kAlignMin) {
            cross = crossStart;
        } else if (align == kAlignMax) {
            cross = crossStart + room - crossExtent;
        } else {
            // A child 41 across in a room of 100 gets an offset of round(29.5) = 30; one larger
            // than the room gets a negative offset and overhangs on both sides.
            cross = crossStart + std::round((room - crossExtent) * 0.5f);
        }
        const QV_Rect target = axis.make(at, cross, extent, crossExtent);
        moveControlTo(child, target.x, target.y);
        setControlSize(child, target.w, target.h);
        // Base::layout ran the nested containers before this stack gave them their final size and
        // place, so they are marked to arrange again in their own paint call.
        if (auto* nested = dynamic_cast<Base*>(child)) nested->setNeedsLayout();
        // Kept apart from at, which already includes the spacing towards a next child; the
        // content's far edge must not.
        end = at + extent;
        at = end + spacing;
    }
    return end + margin;
}

}  // namespace QV_Layout
