/*
 * Binds the step editor to its parameters and turns pointer positions into steps and values.
 * Incoming values pass through setParameterValue, which brings them into the fields that drawing
 * and hit testing read, and edits leave through sendSteps. The timer polls the meter and wave
 * ports and asks for redraws. The geometry helpers share area, which draw sets, and stepWidth, so
 * computeStepWidth has to run before barWidth whenever the step count, the fader width or the area
 * has changed.
 */
#include "QV_View/Controls/StepEditor/QV_View_GenericStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kStepDataStyles[] = {0x904};
constexpr int32_t kStepMeterStyles[] = {QV_ParamStyle::k_meter};
constexpr int32_t kStepSettingStyles[] = {QV_ParamStyle::k_integer};
// Entries stand in the order of the Port enum, whose values the class uses as port numbers; the
// count passed to initControl must match.
const QV_PortDescriptor kStepPorts[] = {
    {0, "Steps", 1, kStepDataStyles},        {1, "Meter", 1, kStepMeterStyles},
    {2, "NumSteps", 1, kStepSettingStyles},  {3, "StepMode", 1, kStepSettingStyles},
    {4, "WaveMode", 1, kStepMeterStyles},    {5, "WaveVal", 1, kStepMeterStyles},
    {6, "GridLines", 1, kStepSettingStyles}, {7, "GridSnap", 1, kStepSettingStyles},
    {8, "UnipolarEdit", 1, kStepSettingStyles}};
// Names follow the order of the ColourSlot enum, so a new slot needs an entry in both and a higher
// count in initControl.
const QV_ViewControl::SlotName kStepColours[] = {"Background", "Border",     "Dot",       "Line",
                                                 "Text",       "SelectDot",  "Meter",     "Fill",
                                                 "SelectStep", "MeterStep",  "GridLines", "BaseLine"};
const QV_ViewControl::SlotName kStepGraphics[] = {"Background"};

float stepPortNumber(const void* value) {
    float v = 0.0f;
    // Copied bytewise because the value arrives untyped; null reads as 0.
    if (value) std::memcpy(&v, value, sizeof v);
    return v;
}

}  // namespace

// Must stay ascending: stepCountIndex takes the first entry that is large enough, and pasting
// walks the table upwards. An indexed NumSteps parameter stores positions in this table, so
// inserting an entry changes what stored numbers mean.
const int QV_View_GenericStep::stepCountTable[kStepCounts] = {2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                              11, 12, 16, 24, 32, 48, 64, 96, 128};
int QV_View_GenericStep::drawMode = QV_View_GenericStep::kFreehand;
int QV_View_GenericStep::modifierDrawMode = QV_View_GenericStep::kErase;
const QV_View_Property::NameCell QV_View_GenericStep::dotShapeNames[3] = {"square", "circle", ""};
const QV_View_Property::NameCell QV_View_GenericStep::alignmentNames[3] = {"loose", "perfect", ""};

QV_View_GenericStep::QV_View_GenericStep(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    initControl(0, 9, kStepPorts, 0, nullptr, 12, kStepColours, 1, kStepGraphics, true);
    setNumberedName("GenericStep");
    for (float& v : stepValues) v = 2.0f * QV_FastRandom::nextUnit() - 1.0f;
    // The mode is static, so constructing one editor puts all of them back to erasing.
    modifierDrawMode = kErase;
}

QV_View_GenericStep::~QV_View_GenericStep() = default;

QV_ViewControl* QV_View_GenericStep::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_GenericStep(host, bounds);
}

int QV_View_GenericStep::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    // Each entry is given the address of the member it edits. No size is passed in, so out needs
    // room for all eight entries.
    out[n++] = P::floatValue("line width", &lineWidth, 1, 10, 1, 0.1f);
    out[n++] = P::floatValue("dot size", &dotSize, 3, 10, 5, 0.1f);
    out[n++] = P::integer("dot shape", &dotShape, 0, 1, 0, dotShapeNames);
    out[n++] = P::floatValue("fader width", &faderWidth, 1, 100, 95, 1);
    out[n++] = P::integer("pixel alignment", &pixelAlignment, 0, 1, 0, alignmentNames);
    out[n++] = P::floatValue("dot sense radius", &dotSenseRadius, 1, 10, 5, 0.1f);
    out[n++] = P::floatValue("grid line width", &gridLineWidth, 0.1f, 5, 1, 0.1f);
    // Declared at the width a new control starts with, so that a script reloads what it wrote.
    out[n++] = P::floatValue("base line width", &baseLineWidth, 0.1f, 5, 1, 0.1f);
    return n;
}

int QV_View_GenericStep::stepCountIndex(int n) {
    // For example 13 gives index 11, the entry 16, and 17 gives index 12, the entry 24.
    for (int i = 0; i < kStepCounts; ++i)
        if (stepCountTable[i] >= n) return i;
    return -1;
}

