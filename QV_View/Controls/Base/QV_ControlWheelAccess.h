#pragma once
// The pointer and wheel settings of the editor that value controls read while they turn input into values. Each
// answers the neutral value for a control without an editor.
#include <cstdint>

class QV_ViewControl;

namespace QV_ControlWheelAccess {

// The hide mode that applies to a drag asking for `mode` (0 when the pointer stays visible).
int32_t effectiveMouseHideMode(const QV_ViewControl& control, int32_t mode);
// The user's "Scroll Horizontal" preference asks for inverted horizontal wheel steps.
bool isScrollHorizontalInverted(const QV_ViewControl& control);
// Brings the deltas of a scroll bar's wheel into the editor's direction; false when nothing changed.
bool normalizeWheelDirection(const QV_ViewControl& control, int32_t* dx, int32_t* dy);
}  // namespace QV_ControlWheelAccess
