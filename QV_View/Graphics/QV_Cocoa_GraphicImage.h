#pragma once
// The editor's part of the bridge to the platform: images made from the editor's graphics.
#include <memory>
#include <optional>

#include "Platform/AppKit/Image.h"
#include "VoxarumFrame/Base/QV_Cocoa.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Graphic;

namespace QV_Cocoa {

// An image of the graphic at the given size (default: the graphic's own), owned by the caller; null for a
// null graphic or when no image can be made (logged).
std::unique_ptr<Platform::AppKit::Image> create(QV_Graphic* graphic, std::optional<vecT<float>> size = std::nullopt);

}  // namespace QV_Cocoa
