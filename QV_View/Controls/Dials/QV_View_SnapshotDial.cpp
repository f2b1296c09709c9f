/*
 * Turns a morph position and selects snapshots by shifting which copy of each parameter the
 * editor's controls are bound to. Pointer input is split by ringPosition: the ring selects a
 * snapshot or opens its menu, the centre turns the position. Selections go through selectSnapshot,
 * which broadcasts an offset for each entry, while copying, pasting and interpolating read and
 * write the engine's parameters directly at the index targetOf computes. A step arriving at the
 * edit port is only stored by setParameterValue and is applied at the next timer call.
 */
#include "QV_View/Controls/Dials/QV_View_SnapshotDial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr float kSnapPi = 3.1415927f;
constexpr float kRingStart = 0.54f;
constexpr int kDefaultSnapshots = 8;
constexpr int32_t kSnapPositionStyles[] = {1};
constexpr int32_t kSnapMeterStyles[] = {3};
constexpr int32_t kSnapEditStyles[] = {0};
const QV_PortDescriptor kSnapPorts[] = {
    {0, "SnapshotDial Value", 1, kSnapPositionStyles},
    {1, "Snapshot Meter", 1, kSnapMeterStyles},
    {2, "Edit Snapshot", 1, kSnapEditStyles},
};
const QV_ViewControl::SlotName kSnapColours[] = {"Background", "Border", "Value"};
const QV_ViewControl::SlotName kSnapGraphics[] = {"SnapshotDialBackground", "SnapshotDialValue", "SelectCirc",
                                                   "DialCirc", "DialHighlite", "DialDownlite", "DialMeter"};
}  // namespace

QV_ViewControl* QV_View_SnapshotDial::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_SnapshotDial(host, bounds);
}

QV_View_SnapshotDial::QV_View_SnapshotDial(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setName("SnapshotDial");
    // The counts 3, 3 and 7 must match the port, colour and graphic tables above.
    initControl(0, 3, kSnapPorts, 0, nullptr, 3, kSnapColours, 7, kSnapGraphics, true);
    takesWheel_ = true;
    // -1 marks an unused entry: selectSnapshot passes over it, and plainParameter rejects the
    // index it leads to.
    std::fill(std::begin(snapParams), std::end(snapParams), -1);
    std::fill(std::begin(offsetParams), std::end(offsetParams), -1);
}

int QV_View_SnapshotDial::snapshotCount() const {
    const int n = int(numSnapSots);
    return n < 1 ? kDefaultSnapshots : n;
}

bool QV_View_SnapshotDial::connectParameterPort(int port, QV_ParameterInfo* param) {
    // The position parameter's maximum sets the number of snapshots, so a maximum of 8 gives eight
    // ring positions.
    if (port == kPositionPort && param) numSnapSots = param->maxValue;
    return QV_ViewControl::connectParameterPort(port, param);
}

void* QV_View_SnapshotDial::getParameterValue(int port) { return port == kPositionPort ? &position : &meterValue; }

void QV_View_SnapshotDial::setParameterValue(int port, const void* value) {
    if (value) {
        float v;
        std::memcpy(&v, value, sizeof v);
        if (port == kPositionPort) position = v;
        else if (port == kMeterPort) meterValue = v;
        else if (port == kEditPort) pendingEditStep = int32_t(v);
    }
    QV_ViewControl::setParameterValue(port, value);
}

QV_ParameterInfo* QV_View_SnapshotDial::plainParameter(int64_t index) const {
    QV_View_Interface* engine = controlHost().getViewInterface();
    // The index is checked at 64 bits before it is narrowed, so a far-off target cannot wrap round
    // to a valid parameter.
    if (!engine || index <= 0 || index >= engine->getNumParameters()) return nullptr;
    QV_ParameterInfo* p = engine->getParameterInfo(int32_t(index));
    return p && p->style >= QV_ParamStyle::k_integer && p->style <= QV_ParamStyle::k_meter ? p : nullptr;
}

int64_t QV_View_SnapshotDial::targetOf(int entry, int step) const {
    // The second list holds the index of the second copy, so the difference is the stride: with
    // 100 and 120, step 3 gives 100 + 20 * 3 = 160.
    return int64_t(snapParams[entry]) + int64_t(offsetParams[entry] - snapParams[entry]) * step;
}

