/*
 * Fills the spline editor's tool palette, keeps the items in step with the editor's state, and
 * carries out the tool codes that arrive from it. handleToolCode changes the editor's fields,
 * grids or active controller and ends every path with refreshPalette; updatePaletteItems works the
 * other way and derives flags and values from those same fields. applyImportSetting gets the first
 * look at a valid code, and what it declines goes to the switch, whose default hands the code to
 * the active controller. Menu positions and stored move modes differ, so both directions pass
 * through moveModeForMenu.
 */
#include <cstddef>
#include <cstdint>

#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Writes all three flags together, so none survives from an earlier state. The item's value and
// range are left alone; cases that need them set them separately.
void setFlags(PaletteItem& item, bool shown, bool enabled, bool checked) {
    item.visible = shown;
    item.enabled = enabled;
    item.selected = checked;
}

// The point tool's move modes in the order of the palette's menu ("Squish", "Keep Shape", "Keep Order", "Env
// Mode"); the mapping is its own inverse.
int moveModeForMenu(int value) {
    // Menu entry 0 is stored as mode 2 and mode 2 is shown as entry 0, while 1 and 3 map to
    // themselves. The index is not checked here, so callers must test for 0..3 first.
    constexpr int kModes[] = {2, 1, 0, 3};
    return kModes[value];
}

}  // namespace

void QV_UnorderedSplineEditor::setupPaletteItems() {
    // The names are appended below, so a second setup without this would list every group twice.
    groupNames.clear();
    for (int g = 0; g < ToolCode::kGroupCount; ++g) groupNames.emplace_back(ToolCode::groupName(g));
    ToolCode::PaletteSetup setup;
    setup.gridXMin = moduleDescriptor.smallestGrid;
    setup.gridXMax = moduleDescriptor.largestGrid;
    setup.gridXDefault = moduleDescriptor.defaultGrid;
    setup.curveKind = moduleDescriptor.curveKind;
    items = ToolCode::makePaletteItems(setup);
    // The remembered slots are positions in the old list; emptying them makes findPaletteItem
    // start again with the new one.
    paletteItemSlots_.clear();
}

