// The step editor's context menu, command codes, value operations, settings entries and workbench.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/StepEditor/QV_View_GenericStep.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"

namespace {

// Offers the step editor's commands in a context menu and carries them out. Menu entries call
// valueOperation, runCommand or a settings method directly, while numbered menu items arrive
// through performMenuCommand and are sorted by runCommand. valueOperation copies the steps into
// backupValues, changes them, puts unselected steps back, then records undo and sends the result.
// Operations that must treat the selected steps as one unbroken row go through the workbench:
// prepareWorkbench packs them together, the operation works on the packed values, and
// commitWorkbench spreads them out again.
constexpr double kStepTwoPi = 2.0 * QV_View_GenericStep::kPi;

// runCommand and valueOperation test these codes by range, so a new one must not fall inside
// another group. The key handler passes some of them as plain numbers, and everything from 100 up
// is read as a step count index.
enum : int {
    kStepCmdRandomize = 10,
    kStepCmdSoften,
    kStepCmdNormalize,
    kStepCmdStraighten,
    kStepCmdReset,
    kStepCmdReverse,
    kStepCmdInvertValues,
    kStepCmdMakeUnipolar,
    kStepCmdQuantiseFirst = 20,
    kStepCmdQuantiseLast = 25,
    kStepCmdShapeFirst = 50,
    kStepCmdShapeLast = 55,
    kStepCmdSpectralize = 56,
    kStepCmdModifierFirst = 60,
    kStepCmdModifierLast = 69,
    kStepCmdDeselect = 70,
    kStepCmdInvertSelection,
    kStepCmdShiftLeft,
    kStepCmdShiftRight,
    kStepCmdEvery2nd,
    kStepCmdEvery3rd,
    kStepCmdEvery4th,
    kStepCmdStepCountBase = 100
};

// One entry of the shape table: f maps a position x from 0 to 1 to a step value from -1 to 1.
struct StepShapeRow {
    const char* name;
    double (*f)(double);
    bool closedRange;  // dx 1/(n - 1): the shape ends exactly at x 1
};

// The row order is tied to the codes from kStepCmdShapeFirst to kStepCmdShapeLast, which index
// this table after subtraction. With four steps, Triangle gives -1, 0, 1, 0.
const StepShapeRow kStepShapes[] = {
    {"Ramp", [](double x) { return 2.0 * x - 1.0; }, true},
    {"Triangle", [](double x) { return 1.0 - 2.0 * std::fabs(1.0 - 2.0 * x); }, false},
    {"Sine", [](double x) { return std::sin(kStepTwoPi * x); }, false},
    {"Cosine", [](double x) { return -std::cos(kStepTwoPi * x); }, false},
    {"Root", [](double x) { return 2.0 * std::sqrt(std::max(x, 0.0)) - 1.0; }, true},
    {"Quadric", [](double x) { return 2.0 * x * x - 1.0; }, true},
};

// The position of a name is the value stored in drawMode, so the order has to match the modes that
// the drag code tests. The same goes for the modifier names below.
const char* const kStepDrawModeNames[] = {"Freehand", "Line", "Level", "Halfsine"};
const char* const kStepModifierModeNames[] = {"Erase", "Scale", "Shift", "Warp", "Fine"};
// Levels per unit of value, so 4 means steps of 0.25. Entry k belongs to code
// kStepCmdQuantiseFirst + k.
const int kStepQuantiseSteps[] = {4, 6, 8, 12, 16, 24};
const char* const kStepValueEntries[] = {"Reverse", "Invert", "Randomize", "Soften",
                                     "Normalize", "Make Unipolar", "Straighten", "Reset"};
// Runs parallel to kStepValueEntries: both must be reordered together, or a label will start a
// different operation.
const int kStepValueEntryCodes[] = {kStepCmdReverse, kStepCmdInvertValues, kStepCmdRandomize, kStepCmdSoften,
                                kStepCmdNormalize, kStepCmdMakeUnipolar, kStepCmdStraighten, kStepCmdReset};

}  // namespace

// ---- Context menu.

bool QV_View_GenericStep::performContextMenu(vecT<float> point, uint32_t flags) {
    (void)flags;
    QV_Menu::Menu menu(getHost(), 0);
    buildContextMenu(menu);
    controlHost().openMenu(&point, 0, &menu);
    return true;
}

