// Control geometry (insert, move, resize, scale, align, offset), visibility and layers, the searches for the
// control under a point or inside a rectangle, and the invalidation of screen areas.
#include <algorithm>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Edges count as part of both rectangles, so {0, 0, 10, 10} and {10, 0, 5, 5} meet although they
// share no area. A rectangle of zero size can meet another one too.
bool QV_ViewControl::rectsMeet(const QV_Rect& a, const QV_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// All four edges are inside, so a point on the common edge of two neighbours lies in both.
bool QV_ViewControl::containsPoint(vecT<float> point) const {
    return point.x >= bounds_.x && point.x <= bounds_.x + bounds_.w && point.y >= bounds_.y &&
           point.y <= bounds_.y + bounds_.h;
}

// --- The tree.

void QV_ViewControl::addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) {
    if (!child) return;
    add(child);
    // A child given in coordinates relative to this control is shifted by this control's origin,
    // together with its subtree.
    if (relative) {
        const float origin[2] = {bounds_.x, bounds_.y};
        child->offsetBy(origin);
    }
    child->setLayerMask(layerMask);
    if (host_) host_->registerControl(child, this);
    // Passing all layers lets the child take over this control's visibility whatever nonzero layer
    // mask it was just given.
    child->setVisible(visible_, kAllLayers, false);
}

// The siblings after this control get the same delta, while the children get this control's new
// origin. With a delta of (100, 50), a control at (10, 20) ends at (110, 70), and its children are
// then shifted by (110, 70). Running it on coordinates that are already absolute would add the
// origins a second time.
void QV_ViewControl::offsetBy(const float delta[2]) {
    bounds_.x += delta[0];
    bounds_.y += delta[1];
    // A freshly built subtree holds coordinates relative to its parent: this makes them absolute level by level.
    const float origin[2] = {bounds_.x, bounds_.y};
    if (QV_ViewControl* child = getFirstChildControl()) child->offsetBy(origin);
    if (QV_ViewControl* sibling = getNextControl()) sibling->offsetBy(delta);
    boundsChanged();
}

// --- Geometry.

void QV_ViewControl::moveBy(bool withSiblings, bool selection, float dx, float dy) {
    // Kept because redraw() below covers the new position alone; the area left behind has to be
    // invalidated separately.
    const QV_Rect old = bounds_;
    bounds_.x += dx;
    bounds_.y += dy;
    // Bounds are absolute, so the subtree has to move along. Selection is off here, so the walk
    // down the tree does not start another pass along the selection chain.
    if (QV_ViewControl* child = getFirstChildControl()) child->moveBy(true, false, dx, dy);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->moveBy(true, false, dx, dy);
    // Follows the chain of selected controls one by one, without their siblings.
    if (selection && isSelected() && nextSelected_) nextSelected_->moveBy(false, true, dx, dy);
    boundsChanged();
    if (visible_) {
        if (old.w > 0 && old.h > 0 && host_) host_->invalidateRect(old);
        redraw();
    }
}

// The distance is worked out for this control, and with selection set the other selected controls
// move by the same distance, keeping their arrangement.
void QV_ViewControl::moveTo(vecT<float> point, bool selection) {
    moveBy(false, selection, point.x - bounds_.x, point.y - bounds_.y);
}

// Positive values push an edge outwards: x 100 and width 50 with left 10 and right 5 become x 90
// and width 65. Children are left where they are.
void QV_ViewControl::resizeBy(bool selection, float left, float top, float right, float bottom) {
    // Marks the old area before the bounds change; the second call below marks the new one.
    if (visible_) redraw();
    bounds_.x -= left;
    bounds_.y -= top;
    bounds_.w += left + right;
    bounds_.h += top + bottom;
    // Sizes below 6 are replaced by kMinimumSize. The position keeps the shift already applied
    // above.
    if (bounds_.w - 2.0f < 4.0f) bounds_.w = kMinimumSize;
    if (bounds_.h - 2.0f < 4.0f) bounds_.h = kMinimumSize;
    if (selection && nextSelected_) nextSelected_->resizeBy(true, left, top, right, bottom);
    if (visible_) redraw();
    if (host_ && host_->undoSteps().isRecordingUndo()) {
        // Carries the requested edge changes, not the resulting bounds, so a size corrected to the
        // minimum does not show in it. It is sent only while an undo step is recording.
        QV_ControlMessage::PartnerBounds moved{0, left, top, right, bottom};
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kPartnerBounds, 0, &moved);
    }
    boundsChanged();
}

// Scales about the control's top left corner, which stays in place.
void QV_ViewControl::scaleBy(bool withSiblings, bool selection, float sx, float sy) {
    if (visible_) redraw();
    bounds_.w *= sx;
    bounds_.h *= sy;
    if (QV_ViewControl* first = getFirstChildControl()) {
        first->scaleBy(true, false, sx, sy);
        // The call above has already scaled the children's sizes, so this loop corrects their
        // positions. A child at x 120 in a parent at x 100, scaled by 2, moves by 20 to x 140,
        // which doubles its distance from 20 to 40. moveBy takes the grandchildren along, and it
        // is called without siblings because the loop visits each child itself.
        for (QV_ViewControl* child = first; child; child = child->getNextControl())
            child->moveBy(false, false, (child->bounds_.x - bounds_.x) * (sx - 1.0f),
                          (child->bounds_.y - bounds_.y) * (sy - 1.0f));
    }
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->scaleBy(true, false, sx, sy);
    if (selection && isSelected() && nextSelected_) nextSelected_->scaleBy(false, true, sx, sy);
    boundsChanged();
    if (visible_) redraw();
}