float QV_View_SnapshotDial::valueOf(int64_t index) const {
    QV_View_Interface* engine = controlHost().getViewInterface();
    // Reads 0 when there is no engine, no plain parameter at the index or no value.
    const void* current = plainParameter(index) ? engine->getParameterValue(int32_t(index)) : nullptr;
    float v = 0.0f;
    if (current) std::memcpy(&v, current, sizeof v);
    return v;
}

void QV_View_SnapshotDial::sendTo(int64_t index, float value) {
    // The index is not checked here; callers pass only targets that plainParameter has accepted.
    if (QV_View_Interface* engine = controlHost().getViewInterface())
        engine->view_setParameter(int32_t(index), &value);
}

void QV_View_SnapshotDial::selectSnapshot(int s) {
    // Turning the knob calls this on each move, so the broadcast goes out only when the step
    // really changes.
    if (s == currentStep) return;
    currentStep = s;
    QV_View_Interface* engine = controlHost().getViewInterface();
    // Without an engine the count is 0, so no binding moves although currentStep has changed.
    const int64_t count = engine ? engine->getNumParameters() : 0;
    for (int i = 0; i < snapParamCount; ++i) {
        if (snapParams[i] < 0) continue;
        // Counted from the first copy and not from the snapshot selected before; snapshot 0
        // therefore sends 0, which returns the controls to their first copy.
        const int64_t offset = int64_t(offsetParams[i] - snapParams[i]) * s;
        if (offset < 0) continue;
        if (snapParams[i] + offset >= count) {
            QV_STD::printMessage("SnapshotDial: snapshot %d of entry %d is no parameter", s, i);
            continue;
        }
        int32_t data = int32_t(offset);
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kModuleRebase, snapParams[i], &data);
    }
    redraw();
}

int QV_View_SnapshotDial::ringPosition(vecT<float> point) const {
    const QV_Rect b = getBounds();
    const float cx = b.x + b.w / 2.0f;
    const float cy = b.y + b.h / 2.0f;
    // A dial without width counts as all centre, which avoids the division by zero. There is no
    // outer limit, so the corners of the bounds belong to the ring.
    const float r = b.w > 0.0f ? std::hypot(point.x - cx, point.y - cy) / (b.w / 2.0f) : 0.0f;
    if (r <= kRingStart) return -1;
    // Runs clockwise from 0 at the top to pi after a full turn: the right side gives pi / 4 and
    // the bottom pi / 2.
    const float t = (std::atan2(cx - point.x, -(cy - point.y)) + kSnapPi) / 2.0f;
    const int n = snapshotCount();
    // Half a position is added so that each sector is centred on its mark, and the modulo folds
    // the last half sector back to 0. With 8 snapshots the right side gives (0.25 + 0.0625) * 8 =
    // 2.5, position 2.
    return int((t / kSnapPi + 0.5f / float(n)) * float(n)) % n;
}

void QV_View_SnapshotDial::turn(float d) {
    const float n = float(snapshotCount());
    // Works in units so that a pixel turns the knob equally far for any count. With 8 snapshots
    // one step is 42 units: from 7.5 (315), 42 more gives 357, wraps to 21 and ends at 0.5.
    float u = kUnitsPerTurn / n * position + d;
    while (u < 0.0f) u += kUnitsPerTurn;
    while (u > kUnitsPerTurn) u -= kUnitsPerTurn;
    position = u / kUnitsPerTurn * n;
    if (autoSelect) {
        // Rounds to the nearest snapshot; past the last one it comes back to the first, so 7.6 of
        // 8 rounds to 8 and selects 0.
        const int s = int(position + 0.5f) % int(n);
        selectSnapshot(s);
        float step = float(s);
        ParameterValueSet(kEditPort, &step);
    }
    float out = position;
    ParameterValueSet(kPositionPort, &out);
}

void QV_View_SnapshotDial::copySnapshot(int s) {
    QV_STD::printMessage("copy Snapshotdial");
    for (int i = 0; i < snapParamCount; ++i) {
        const int64_t target = targetOf(i, s);
        // A skipped entry keeps the scrapbook value it had from before.
        if (snapParams[i] == 0 || !plainParameter(target)) continue;
        scrapBook[i] = valueOf(target);
        QV_STD::printMessage("scrapBook[ %d ] = %f", i, double(scrapBook[i]));
    }
    scrapBookValid = true;
}