void QV_View_GenericStep::buildContextMenu(QV_Menu::Menu& menu) {
    // pressNearDot comes from the press that opened the menu and takes precedence over the
    // selection.
    const char* copyLabel = pressNearDot ? "Copy One Value" : selectionActive ? "Copy Selected" : "Copy";
    menu.addAction(copyLabel, false, [this] { copySteps(); });
    // The clipboard is read once, and its kind decides which paste entry, if either, appears.
    const int kind = readClipboard();
    if (kind == kPasteCurve) menu.addAction("Paste Curve", false, [this] { pasteValues(); });
    if (kind == kPasteNumbers)
        menu.addAction(selectionActive ? "Paste To Selection" : "Paste", false, [this] { pasteValues(); });

    menu.addSeparator();
    QV_Menu::Menu* shapes = menu.addSubMenu("Shapes", true);
    for (int k = 0; k <= kStepCmdShapeLast - kStepCmdShapeFirst; ++k)
        shapes->addAction(kStepShapes[k].name, false, [this, k] { valueOperation(kStepCmdShapeFirst + k); });
    if (numStepsIndexed()) shapes->addAction("Spectralize", true, [this] { valueOperation(kStepCmdSpectralize); });

    menu.addSeparator();
    QV_Menu::Menu* draw = menu.addSubMenu("Draw", false);
    for (int k = 0; k < 4; ++k) {
        // The lambda captures only k, so drawMode is not a per-object member: the choice applies
        // to all step editors at once. modifierDrawMode below works the same way.
        QV_Menu::Action* entry = draw->addAction(kStepDrawModeNames[k], true, [k] { drawMode = k; });
        entry->setCheckable();
        entry->setChecked(drawMode == k);
    }
    QV_Menu::Menu* modifier = menu.addSubMenu("Modifier-Draw", false);
    for (int k = 0; k < 5; ++k) {
        QV_Menu::Action* entry = modifier->addAction(kStepModifierModeNames[k], true, [k] { modifierDrawMode = k; });
        entry->setCheckable();
        entry->setChecked(modifierDrawMode == k);
    }
    QV_Menu::Menu* selection = menu.addSubMenu("Selection", false);
    // These entries act on an existing selection; the ones after them start a new one and are
    // always offered.
    if (selectionActive) {
        selection->addAction("Deselect", false, [this] { runCommand(kStepCmdDeselect); });
        selection->addAction("Invert", false, [this] { runCommand(kStepCmdInvertSelection); });
        selection->addAction("Shift Left", false, [this] { runCommand(kStepCmdShiftLeft); });
        selection->addAction("Shift Right", false, [this] { runCommand(kStepCmdShiftRight); });
    }
    selection->addAction("Select every 2nd", false, [this] { runCommand(kStepCmdEvery2nd); });
    selection->addAction("Select every 3rd", false, [this] { runCommand(kStepCmdEvery3rd); });
    selection->addAction("Select every 4th", false, [this] { runCommand(kStepCmdEvery4th); });

    menu.addSeparator();
    for (int k = 0; k < 8; ++k) {
        const int code = kStepValueEntryCodes[k];
        menu.addAction(kStepValueEntries[k], false, [this, code] { valueOperation(code); });
    }

    menu.addSeparator();
    // With a grid lines colour, the menu offers subdivisions and snapping; otherwise it offers
    // one-off quantising.
    if (getColour(kGridLinesColour)) {
        QV_Menu::Menu* subdivisions = menu.addSubMenu("Subdivisions", false);
        for (int n = 2; n <= 12; ++n) {
            QV_Menu::Action* entry = subdivisions->addAction(std::to_string(n), true, [this, n] { setGridLines(n); });
            entry->setCheckable();
            entry->setChecked(gridLines == n);
        }
        QV_Menu::Action* soft = subdivisions->addAction("Soft Snap", false, [this] { toggleSnap(1); });
        soft->setCheckable();
        soft->setChecked(gridSnap == 1);
        QV_Menu::Action* hard = subdivisions->addAction("Hard Snap", false, [this] { toggleSnap(2); });
        hard->setCheckable();
        hard->setChecked(gridSnap == 2);
    } else {
        for (int k = 0; k < 6; ++k) {
            const int code = kStepCmdQuantiseFirst + k;
            menu.addAction("Quantise " + std::to_string(kStepQuantiseSteps[k]), false,
                           [this, code] { valueOperation(code); });
        }
    }
    if (numStepsIndexed()) {
        menu.addSeparator();
        QV_Menu::Menu* counts = menu.addSubMenu("Step Count", false);
        // The entry shows the count from the table but passes on its index, which is what the
        // parameter holds.
        for (int i = 0; i < kStepCounts; ++i)
            counts->addAction(std::to_string(stepCountTable[i]), true, [this, i] { chooseStepCount(i); });
    }
    menu.addSeparator();
    addMIDIandLockItems(&menu);
}

