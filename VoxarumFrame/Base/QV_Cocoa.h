#pragma once
// Bridges between the framework's own types and the platform's: geometry, file URLs and decomposed text. Images
// made from the editor's graphics are the editor's part of the bridge (QV_View/Graphics/QV_Cocoa_GraphicImage.h).
#include <memory>
#include <optional>
#include <string>

#include "Platform/AppKit/Image.h"
#include "Platform/CoreGraphics/Geometry.h"
#include "Platform/Foundation/URL.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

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

}  // namespace QV_Cocoa