void QV_View_SnapshotDial::pasteSnapshot(int s) {
    QV_STD::printMessage("paste Snapshotdial");
    for (int i = 0; i < snapParamCount; ++i) {
        const int64_t target = targetOf(i, s);
        QV_ParameterInfo* p = snapParams[i] == 0 ? nullptr : plainParameter(target);
        if (!p) continue;
        // The undo entry is added before the new value is sent, while the parameter still holds
        // the old one.
        addParameterUndo("Change Parameter", p);
        QV_STD::printMessage("setting %d to %f", int(target), double(scrapBook[i]));
        sendTo(target, scrapBook[i]);
    }
    // Closed once after the loop, when the entries for all pasted parameters have been added.
    controlHost().undoSteps().closeUndoStep();
}

void QV_View_SnapshotDial::interpolate(int c, int d, bool counterClockwise) {
    // The flag chooses only the logged text; the direction of the fill comes from the order of c
    // and d.
    QV_STD::printMessage(counterClockwise ? "interpolate Snapshotdial counter clockwise %d - %d"
                                          : "interpolate Snapshotdial clockwise %d - %d",
                         currentStep, otherStep);
    const int n = int(std::floor(float(snapshotCount()) + 0.5f));
    // Carries the span across the top of the ring: with 8 snapshots, 6 to 1 becomes 6 to 9, so f
    // is 3 and steps 7 and 0 are filled with factors 1/3 and 2/3.
    if (d < c) d += n;
    const int f = d - c;
    // Returns before any undo entry is added, so there is no step to close.
    if (f <= 1) {
        QV_STD::printMessage("two adjacent steps, nothing to interpolate");
        return;
    }
    const int a = ((c % n) + n) % n;
    const int b = ((d % n) + n) % n;
    float factor = 0.0f;
    for (int k = c + 1; k <= d - 1; ++k) {
        factor += 1.0f / float(f);
        const int step = ((k % n) + n) % n;
        QV_STD::printMessage("interpolating for step %d with factor %f", step, double(factor));
        for (int i = 0; i < snapParamCount; ++i) {
            const int64_t target = targetOf(i, step);
            QV_ParameterInfo* p = snapParams[i] == 0 ? nullptr : plainParameter(target);
            if (!p) continue;
            addParameterUndo("Change Parameter", p);
            // The end snapshots are never written by this loop, so reading them again for each
            // step gives the same values. From 0.3 to 0.9 with factor 1/3 the result is 0.5.
            const float start = valueOf(targetOf(i, a));
            const float end = valueOf(targetOf(i, b));
            sendTo(target, start + (end - start) * factor);
        }
    }
    controlHost().undoSteps().closeUndoStep();
}

void QV_View_SnapshotDial::buildRingMenu(QV_Menu::Menu* menu, int s) {
    // The actions read menuStep when they run, not the s given here, so mouseDown must set it
    // before building the menu.
    menu->addAction(std::string("Copy"), [this] { copySnapshot(menuStep); });
    menu->addAction(std::string("Paste"), [this] { pasteSnapshot(menuStep); })->setEnabled(scrapBookValid);
    // On the current snapshot otherStep keeps its old value, and both interpolation items are
    // disabled.
    if (s != currentStep) otherStep = s;
    menu->addAction(std::string("Interpolate <-"), [this] { interpolate(currentStep, otherStep, true); })
        ->setEnabled(s != currentStep);
    menu->addAction(std::string("Interpolate ->"), [this] { interpolate(otherStep, currentStep, false); })
        ->setEnabled(s != currentStep);
}

void QV_View_SnapshotDial::buildCentreMenu(QV_Menu::Menu* menu) {
    menu->addAction(std::string("AutoSelect"), [this] { autoSelect = autoSelect ? 0 : 1; })->setChecked(autoSelect != 0);
    // One place for each of the three ports in the loop below.
    QV_ParameterInfo* learnable[3] = {};
    int count = 0;
    for (int port : {kPositionPort, kMeterPort, kEditPort})
        if (QV_ParameterInfo* p = getParamInfo(port)) learnable[count++] = p;
    if (count > 0) addMIDIandLockMenu(menu, getHost(), this, learnable, count);
    addMetaAssignMenu(menu);
}

bool QV_View_SnapshotDial::mouseDown(vecT<float> point, uint32_t modifiers) {
    const int s = ringPosition(point);
    if (modifiers & QV_Keys::kControl) {
        QV_Menu::Menu menu(getHost());
        if (s >= 0) {
            menuStep = s;
            buildRingMenu(&menu, s);
        } else {
            buildCentreMenu(&menu);
        }
        controlHost().openMenu(&point, 0, &menu);
        return false;
    }
    if (s >= 0) {
        // A ring click changes the edited snapshot only; the morph position stays where it is.
        selectSnapshot(s);
        float step = float(s);
        ParameterValueSet(kEditPort, &step);
        return false;
    }
    lastDragY = point.y;
    float v = position;
    sendParameterValue(kPositionPort, &v);
    return true;
}

