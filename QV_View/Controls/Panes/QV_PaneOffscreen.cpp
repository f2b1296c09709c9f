/*
 * Matches an image to an area and scale, then copies it to a target. The caller owns the image
 * through the unique_ptr and calls fit before drawing into it, then composite to show the result.
 */
#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"

#include <cmath>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_Context.h"

namespace QV_PaneOffscreen {

bool fit(std::unique_ptr<QV_Context>& image, const QV_ViewControl& owner, const QV_Rect& area) {
    return fit(image, owner, area, owner.controlHost().drawingResources().getGUIScale());
}

bool fit(std::unique_ptr<QV_Context>& image, const QV_ViewControl& owner, const QV_Rect& area, float scale) {
    const int width = int(area.w);
    const int height = int(area.h);
    // The area is cut to whole points before scaling: a width of 100.7 at scale 1.5 becomes 100,
    // then 150 pixels.
    const int pixelWidth = int(std::lround(float(width) * scale));
    const int pixelHeight = int(std::lround(float(height) * scale));
    if (!image) {
        QV_Rect size{0, 0, float(pixelWidth), float(pixelHeight)};
        image.reset(owner.controlHost().drawingResources().createDrawContext(&size));
        if (!image) return false;
    }
    if (image->getScale() != scale || image->getPixelWidth() != pixelWidth || image->getPixelHeight() != pixelHeight) {
        image->setScale(scale, float(pixelWidth), float(pixelHeight));
        image->setSize(pixelWidth, pixelHeight);
    }
    // Set on every successful call, because an area that has merely moved skips the resize above
    // but still needs a new origin.
    image->setOrigin(-area.x, -area.y);
    return true;
}

void composite(QV_Context* image, QV_Context* target, const QV_Rect& area, int blendMode) {
    if (!image || !target) return;
    const int saved = target->getBlendMode();
    target->setBlendMode(blendMode);
    const QV_Rect device = target->compositeDestination(area);
    image->drawInto(target, &device, 0);
    target->setBlendMode(saved);
}

}  // namespace QV_PaneOffscreen
