#pragma once
// The offscreen images of panes and surfaces: made at the area's size in points times the editor's GUI scale
// (the context's scale set), so that a scaled editor stays sharp, with the origin at the area's corner.
#include <memory>

#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Context;
class QV_ViewControl;

namespace QV_PaneOffscreen {

// Creates the image through the owner's editor when missing; resizes it when the area's integer size or the
// scale changed; places its origin. False when no image could be made.
bool fit(std::unique_ptr<QV_Context>& image, const QV_ViewControl& owner, const QV_Rect& area);
// The same at a given scale, for a caller off the GUI thread that cannot ask the editor for its scale.
bool fit(std::unique_ptr<QV_Context>& image, const QV_ViewControl& owner, const QV_Rect& area, float scale);
// Draws the image into the target at the area (in points) with the blend mode for this drawing only; 0 keeps
// the target's mode.
void composite(QV_Context* image, QV_Context* target, const QV_Rect& area, int blendMode);

}  // namespace QV_PaneOffscreen
