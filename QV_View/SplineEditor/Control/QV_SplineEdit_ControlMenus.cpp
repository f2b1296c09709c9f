/*
 * Builds the edit and context menus, carries out their commands and passes mouse and key input to
 * the active controller. The edit menu lists modules that have a "CurveMD" parameter; choosing one
 * connects that parameter as descriptor and then rebinds the curve ports. A mouse gesture runs
 * from mouseDown through mouseDrag to mouseUp, sharing the press point and the dragging flag.
 * After an edit the curves are committed before the redraw.
 */
#include <algorithm>
#include <cstring>
#include <map>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_ContextMenu.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "QV_View/Input/QV_KeyCodes.h"

namespace {

// The editor's own menu entries: menu type 5, item 1 (a compatible module in the edit menu).
constexpr int kSplineMenuType = 5;
constexpr int kModuleItem = 1;
// The item sits in the upper 16 bits and the menu type in the lower ones: (1 << 16) | 5 is 65541.
constexpr int32_t kModuleEntryId = (kModuleItem << 16) | kSplineMenuType;

}  // namespace

void QV_UnorderedSplineEditor::collectCompatibleModules() {
    // A list once filled is kept; an empty one is searched for again at the next menu.
    if (!compatibleModules.empty()) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    const int32_t count = engine->getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        const QV_ParameterInfo* parameter = engine->getParameterInfo(i, false);
        if (!parameter || parameter->style != QV_ParamStyle::k_binary) continue;
        // The length limit keeps the comparison inside the field even if the name fills it without
        // a terminator.
        if (std::strncmp(parameter->shortName, "CurveMD", sizeof parameter->shortName) != 0) continue;
        QV_ModuleInfo* module = engine->getModuleInfo(parameter->moduleID);
        // A module with several matching parameters is listed once.
        if (!module || std::find(compatibleModules.begin(), compatibleModules.end(), module) != compatibleModules.end())
            continue;
        compatibleModules.push_back(module);
        char name[sizeof module->shortName + 1] = {};
        std::memcpy(name, module->shortName, strnlen(module->shortName, sizeof module->shortName));
        QV_STD::printMessage("CompatibleModule: %s", name);
    }
}

bool QV_UnorderedSplineEditor::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base entries are added first with open as false, since the menu is shown at the end of
    // this method, after the module entries have joined it.
    QV_ViewControl::performEditMenu(point, false);
    collectCompatibleModules();
    if (!compatibleModules.empty()) {
        controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
        for (QV_ModuleInfo* module : compatibleModules)
            controlHost().addMenuEntry(0, kModuleEntryId, module->shortName, 0, module);
    }
    return open ? menus->showMenu() : true;
}

bool QV_UnorderedSplineEditor::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // The same id serves two menus, and kind tells what data holds: a tool code for kind 0, a
    // module pointer for the edit menu.
    const bool own = item && item->id == kModuleEntryId && (kind == kEditMenuKind || kind == 0);
    if (!own) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // An entry of this editor that was not chosen is claimed without doing anything.
    if (!chosen) return true;
    if (kind == 0) {
        handleToolCode(int(reinterpret_cast<intptr_t>(item->data)), 1);
        return true;
    }
    QV_STD::printMessage("Assigning a compatible Module to SplineEditor");
    QV_View_Interface* engine = controlHost().getViewInterface();
    const auto* module = static_cast<const QV_ModuleInfo*>(item->data);
    // Only modules this editor listed are taken: the pointer comes back from the menu table.
    if (!engine || std::find(compatibleModules.begin(), compatibleModules.end(), module) == compatibleModules.end())
        return true;
    // The descriptor is connected before the curve ports because their names are read from it.
    if (QV_ParameterInfo* descriptor = engine->findParameterInModule(module->moduleId, "CurveMD"))
        connectParameterPort(kDescriptorPort, descriptor);
    // On curve 0, setEditCurve(0) could return early as unchanged and leave the ports on the old
    // module, so they are rebound directly.
    if (editCurveIndex < 1)
        connectCurvePorts();
    else
        setEditCurve(0, false);
    return true;
}

