/*
 * Hides three named panes below the host's root control and later shows them again, with the
 * caller's bytes remembering which ones this caller hid.
 */
#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"

void suspendOverlayPanes(uint8_t state[3], bool suspend, QV_ControlHost* host) {
    if (!state || !host) return;
    QV_ViewControl* root = host->getRootViewControl();
    if (!root) return;
    struct Pane {
        const char* name;
        int byte;
    };
    static constexpr Pane kPanes[] = {{"PresetBrowserOVL", 1}, {"TagPane", 2}, {"GeneralLinkOVL", 0}};
    for (const Pane& entry : kPanes) {
        auto* pane = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, entry.name));
        if (!pane) continue;
        uint8_t& hidden = state[entry.byte];
        if (suspend) {
            // A pane already hidden keeps its byte as it was, so repeated suspending during a drag
            // neither claims another caller's pane nor forgets its own.
            if (!pane->isVisible()) continue;
            pane->setVisible(false, QV_ViewControl::kAllLayers, false);
            hidden = 1;
        } else if (!pane->isVisible() && hidden) {
            pane->setVisible(true, QV_ViewControl::kAllLayers, false);
            hidden = 0;
        }
    }
}
