// The pane's painting: the Z-layer bookkeeping, the offscreen image with its surface groups, filters and lights,
// the overlay pass and the coverage test.
#include <cstring>

#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Controls/Panes/QV_View_Surface.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// Object flags of the children that end the offscreen part: filter controls and lights or primitives.
constexpr uint32_t kFilterFlag = 0x8000;
constexpr uint32_t kSceneFlag = 0x10000;
constexpr int kMaxCopiedLights = 32;

// Either bit is enough. paintOffscreen counts these children to find the last one, behind which
// the image can go to the screen.
bool endsOffscreen(const QV_ViewControl* child) { return (child->flags & (kFilterFlag | kSceneFlag)) != 0; }
}  // namespace

void QV_View_Pane::addOffScreenContext() {
    QV_STD::printMessage("%s adding OffscreenContext", getName());
    // An image already present is dropped so that fit starts from an empty pointer. The new one
    // counts as invalid until paintOffscreen has filled it.
    if (offscreen_) {
        QV_STD::printMessage("ALERT! - There's a context already");
        offscreen_.reset();
    }
    QV_PaneOffscreen::fit(offscreen_, *this, bounds_);
    offscreenValid = false;
    boundsChanged();
}

void QV_View_Pane::boundsChanged() {
    if (!useOffscreen) return;
    if (!offscreen_) {
        addOffScreenContext();
        return;
    }
    QV_PaneOffscreen::fit(offscreen_, *this, bounds_);
}

void QV_View_Pane::compositeOffscreen(QV_Context* screen) {
    QV_PaneOffscreen::composite(offscreen_.get(), screen, bounds_, 0);
}

void QV_View_Pane::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                               bool withSiblings) {
    // The host is told only when the Z layer differs from that of the last paint: going from 0 to
    // 2 registers the overlay, going back to 0 removes it and asks for a redraw.
    if (drawLayer_ != lastZLayer) {
        if (drawLayer_ > 0) {
            controlHost().addOverlay(this, true, false);
        } else {
            controlHost().removeOverlay(this);
            redraw();
        }
        lastZLayer = drawLayer_;
    }
    // A pane above Z layer 0 is left out of the normal pass and paints only while paintAsOverlay
    // has raised drawingAsOverlay; without this test it would be painted in both passes.
    if (drawLayer_ == 0 || drawingAsOverlay) {
        const int savedBlend = context->getBlendMode();
        if (BlendMode >= 1 && BlendMode <= 12) context->setBlendMode(BlendMode);
        if (!offscreen_ && useOffscreen) {
            addOffScreenContext();
            offscreenValid = false;
        }
        const bool editing = (editMode_ & kEditable) != 0;
        if (!offscreen_ || editing) {
            // Edit mode paints the children past the image, so the image is marked stale and gets
            // rebuilt on the first paint after editing.
            offscreenValid = false;
            if (getFirstChildControl() && visible_) ++childPaints;
            paintSubtree(context, clip, drawSelf, drawOverlays);
        } else if (visible_ && rectsMeet(bounds_, clip)) {
            paintOffscreen(context, drawSelf, drawOverlays);
        }
        context->setBlendMode(savedBlend);
        // setBlendMode keeps the mode for 0; a saved "selected" needs no restoring.
    }
    // The sibling chain goes on even when this pane painted nothing, or the controls behind it in
    // the list would vanish.
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->paintInRect(context, clip, drawSelf, drawOverlays, true);
}