bool QV_View_GenericStep::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    std::copy(std::begin(stepValues), std::end(stepValues), backupValues);
    // The item id packs two numbers: the low 16 bits are the type and the high 16 the command
    // code, so 0x000E0003 is type 3, code 14. Without an item both become -1.
    const int type = item ? int(uint32_t(item->id) & 0xFFFFu) : -1;
    const int code = item ? int(uint32_t(item->id) >> 16) : -1;
    if (kind == kEditMenuKind && type == kMenuType) {
        if (code == 1) redraw();
        return true;
    }
    if (kind == 0 && type == kMenuType) {
        runCommand(code);
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

bool QV_View_GenericStep::performEditMenu(vecT<float> point, bool open) {
    if (!open) return QV_ViewControl::performEditMenu(point, false);
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    menus->beginMenu(this, point.x, point.y, kEditMenuKind);
    menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    QV_ViewControl::performEditMenu(point, false);
    menus->showMenu();
    return true;
}

bool QV_View_GenericStep::runCommand(int code) {
    // Codes are tried as value operations first, then modifier modes, single commands and step
    // counts. A code that fits none returns false.
    if ((code >= kStepCmdRandomize && code <= kStepCmdMakeUnipolar) || (code >= kStepCmdQuantiseFirst && code <= kStepCmdQuantiseLast) ||
        (code >= kStepCmdShapeFirst && code <= kStepCmdSpectralize)) {
        valueOperation(code);
        return true;
    }
    if (code >= kStepCmdModifierFirst && code <= kStepCmdModifierLast) {
        // Ten codes are accepted here although the menu lists five modes. A value that
        // modifierDrag has no case for ends up in its default branch, which erases.
        modifierDrawMode = code - kStepCmdModifierFirst;
        return true;
    }
    switch (code) {
        case kStepCmdDeselect: clearSelection(); return true;
        case kStepCmdInvertSelection: invertSelection(); return true;
        case kStepCmdShiftLeft: rotateSelection(true); return true;
        case kStepCmdShiftRight: rotateSelection(false); return true;
        case kStepCmdEvery2nd: selectEvery(2); return true;
        case kStepCmdEvery3rd: selectEvery(3); return true;
        case kStepCmdEvery4th: selectEvery(4); return true;
        default: break;
    }
    if (code >= kStepCmdStepCountBase) {
        chooseStepCount(code - kStepCmdStepCountBase);
        return true;
    }
    return false;
}

// ---- Selection.

void QV_View_GenericStep::clearSelection() {
    std::fill(selected, selected + std::min(numSteps, kMaxSteps), 0);
    selectionActive = false;
    redraw();
}

// Flips the flags only. selectionActive stays as it is, so without an active selection this
// doesn't limit later edits.
void QV_View_GenericStep::invertSelection() {
    for (int i = 0; i < std::min(numSteps, kMaxSteps); ++i) selected[i] = selected[i] ? 0 : 1;
    redraw();
}

// Moves the selection flags, not the values, and wraps around: going left, the flag of step 0 ends
// up on the last step.
void QV_View_GenericStep::rotateSelection(bool left) {
    const int n = std::min(numSteps, kMaxSteps);
    if (n > 1) {
        if (left)
            std::rotate(selected, selected + 1, selected + n);
        else
            std::rotate(selected, selected + n - 1, selected + n);
    }
    redraw();
}

// Replaces the current selection, always counting from step 0: k 3 selects 0, 3, 6 and so on. k is
// a divisor and must not be 0.
void QV_View_GenericStep::selectEvery(int k) {
    for (int i = 0; i < std::min(numSteps, kMaxSteps); ++i) selected[i] = i % k == 0 ? 1 : 0;
    selectionActive = true;
    redraw();
}

// ---- Settings.

void QV_View_GenericStep::setGridLines(int lines) {
    QV_STD::printMessage("handleSetNumVerticalLines(int inNumLines) %d", lines);
    // Undo is recorded before the new value is set, so it can still capture the old one.
    if (getParamInfo(kGridLinesPort)) pushParameterUndo(kGridLinesPort);
    gridLines = lines;
    float value = float(lines);
    ParameterValueSet(kGridLinesPort, &value);
    redraw();
}

void QV_View_GenericStep::toggleSnap(int snap) {
    if (getParamInfo(kGridSnapPort)) pushParameterUndo(kGridSnapPort);
    // Choosing the active snap mode again turns snapping off, and the two modes replace each
    // other.
    gridSnap = gridSnap == snap ? 0 : snap;
    QV_STD::printMessage("SnapToGrid %d", gridSnap);
    float value = float(gridSnap);
    ParameterValueSet(kGridSnapPort, &value);
}

// Takes an index into stepCountTable, not a count, and leaves numSteps alone.
void QV_View_GenericStep::chooseStepCount(int index) {
    // The engine's echo sets the count; without a parameter there is nobody to answer.
    if (!getParamInfo(kNumStepsPort)) return;
    pushParameterUndo(kNumStepsPort);
    float value = float(index);
    ParameterValueSet(kNumStepsPort, &value);
}

// ---- Workbench.

void QV_View_GenericStep::prepareWorkbench() {
    workbenchCount = 0;
    const int n = std::min(numSteps, kMaxSteps);
    for (int i = 0; i < n; ++i) {
        if (selectionActive && !selected[i]) continue;
        workbench[workbenchCount] = workbenchSource[workbenchCount] = backupValues[i];
        ++workbenchCount;
    }
    QV_STD::printMessage("prepareWorkbench - %d samples", workbenchCount);
}

// Walks the steps with the same test as prepareWorkbench, so each value returns to the step it
// came from. The selection and numSteps must therefore not change between the two calls.
void QV_View_GenericStep::commitWorkbench() {
    int written = 0;
    const int n = std::min(numSteps, kMaxSteps);
    for (int i = 0; i < n && written < workbenchCount; ++i) {
        if (selectionActive && !selected[i]) continue;
        stepValues[i] = workbench[written++];
    }
    QV_STD::printMessage("commitWorkbench - %d samples", written);
}

// ---- Value operations.

void QV_View_GenericStep::addStepsUndo() {
    // The port's undo takes no block styles above 5; the parameter's own undo record keeps any block.
    if (QV_ParameterInfo* steps = getParamInfo(kStepsPort)) addParameterUndo("Change Parameter", steps);
}

void QV_View_GenericStep::applyShape(int shape) {
    const StepShapeRow& row = kStepShapes[shape];
    const int n = std::clamp(numSteps, 1, kMaxSteps);
    // A closed shape divides by n - 1 so that its last step reaches x 1: five Ramp steps give -1,
    // -0.5, 0, 0.5, 1. The others divide by n, because x 1 would repeat the value at x 0 when the
    // pattern loops. A single step gets dx 0 instead of a division by zero.
    const double dx = row.closedRange ? (n > 1 ? 1.0 / double(n - 1) : 0.0) : 1.0 / double(n);
    double x = 0.0;
    for (int j = 0; j < n; ++j, x += dx) stepValues[j] = float(row.f(x));
    // Repeats the pattern through the unused steps, so raising the count later shows copies of the
    // shape instead of old values.
    for (int i = n; i < kMaxSteps; ++i) stepValues[i] = stepValues[i % n];
}

// Reads the first 64 step values as the strengths of 64 sine partials and replaces the steps with
// their sum. Partial k runs k cycles per 128 steps, and the random phases make each call come out
// differently. The sum is built in a separate buffer because the steps are still being read as
// strengths.
void QV_View_GenericStep::spectralize() {
    numSteps = kMaxSteps;
    double result[kMaxSteps] = {};
    for (int k = 1; k <= 64; ++k) {
        const double amplitude = stepValues[k - 1];
        const double phase = double(QV_FastRandom::next() % 128u) * kStepTwoPi / 128.0;
        for (int j = 0; j < kMaxSteps; ++j)
            result[j] += amplitude * std::sin(kStepTwoPi * double(k) * double(j) / 128.0 + phase);
    }
    double peak = 0.0;
    for (double v : result) peak = std::max(peak, std::fabs(v));
    // Scales the loudest point to 1 or -1. A nearly silent sum, for example from all-zero steps,
    // is left alone to avoid dividing by almost nothing.
    for (int j = 0; j < kMaxSteps; ++j) stepValues[j] = float(peak > 0.001 ? result[j] / peak : result[j]);
}

void QV_View_GenericStep::valueOperation(int code) {
    // Leaves before the snapshot, so nothing is recorded for undo or sent: a line needs two ends.
    if (code == kStepCmdStraighten && numSteps < 2) return;
    std::copy(std::begin(stepValues), std::end(stepValues), backupValues);
    const int n = std::min(numSteps, kMaxSteps);
    switch (code) {
        case kStepCmdReverse:
            prepareWorkbench();
            // Working on the packed values makes selected steps swap among themselves while the
            // others keep their places. Reversing stepValues directly would mix the two.
            std::reverse(workbench, workbench + workbenchCount);
            commitWorkbench();
            break;
        case kStepCmdInvertValues:
            for (float& v : stepValues) v = -v;
            break;
        case kStepCmdRandomize:
            for (float& v : stepValues) v = std::clamp(v + QV_FastRandom::nextUnit() - 0.5f, -1.0f, 1.0f);
            break;
        case kStepCmdSoften:
            // The weights add up to 1, so a flat stretch stays flat, while a lone 1 among zeros
            // becomes 0.2, 0.6, 0.2. Neighbours are read from the backup so that one smoothed
            // value doesn't feed the next. The first and last array entries have only one
            // neighbour and stay unchanged.
            for (int i = 1; i < kMaxSteps - 1; ++i)
                stepValues[i] = 0.2f * (backupValues[i - 1] + backupValues[i + 1]) + 0.6f * backupValues[i];
            break;
        case kStepCmdNormalize:
        case kStepCmdMakeUnipolar: {
            // Starting from the opposite ends of the range lets the first value examined replace
            // both.
            float hi = -1.0f, lo = 1.0f;
            for (int i = 0; i < n; ++i) {
                if (selectionActive && !selected[i]) continue;
                hi = std::max(hi, stepValues[i]);
                lo = std::min(lo, stepValues[i]);
            }
            // Equal values leave no span to divide by. This only leaves the switch, so undo and
            // sending still take place.
            if (hi == lo) break;
            const float mid = (hi + lo) / 2.0f;
            // With values from -0.2 to 0.6, mid is 0.2 and the span 0.8: Normalize maps the ends
            // to -1 and 1, Make Unipolar to 0 and 1. Unselected steps are scaled too but put back
            // below.
            for (int i = 0; i < n; ++i)
                stepValues[i] = code == kStepCmdNormalize ? (stepValues[i] - mid) * 2.0f / (hi - lo)
                                                   : (stepValues[i] - mid) / (hi - lo) + 0.5f;
            break;
        }
        case kStepCmdStraighten:
            prepareWorkbench();
            // Keeps the first and last packed values and spaces the rest evenly: 0, 0.9, 0.3, 0.6
            // becomes 0, 0.2, 0.4, 0.6. Spacing follows the place within the selection, not the
            // distance between steps.
            for (int i = 0; i < workbenchCount; ++i)
                workbench[i] = workbenchCount > 1 ? workbenchSource[0] + float(i) *
                                                                         (workbenchSource[workbenchCount - 1] -
                                                                          workbenchSource[0]) /
                                                                         float(workbenchCount - 1)
                                                  : workbenchSource[0];
            commitWorkbench();
            break;
        case kStepCmdReset:
            std::fill(std::begin(stepValues), std::end(stepValues), 0.0f);
            break;
        case kStepCmdSpectralize:
            spectralize();
            break;
        default:
            if (code >= kStepCmdQuantiseFirst && code <= kStepCmdQuantiseLast) {
                const float q = float(kStepQuantiseSteps[code - kStepCmdQuantiseFirst]);
                // Adding 1 makes the value non-negative, so truncating after adding 0.5 rounds to
                // the nearest level: 0.3 with q 4 gives trunc(5.7) = 5, and thus 0.25.
                for (float& v : stepValues) v = std::trunc((v + 1.0f) * q + 0.5f) / q - 1.0f;
            } else if (code >= kStepCmdShapeFirst && code <= kStepCmdShapeLast) {
                applyShape(code - kStepCmdShapeFirst);
            }
            break;
    }
    const bool quantise = code >= kStepCmdQuantiseFirst && code <= kStepCmdQuantiseLast;
    // The whole-array operations above rely on this to respect the selection. Quantising is exempt
    // and changes unselected steps as well.
    if (!quantise && selectionActive) restoreUnselected();
    addStepsUndo();
    sendSteps();
    // spectralize raised numSteps to the maximum by itself, so the count parameter is set to the
    // last table entry to follow it.
    if (code == kStepCmdSpectralize) {
        if (getParamInfo(kNumStepsPort)) {
            float index = float(kStepCounts - 1);
            ParameterValueSet(kNumStepsPort, &index);
        }
        controlHost().undoSteps().closeUndoStep();
    }
    redraw();
}