// Returns a pointer into items, or null when no item has the code. The pointer must not be kept
// across a rebuild of the list.
PaletteItem* QV_UnorderedSplineEditor::findPaletteItem(int code) {
    // Asked every tick: the slot found before is tried first, and trusted only while it still holds the code.
    const bool remembered = code >= 0 && code < ToolCode::Count;
    if (remembered) {
        // SIZE_MAX stands for a code not found so far: it can never be below items.size(), so the
        // check after it fails and the search runs.
        if (paletteItemSlots_.empty()) paletteItemSlots_.assign(size_t(ToolCode::Count), SIZE_MAX);
        const size_t slot = paletteItemSlots_[size_t(code)];
        if (slot < items.size() && int(items[slot].id) == code) return &items[slot];
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (int(items[i].id) == code) {
            // Only codes in 0..Count-1 have a slot; anything else would index outside the table
            // and is searched for anew each time.
            if (remembered) paletteItemSlots_[size_t(code)] = i;
            return &items[i];
        }
    return nullptr;
}

void QV_UnorderedSplineEditor::updatePaletteItems() {
    using namespace ToolCode;
    const bool importShown = importPanelOpen;
    for (PaletteItem& item : items) {
        const int code = int(item.id);
        // The comparison is unsigned, so an id that would be negative as an int is caught here as
        // well as one that is too large.
        if (item.id >= uint32_t(Count)) {
            QV_STD::printMessage("NOT recognized: %X", item.id);
            continue;
        }
        switch (code) {
            case Edit:
                setFlags(item, true, true, activeController == editController);
                break;
            case Shapes:
                setFlags(item, true, true, activeController == shapesController);
                break;
            case Morph: {
                // Morphing needs a curve after the edited one. With 8 curves, index 6 gives 6 < 7
                // and enables the item; index 7 disables it and also clears its check mark.
                const bool enabled = editCurveIndex < moduleDescriptor.numCurves - 1;
                setFlags(item, true, enabled, enabled && activeController == morphController);
                break;
            }
            case PreviousCurve:
            case NextCurve:
                // A negative neighbour index means there is no curve in that direction, which
                // greys the button out.
                setFlags(item, true, neighbourCurve(editCurveIndex, code == NextCurve ? 1 : -1) >= 0, false);
                break;
            case GX:
                item.minimum = moduleDescriptor.smallestGrid;
                item.maximum = moduleDescriptor.largestGrid;
                // The GX code sets divisions on the normal grid only, so the item is disabled
                // while the harmonic grid is on.
                item.enabled = !harmonicGridOn;
                item.value = normalGrid.getXDivisions();
                break;
            case SqueezeTrimStop: {
                const bool editing = activeController == editController;
                setFlags(item, editing, editing, false);
                const int mode = sharedTools.pointTool.moveMode;
                // The stored mode is turned back into a menu entry, so mode 0 shows as entry 2. A
                // mode outside 0..3 falls back to entry 0 instead of reading past the table.
                item.value = mode >= 0 && mode <= 3 ? moveModeForMenu(mode) : 0;
                break;
            }
            case Help:
                setFlags(item, true, true, showHelp);
                break;
            case Listen:
                setFlags(item, true, true, listen);
                break;
            case ImportToggle:
            case ImportTolerance:
            case ImportOptimizeEnds:
            case ImportOptimizePhase:
            case ImportMaxNumPoints:
            case ImportReticulator:
            case ImportMaxNumFrames:
            case ImportFrameSelector:
            case ImportDo:
            case AnalysisPrecision:
            case Dissimilarity:
            case PitchOrAll: {
                bool shown = importShown;
                // These four settings need a multi-frame sample in addition to the open import
                // panel; the other import items follow the panel alone.
                const bool multiFrameOnly = code == ImportMaxNumFrames || code == AnalysisPrecision ||
                                            code == Dissimilarity || code == PitchOrAll;
                if (multiFrameOnly && !multiFrameSample) shown = false;
                item.visible = item.enabled = shown;
                if (code == ImportTolerance) item.value = importTolerance;
                // On/off settings are written to both value and selected, so the two cannot
                // disagree.
                if (code == ImportOptimizeEnds) item.value = item.selected = optimizeEnds;
                if (code == ImportOptimizePhase) item.value = item.selected = optimizePhase;
                if (code == ImportMaxNumPoints) item.value = importMaxPoints;
                if (code == ImportReticulator) item.value = importFitStyle;
                if (code == ImportMaxNumFrames) item.value = importMaxFrames;
                if (code == AnalysisPrecision) item.value = analysisPrecision;
                if (code == Dissimilarity) item.value = dissimilarity;
                if (code == PitchOrAll) item.value = item.selected = pitchOrAll;
                break;
            }
            case HarmonicGrid:
                setFlags(item, moduleDescriptor.curveKind == 0, moduleDescriptor.curveKind == 0, harmonicGridOn);
                break;
            default:
                setFlags(item, true, true, false);
                break;
        }
    }
    // The controller comes last so that its changes win over the flags set above, including the
    // unchecked state the default case gives to items it does not know.
    if (activeController) activeController->updatePaletteItems(items);
}

// The listed codes are available whichever controller is active. The rest are put to the active
// controller and refused when there is none. Codes from Count upwards pass, and handleToolCode
// answers them with a palette refresh only.
bool QV_UnorderedSplineEditor::isToolCodeAvailable(int code, int value) {
    using namespace ToolCode;
    if (code >= Count) return true;
    switch (code) {
        case Edit:
        case Shapes:
        case Morph:
        case PreviousCurve:
        case NextCurve:
        case GX:
        case GY:
        case SqueezeTrimStop:
        case Help:
        case Listen:
        case Select:
        case HSelect:
        case HarmonicGrid:
            return true;
        default:
            return activeController ? activeController->checkToolCode(code, value) : false;
    }
}

// Returns true when the code was an import setting and has been stored, which ends handleToolCode
// after a refresh. False sends the code on to the switch there; ImportDo takes that way because it
// starts an action.
bool QV_UnorderedSplineEditor::applyImportSetting(int code, int value) {
    using namespace ToolCode;
    switch (code) {
        case ImportToggle:
            // The incoming value is ignored and the state flipped, so sending the code twice
            // restores it. PitchOrAll works the same way, while the two optimize settings take
            // their state from the value.
            importPanelOpen = !importPanelOpen;
            return true;
        case ImportTolerance:
            importTolerance = value;
            return true;
        case ImportMaxNumPoints:
            importMaxPoints = value;
            return true;
        case ImportReticulator:
            importFitStyle = value;
            return true;
        case ImportMaxNumFrames:
            importMaxFrames = value;
            return true;
        case AnalysisPrecision:
            analysisPrecision = value;
            return true;
        case Dissimilarity:
            dissimilarity = value;
            return true;
        case ImportOptimizeEnds:
            optimizeEnds = value != 0;
            return true;
        case ImportOptimizePhase:
            optimizePhase = value != 0;
            return true;
        case PitchOrAll:
            pitchOrAll = !pitchOrAll;
            return true;
        default:
            return false;
    }
}

// Makes a controller the active one; it must not be null. It receives the area, the addresses of
// the edited curve and morph target, and the visible range before its tool code is read. The
// reselection itself is not done here, only noted in pendingToolCode and reselectPending.
void QV_UnorderedSplineEditor::activateController(Abstract_UNO_EditController* controller) {
    activeController = controller;
    controller->setFrame(curveArea(), &editCurve, &morphTarget, viewStart, viewEnd);
    pendingToolCode = controller->getToolCode();
    reselectPending = true;
}

void QV_UnorderedSplineEditor::handleToolCode(int code, int value) {
    using namespace ToolCode;
    // The range tests come first, so applyImportSetting never sees a code outside 0..Count-1.
    if (code >= Count || code < 0 || applyImportSetting(code, value)) {
        refreshPalette();
        return;
    }
    switch (code) {
        case Edit:
            activateController(editController);
            break;
        case Shapes:
            activateController(shapesController);
            break;
        case Morph: {
            // A single active curve has neither a next nor a previous curve: there is nothing to morph.
            if (neighbourCurve(editCurveIndex, 1) < 0) {
                const int previous = neighbourCurve(editCurveIndex, -1);
                if (previous < 0) {
                    refreshPalette();
                    return;
                }
                // On the last active curve, morphing starts from the one before. With active
                // curves 0 and 1 and curve 1 being edited, there is no next curve, so curve 0
                // becomes the edited one.
                setEditCurve(previous, true);
            }
            // Tested after the possible change of curve, with the same limit that enables the
            // Morph item in updatePaletteItems.
            if (editCurveIndex >= moduleDescriptor.numCurves - 1) {
                refreshPalette();
                return;
            }
            activateController(morphController);
            break;
        }
        case PreviousCurve: {
            const int previous = neighbourCurve(editCurveIndex, -1);
            QV_STD::printMessage("ToolCode::PreviousCurve: %d", previous);
            if (previous >= 0) setEditCurve(previous, true);
            refreshPalette();
            return;
        }
        case NextCurve: {
            const int next = neighbourCurve(editCurveIndex, 1);
            QV_STD::printMessage("ToolCode::NextCurve: %d", next);
            if (next >= 0) {
                if (activeController == morphController) {
                    // Morphing needs a curve after the edited one, so the step is taken only if
                    // the new curve has a successor too. With active curves 0, 1 and 2, stepping
                    // from 0 to 1 works, but from 1 to 2 is ignored.
                    const int afterNext = neighbourCurve(next, 1);
                    QV_STD::printMessage("ToolCode::NextCurve: NextNext %d", afterNext);
                    if (afterNext >= 0) setEditCurve(next, true);
                } else {
                    setEditCurve(next, true);
                }
            }
            refreshPalette();
            return;
        }
        case GX:
            normalGrid.setXDivisions(value);
            break;
        case GY:
            normalGrid.setYDivisions(value);
            // Y divisions go to both grids, so the vertical division stays the same when the
            // harmonic grid is switched on or off.
            harmonicGrid.setYDivisions(value);
            break;
        case SqueezeTrimStop:
            if (value >= 0 && value <= 3) sharedTools.pointTool.moveMode = moveModeForMenu(value);
            break;
        case Help:
            showHelp = value != 0;
            break;
        case Listen: {
            listen = value != 0;
            // The port is set through a pointer, so the value needs a variable of its own: 1.0 for
            // on, 0.0 for off.
            float switchValue = listen ? 1.0f : 0.0f;
            ParameterValueSet(kPreListenSwitchPort, &switchValue);
            break;
        }
        case Select:
        case HSelect:
            // Set before the controller runs the tool, and kept even if the controller then
            // declines. Unlike the default case, selecting does not commit the curves.
            sharedTools.selectionRectangle.mode =
                code == Select ? UNO_ToolTable::kRectangleMode : UNO_ToolTable::kHorizontalMode;
            if (!activeController->performToolCode(code, value)) {
                refreshPalette();
                return;
            }
            break;
        case ImportDo:
            if (!sampleLoaded) {
                QV_STD::printMessage("Import Do without loaded wav file!");
                refreshPalette();
                return;
            }
            // Into the curve the file was dropped on, with the settings as they are now.
            beginTransferUndo();
            // Without a remembered drop point or an active controller, the import receives a null
            // target.
            importSample(importDropPoint && activeController ? activeController->getCurveAt(*importDropPoint) : nullptr);
            commitCurves();
            endTransferUndo();
            break;
        case HarmonicGrid: {
            harmonicGridOn = !harmonicGridOn;
            Abstract_UNO_Grid* grid = harmonicGridOn ? static_cast<Abstract_UNO_Grid*>(&harmonicGrid) : &normalGrid;
            // Both controllers get the same grid, so switching between Edit and Shapes keeps the
            // user's choice.
            editController->setGrid(grid);
            shapesController->setGrid(grid);
            break;
        }
        case ExportWav:
            QV_STD::printMessage("ToolCode::ExportWav");
            exportWavetable();
            refreshPalette();
            return;
        default:
            // The curves are committed only when the controller reports success; a declined tool
            // just refreshes the palette.
            if (!activeController->performToolCode(code, value)) {
                refreshPalette();
                return;
            }
            QV_STD::printMessage("Tool %d %s", code, name(code));
            commitCurves();
            break;
    }
    // Reached only by the cases that break. Those that return early have refreshed the palette
    // themselves and skip this redraw.
    redraw();
    refreshPalette();
}
