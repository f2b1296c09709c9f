/*
 * Paints a graphic into an off-screen context and reuses those pixels at later paints. Each paint
 * first makes or resizes the off-screen image, then renders again if it is stale, and last copies
 * it in the way the target context can take. Freshness is tracked in valid_: resizing and
 * invalidate() clear it, and a render sets it.
 */
#include "QV_View/Graphics/QV_PixelCachedGraphic.h"

#include <cmath>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_Files/EditorServices/QV_DrawingResources.h"

QV_PixelCachedGraphic::QV_PixelCachedGraphic() = default;
QV_PixelCachedGraphic::~QV_PixelCachedGraphic() = default;

void QV_PixelCachedGraphic::paint(QV_DrawingResources& resources, QV_Graphic& graphic, QV_Context* context,
                             const QV_Rect& area) {
    const float scale = resources.getGUIScale();
    // Fractions of a point are dropped before scaling: a width of 100.7 at scale 1.5 gives 150
    // pixels, not 151.
    const int pixelWidth = int(std::lround(float(int(area.w)) * scale));
    const int pixelHeight = int(std::lround(float(int(area.h)) * scale));
    if (!image_ && pixelWidth > 0 && pixelHeight > 0) {
        QV_Rect size{0, 0, float(pixelWidth), float(pixelHeight)};
        image_.reset(resources.createDrawContext(&size));
        valid_ = false;
    }
    if (!image_) {
        graphic.paint(context, &area, 0, 0, 1.0f, 0.0f, 1.0f);
        return;
    }
    if (image_->getScale() != scale || image_->getPixelWidth() != pixelWidth ||
        image_->getPixelHeight() != pixelHeight) {
        image_->setScale(scale, float(pixelWidth), float(pixelHeight));
        image_->setSize(pixelWidth, pixelHeight);
        valid_ = false;
    }
    // Set at each paint because the area may move while its size stays the same; a move alone
    // therefore needs no new render.
    image_->setOrigin(-area.x, -area.y);
    if (!valid_ || graphic_ != &graphic) {
        image_->clear();
        graphic.paint(image_.get(), &area, 0, 0, 1.0f, 0.0f, 1.0f);
        graphic_ = &graphic;
        valid_ = true;
        ++renders_;
        // picture_ holds the previous render, so it must go for createImage to run again below.
        picture_ = {};
    }
    // Into a pixel buffer the image goes pixel for pixel, placed in device pixels; a context without one draws it
    // as a picture in its own (scaled) points.
    if (context->getPixels()) {
        const QV_Rect destination = context->compositeDestination(area);
        image_->drawInto(context, &destination, 0);
        return;
    }
    auto* target = dynamic_cast<QV_CG_Context*>(context);
    auto* source = dynamic_cast<QV_CG_Context*>(image_.get());
    if (!target || !source) {
        image_->drawInto(context, &area, 0);
        return;
    }
    if (!picture_) picture_ = source->createImage();
    if (picture_) target->drawCGImage(picture_, area);
}