void QV_View_Pane::paintOffscreen(QV_Context* context, bool drawSelf, bool drawOverlays) {
    QV_PaneOffscreen::fit(offscreen_, *this, bounds_);
    offscreen_->clearLights();
    offscreen_->clearPrimitives();
    for (int i = 0; i < context->getNumLights() && i < kMaxCopiedLights; ++i) offscreen_->addLight(context->getLight(i));
    // With filtersOnBackground off, the background goes straight to the screen on each paint; with
    // it on, it becomes part of the image and is drawn only when the image is rebuilt.
    if (!filtersOnBackground && drawSelf) draw(context);

    const bool validOnEntry = offscreenValid;
    // Plain children paint into target, while finished groups and blend changes go to destination.
    // Both stay null while the image is valid, so the children it already holds are skipped.
    QV_Context* target = nullptr;
    if (!validOnEntry) {
        offscreen_->clear();
        if (filtersOnBackground && drawSelf) draw(offscreen_.get());
        target = offscreen_.get();
        ++childPaints;
    }
    QV_Context* destination = target;
    QV_View_Surface* pending = nullptr;
    bool composited = false;

    // The count is taken ahead so that the main loop can recognise the last such child: with three
    // of them, the countdown reaches 0 at the third.
    int enders = 0;
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        if (endsOffscreen(child)) {
            ++enders;
            const char* type = child->getTypeName();
            if (std::strcmp(type, "ViewLight") == 0) QV_STD::printMessage("%s adds Light %s", getName(), child->getName());
            if (std::strcmp(type, "ViewPrimitive") == 0)
                QV_STD::printMessage("%s adds Primitive %s", getName(), child->getName());
        }

    // A group is merged only at the next surface or at the end, because the children that follow
    // its surface still paint into it.
    auto compositePending = [&] {
        if (!pending) return;
        QV_PaneOffscreen::composite(pending->getOffscreenContext(), destination ? destination : context, bounds_,
                                    pending->blendMode);
        if (pending->keepOffscreenCached) pending->cacheValid = true;
        pending = nullptr;
    };
    // From here on both pointers name the screen, so the remaining children are painted every time
    // and never come from the cache.
    auto compositeImage = [&] {
        compositeOffscreen(context);
        composited = true;
        target = destination = context;
    };

    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        auto* surface = dynamic_cast<QV_View_Surface*>(child);
        if (surface) {
            compositePending();
            if (surface->compositing == QV_View_Surface::kOffscreenBuffer) {
                if (!surface->getOffscreenContext()) {
                    surface->addOffScreenContext();
                    surface->cacheValid = false;
                }
                QV_Context* group = surface->getOffscreenContext();
                // Reuse needs both the pane's image and the group's own cache to be valid; the
                // group's children are then skipped.
                if (surface->keepOffscreenCached && validOnEntry && surface->cacheValid) {
                    target = nullptr;
                } else if (group && surface->prepareGroup(bounds_)) {
                    target = group;
                    surface->draw(group);
                } else {
                    target = nullptr;
                }
                pending = surface;
            } else if (surface->compositing == QV_View_Surface::kSwitchBlendMode) {
                target = destination;
                if (destination) {
                    destination->setBlendMode(surface->blendMode);
                    surface->draw(destination);
                }
            } else {
                if (!composited) compositeImage();
                context->setBlendMode(surface->blendMode);
                target = destination = context;
                surface->draw(context);
            }
        } else if (target) {
            child->paintInRect(target, bounds_, drawSelf, drawOverlays, false);
        }
        // While a group is being filled, target differs from destination and the image has to wait
        // until that group has been merged.
        if (endsOffscreen(child) && --enders == 0 && target == destination && !composited) compositeImage();
    }
    // The last group must be merged before the image is shown, or a freshly built image would lack
    // it.
    compositePending();
    if (!composited) compositeOffscreen(context);
    if (keepOffscreenCached) offscreenValid = true;
    if (drawOverlays) drawOverlay(context);
}

void QV_View_Pane::drawAsOverlay(QV_Context* context) {
    const QV_Rect* clip = context->getClipRect();
    paintAsOverlay(context, clip ? *clip : bounds_);
}

void QV_View_Pane::paintAsOverlay(QV_Context* context, const QV_Rect& clip) {
    // Lets paintInRect past its Z-layer test; it is lowered again below so that the normal pass
    // keeps skipping the pane.
    drawingAsOverlay = true;
    if ((editMode_ & kEditable) != 0) {
        paintInRect(context, bounds_, true, true, true);
        if (QV_ViewControl* first = getFirstChildControl()) first->paintInRect(context, clip, true, true, true);
    } else {
        paintInRect(context, clip, true, true, false);
    }
    drawingAsOverlay = false;
}

bool QV_View_Pane::coversRect(const QV_Rect& rect) {
    if (drawLayer_ == 0 || !visible_) return false;
    // The whole rectangle must lie inside: with bounds 100 wide from x 0, a rectangle at x 90 of
    // width 20 ends at 110 and is not covered.
    if (rect.x < bounds_.x || rect.y < bounds_.y || rect.x + rect.w > bounds_.x + bounds_.w ||
        rect.y + rect.h > bounds_.y + bounds_.h)
        return false;
    // A graphic decides alone, with layer 0 standing in when the current layer has none; the
    // background colour counts only when both are missing.
    if (QV_Graphic* graphic = layerGraphics[currentLayer_] ? layerGraphics[currentLayer_] : layerGraphics[0])
        return !graphic->hasTransparency();
    if (QV_Colour* background = getColour(0)) return background->getAlpha() >= 1.0f;
    return false;
}
