/*
 * Keeps eight envelope records for one editor and moves them between the engine and the display.
 * Incoming records are copied into the editor's own array, and the edit mode and snaps of the
 * current envelope are mirrored into members. Edits go out as the address of that same array
 * entry. Which envelope is current follows from the connected ports and later from the visible
 * layer. The play position is not pushed but polled by the timer.
 */
#include "QV_View/Controls/Envelopes/QV_View_MultiStage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Envelopes/QV_EnvelopeDots.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kMultiStageRecordStyles[] = {0x504};
constexpr int32_t kMultiStagePhaseStyles[] = {QV_ParamStyle::k_meter};
// Envelopes and phases alternate in blocks of four, so envelope 4 sits on port 8 and its phase on
// port 12. The port mapping functions depend on this layout.
const QV_PortDescriptor kMultiStagePorts[] = {
    {0, "MSEG1", 1, kMultiStageRecordStyles},  {1, "MSEG2", 1, kMultiStageRecordStyles},
    {2, "MSEG3", 1, kMultiStageRecordStyles},  {3, "MSEG4", 1, kMultiStageRecordStyles},
    {4, "Phase1", 1, kMultiStagePhaseStyles},  {5, "Phase2", 1, kMultiStagePhaseStyles},
    {6, "Phase3", 1, kMultiStagePhaseStyles},  {7, "Phase4", 1, kMultiStagePhaseStyles},
    {8, "MSEG5", 1, kMultiStageRecordStyles},  {9, "MSEG6", 1, kMultiStageRecordStyles},
    {10, "MSEG7", 1, kMultiStageRecordStyles}, {11, "MSEG8", 1, kMultiStageRecordStyles},
    {12, "Phase5", 1, kMultiStagePhaseStyles}, {13, "Phase6", 1, kMultiStagePhaseStyles},
    {14, "Phase7", 1, kMultiStagePhaseStyles}, {15, "Phase8", 1, kMultiStagePhaseStyles}};
const QV_ViewControl::SlotName kMultiStageColours[] = {
    "Background", "Border",     "Dot",      "Line",      "Text",      "SelectDot", "Grid",
    "SelectLoop", "LoopRegion", "ShadeEnv", "LoopPoint", "PhaseLine", "OffLine",   "Fill"};
const QV_ViewControl::SlotName kMultiStageGraphics[] = {"Background", "EnvDrag0", "EnvDrag1", "EnvDrag2", "MultiEnv"};
// The engine's module of envelope e.
const char* const kMultiStageModules[QV_View_MultiStage::kEnvelopes] = {"MSEG1", "MSEG2", "MSEG3", "MSEG4",
                                                                        "MSEG5", "MSEG6", "MSEG7", "MSEG8"};

}  // namespace

// One buffer serves all editors of this class, so a copied envelope can outlive the editor it came
// from. The flag starts false because the zeroed record is not a copied envelope.
QV_MultiStageEnvelope QV_View_MultiStage::copyBuffer{};
bool QV_View_MultiStage::copyBufferFilled = false;

QV_View_MultiStage::QV_View_MultiStage(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    // Gives every envelope a usable shape until the engine delivers a record.
    for (QV_MultiStageEnvelope& envelope : envelopes) envelope.setInitialValues();
    // The counts 16, 14 and 5 are the lengths of the three tables above and must change with them.
    initControl(0, 16, kMultiStagePorts, 0, nullptr, 14, kMultiStageColours, 5, kMultiStageGraphics, true);
    setNumberedName("MultiStage");
    updateGraphRect();
}

QV_ViewControl* QV_View_MultiStage::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_MultiStage(host, bounds);
}

// Port 9 gives envelope 5; phase ports and unknown ports give -1.
int QV_View_MultiStage::envelopeOfPort(int port) {
    if (port >= 0 && port <= 3) return port;
    if (port >= 8 && port <= 11) return port - 4;
    return -1;
}

bool QV_View_MultiStage::isConnected(int e) const {
    const QV_ParameterPort* port = e >= 0 && e < kEnvelopes ? portAt(envelopePort(e)) : nullptr;
    return port && port->parameter;
}

// Has to run whenever the current envelope or its record changes, or the editor would go on using
// the previous mode and snaps.
void QV_View_MultiStage::readModeAndSnaps(const QV_MultiStageEnvelope& envelope) {
    editMode = envelope.editMode();
    unitSnap = float(envelope.unitSnap());
    valueSnap = float(envelope.valueSnap());
}

// The cast only fits the call's signature: what is passed is the address of the whole record, not
// a float. The same address is recognised in setParameterValue.
void QV_View_MultiStage::sendCurrent() {
    ParameterValueSet(envelopePort(currentEnvelope), reinterpret_cast<float*>(&envelopes[currentEnvelope]));
}

vecT<float> QV_View_MultiStage::mouseLocation() const { return controlHost().getMousePosition(); }

