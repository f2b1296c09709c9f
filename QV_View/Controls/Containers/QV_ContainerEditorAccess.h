#pragma once
// The doors that scrolling and animated containers need of the editor: its animation manager, the wheel's
// device direction and settings, the wheel focus and a clipped invalidation. Each does nothing (or answers the
// neutral value) for a control without an editor.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ControlEditorAccess.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_ViewControl;
namespace QV::Animation {
class Manager;
}

namespace QV_ControlEditorAccess {

QV::Animation::Manager* animationManager(const QV_ViewControl& control);
// The wheel's deltas as whole steps, in the device's normal direction.
struct WheelSteps {
    int32_t dx;
    int32_t dy;
};
WheelSteps normalizedWheelSteps(const QV_ViewControl& control, float dx, float dy);
void setWheelFocus(QV_ViewControl& control);

}  // namespace QV_ControlEditorAccess
