/*
 * Turns a graphic into a platform image at a requested size. A QV_CG_Graphic hands over its
 * decoded bitmap directly, while another kind of graphic is painted once into a temporary drawing
 * context whose pixels become the bitmap. Both routes end in wrapGraphicImage, and a failure on
 * either is logged and answered with null.
 */
#include "QV_View/Graphics/QV_Cocoa_GraphicImage.h"

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_View/Graphics/QV_CG_ViewGraphic.h"

// The picture of a graphic paints through the editor's drawing context.
namespace QV_Cocoa {

namespace {

std::unique_ptr<Platform::AppKit::Image> wrapGraphicImage(Platform::CoreGraphics::ImageRef bitmap, vecT<float> size,
                                              const char* name) {
    auto image = Platform::AppKit::Image::withBitmap(std::move(bitmap), {size.x, size.y});
    if (!image) QV_FormattedLog::print("ERROR(QV_Cocoa::create): Could not create NSImage from '{}'.", name);
    return image;
}

}  // namespace

std::unique_ptr<Platform::AppKit::Image> create(QV_Graphic* graphic, std::optional<vecT<float>> size) {
    if (graphic == nullptr) return nullptr;
    vecT<float> extent = size.value_or(vecT<float>{graphic->getWidth(), graphic->getHeight()});
    const char* name = graphic->getName() != nullptr ? graphic->getName() : "";

    if (auto* cgGraphic = dynamic_cast<QV_CG_Graphic*>(graphic)) {
        // getCGImage loads the file first if needed, so this call may decode on the calling
        // thread.
        Platform::CoreGraphics::ImageRef bitmap = cgGraphic->getCGImage();
        if (!bitmap) {
            QV_FormattedLog::print("ERROR(QV_Cocoa::create): Could not get CGImageRef from '{}'.", name);
            return nullptr;
        }
        return wrapGraphicImage(std::move(bitmap), extent, name);
    }

    // The casts drop fractions: an extent of 40.6 by 20 gives a 40 by 20 context, while bounds and
    // the final image keep 40.6.
    QV_CG_Context context(static_cast<int>(extent.x), static_cast<int>(extent.y));
    const QV_Rect bounds{0, 0, extent.x, extent.y};
    graphic->paint(&context, &bounds, 0, 0, 0.0f, 0.0f, 1.0f);
    Platform::CoreGraphics::ImageRef bitmap = context.createImage();
    if (!bitmap) {
        QV_FormattedLog::print("ERROR(QV_Cocoa::create): Could not create CGImageRef from '{}'.", name);
        return nullptr;
    }
    return wrapGraphicImage(std::move(bitmap), extent, name);
}

}  // namespace QV_Cocoa
