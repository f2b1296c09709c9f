/*
 * Converts rectangles, points, file URLs and text between the framework's types and the
 * platform's; the functions hold no state and can be called in any order.
 */
#include "VoxarumFrame/Base/QV_Cocoa.h"

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace QV_Cocoa {

Platform::CoreGraphics::Rect toCGRect(const QV_Rect& rect) { return {{rect.x, rect.y}, {rect.w, rect.h}}; }

QV_Rect fromCGRect(const Platform::CoreGraphics::Rect& rect) {
    // Narrows each value to float, so a platform rectangle may not survive a round trip through
    // toCGRect exactly.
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

}  // namespace QV_Cocoa
