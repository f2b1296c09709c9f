// The portable redraw pass: paints one rectangle now, or the dirty slots of the invalidation store, around the
// region a native child view covers, with the overlays on top.
#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Edges count as touching: with r ending at x 10 and e starting at x 10 the result is true.
// splitAroundExclusion then hands over the whole of r as one left band, so nothing is lost.
bool redrawRectsTouch(const QV_Rect& r, const QV_Rect& e) {
    return r.x <= e.x + e.w && e.y <= r.y + r.h && e.x <= r.x + r.w && r.y <= e.y + e.h;
}

}  // namespace

// The bounds go in as an explicit rectangle, so the whole root is painted at once and the dirty
// slots stay as they are.
void QV_ViewMan::redrawAll() {
    if (rootControl_) {
        const QV_Rect bounds = rootControl_->getBounds();
        redrawRegion(&bounds);
    }
}

void QV_ViewMan::paintBand(QV_Context* context, const QV_Rect& band, bool withOverlays) {
    context->saveState();
    context->setClipRect(band);
    rootControl_->paintInRect(context, band, true, true, true);
    if (withOverlays) paintOverlaysIn(context, band);
    context->finishRect(&band, false);
    context->restoreState();
}

// Cuts at most four bands, top, bottom, left and right, from a shrinking copy of rect. Rect
// {0,0,100,100} around exclusion {20,30,40,50} gives {0,0,100,30}, {0,80,100,20}, {0,30,20,50} and
// {60,30,40,50}. True means the rectangle is dealt with, even when the exclusion covers it all and
// the sink was not called; false means the caller must paint it whole.
bool QV_ViewMan::splitAroundExclusion(const QV_Rect& rect, RectSink sink, void* user) const {
    const QV_Rect& e = exclusionRect_;
    if (!(e.w > 0.0f && redrawRectsTouch(rect, e))) return false;
    // Only the parts around the excluded region: a native child view owns those pixels.
    QV_Rect p = rect;
    if (e.y > p.y) {
        const QV_Rect band{p.x, p.y, p.w, e.y - p.y};
        if (band.h > p.h) QV_STD::printMessage("nh > partial.h");
        sink(user, band);
        p.h -= band.h;
        p.y = e.y;
    }
    if (p.y + p.h > e.y + e.h) {
        const QV_Rect band{p.x, e.y + e.h, p.w, p.y + p.h - e.y - e.h};
        if (band.h > p.h) QV_STD::printMessage("nh > partial.h 2");
        sink(user, band);
        p.h -= band.h;
    }
    // p.y and p.h are already trimmed to the rows shared with the exclusion, so the side bands do
    // not paint the corners a second time.
    if (p.x < e.x) {
        const QV_Rect band{p.x, p.y, e.x - p.x, p.h};
        if (band.w > p.w) QV_STD::printMessage("nw > partial.w");
        sink(user, band);
        p.w -= band.w;
        p.x = e.x;
    }
    if (p.x + p.w > e.x + e.w) {
        const QV_Rect band{e.x + e.w, p.y, p.x + p.w - e.x - e.w, p.h};
        if (band.w > p.w) QV_STD::printMessage("nw > partial.h 2");
        sink(user, band);
    }
    return true;
}

void QV_ViewMan::takeDirtyRects(RectSink sink, void* user) {
    if (!dirtyRects_) return;
    // Most ticks have nothing to paint: one look over the slots instead of a search from every one. Empty, the
    // search would go round whole times and leave the cursor where it is.
    bool anySlotSet = false;
    for (int k = 0; k < kDirtyRectCount; ++k) anySlotSet |= dirtyRects_[k].w != 0.0f || dirtyRects_[k].h != 0.0f;
    if (!anySlotSet) return;
    int32_t cursor = redrawCursor_;
    // A turn hands over one rectangle at most and goes round the slots once at most, so the pass
    // ends even if painting fills slots again. The next pass starts after the last slot taken.
    for (int turn = 0; turn < kDirtyRectCount; ++turn) {
        for (int looked = 0; looked < kDirtyRectCount; ++looked) {
            QV_Rect& slot = dirtyRects_[cursor];
            cursor = (cursor + 1) % kDirtyRectCount;
            // Emptied before the sink runs, so a rectangle stored in this slot during painting is
            // not wiped afterwards. Areas of 1 or less, such as 0.5 by 2, are dropped without
            // being painted.
            const QV_Rect taken = slot;
            slot.w = 0.0f;
            slot.h = 0.0f;
            if (taken.w * taken.h > 1.0f) {
                sink(user, taken);
                break;
            }
        }
    }
    redrawCursor_ = cursor;
}

void QV_ViewMan::paintRect(QV_Context* context, const QV_Rect& rect, bool inPass) {
    if (forEachBandAroundExclusion(rect, [&](const QV_Rect& band) { paintBand(context, band, !inPass); })) return;
    // Whole device pixels, one more on each side, within the root.
    const QV_Rect& root = rootControl_->getBounds();
    const float scale = guiScale_;
    // At scale 2 a rectangle at x 10.3 with width 5 covers device pixels 20.6 to 30.6, which grow
    // to 19 and 32, that is x 9.5 and width 6.5. The limits keep the margin from reaching past the
    // root.
    const float x1 = std::max(0.0f, std::floor(rect.x * scale) - 1.0f);
    const float y1 = std::max(0.0f, std::floor(rect.y * scale) - 1.0f);
    const float x2 = std::min(std::ceil((rect.x + rect.w) * scale) + 1.0f, std::ceil((root.x + root.w) * scale));
    const float y2 = std::min(std::ceil((rect.y + rect.h) * scale) + 1.0f, std::ceil((root.y + root.h) * scale));
    const float inverse = inverseGuiScale_;
    const QV_Rect snapped{x1 * inverse, y1 * inverse, (x2 - x1) * inverse, (y2 - y1) * inverse};

    if (inPass) context->saveState();
    context->setUpdateRect(snapped);
    context->setClipRect(snapped);
    if (!overlaysCoverRect(snapped)) rootControl_->paintInRect(context, snapped, true, true, true);
    if (inPass) {
        // Restoring also undoes the clip set above, so it is set again for the overlays.
        context->restoreState();
        context->setClipRect(snapped);
    }
    paintOverlaysIn(context, snapped);
    context->finishRect(&snapped, false);
}

// A null rect empties the invalidation store, while a given one is painted alone. Either way a
// single beginDraw and endDraw pair encloses the painting.
void QV_ViewMan::redrawRegion(const QV_Rect* rect) {
    QV_Context* context = getDrawContext();
    if (firstDrawPending_) QV_STD::printMessage("time since ViewMan started %f", elapsedMilliseconds());
    if (context && rootControl_) {
        const std::string antialiasing = getPreferenceText(QV_PreferenceKeys::kTextAntialiasing.group, QV_PreferenceKeys::kTextAntialiasing.key, 0, "YES", 1);
        context->setTextAntialiasing(antialiasing == "YES");
        context->beginDraw(nullptr);
        if (rect) {
            paintRect(context, *rect, false);
        } else {
            forEachDirtyRect([&](const QV_Rect& taken) { paintRect(context, taken, true); });
        }
        context->endDraw(nullptr);
    }
    if (firstDrawPending_) {
        QV_STD::printMessage("first draw time since ViewMan started %f", elapsedMilliseconds());
        firstDrawPending_ = false;
    }
}
