/*
 * Maps a normalised value to a layer index and shows that layer in a set of panes.
 * setLayerFromValue scales by highestLayer, which updateLayerCount derives from the attached
 * panes. Menu commands and script lines both end in attachPane, which recounts the layers on every
 * path that returns true.
 */
#include "QV_View/Controls/Panes/LayerSelectionExtension.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// The largest float below one half: halves round away from zero, anything less towards it.
constexpr float kJustBelowHalf = 0.49999997f;
}  // namespace

void LayerSelectionExtension::setLayerFromValue(float value) {
    const float scaled = float(highestLayer) * value;
    // The cast cuts towards zero, so almost one half is added first, with the sign of the value.
    // With highestLayer 5, 0.5 scales to 2.5 and gives layer 3; 0.4 scales to 2 and stays 2.
    currentLayer = int(scaled + std::copysign(kJustBelowHalf, scaled));
    applyLayer();
}

void LayerSelectionExtension::applyLayer() {
    for (QV_View_Pane* pane : panes) {
        if (!pane) continue;
        if (currentLayer < pane->getNumLayers())
            pane->selectLayer(currentLayer);
        else
            QV_STD::printMessage("LayerSelectionExtension layer > numLayers,... check your code!");
    }
}

// The pane with the fewest layers sets the limit: 6, 4 and 9 layers give highestLayer 3, and a
// current layer of 5 drops to 3. The current layer is never raised here.
void LayerSelectionExtension::updateLayerCount(bool apply) {
    int lowest = QV_View_Pane::kMaxLayers;
    bool any = false;
    for (QV_View_Pane* pane : panes)
        if (pane) {
            lowest = std::min(lowest, pane->getNumLayers());
            any = true;
        }
    highestLayer = any ? lowest - 1 : 0;
    if (currentLayer > highestLayer) {
        currentLayer = highestLayer;
        if (apply) applyLayer();
    }
}

bool LayerSelectionExtension::attachPane(QV_View_Pane* pane, int slot) {
    // Lets script lines put panes back into their numbered slots. The menu passes -1 and so skips
    // this.
    if (slot >= 1 && slot < kMaxPanes && panes[0]) {
        panes[slot] = pane;
        return false;
    }
    if (!pane) {
        std::fill(std::begin(panes), std::end(panes), nullptr);
        updateLayerCount(true);
        return true;
    }
    // Detaching leaves a gap and the other panes keep their slots; the next new pane fills the
    // first gap.
    for (QV_View_Pane*& attached : panes)
        if (attached == pane) {
            attached = nullptr;
            updateLayerCount(true);
            return true;
        }
    for (QV_View_Pane*& attached : panes)
        if (!attached) {
            attached = pane;
            updateLayerCount(true);
            return true;
        }
    return false;
}

void LayerSelectionExtension::performEditMenu(QV_ViewControl& host, QV_IMenuBuilder* menus, int flags) {
    if (!menus) return;
    if ((flags & 2) != 0) menus->addMenuItem(0, 0, "", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int submenu = menus->beginSubMenu(0, "Attach Pane", 0, false);
    // The entries are not added here: the message carries the submenu's id to the registered
    // views.
    host.sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLayerMenu, submenu, panes[0]);
    if ((flags & 1) != 0) menus->addMenuItem(0, 0, "", 0, QV_IMenuBuilder::kSeparator, nullptr);
}

bool LayerSelectionExtension::performMenuCommand(int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen || kind != INT_MAX || !item || (uint32_t(item->id) & 0xFFFFu) != uint32_t(kAttachCommand))
        return false;
    // Only a pane is attached from the menu; a null pane would empty every slot.
    auto* pane = dynamic_cast<QV_View_Pane*>(static_cast<QV_ViewControl*>(item->data));
    // Since attachPane detaches a pane it already holds, choosing an attached pane again removes
    // it.
    return pane ? attachPane(pane, -1) : false;
}

void LayerSelectionExtension::outputProperties(FILE* file, const char* hostName) const {
    if (!file) return;
    for (int slot = 0; slot < kMaxPanes; ++slot)
        if (panes[slot])
            std::fprintf(file, "\nPROPERTY control='%s' name='clientpane' id='%d' value='%s'", hostName, slot,
                         panes[slot]->getName());
}

void LayerSelectionExtension::setProperty(const QV_ViewControl& owner, const char* key, int id, const char* value) {
    if (!key || !value || std::string_view(key) != "clientpane" || id < 0 || id >= kMaxPanes) return;
    QV_ViewControl* root = owner.controlHost().getRootViewControl();
    if (!root) return;
    // A name that finds no pane is ignored, so attachPane never receives null from a script.
    if (auto* pane = dynamic_cast<QV_View_Pane*>(QV_GuiObject::findObjectByName(root, value))) attachPane(pane, id);
}
