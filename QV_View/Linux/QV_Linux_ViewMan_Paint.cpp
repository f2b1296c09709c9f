// Invalidation and painting of the Linux view manager: redraw requests become update rectangles of the native
// view, and painting happens only inside the native view's draw call.
#include <cmath>
#include <string>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "Platform/AppKit/NativeWindow.h"

namespace {

// Shared by every editor of the process (GUI thread only): the preference is read once per 600 calls.
uint8_t gLinuxUpdateStrategy = 0;
int32_t gLinuxUpdateStrategyCountdown = 0;

}  // namespace

void QV_Linux_ViewMan::resetUpdateStrategy() {
    gLinuxUpdateStrategy = 0;
    gLinuxUpdateStrategyCountdown = 0;
}

int32_t QV_Linux_ViewMan::resetGraphicLayerMode() { return 0; }

int32_t QV_Linux_ViewMan::chooseUpdateStrategy() {
    const int32_t countdown = gLinuxUpdateStrategyCountdown--;
    if (countdown > 1) return gLinuxUpdateStrategy;
    resetGraphicLayerMode();
    const std::string text = getPreferenceText(QV_PreferenceKeys::kViewUpdates.group, QV_PreferenceKeys::kViewUpdates.key, 0, "ECO", 1);
    if (text == "SMOOTH") {
        if (gLinuxUpdateStrategy == 0) QV_STD::printMessage("Cocoa draws optimized (artifacts? issues?)");
        gLinuxUpdateStrategy = 1;
    } else if (text == "ECO" || text == "AUTO") {
        if (gLinuxUpdateStrategy == 1) QV_STD::printMessage("Cocoa schedules rectangles itself");
        gLinuxUpdateStrategy = 0;
    } else {
        QV_STD::printMessage("Unknown COCOA_VIEW_UPDATE_STRATEGY: %s", text.c_str());
    }
    gLinuxUpdateStrategyCountdown = kUpdateStrategyPeriod;
    return gLinuxUpdateStrategy;
}

void QV_Linux_ViewMan::invalidateRegion(const QV_Rect& rect) {
    const float scale = getGUIScale();
    QV_Rect::Corners c = rect.toCorners();
    c.x1 = std::max(0.0f, std::floor(c.x1 * scale) - 1.0f);
    c.y1 = std::max(0.0f, std::floor(c.y1 * scale) - 1.0f);
    c.x2 = std::floor(c.x2 * scale) + 1.0f;
    c.y2 = std::floor(c.y2 * scale) + 1.0f;
    if (const QV_ViewControl* root = getRootViewControl()) {
        const QV_Rect::Corners r = root->getRect().toCorners();
        c.x2 = std::min(c.x2, std::ceil(r.x2 * scale));
        c.y2 = std::min(c.y2, std::ceil(r.y2 * scale));
    }
    QV_Rect update = QV_Rect::fromCorners(c);
    if (update.w <= 0.0f || update.h <= 0.0f) return;
    if (view_) view_->flippedUpdateRegion(update);
}

void QV_Linux_ViewMan::redrawRegion(const QV_Rect* rect) {
    const auto invalidateAround = [this](const QV_Rect& r) {
        if (!forEachBandAroundExclusion(r, [this](const QV_Rect& band) { invalidateRegion(band); }))
            invalidateRegion(r);
    };
    if (rect)
        invalidateAround(*rect);
    else
        forEachDirtyRect(invalidateAround);
}

void QV_Linux_ViewMan::redrawAll() {
    if (const QV_ViewControl* root = getRootViewControl()) invalidateRect(root->getBounds());
}

QV_Context* QV_Linux_ViewMan::getDrawContext() { return drawContext_.get(); }

QV_Context* QV_Linux_ViewMan::createDrawContext(QV_Rect* size) {
    return new QV_CG_Context(size ? int(size->w) : 0, size ? int(size->h) : 0);
}

void QV_Linux_ViewMan::paintRegion(const QV_Rect& area, bool clipLayer) {
    QV_Context* context = getDrawContext();
    QV_Rect s{};
    if (context) {
        context->setTextAntialiasing(getPreferenceText(QV_PreferenceKeys::kTextAntialiasing.group, QV_PreferenceKeys::kTextAntialiasing.key, 0, "YES", 1) == "YES");
        const float inverse = getInverseGUIScale();
        s = {area.x * inverse, area.y * inverse, area.w * inverse, area.h * inverse};
        // The area is the whole clip of its pass. Narrowing what earlier areas (or the context's start) left
        // would hand the overlays a clip outside the area, and an overlay pane paints only inside the clip it
        // reads back: a pane shown where nothing was painted before would stay blank.
        context->saveState();
        context->replaceClipRect(s);
        context->setUpdateRect(s);
        if (clipLayer) context->setClipRect(s);
        QV_ViewControl* root = getRootViewControl();
        if (!overlaysCoverRect(s) && root) {
            // Where no control paints (a script with errors, a window larger than the editor) the window's
            // background shows, never the black of an empty surface.
            context->setColour((Platform::AppKit::kWindowBackgroundRGB << 8) | 0xffu);
            context->fillRect(s);
            root->paintInRect(context, s, true, true, true);
        }
        paintOverlays(context, s);
        paintTextInput(context);
        paintDialog(context);
        context->restoreState();
    }
    if (isFirstDrawPending()) {
        QV_STD::printMessage("QV_Linux_ViewMan::paintRegion time since ViewMan started %f",
                             getMillisecondsSinceCreation());
        s.print("bounds");
        clearFirstDrawPending();
    }
}
