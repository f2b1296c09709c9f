// Construction, configuration, gate handling and trigger messages of the LFO module.
#include "ObjectLibrary/Modulators/QV_Lfo.h"

#include <cmath>
#include <cstring>

#include "ObjectLibrary/Modulators/QV_LfoGenerators.h"
#include "ObjectLibrary/Modulators/QV_LfoMath.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr int32_t kTrigSync = 0;
constexpr int32_t kTrigGate = 1;
constexpr int32_t kTrigSingle = 2;
constexpr int32_t kTrigRandom = 3;
// Gate states other than these two, note-offs included, leave the LFO untouched.
constexpr int32_t kGateOnNewStart = 1;
constexpr int32_t kGateOnLegato = 3;
constexpr uint32_t kSourceCode = 0x80003;
constexpr uint32_t kDepthSourceCode = 0x800000;
}  // namespace

// The symmetric variant writes four outputs and the other one a single output; the extended flag
// alone decides between 13 and 7 declared parameters.
QV_Lfo::QV_Lfo(QV_AudioManServices* audioMan, const char* name, bool extended, bool symmetric)
    : QV_AudioObject(audioMan, name), extended(extended), symmetric(symmetric) {
    int32_t outputs = symmetric ? 4 : 1;
    setLayout(kFlags, extended ? kExtendedParameters : kPlainParameters, 0, outputs, outputs);
}

// The voices-active message only arms restartPending; the next gate in single mode consumes it.
// Neither voice message reaches the base class.
void QV_Lfo::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_VoicesActive) {
        restartPending = 1;
        return;
    }
    if (type == QV_Message_VoicesIdle) return;
    QV_AudioObject::receiveMessage(sender, type, argument, data);
}

void* QV_Lfo::getParameterPointer(int32_t index) {
    QV_LfoParameters* p = parameters();
    // The meter lives in the module, not in the parameter block, so it is answered before the null
    // check below.
    if (index == 4) return &meterValue;
    if (!p || index < 0 || index > 12) return nullptr;
    switch (index) {
    case 0: return &p->sync;
    case 1: return &p->trig;
    case 2: return symmetric ? static_cast<void*>(&p->sym) : static_cast<void*>(&p->wave);
    case 3: return &p->phase;
    case 5: return &p->polar;
    case 6: return &p->swing;
    case 7: return &p->delay;
    case 8: return &p->depthSource;
    case 9: return &p->depthAmount;
    case 10: return &p->rate;
    case 11: return &p->rateSource;
    default: return &p->rateAmount;
    }
}

bool QV_Lfo::isSingleInstance() {
    QV_LfoParameters* p = parameters();
    return p && p->trig == kTrigSingle;
}

QV_LfoVoiceState* QV_Lfo::voiceState(int32_t voice) {
    // A voice the circuit has no copy for has no record (a gate for it is ignored).
    if (!stateRegion || voice < 0 || voice >= (replicaCount > 0 ? replicaCount : 1)) return nullptr;
    // Clearing the two low bits rounds the stride down to a multiple of four, so 4099 would step
    // by 4096.
    int64_t step = replicaStride & ~3;
    return reinterpret_cast<QV_LfoVoiceState*>(stateRegion + voice * step);
}

float QV_Lfo::drawRandom(float minimum, float maximum) {
    return audioMan ? audioMan->getRandomInRange(minimum, maximum) : 0.0f;
}

// The symmetry latch, random[2] and random[3] are not touched here; callers that need them reset
// do it themselves.
void QV_Lfo::restartRecord(QV_LfoVoiceState* r) {
    r->phase = 0.0;
    r->smoothTarget = r->smoothBand = r->smoothLow = 0.0f;
    r->random[0] = drawRandom(-1.0f, 1.0f);
    r->random[1] = drawRandom(-1.0f, 1.0f);
    r->halfFlag = 0;
    r->fadeLevel = 0.0f;
    r->unitsSinceTrigger = 0;
}

void QV_Lfo::setSampleRate(QV_ProcessBlock* processBlock) {
    QV_LfoParameters* p = parameters();
    // Coefficient of the two-stage smoother in perCall. With secondsPerSample at 1/48000 the
    // sine's argument is about 0.00524 and the result about 0.0105.
    if (p && processBlock) p->smoothing = float(2.0 * std::sin(251.32741928100586 * processBlock->secondsPerSample));
    int32_t copies = replicaCount > 0 ? replicaCount : 1;
    for (int32_t v = 0; v < copies; ++v) {
        QV_LfoVoiceState* r = voiceState(v);
        if (!r) return;
        r->phase = 0.0;
        r->barCounter = 0;
        r->random[0] = drawRandom(-1.0f, 1.0f);
        r->random[1] = drawRandom(-1.0f, 1.0f);
        r->triggerState = 0;
        // Makes the generators work out the phase increment again instead of reusing the kept one.
        r->incrementKept = 0;
    }
}

void QV_Lfo::getModSourceName(int32_t output, QV_ModSourceName* slot) {
    if (symmetric) {
        static const char* const kPatterns[4] = {"%s Tri", "%s Sqr", "%s Rnd", "%s Sine"};
        std::memset(slot->name, 0, sizeof slot->name);
        QV_STD::snprintf(slot->name, sizeof slot->name, kPatterns[output & 3], shortName);
    } else {
        QV_AudioObject::getModSourceName(output, slot);
    }
    // Output 0 of an extended LFO gets 0x880003; the other outputs, and a plain LFO, get 0x80003.
    slot->code = kSourceCode + (output == 0 && extended ? kDepthSourceCode : 0);
    slot->lastValue = 1;
}

