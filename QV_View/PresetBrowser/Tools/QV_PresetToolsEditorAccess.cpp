/*
 * Forwards each request to the control's host, which is fetched on every call and tested for null,
 * so callers need no test of their own. No state is kept here between calls.
 */
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsEditorAccess.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "QV_View/Controls/Base/QV_ControlHost.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"

namespace QV_PresetToolsEditorAccess {

uint32_t lastModifiers(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getLastModifiers() : 0;
}

QV_PreferencesView* preferencesView(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getPreferencesView() : nullptr;
}

void storePreference(const QV_ViewControl& control, const char* group, const char* key, const char* value,
                     int type, int kind, bool notify) {
    QV_ControlHost* editor = control.getHost();
    if (!editor) return;
    if (notify) editor->setPreferenceValue(group, key, value, type, kind, true);
    else editor->setPreferenceValueNoWrite(group, key, value, type, kind, true);
}

void suspendOverlayPanes(const QV_ViewControl& control, uint8_t state[3], bool suspend) {
    // The leading :: names the global function, which takes the host last, and not this wrapper of
    // the same name. The three state bytes belong to the caller, who keeps them between suspending
    // and resuming.
    if (QV_ControlHost* editor = control.getHost()) ::suspendOverlayPanes(state, suspend, editor);
}

}  // namespace QV_PresetToolsEditorAccess
