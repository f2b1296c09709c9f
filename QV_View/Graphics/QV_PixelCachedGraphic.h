#pragma once
// A graphic kept as pixels, for a control whose graphic is many shapes that rarely change: the keyboards' picture of
// five octaves of keys is some sixty filled and stroked shapes, and painting them again at every repaint made a full
// repaint of the page that shows it twice as slow. The image is made at the area's size times the editor's GUI
// scale and painted again only when the scale, the size or the graphic changes.
#include <memory>

#include "Platform/CoreGraphics/Image.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Context;
class QV_Graphic;
class QV_DrawingResources;

class QV_PixelCachedGraphic {
public:
    QV_PixelCachedGraphic();
    // Out of line: the kept image's context type is complete only there.
    ~QV_PixelCachedGraphic();
    QV_PixelCachedGraphic(const QV_PixelCachedGraphic&) = delete;
    QV_PixelCachedGraphic& operator=(const QV_PixelCachedGraphic&) = delete;
    // Draws graphic over area (points) into context, from the kept image where it still fits; the image is made by
    // and scaled as the editor's drawing resources say. Without an image (no editor to make one) the graphic paints
    // itself.
    void paint(QV_DrawingResources& resources, QV_Graphic& graphic, QV_Context* context, const QV_Rect& area);
    // The graphic changed what it shows (a theme's colours, a reload): the next paint renders it again.
    void invalidate() { valid_ = false; }
    // How often the graphic was rendered into the image, for tests.
    int getRenderCount() const { return renders_; }

private:
    std::unique_ptr<QV_Context> image_;
    // The image's pixels as a picture, for a context without a pixel buffer of its own: kept, so that the
    // context keeps its own copy of them between repaints too.
    Platform::CoreGraphics::ImageRef picture_;
    const QV_Graphic* graphic_ = nullptr;
    bool valid_ = false;
    int renders_ = 0;
};