// Copies the configuration into the parameter block, where the generators read it. A setter called
// later changes only the member until this runs again.
void QV_Lfo::memoryAssigned(QV_ProcessBlock*) {
    QV_LfoParameters* p = parameters();
    if (!p) return;
    p->outputSection = firstBufferSection;
    p->extended = extended;
    p->symmetric = symmetric;
    p->fadeCurve = fadeCurve;
    p->fadeTimeScale = fadeTimeScale;
    p->delayTimeScale = delayTimeScale;
    // Truncates, so 0.5 becomes 0 and the fade time is still cubed.
    p->fadeTimeLinear = int32_t(fadeTimeLinear);
}

// The symmetric variant ignores the process mode; modes other than 1 and 2 fall back to one wave
// value per call.
QV_ProcessFunction QV_Lfo::getProcessFunction(QV_ProcessBlock*) {
    if (symmetric) return &QV_LfoGenerators::symmetric;
    switch (processMode) {
    case 1: return &QV_LfoGenerators::perValue;
    case 2: return &QV_LfoGenerators::block;
    default: return &QV_LfoGenerators::perCall;
    }
}

bool QV_Lfo::beginCall(CircuitModule* record, QV_ProcessBlock* processBlock, int32_t start, int32_t length) {
    return QV_LfoGenerators::planCall(this, record, processBlock, start, length);
}

int64_t QV_Lfo::currentUnitCounter() {
    QV_ProcessBlock* block = audioMan ? audioMan->getProcessBlock() : nullptr;
    return block ? block->unitCounter : 0;
}

void QV_Lfo::sendGateMessage(bool on, int32_t argument) {
    sendToRegistry(0, on ? QV_Message_LfoGateOn : QV_Message_LfoGateOff, argument, nullptr);
}

// Without force, a message goes out only when the level differs from the recorded one; force
// repeats it regardless. In extended single mode the level is kept in voice 0's record and the
// argument is -1.
void QV_Lfo::notifyTrigger(bool high, int32_t voice, bool force) {
    QV_LfoParameters* p = parameters();
    bool shared = extended && p && p->trig == kTrigSingle;
    QV_LfoVoiceState* r = voiceState(shared ? 0 : voice);
    if (!r) return;
    if (bool(r->triggerState) == high && !force) return;
    int32_t argument = (!extended || shared) ? -1 : voice;
    sendGateMessage(high, argument);
    // Forced repeats leave the time alone, since handleGateEvent compares it with the current unit
    // to find gates that coincide with a real rise.
    if (high && !force) lastGateOnUnit = currentUnitCounter();
    r->triggerState = high;
}

void QV_Lfo::handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                              QV_ProcessBlock* processBlock) {
    handleGateEvent(*voice, *state, *velocity, *pitch, processBlock);
}

void QV_Lfo::handleGateEvent(int32_t voice, int32_t gateState, float, float, QV_ProcessBlock* processBlock) {
    if (gateState != kGateOnNewStart && gateState != kGateOnLegato) return;
    QV_LfoParameters* p = parameters();
    QV_LfoVoiceState* r = voiceState(voice);
    if (!p || !r) return;
    auto restart = [&] {
        restartRecord(r);
        r->latchedSymmetry = -1.0f;
    };
    // Both values are percentages and restart has just set the phase to 0, so the offset alone
    // decides: symmetry 50 with offset 25 reports high.
    auto notify = [&] { notifyTrigger(p->sym > p->phase, voice, true); };
    auto resetFade = [&] {
        r->fadeLevel = 0.0f;
        r->unitsSinceTrigger = 0;
    };
    // A free-running LFO reacts to gates in gate mode only; in the other modes its phase and fade
    // carry on.
    if (freeRunning) {
        if (p->trig == kTrigGate) {
            restart();
            notify();
        }
        return;
    }
    // In a plain LFO trig is a count of bars between phase resets, so it must not reach the switch
    // below.
    if (!extended) {
        resetFade();
        return;
    }
    switch (p->trig) {
    case kTrigSync: {
        // The next generator call moves the phase to the song position; the phase computed below
        // only picks the level to report.
        r->syncRequest = 1;
        r->random[0] = drawRandom(-1.0f, 1.0f);
        r->random[1] = drawRandom(-1.0f, 1.0f);
        r->halfFlag = 0;
        r->latchedSymmetry = -1.0f;
        bool high = false;
        if (processBlock) {
            double g = QV_LfoGenerators::increment(p->sync, p->rate, *processBlock, 4.0);
            double phase = double(p->phase / 100.0f) + QV_LfoGenerators::songPhase(g, *processBlock, 4.0);
            // With symmetry 50, offset 25 and a song phase of 0.9, the sum 1.15 wraps to 0.15 and
            // reports high. A rise already recorded in this unit also counts as high.
            high = p->sym / 100.0f > QV_LfoMath::fraction(phase) || lastGateOnUnit == processBlock->unitCounter;
        }
        notifyTrigger(high, voice, true);
        resetFade();
        break;
    }
    case kTrigGate:
        restart();
        notify();
        break;
    case kTrigSingle:
        // Only the first gate after the voices-active message restarts the LFO; later notes join
        // the running cycle.
        if (restartPending) {
            restartPending = 0;
            // When the generator reaches this voice it restarts voice 0's shared record and sets
            // the owner back to -1.
            singleOwner = voice;
            restart();
            // A note landing in the unit of the last rise gets the high message repeated, as it
            // would otherwise miss it; 0 means no rise has been recorded.
            notify();
        } else if (lastGateOnUnit != 0 && processBlock && lastGateOnUnit == processBlock->unitCounter) {
            notifyTrigger(true, voice, true);
        }
        break;
    case kTrigRandom:
        restart();
        notify();
        // Must follow restart, which sets the phase to 0.
        r->phase = drawRandom(0.0f, 1.0f);
        break;
    default:
        resetFade();
        break;
    }
}