void QV_ViewControl::alignToRect(const QV_Rect& rect, int code, bool selection) {
    // Aligned on a copy, so that the real move goes through moveBy and carries the children.
    QV_Rect placed = bounds_;
    placed.alignTo(rect, code);
    moveBy(false, false, placed.x - bounds_.x, placed.y - bounds_.y);
    boundsChanged();
    // Each selected control is aligned to the same rectangle by its own size, not shifted by a
    // common distance.
    if (selection && isSelected() && nextSelected_) nextSelected_->alignToRect(rect, code, true);
}

float QV_ViewControl::getRelativeX() const {
    const QV_ViewControl* parentControl = getParentControl();
    return parentControl ? bounds_.x - parentControl->bounds_.x : bounds_.x;
}

float QV_ViewControl::getRelativeY() const {
    const QV_ViewControl* parentControl = getParentControl();
    return parentControl ? bounds_.y - parentControl->bounds_.y : bounds_.y;
}

// Without siblings the result starts afresh from this control's bounds; with siblings it is
// widened, so out must already hold a rectangle. Children count only in edit mode, and those of a
// hidden control are still visited.
void QV_ViewControl::getTreeBounds(QV_Rect* out, bool withSiblings) {
    if (!withSiblings) *out = bounds_;
    else if (visible_) out->unite(bounds_);
    if ((editMode_ & kEditable) != 0)
        if (QV_ViewControl* child = getFirstChildControl()) child->getTreeBounds(out, true);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->getTreeBounds(out, true);
}

void QV_ViewControl::getVisibleBounds(QV_Rect* out) {
    if ((editMode_ & kEditable) != 0) {
        getTreeBounds(out, false);
        return;
    }
    *out = bounds_;
    // Clips against the direct parent alone, and only if that is a container.
    const QV_ViewControl* parentControl = getParentControl();
    if (!parentControl || !parentControl->isContainer()) return;
    const QV_Rect& clip = parentControl->bounds_;
    const float left = std::max(out->x, clip.x), top = std::max(out->y, clip.y);
    const float right = std::min(out->x + out->w, clip.x + clip.w), bottom = std::min(out->y + out->h, clip.y + clip.h);
    // An empty overlap gives zero width and height, which redraw() takes as nothing to repaint.
    if (right <= left || bottom <= top) *out = {bounds_.x, bounds_.y, 0.0f, 0.0f};
    else *out = {left, top, right - left, bottom - top};
}

// --- Visibility.

bool QV_ViewControl::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    // A control that shares no layer with the mask keeps its state, and so does its subtree.
    if ((layerMask & layerMask_) != 0) {
        // Has to run before visible_ changes, because redraw() returns at once for a hidden
        // control.
        if (visible_ && !visible) redraw();
        // A timer that sleeps while its control is hidden has its ticks again once it shows.
        if (!visible_ && visible) wakeTimer();
        visible_ = visible;
        // Clears the selected flag on showing as well as on hiding.
        editMode_ &= ~kEditSelected;
        // Children follow on all layers, because the mask refers to this control's layer and not
        // to theirs.
        if (QV_ViewControl* child = getFirstChildControl()) child->setVisible(visible, kAllLayers, true);
    }
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->setVisible(visible, layerMask, true);
    redraw();
    return true;
}

// The strict form also honours the edit-mode hidden flag, as the drawing pass does. The searches
// below read visible_ directly and ignore that flag.
bool QV_ViewControl::isVisible(bool strict) const {
    if (strict && (editMode_ & kEditHidden) != 0) return false;
    return visible_;
}

void QV_ViewControl::revealInParent() {
    if (QV_ViewControl* parentControl = getParentControl()) parentControl->revealChild(this);
}

// Does nothing at this level but pass the request up, with this control in the child's place,
// until a control without a parent ends it.
void QV_ViewControl::revealChild(QV_ViewControl* child) {
    (void)child;
    if (QV_ViewControl* parentControl = getParentControl()) parentControl->revealChild(this);
}

// Returns true only if the control was visible beforehand. After asking the parent it returns
// false, even if the message has made the control visible.
bool QV_ViewControl::requestReveal() {
    if (visible_) return true;
    if (parent) parent->receiveMessage(this, QV_ControlMessage::kReveal, 0, nullptr);
    return false;
}

// --- Searches.