bool QV_View_SnapshotDial::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const float d = lastDragY - point.y;
    // Each move counts from the one before, so turn receives small steps: one pixel is one unit,
    // 336 pixels a full turn.
    lastDragY = point.y;
    if (numSnapSots < 1.0f) {
        QV_STD::printMessage("numSnapSots == 0");
        numSnapSots = float(kDefaultSnapshots);
    }
    turn(d);
    return true;
}

void QV_View_SnapshotDial::mouseUp(vecT<float> point, uint32_t modifiers) { mouseDrag(point, modifiers); }

bool QV_View_SnapshotDial::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)phase;
    // The open flag lets a run of wheel events share one undo entry; a new one is added only after
    // the flag has been cleared elsewhere.
    if (QV_ParameterInfo* p = getParamInfo(kPositionPort); p && !controlHost().undoSteps().isWheelUndoOpen()) {
        addParameterUndo("Change Parameter", p);
        controlHost().undoSteps().setWheelUndoOpen(true);
    }
    // A wheel step of 1 moves by one whole snapshot, 42 units with 8 of them; with Shift it moves
    // by a single unit for fine setting.
    turn((modifiers & QV_Keys::kShift) ? dy : dy * kUnitsPerTurn / float(snapshotCount()));
    return true;
}

void QV_View_SnapshotDial::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Pushed before the values change, for those of the two ports that have a parameter.
    for (int port : {kPositionPort, kEditPort})
        if (getParamInfo(port)) pushParameterUndo(port);
    const int s = ringPosition(point);
    // The centre gives -1, which becomes 0, so a double click there resets the position.
    float v = float(std::max(s, 0));
    if (s >= 0) {
        selectSnapshot(s);
        ParameterValueSet(kPositionPort, &v);
        ParameterValueSet(kEditPort, &v);
        return;
    }
    ParameterValueSet(kPositionPort, &v);
    if (autoSelect) {
        selectSnapshot(0);
        ParameterValueSet(kEditPort, &v);
    }
}

void QV_View_SnapshotDial::timer() {
    if (QV_ParameterInfo* meter = getParamInfo(kMeterPort)) {
        QV_View_Interface* engine = controlHost().getViewInterface();
        // Asks the engine directly, because this class's getParameterValue returns the stored
        // meterValue, and comparing that with itself would never show a change.
        const void* current = engine ? engine->getParameterValue(meter->ParamID) : nullptr;
        if (current) {
            float v;
            std::memcpy(&v, current, sizeof v);
            if (std::fabs(v - meterValue) > 0.01f) setParameterValue(kMeterPort, &v);
        }
    }
    if (pendingEditStep >= 0) {
        selectSnapshot(pendingEditStep);
        // Cleared so that a stored step is applied once and does not undo a later choice on the
        // ring.
        pendingEditStep = -1;
    }
}

void QV_View_SnapshotDial::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect b = getBounds();
    const int n = snapshotCount();
    auto paint = [&](int slot, float v) {
        // A graphic that is not set is skipped, so each layer is optional.
        if (QV_Graphic* g = getGraphic(slot)) g->paintInRect(context, &b, v);
    };
    paint(kBackgroundGraphic, 1.0f);
    if (QV_Colour* fill = getColour(kBackgroundColour)) {
        context->setColour(fill);
        context->fillRect(b);
    }
    if (QV_Colour* border = getColour(kBorderColour)) {
        context->setColour(border);
        // The half-pixel inset keeps a line one pixel wide within the bounds.
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 1.0f);
    }
    for (int k = 0; k < n; ++k) paint(kSelectCirc, float(k) / float(n));
    for (int k = 0; k < n; ++k)
        if (k != currentStep) paint(kDialHighlite, float(k) / float(n));
    paint(kDialMeter, meterValue / float(n));
    // Divided by n - 1, so the last snapshot reaches exactly 1 (7 / 7 with 8), while the ring
    // marks stop at 7 / 8. A single snapshot uses 0 instead of dividing by zero.
    paint(kDialDownlite, n > 1 ? float(currentStep) / float(n - 1) : 0.0f);
    paint(kDialCirc, position / float(n));
}
