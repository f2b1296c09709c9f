#pragma once
// The doors the preset tools use to reach the editor beside the control base's own. Each answers 0 (or does
// nothing) for a control without an editor.
#include <cstdint>

class QV_PreferencesView;
class QV_ViewControl;

namespace QV_PresetToolsEditorAccess {

// The modifier flags the editor stored with its last mouse-down, double-click, wheel or key event.
uint32_t lastModifiers(const QV_ViewControl& control);

// The editor preference store (null without one); storing a preference with its type and second integer, written
// to the preference file, with its listeners told (notify) or not.
QV_PreferencesView* preferencesView(const QV_ViewControl& control);
void storePreference(const QV_ViewControl& control, const char* group, const char* key, const char* value,
                     int type, int kind, bool notify);
// Hides the editor's overlay panes while the control covers the editor (suspend) and shows again the ones it hid.
void suspendOverlayPanes(const QV_ViewControl& control, uint8_t state[3], bool suspend);

}  // namespace QV_PresetToolsEditorAccess