QV_ViewControl* QV_ViewControl::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    // Whether this control's nonzero priority fails to beat the best so far: a higher priority keeps the best,
    // an equal one goes to the control later in the overlay list.
    auto losesToBest = [&](const QV_ViewControl* control) {
        // Priority 0 never loses here; that case is settled at the end of the search through the
        // parent's priority.
        if (!best || control->hitPriority_ == 0) return false;
        const int32_t bestPriority = best->getHitPriority();
        if (bestPriority != control->hitPriority_) return bestPriority > control->hitPriority_;
        return host_ && host_->getOverlayIndex(control) < host_->getOverlayIndex(best);
    };
    const bool inside = containsPoint(point);
    // Later siblings are asked first because they are painted on top. This control goes along as
    // the best so far if the point hits it and it does not lose to the current best.
    if (QV_ViewControl* sibling = getNextControl()) {
        QV_ViewControl* candidate = inside && visible_ && !losesToBest(this) ? this : best;
        if (QV_ViewControl* found = sibling->getControlInPoint(point, relative, candidate)) return found;
    }
    if (!visible_) return nullptr;
    if (relative) QV_STD::printMessage("getControlInPoint RELATIVE");
    QV_ViewControl* first = getFirstChildControl();
    // In edit mode children may lie outside their parent, so a miss on the parent does not end the
    // search there.
    if (!inside && !((editMode_ & kEditable) != 0 && first)) return nullptr;
    if (losesToBest(this)) return nullptr;
    if (first) {
        // The children start without a best, so their priorities are compared among themselves.
        if (QV_ViewControl* found = first->getControlInPoint(point, relative, nullptr)) return found;
        return inside ? this : nullptr;
    }
    if (hitPriority_ != 0) return inside ? this : nullptr;
    if (best) {
        const QV_ViewControl* parentControl = getParentControl();
        // A control of priority 0 competes with its parent's priority: under a parent of priority
        // 0, a best of priority 2 is kept even though this control comes later.
        const int32_t parentPriority = parentControl ? parentControl->getHitPriority() : 0;
        const int32_t bestPriority = best->getHitPriority();
        if (parentPriority < bestPriority) return best;
        if (parentPriority == bestPriority && host_ &&
            host_->getOverlayIndex(parentControl) < host_->getOverlayIndex(best))
            return best;
    }
    return inside ? this : nullptr;
}

// Finds the nearest earlier sibling under the point; this control and those after it are not
// tested.
QV_ViewControl* QV_ViewControl::getSiblingInPoint(vecT<float> point) {
    for (QV_ViewControl* sibling = getPreviousControl(); sibling; sibling = sibling->getPreviousControl())
        if (sibling->visible_ && sibling->containsPoint(point)) return sibling;
    return nullptr;
}

QV_ViewControl* QV_ViewControl::getControlInRect(const QV_Rect& rect, bool relative) {
    if (relative) QV_STD::printMessage("getControlInRect RELATIVE");
    if (visible_) {
        QV_ViewControl* first = getFirstChildControl();
        QV_Rect area = bounds_;
        // In edit mode the area is widened to the children, so one that sticks out of its parent
        // can still be found.
        if ((editMode_ & kEditable) != 0 && first) getTreeBounds(&area, false);
        if (rectsMeet(area, rect)) {
            // Children go first, so the result is the deepest match on the first branch that meets
            // the rectangle, and this control itself when no child does.
            if (first)
                if (QV_ViewControl* found = first->getControlInRect(rect, relative)) return found;
            return this;
        }
    }
    QV_ViewControl* sibling = getNextControl();
    return sibling ? sibling->getControlInRect(rect, relative) : nullptr;
}

void QV_ViewControl::collectVisibleAt(std::vector<QV_ViewControl*>& out, int32_t maxPriority) {
    if (visible_ && hitPriority_ <= maxPriority) {
        auto* root = dynamic_cast<QV_ViewControl*>(QV_Tree::findRoot(this));
        const vecT<float> centre{bounds_.x + bounds_.w / 2, bounds_.y + bounds_.h / 2};
        // A control is collected only if a search from the root at its centre ends at it. One that
        // is covered there, by another control or by its own child, is left out.
        if (root && root->getControlInPoint(centre, false, nullptr) == this) out.push_back(this);
    }
    // Children are visited even when this control failed the tests above.
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        child->collectVisibleAt(out, maxPriority);
}

// --- Invalidation.

void QV_ViewControl::redraw() {
    if (!visible_ || !host_) return;
    QV_Rect area;
    getVisibleBounds(&area);
    if ((editMode_ & kEditable) == 0) {
        if (area.w <= 0 || area.h <= 0) return;
        // When the host reports that overlays need a redraw for this area, the request goes on
        // only if this control or one of its ancestors has a nonzero priority. Otherwise it ends
        // here, without being counted or invalidating anything.
        if (host_->overlaysNeedRedraw(area)) {
            bool prioritized = false;
            for (const QV_ViewControl* control = this; control && !prioritized; control = control->getParentControl())
                prioritized = control->hitPriority_ != 0;
            if (!prioritized) return;
        }
        ++redrawCount_;
    }
    // Edit mode comes straight here, skipping the empty-area test, the overlay test and the
    // counter.
    host_->invalidateRect(area);
}