void QV_View_MultiStage::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kModuleState && data) {
        const char* name = static_cast<const char*>(data);
        for (int e = 0; e < kEnvelopes; ++e) {
            // Envelopes without a parameter and unchanged states are skipped, so a repeated
            // message causes no redraw.
            if (!isConnected(e) || std::strcmp(name, kMultiStageModules[e]) != 0 || moduleOn[e] == argument) continue;
            moduleOn[e] = argument;
            redraw();
        }
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

bool QV_View_MultiStage::connectParameterPort(int port, QV_ParameterInfo* param) {
    const int e = envelopeOfPort(port);
    if (e >= 0 && param) {
        // The first envelope connected in port order becomes current; a later one before it in that order wins.
        bool earlier = false;
        // The test includes e itself, so it comes before the base class call that takes the
        // parameter. Connecting envelopes 2, 5 and 0 in that order makes 2 current, keeps 2, then
        // switches to 0.
        for (int k = 0; k <= e; ++k) earlier = earlier || isConnected(k);
        if (!earlier) currentEnvelope = e;
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_MultiStage::setParameterValue(int port, const void* value) {
    const int e = envelopeOfPort(port);
    if (e < 0) return;
    QV_ParameterPort* record = portAt(port);
    if (!record || !takeValueOnThisThread(*record, value)) return;
    applyParameterValue(port, value);
    // The editor's own record has come back, so there is nothing to copy, and memcpy must not be
    // given overlapping memory.
    if (value == &envelopes[e]) return;
    if (!value || !record->parameter) {
        std::printf("QV_View_MultiStage::setParameterValue ( int inNumPort, void* inValue ) value NULL\n");
        return;
    }
    // For these parameters maxValue holds the record's size in bytes. Zero, negative or
    // not-a-number copies nothing, and a size below 560 replaces only the front of the record and
    // keeps the rest.
    const float declared = record->parameter->maxValue;
    size_t size = declared > 0.0f ? size_t(declared) : 0;
    if (size > sizeof(QV_MultiStageEnvelope)) {
        // Whatever lies beyond one record is not this editor's to read.
        if (!oversizeLogged_)
            QV_STD::printMessage("QV_View_MultiStage: parameter %s declares %d bytes, one record of %d taken",
                                 record->parameter->shortName, int(size), int(sizeof(QV_MultiStageEnvelope)));
        oversizeLogged_ = true;
        size = sizeof(QV_MultiStageEnvelope);
    }
    std::memcpy(&envelopes[e], value, size);
    // The arriving record may belong to another envelope, but the mirrored values come from the
    // current one.
    readModeAndSnaps(envelopes[currentEnvelope]);
}

bool QV_View_MultiStage::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool result = QV_ViewControl::setVisible(visible, layerMask, withSiblings);
    int n = 0;
    if (visible && (layerMask & 1u) == 0) {
        n = 32;
        // The lowest set bit names the layer: mask 0x40 gives 6, which with a layer offset of 4
        // selects envelope 2.
        for (int bit = 0; bit < 32; ++bit)
            if ((layerMask >> bit) & 1u) {
                n = bit;
                break;
            }
    }
    const int e = n - layerOffset;
    // A layer without a connected envelope leaves the current one in place.
    if (e >= 0 && e < kEnvelopes && isConnected(e)) {
        currentEnvelope = e;
        readModeAndSnaps(envelopes[e]);
    }
    return result;
}

// Does nothing while the editor is hidden or the pointer is off, and gives up quietly when the
// phase port has no parameter or the engine no value.
void QV_View_MultiStage::timer() {
    if (!isVisible() || pointerMode == 0) return;
    const QV_ParameterPort* port = portAt(phasePort(currentEnvelope));
    if (!port || !port->parameter) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    const void* value = engine ? engine->getParameterValue(port->parameter->ParamID) : nullptr;
    if (!value) return;
    float phase = 0.0f;
    std::memcpy(&phase, value, sizeof phase);
    // Limits how often the editor is redrawn; mode 2 follows the phase in finer steps.
    const float threshold = pointerMode == 2 ? 0.02f : 0.1f;
    if (std::fabs(phase - lastPhase) > threshold) {
        // Stored only on a redraw, so small movements add up: with a threshold of 0.1, steps of
        // 0.03 from 0 redraw at 0.12.
        lastPhase = phase;
        redraw();
    }
}

// The caller provides room for five entries. Each is given the address of the editor's own member
// along with its range.
int QV_View_MultiStage::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::integer("layerOffset", &layerOffset, 0, 28, 0);
    out[n++] = P::floatValue("alpha icon off", &alphaIconOff, 0, 100, 100, 1);
    out[n++] = P::floatValue("line width", &lineWidth, 1, 10, 1, 0.1f);
    out[n++] = P::floatValue("dot size", &dotSize, 3, 10, 5, 0.1f);
    // The values 0 and 1 match the order of the shared names and the shape argument of fillDot.
    out[n++] = P::integer("dot shape", &dotShape, 0, 1, 0, QV_EnvelopeDots::kShapeNames);
    return n;
}
