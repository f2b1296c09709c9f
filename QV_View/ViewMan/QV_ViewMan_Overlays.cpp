// The overlay list: controls drawn on top of the tree in layer order. It is kept sorted at insertion, so painting
// walks it without sorting; a full list refuses a control that belongs behind every listed one.
#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace {

// Holds overlays in a fixed array filled from the front without gaps, so walks stop at the first
// null or at kMaxOverlays. Redraw queries and painting share one test for who takes part: the
// bounds meet the rectangle, shared edges included, or edit flag 0x10000 is set. A rectangle from
// 0 to 10 therefore meets an overlay starting at 10. A hide counter switches both off without
// touching the list.
bool overlayTakesPart(QV_ViewControl* overlay, const QV_Rect& rect) {
    QV_Rect bounds;
    overlay->copyBounds(&bounds);
    const bool touches = rect.x <= bounds.x + bounds.w && bounds.x <= rect.x + rect.w &&
                         rect.y <= bounds.y + bounds.h && bounds.y <= rect.y + rect.h;
    return touches || (overlay->getEditFlags() & 0x10000) != 0;
}

}  // namespace

void QV_ViewMan::addOverlay(QV_ViewControl* control, bool sorted, bool flag) {
    if (!control) return;
    if (!overlays_) {
        overlays_ = std::make_unique<QV_ViewControl*[]>(kMaxOverlays);
        overlayCompanions_ = std::make_unique<void*[]>(kMaxOverlays);
    }
    // Taking the control out first prevents duplicates and lets a repeated call move it to a
    // changed layer. With sorted false it stays out of the list.
    removeOverlay(control);
    bool inserted = false;
    if (sorted) {
        QV_ViewControl** list = overlays_.get();
        // Looks for the first entry with a higher layer. Equal layers are passed over, so with
        // layers 1, 2, 2, 5 a new 2 goes in front of the 5 and is painted after the older ones.
        int place = -1;
        for (int i = 0; i < kMaxOverlays && list[i]; ++i)
            if (list[i]->getDrawLayer() > control->getDrawLayer()) {
                place = i;
                break;
            }
        if (place >= 0) {
            // The entry in the last place falls out.
            std::memmove(&list[place + 1], &list[place], sizeof(list[0]) * size_t(kMaxOverlays - 1 - place));
            list[place] = control;
            inserted = true;
        } else {
            int empty = 0;
            while (empty < kMaxOverlays && list[empty]) ++empty;
            if (empty == kMaxOverlays) return;
            list[empty] = control;
            inserted = true;
        }
    }
    control->overlayListChanged(overlays_.get(), overlayCompanions_.get(), inserted, flag);
}

bool QV_ViewMan::removeOverlay(QV_ViewControl* control) {
    const int32_t index = findOverlay(control);
    if (index < 0) return false;
    QV_ViewControl** list = overlays_.get();
    std::memmove(&list[index], &list[index + 1], sizeof(list[0]) * size_t(kMaxOverlays - 1 - index));
    // The shift leaves the last slot holding its old value, so it is cleared to keep the list free
    // of duplicates.
    list[kMaxOverlays - 1] = nullptr;
    return true;
}

int32_t QV_ViewMan::findOverlay(const QV_ViewControl* control) const {
    if (!overlays_ || !control) return -1;
    for (int32_t i = 0; i < kMaxOverlays; ++i)
        if (overlays_[i] == control) return i;
    return -1;
}

// Hides nest: after two hides one show still leaves the overlays hidden. Surplus shows stop at 0,
// and a redraw follows only when the visible state flips.
void QV_ViewMan::hideOverlays(bool hide) {
    const bool wasHidden = overlaysHidden_ > 0;
    overlaysHidden_ = hide ? overlaysHidden_ + 1 : std::max(0, overlaysHidden_ - 1);
    if (wasHidden != (overlaysHidden_ > 0)) redrawAll();
}

bool QV_ViewMan::overlaysCoverRect(const QV_Rect& rect) {
    if (!overlays_ || overlaysHidden_ > 0) return false;
    bool taken = false;
    for (int i = 0; i < kMaxOverlays && overlays_[i]; ++i)
        if (overlayTakesPart(overlays_[i], rect) && overlays_[i]->overlayNeedsRedraw(rect)) taken = true;
    return taken;
}

void QV_ViewMan::paintOverlaysIn(QV_Context* context, const QV_Rect& rect) {
    if (!overlays_ || overlaysHidden_ > 0) return;
    for (int i = 0; i < kMaxOverlays && overlays_[i]; ++i)
        if (overlayTakesPart(overlays_[i], rect)) overlays_[i]->drawAsOverlay(context);
}
