#pragma once
// What lets a value control switch the layer of up to eight client panes: the value's position in its range picks
// the layer, up to the highest layer that every attached pane has. A plain member of its host control, which
// forwards its value changes, edit-mode menu, menu commands and script properties.
#include <cstdio>

#include "VoxarumFrame/Geometry/vecT.h"

class QV_View_Pane;
class QV_ViewControl;
struct QV_MenuItemRecord;
class QV_IMenuBuilder;

class LayerSelectionExtension {
public:
    static constexpr int kMaxPanes = 8;
    static constexpr int kAttachCommand = 16;

    LayerSelectionExtension() = default;

    // A normalised value (not clamped) times the highest layer, rounded half away from zero.
    void setLayerFromValue(float value);
    // Every attached pane shows the current layer; a pane without it logs and keeps its own.
    void applyLayer();
    void updateLayerCount(bool apply);
    // Slot 1..7 while slot 0 is filled: stored there. Null: all slots emptied. An attached pane: detached.
    // Otherwise the first empty slot (false when all are full).
    bool attachPane(QV_View_Pane* pane, int slot);
    // Adds the "Attach Pane" submenu to the host's edit-mode menu; flags 2: separator before, 1: after.
    void performEditMenu(QV_ViewControl& host, QV_IMenuBuilder* menus, int flags);
    bool performMenuCommand(int kind, bool chosen, QV_MenuItemRecord* item);
    void outputProperties(FILE* file, const char* hostName) const;
    // "clientpane" lines: the pane of that name under the editor's root.
    void setProperty(const QV_ViewControl& owner, const char* key, int id, const char* value);

    QV_View_Pane* panes[kMaxPanes] = {};
    int highestLayer = 0;
    int currentLayer = 0;
};
