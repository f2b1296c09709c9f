/*
 * Converts geometry, file URLs and text between framework and platform types, and turns a
 * framework graphic into a platform image. Image creation has two routes: a graphic that already
 * holds a CoreGraphics bitmap hands it over, while any other is painted into an off-screen context
 * first. Both routes end in the same wrapper, which attaches the size and logs a failure.
 */
#include "VoxarumFrame/QV_Cocoa.h"

#include "QV_Files/QV_FormattedLog.h"
#include "QV_View/QV_CG_ViewGraphic.h"
#include "VoxarumFrame/QV_STD_Unicode.h"

namespace QV_Cocoa {

Platform::CoreGraphics::Rect toCGRect(const QV_Rect& rect) { return {{rect.x, rect.y}, {rect.w, rect.h}}; }

QV_Rect fromCGRect(const Platform::CoreGraphics::Rect& rect) {
    // Where CGFloat is a double, braces reject an implicit narrowing to float, hence the casts;
    // fine fractions can be lost.
    return {static_cast<float>(rect.origin.x), static_cast<float>(rect.origin.y),
            static_cast<float>(rect.size.width), static_cast<float>(rect.size.height)};
}

Platform::CoreGraphics::Point toCGPoint(vecT<float> point) { return {point.x, point.y}; }

std::optional<std::string> pathFromURL(const Platform::Foundation::URL& url) {
    std::optional<Platform::Foundation::URL> filePath = url.filePathURL();
    if (!filePath) return std::nullopt;
    std::optional<std::string> text = Platform::Foundation::removingPercentEncoding(filePath->absoluteString());
    if (!text) return std::nullopt;
    // Drops the scheme, its colon and the two slashes ("file://").
    return text->size() > 7 ? text->substr(7) : std::string();
}

Platform::Foundation::URL fileURL(const std::string& path, std::optional<bool> isDirectory) {
    return Platform::Foundation::URL::fileURLWithPath(path, isDirectory);
}

std::string decomposedString(const std::string& text) { return QV_STD::decomposeUTF8(text.c_str()); }

namespace {

std::unique_ptr<Platform::AppKit::Image> wrap(Platform::CoreGraphics::ImageRef bitmap, vecT<float> size,
                                              const char* name) {
    auto image = Platform::AppKit::Image::withBitmap(std::move(bitmap), {size.x, size.y});
    if (!image) QV_FormattedLog::print("ERROR(QV_Cocoa::create): Could not create NSImage from '{}'.", name);
    return image;
}

}  // namespace

std::unique_ptr<Platform::AppKit::Image> create(QV_Graphic* graphic, std::optional<vecT<float>> size) {
    if (graphic == nullptr) return nullptr;
    // The graphic is asked for its size even when the caller passes one, because value_or
    // evaluates its argument first.
    vecT<float> extent = size.value_or(vecT<float>{graphic->getWidth(), graphic->getHeight()});
    const char* name = graphic->getName() != nullptr ? graphic->getName() : "";

    if (auto* cgGraphic = dynamic_cast<QV_CG_Graphic*>(graphic)) {
        Platform::CoreGraphics::ImageRef bitmap = cgGraphic->getImage();
        if (!bitmap) {
            QV_FormattedLog::print("ERROR(QV_Cocoa::create): Could not get CGImageRef from '{}'.", name);
            return nullptr;
        }
        return wrap(std::move(bitmap), extent, name);
    }

    // The context takes whole pixels, so an extent of 100.5 by 40 is painted on 100 by 40, while
    // the finished image still gets 100.5 by 40.
    QV_CG_Context context(static_cast<int>(extent.x), static_cast<int>(extent.y));
    const QV_Rect bounds{0, 0, extent.x, extent.y};
    graphic->paint(&context, &bounds, 0, 0, 0.0f, 0.0f, 1.0f);
    Platform::CoreGraphics::ImageRef bitmap = context.createImage();
    if (!bitmap) {
        QV_FormattedLog::print("ERROR(QV_Cocoa::create): Could not create CGImageRef from '{}'.", name);
        return nullptr;
    }
    return wrap(std::move(bitmap), extent, name);
}

}  // namespace QV_Cocoa
