// The store of invalidated rectangles: eight slots that merge rather than grow, so an invalidation costs a bounded
// amount of work and a redraw pass paints at most eight rectangles.
#include <algorithm>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace {

float invalidationArea(const QV_Rect& r) { return r.w * r.h; }

// Stored rectangles have both sides at least 1, so their area is at least 1 and they can't be
// taken for empty slots.
bool invalidationSlotEmpty(const QV_Rect& r) { return invalidationArea(r) < 1.0f; }

// Only the size is cleared; x and y keep old values, so test the area before using a slot's
// position.
void emptyInvalidationSlot(QV_Rect& r) {
    r.w = 0.0f;
    r.h = 0.0f;
}

// The bounding box also covers the gap: {0,0,10,10} and {20,0,10,10} give {0,0,30,10}, area 300
// rather than 200.
QV_Rect invalidationUnion(const QV_Rect& a, const QV_Rect& b) {
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

}  // namespace

void QV_ViewMan::invalidateView() {
    if (rootControl_) invalidateRect(rootControl_->getBounds());
}

void QV_ViewMan::clearDirtyRects() {
    if (!dirtyRects_) return;
    for (int k = 0; k < kDirtyRectCount; ++k) dirtyRects_[k] = QV_Rect{};
}

void QV_ViewMan::invalidateRect(const QV_Rect& rect) {
    if (beingDeleted_ || !rootControl_ || !dirtyRects_) return;
    const QV_Rect& bounds = rootControl_->getBounds();
    const float x = std::max(rect.x, bounds.x);
    const float y = std::max(rect.y, bounds.y);
    const float w = rect.w - std::max(0.0f, x + rect.w - (bounds.x + bounds.w));
    const float h = rect.h - std::max(0.0f, y + rect.h - (bounds.y + bounds.h));
    if (w < 1.0f || h < 1.0f) return;
    QV_Rect pending{x, y, w, h};

    QV_Rect* slots = dirtyRects_.get();
    // Each merge empties a slot and inserts the union like a new rectangle, so the cascade ends within 8 rounds.
    for (;;) {
        // Slot 0 is overwritten without reading or clearing the other slots, so they must already
        // be empty whenever invalidated_ is false.
        if (!invalidated_) {
            slots[0] = pending;
            invalidated_ = true;
            return;
        }
        const float pendingArea = invalidationArea(pending);
        int freeSlot = -1;
        int bestSlot = -1;
        float bestGrowth = 0.0f;
        bool restart = false;
        for (int k = 0; k < kDirtyRectCount && !restart; ++k) {
            QV_Rect& slot = slots[k];
            if (invalidationSlotEmpty(slot)) {
                // Slot 0 is taken only when no other slot is empty: with 0, 3 and 5 empty,
                // freeSlot goes from 0 to 3 and stays there.
                if (k > 0 && (freeSlot <= 0)) freeSlot = k;
                else if (k == 0 && freeSlot < 0) freeSlot = 0;
                continue;
            }
            const float slotArea = invalidationArea(slot);
            const QV_Rect merged = invalidationUnion(slot, pending);
            const float mergedArea = invalidationArea(merged);
            // A union no larger than the slot means the slot already covers the new rectangle.
            if (mergedArea == slotArea) return;
            if (mergedArea == pendingArea) {
                emptyInvalidationSlot(slot);
                restart = true;
            } else if (pendingArea + slotArea + 500.0f > mergedArea) {
                // Close rectangles merge when that adds less than 500 of area: two 10x10 squares
                // 10 apart have a union of 300, below 100 + 100 + 500.
                emptyInvalidationSlot(slot);
                pending = merged;
                restart = true;
            } else if (bestSlot < 0 || mergedArea - slotArea < bestGrowth) {
                bestSlot = k;
                bestGrowth = mergedArea - slotArea;
            }
        }
        if (restart) continue;
        if (bestSlot >= 0 && bestGrowth <= pendingArea) {
            pending = invalidationUnion(slots[bestSlot], pending);
            emptyInvalidationSlot(slots[bestSlot]);
            continue;
        }
        // With all slots in use, the one that grows least absorbs the rectangle, so nothing is
        // dropped. The result isn't compared again, so slots may overlap.
        if (freeSlot >= 0) slots[freeSlot] = pending;
        else if (bestSlot >= 0) slots[bestSlot] = invalidationUnion(slots[bestSlot], pending);
        return;
    }
}
