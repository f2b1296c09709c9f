#pragma once
// Bridges between the framework's own types and the platform's: geometry, file URLs, decomposed text and
// images made from framework graphics.
#include <memory>
#include <optional>
#include <string>

#include "Platform/AppKit/Image.h"
#include "Platform/CoreGraphics/Geometry.h"
#include "Platform/Foundation/URL.h"
#include "QV_View/QV_Rect.h"
#include "QV_View/vecT.h"

class QV_Graphic;

namespace QV_Cocoa {

Platform::CoreGraphics::Rect toCGRect(const QV_Rect& rect);
QV_Rect fromCGRect(const Platform::CoreGraphics::Rect& rect);
Platform::CoreGraphics::Point toCGPoint(vecT<float> point);

// The percent-decoded path of a file URL; none when the URL has no file-path form or does not decode.
std::optional<std::string> pathFromURL(const Platform::Foundation::URL& url);
// Without isDirectory the URL does not state whether the path is a folder.
Platform::Foundation::URL fileURL(const std::string& path, std::optional<bool> isDirectory = std::nullopt);
// The text in normalisation form D; empty when the normaliser rejects it.
std::string decomposedString(const std::string& text);

// An image of the graphic at the given size (default: the graphic's own), owned by the caller; null for a
// null graphic or when no image can be made (logged).
std::unique_ptr<Platform::AppKit::Image> create(QV_Graphic* graphic, std::optional<vecT<float>> size = std::nullopt);

}  // namespace QV_Cocoa