bool QV_View_GenericStep::connectParameterPort(int port, QV_ParameterInfo* param) {
    // The largest table index is 17, so a maximum strictly between 16 and 32 marks a parameter
    // that holds an index; one with a maximum of 128 holds the count itself. Disconnecting the
    // port clears the flag.
    if (port == kNumStepsPort) numStepsIsIndex = param && param->maxValue > 16.0f && param->maxValue < 32.0f;
    if (port == kStepsPort && param) {
        const int bytes = int(param->maxValue);
        // The maximum of the Steps parameter is its size in bytes, four to a step: 64 bytes make
        // 16 steps. With an indexed count the size says nothing about the steps in use, so
        // numSteps stays.
        if (!numStepsIsIndex) numSteps = std::clamp(bytes / 4, 1, kMaxSteps);
        sendBuffer_.clear();
        // Rounded up to whole floats so that the buffer covers every byte of the parameter; 1024
        // bytes need 256 floats. An empty buffer tells sendSteps that stepValues is large enough.
        if (bytes > kMaxBytes) sendBuffer_.assign(size_t(bytes + 3) / 4, 0.0f);
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_GenericStep::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    if (!record || !takeValueOnThisThread(*record, value)) return;
    const float v = stepPortNumber(value);
    switch (port) {
        case kStepsPort: {
            // Values that come from this editor's own arrays are already in stepValues, so nothing
            // is copied; applyParameterValue below still runs.
            const QV_ParameterInfo* parameter = record->parameter;
            if (!parameter || !value || value == stepValues || (!sendBuffer_.empty() && value == sendBuffer_.data()))
                break;
            int bytes = std::max(0, int(parameter->maxValue));
            if (bytes > kMaxBytes) {
                if (!oversizeLogged_)
                    QV_STD::printMessage("QV_View_GenericStep: parameter %s holds %d bytes, only %d are steps",
                                         parameter->shortName, bytes, kMaxBytes);
                oversizeLogged_ = true;
                bytes = kMaxBytes;
            }
            std::memcpy(stepValues, value, size_t(bytes));
            // Drawing and editing rely on the range -1 to 1, so whatever arrives is forced into
            // it. Steps beyond the parameter's size keep their values.
            for (int i = 0; i < bytes / 4; ++i) stepValues[i] = std::clamp(stepValues[i], -1.0f, 1.0f);
            break;
        }
        case kNumStepsPort: {
            const int raw = int(v);
            // A raw 11 means 16 steps when it is an index and 11 steps when it is a count. Both
            // clamps keep numSteps at 1 or more, which later clamps to numSteps - 1 depend on.
            numSteps = numStepsIsIndex ? stepCountTable[std::clamp(raw, 0, kStepCounts - 1)]
                                       : std::clamp(raw, 1, kMaxSteps);
            break;
        }
        case kStepModePort: stepMode = int(v); break;
        case kGridLinesPort: gridLines = int(v); break;
        case kGridSnapPort: gridSnap = int(v); break;
        case kUnipolarPort: unipolarEdit = v != 0.0f; break;
        default: break;
    }
    applyParameterValue(port, value);
}

void QV_View_GenericStep::sendParameterValue(int port, void* value) {
    if (port != kStepsPort) {
        QV_ViewControl::sendParameterValue(port, value);
        return;
    }
    const QV_ParameterInfo* parameter = getParamInfo(kStepsPort);
    if (!parameter) return;
    // The step data goes straight to the engine instead of through the base class, and the info
    // display then shows the step edited last.
    if (QV_View_Interface* engine = controlHost().getViewInterface())
        engine->view_setParameter(parameter->ParamID, value);
    showStepValue(std::clamp(lastStep, 0, numSteps - 1));
}

void QV_View_GenericStep::sendSteps() {
    if (!stepsBound()) return;
    if (sendBuffer_.empty()) {
        ParameterValueSet(kStepsPort, stepValues);
        return;
    }
    // Only the first 128 floats are refreshed; the rest of the larger buffer stays as
    // connectParameterPort filled it.
    std::copy(std::begin(stepValues), std::end(stepValues), sendBuffer_.begin());
    ParameterValueSet(kStepsPort, sendBuffer_.data());
}

void QV_View_GenericStep::showStepValue(int step) {
    if (step < 0 || step >= kMaxSteps) return;
    QV_InfoDisplayRecord* info = controlHost().getInfoDisplayRecord(0);
    if (!info) return;
    info->source = moduleOfPort(kStepsPort);
    info->setLabel("Step Value");
    char text[32];
    // Steps are counted from 1 and values shown in percent: 0.5 in stepValues[4] reads "#5=50.00".
    QV_STD::snprintf(text, sizeof text, "#%d=%.2f", step + 1, double(stepValues[step] * 100.0f));
    info->setValueText(text);
    controlHost().postInfoDisplayRecord(0, true);
}

// With a wave mode other than 0 the meter marks the current step, and a redraw is asked for only
// when the whole step number changes. Without bound steps, or in mode 0, the meter is the
// horizontal position of the wave display.
void QV_View_GenericStep::timer() {
    if (getParamInfo(kWaveModePort)) {
        const float* mode = static_cast<const float*>(getParameterValue(kWaveModePort));
        const int next = mode ? int(*mode) : waveMode;
        if (next != waveMode) {
            waveMode = next;
            redraw();
        }
    } else {
        waveMode = 1;
    }
    const QV_ParameterInfo* meter = getParamInfo(kMeterPort);
    const float* meterValue = meter ? static_cast<const float*>(getParameterValue(kMeterPort)) : nullptr;
    if (waveMode != 0 && meterValue) {
        float m = *meterValue;
        // A position past the end counts as the start again.
        if (m > meter->maxValue) m = meter->minValue;
        meterPosition = m;
        if (int(m) != meterStep) {
            meterStep = int(m);
            redraw();
        }
        if (stepsBound()) return;
    }
    if (!meterValue) return;
    ++idleTicks;
    // Movement restarts the idle count. Redraws go on for idleRedrawTicks after the last movement,
    // because the trail advances one place per drawing and needs several to catch up; then they
    // stop.
    if (std::fabs(*meterValue - wavePhase) > 0.002f) {
        wavePhase = *meterValue;
        idleTicks = 0;
    }
    if (idleTicks < idleRedrawTicks) redraw();
    if (getParamInfo(kWaveValPort))
        if (const float* value = static_cast<const float*>(getParameterValue(kWaveValPort))) waveValue = *value;
}

void QV_View_GenericStep::computeStepWidth() {
    const float n = float(std::max(numSteps, 1));
    // The last step has no gap after its bar, so the gap is taken off the divisor. With a width of
    // 395, 4 steps and a fader width of 95 a step is 39500 / 395 = 100 wide, and the last bar ends
    // at 300 + 95 = 395.
    float w = area.w * 100.0f / (100.0f * n - (100.0f - faderWidth));
    if (pixelAlignment == 1) w = std::floor(w);
    stepWidth = w;
}

float QV_View_GenericStep::barWidth() const {
    // Below 3 pixels a share of the step would be too thin to see, so the line width is used.
    if (stepWidth < 3.0f) return lineWidth;
    float b = faderWidth * stepWidth / 100.0f;
    if (pixelAlignment == 1) b = std::floor(b);
    return std::max(b, 1.0f);
}

float QV_View_GenericStep::snapValue(float v) const {
    if (gridSnap != 1 && gridSnap != 2) return v;
    const int g = std::max(gridLines, 1);
    // Levels k/g - 1; the lower one wins a tie.
    const float k = std::ceil((v + 1.0f) * float(g) - 0.5f);
    const float level = std::clamp(k, 0.0f, float(2 * g)) / float(g) - 1.0f;
    if (gridSnap == 2) return level;
    const float h = area.h > 0.0f ? area.h : 1.0f;
    // Snap 1 pulls only within dotSenseRadius pixels of a level, converted to value units. At a
    // height of 200 and a radius of 5 that is 0.05: 0.28 becomes 0.25, but 0.32 stays.
    return std::fabs(level - v) < 2.0f * dotSenseRadius / h ? level : v;
}

// Finds the step and value under a point. The step may lie past the last one and the value outside
// -1 to 1, so callers must check both. With useBackup the dots are looked for at their
// backupValues.
QV_View_GenericStep::Hit QV_View_GenericStep::hitTest(float x, float y, bool useBackup) {
    computeStepWidth();
    const float w = stepWidth > 0.0f ? stepWidth : 1.0f;
    const float r = dotSenseRadius;
    const float h = area.h > 0.0f ? area.h : 1.0f;
    const float m = area.y + h / 2.0f;
    Hit hit;
    // Shifted by half a gap, so each gap is split between its two neighbours. With steps 10 wide
    // and a fader width of 95, step 0 reaches to 9.75, the middle of the gap from 9.5 to 10.
    const float index = (x - area.x + (100.0f - faderWidth) / 100.0f * w / 2.0f) / w;
    // Capped before the conversion, since a float too large for an int has no defined result.
    hit.step = index < 0.0f ? 0 : int(std::min(index, float(1 << 20)));
    hit.value = (m - y) / (h / 2.0f);
    const float* values = useBackup ? backupValues : stepValues;
    if (r / 2.0f <= w) {
        if (hit.step < numSteps && hit.step < kMaxSteps) {
            // Horizontal distance counts in half steps, not pixels: at a width of 20 the edge of a
            // step is only 1 away, so the whole width of the bar can grab the dot and the height
            // decides.
            const float dx = (x - (area.x + float(hit.step) * w + w / 2.0f)) / (w <= 2.0f ? 1.0f : w / 2.0f);
            const float dy = y - valueY(values[hit.step]);
            hit.nearDot = std::sqrt(dx * dx + dy * dy) <= r;
        }
        return hit;
    }
    // Narrow steps: the nearest dot of the five steps either side, in plain pixels.
    const float bar = barWidth();
    float best = 1000.0f;
    int bestStep = -1;
    for (int i = std::max(hit.step - 5, 0); i <= hit.step + 5 && i < std::min(numSteps, kMaxSteps); ++i) {
        const float dx = x - (area.x + float(i) * w + bar / 2.0f);
        const float dy = y - valueY(values[i]);
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            bestStep = i;
        }
    }
    if (bestStep >= 0 && best <= r) {
        hit.step = bestStep;
        hit.nearDot = true;
    }
    return hit;
}
