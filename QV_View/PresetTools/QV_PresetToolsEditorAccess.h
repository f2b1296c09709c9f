#pragma once
// The doors the preset tools use to reach the editor beside the control base's own. Each answers 0 (or does
// nothing) for a control without an editor.
#include <cstdint>

class QV_ViewControl;

namespace QV_PresetToolsEditorAccess {

// The modifier flags the editor stored with its last mouse-down, double-click, wheel or key event.
uint32_t lastModifiers(const QV_ViewControl& control);

}  // namespace QV_PresetToolsEditorAccess