bool QV_UnorderedSplineEditor::openContextMenu(vecT<float> point) {
    std::vector<int> codes;
    std::map<int, std::string> labels;
    // False means no menu was opened, and mouseDown then passes the press on to the controller.
    if (!activeController || !activeController->buildContextMenu(point, codes, labels)) return false;
    QV_Menu::Menu menu(getHost());
    fillContextMenu(menu, codes, labels, *this);
    controlHost().openMenu(&point, 0, &menu);
    return true;
}

// --- Input: the gesture's bookkeeping; the active controller does the editing.

bool QV_UnorderedSplineEditor::wantsDoubleClick(vecT<float> point, uint32_t) {
    return activeController && activeController->wantsDoubleClick(point);
}

bool QV_UnorderedSplineEditor::mouseDown(vecT<float> point, uint32_t modifiers) {
    // Stays false until the first mouseDrag, which is how mouseUp can tell the controller a click
    // from a drag.
    dragging = false;
    mouseDownPoint_ = point;
    // A menu, when the controller wants one, ends the press.
    if ((modifiers & QV_Keys::kControl) && openContextMenu(point)) return false;
    if (!activeController) return false;
    const bool kept =
        activeController->mouseDown(point, (modifiers & QV_Keys::kShift) != 0, (modifiers & QV_Keys::kControl) != 0,
                                    (modifiers & QV_Keys::kOption) != 0);
    showControllerInfo();
    redraw();
    return kept;
}

bool QV_UnorderedSplineEditor::mouseDrag(vecT<float> point, uint32_t) {
    dragging = true;
    if (!activeController) return false;
    const float travel = mouseTravel > 0.0f ? mouseTravel : 200.0f;
    // The distances run from the press point, not from the last event, and y is negated so that
    // upward is positive. With a travel of 200, going from (100, 100) to (150, 60) gives 0.25 and
    // 0.2.
    activeController->mouseDrag(point, (point.x - mouseDownPoint_.x) / travel, -(point.y - mouseDownPoint_.y) / travel);
    showControllerInfo();
    // Sent on each drag step, so the engine follows the curve while the mouse is still moving.
    commitCurves();
    redraw();
    return true;
}

void QV_UnorderedSplineEditor::mouseUp(vecT<float> point, uint32_t) {
    // The flag is handed over before it is cleared; once it is false, the timer may sync the
    // guides again.
    if (activeController) activeController->mouseUp(point, dragging);
    dragging = false;
    commitCurves();
    refreshPalette();
    redraw();
}

void QV_UnorderedSplineEditor::recordKeyUndo() {
    // While a step is open, further keys join it and the values saved first remain the ones to
    // return to.
    if (controlHost().undoSteps().isUndoStepOpen()) return;
    // Saves the edit curve and the three guides. It has to run before handleKey, or the undo step
    // would hold the values after the edit.
    for (int port : {kEditCurvePort, kGuide1Port, kGuide2Port, kGuide3Port}) pushParameterUndo(port);
    controlHost().undoSteps().setUndoStepOpen(true);
}

bool QV_UnorderedSplineEditor::handleKeyEvent(int character, uint32_t modifiers) {
    // The two selection modes have keys of their own, reached through the palette like a click on their item.
    if (character == 'h' || character == 'm') {
        if (!palette) return false;
        PaletteItem* item = findPaletteItem(character == 'h' ? ToolCode::HSelect : ToolCode::Select);
        // The key counts as handled even when the palette has no such item.
        if (item) palette->selectItem(item, false);
        return true;
    }
    if (!activeController) return false;
    // One key sequence makes one undo step per curve.
    recordKeyUndo();
    // A key the controller does not use is reported as unhandled, and no curves are sent.
    if (!activeController->handleKey(character, modifiers)) return false;
    commitCurves();
    refreshPalette();
    redraw();
    showControllerInfo();
    return true;
}
