// The LFO's process functions. They run on the audio thread, one voice after the other, and keep everything
// in the voice's record; "single" mode shares voice 0's record and lets later voices copy the values the
// first voice computed for the same units. What a voice circuit's call lets all voices share is planned once
// per call (planCall).
#include "ObjectLibrary/Modulators/QV_LfoGenerators.h"

#include <cmath>
#include <cstring>

#include "ObjectLibrary/Modulators/QV_Lfo.h"
#include "ObjectLibrary/Modulators/QV_LfoMath.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_LfoGenerators {
namespace {

constexpr int32_t kTrigGate = 1;
constexpr int32_t kTrigSingle = 2;

// The assertion a free-running LFO meets in a generator that cannot run free. Reported once per module so
// that a misconfigured patch does not flood the log from the audio thread.
void reportFreeRunning(QV_Lfo* lfo) {
    static constexpr const char* kLine =
        "Assert failed at ObjectLibrary/QV_Lfo line " QV_STRINGIZE(__LINE__) ": \"NOT IMPLEMENTED IN THIS LFO PROC\"";
    if (QV_STD::isDebugTrapEnabled()) QV_STD::failAssertion(kLine);
    if (!lfo->freeRunningReported) {
        lfo->freeRunningReported = true;
        QV_STD::printText(kLine);
    }
}

float sourceValue(const QV_ProcessBlock* block, int32_t section, int32_t start, int32_t count) {
    if (section < 0 || section >= block->sectionCount || !block->modulationBuffer) return 0.0f;
    return block->modulationBuffer[section * QV_ProcessBlock::kSectionFloats + QV_lastValueIndex(start, count)];
}

// Where sourceValue reads; a section the buffer does not hold reads as this zero.
constexpr float kNoSourceValue = 0.0f;
const float* sourceSlot(const QV_ProcessBlock* block, int32_t section, int32_t start, int32_t count) {
    if (section < 0 || section >= block->sectionCount || !block->modulationBuffer) return &kNoSourceValue;
    return block->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + QV_lastValueIndex(start, count);
}


struct Run {
    QV_Lfo* lfo;
    QV_LfoParameters* p;
    QV_LfoVoiceState* r;
    QV_ProcessBlock* block;
    int32_t start;
    int32_t count;
    int32_t voice;
    int32_t outputs;
    float* out[4];
    const float* depthValue = nullptr;  // from the call plan; else the depth is looked up
    bool single;
    bool restarted = false;
    bool syncServed = false;
    uint32_t unitsBefore = 0;
    double g = 0.0;
    int32_t delayUnits = 0;     // set by fadeStep
    float offset = 0.0f;        // Phse / 100
    double startOutputPhase = 0.0;

    int32_t values() const { return 4 * count; }
    int32_t messageArgument() const { return (single || !p->extended) ? -1 : voice; }
};

template <typename T>
bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// increment() for the voice's record, kept while its inputs stay bit for bit the same.
[[gnu::always_inline]] inline double keptIncrement(QV_LfoVoiceState& r, int32_t sync, float octaves,
                                                   const QV_ProcessBlock& block, double span) {
    if (r.incrementKept && r.keptSync == sync && sameBits(r.keptOctaves, octaves) &&
        sameBits(r.keptTempo, block.tempo) && sameBits(r.keptSecondsPerSample, block.secondsPerSample) &&
        sameBits(r.keptSpan, span))
        return r.keptIncrement;
    r.keptIncrement = increment(sync, octaves, block, span);
    r.keptSync = sync;
    r.keptOctaves = octaves;
    r.keptTempo = block.tempo;
    r.keptSecondsPerSample = block.secondsPerSample;
    r.keptSpan = span;
    r.incrementKept = 1;
    return r.keptIncrement;
}

// What every generator does first. False when the range came from the shared copy (nothing else to do) or
// cannot be written. Inline: it runs for every LFO of every voice in every chunk.
[[gnu::always_inline]] inline bool prepare(Run& run, int32_t* start, int32_t* length, CircuitModule* entry,
                                           QV_ProcessBlock* block, int32_t outputs, double span,
                                           bool symmetricGenerator) {
    run.lfo = static_cast<QV_Lfo*>(entry->module);
    run.p = static_cast<QV_LfoParameters*>(entry->parameters);
    run.r = static_cast<QV_LfoVoiceState*>(entry->instanceState);
    run.block = block;
    run.start = *start;
    run.count = *length;
    run.voice = entry->voiceIndex;
    run.outputs = outputs;
    QV_LfoParameters* p = run.p;
    QV_Lfo* lfo = run.lfo;
    // A plan serves the voice circuit's call: its checks, output and source places hold for every voice.
    const QV_LfoCallPlan* plan =
        outputs == 1 && lfo && lfo->callPlan.serves(p, block, run.start, run.count) ? &lfo->callPlan : nullptr;
    if (plan) {
        if (!run.r) return false;
        run.out[0] = plan->out;
        run.depthValue = plan->depthValue;
        run.single = false;
    } else {
        if (!lfo || !p || !run.r || !block || !block->modulationBuffer) return false;
        // The chunk holds four units; anything else would write past the LFO's sections.
        if (run.start < 0 || run.count < 0 || run.start + run.count > 4) return false;
        if (p->outputSection < 0 || p->outputSection + outputs > block->sectionCount) return false;
        for (int32_t k = 0; k < outputs; ++k)
            run.out[k] = block->modulationBuffer + (p->outputSection + k) * QV_ProcessBlock::kSectionFloats +
                         4 * run.start;
        run.single = p->extended && p->trig == kTrigSingle;
    }
    if (run.single) {
        run.r = lfo->voiceState(0);
        if (block->unitCounter + run.start < lfo->singleComputedUntil && lfo->singleOwner != run.voice) {
            for (int32_t k = 0; k < outputs; ++k)
                std::memcpy(run.out[k], run.r->sharedOutput[k] + 4 * run.start, sizeof(float) * run.values());
            return false;
        }
        if (lfo->singleOwner == run.voice) {
            lfo->restartRecord(run.r);
            if (symmetricGenerator) {
                run.r->random[2] = lfo->drawRandom(-1.0f, 1.0f);
                run.r->triggerState = 0;
            }
            run.restarted = true;
        }
        lfo->singleLastResetVoice = run.voice;
        lfo->singleOwner = -1;
    }
    QV_LfoVoiceState* r = run.r;

    if (!p->extended) {
        int32_t n = (lfo->isFreeRunning() && symmetricGenerator) ? 0 : p->trig;
        if (n != 0 && block->isRunningSince(r->lastBarUnit)) {
            r->lastBarUnit = block->unitCounter;
            if (r->barCounter + 1 < n) {
                ++r->barCounter;
            } else {
                r->barCounter = 0;
                r->phase = 0.0;
            }
        }
    }

    float x = (plan ? *plan->rateValue : sourceValue(block, p->rateSource, run.start, run.count)) * p->rateAmount +
              p->rate;
    run.g = keptIncrement(*r, p->sync, x, *block, span);

    if (r->syncRequest) {
        r->syncRequest = 0;
        double phase = QV_LfoMath::fraction(songPhase(run.g, *block, span));
        r->phase = symmetricGenerator ? double(float(phase)) : phase;
        run.syncServed = true;
    }
    run.unitsBefore = r->unitsSinceTrigger;
    r->unitsSinceTrigger += uint32_t(run.count);
    run.offset = plan ? plan->offset : p->phase / 100.0f;
    run.startOutputPhase = r->phase + double(run.offset);
    if (run.startOutputPhase > 1.0) run.startOutputPhase -= 1.0;
    return true;
}

float fadeDuration(const Run& run, bool alwaysCubed) {
    float t = run.p->delay * run.p->fadeTimeScale * 0.01f;
    if (alwaysCubed || run.p->fadeTimeLinear == 0) t = t * t * t;
    return t;
}

// Raises the fade level by one value's share (or holds it at 0 during the delay) and returns it.
float advanceFade(Run& run, float step) {
    QV_LfoVoiceState* r = run.r;
    if (r->fadeLevel < 1.0f) {
        if (int64_t(r->unitsSinceTrigger) < run.delayUnits) {
            r->fadeLevel = 0.0f;
        } else {
            r->fadeLevel += step;
            if (r->fadeLevel > 1.0f) r->fadeLevel = 1.0f;
        }
    }
    return r->fadeLevel;
}

// Every fade goes through here before it advances, so the delay is worked out only while a fade runs.
float fadeStep(Run& run, bool alwaysCubed) {
    run.delayUnits = int32_t(run.p->delayTimeScale * run.block->sampleRate * run.p->delay * 0.01f * 0.0625f);
    float t = fadeDuration(run, alwaysCubed);
    return float(4 * run.count) / ((4.0f * t + run.block->samplePeriod) * run.block->sampleRate);
}

float depth(const Run& run) {
    float s = run.depthValue ? *run.depthValue : sourceValue(run.block, run.p->depthSource, run.start, run.count);
    float amount = run.p->depthAmount / 100.0f;
    return 1.0f - amount + s * amount;
}

float applyCurve(int32_t curve, float v, float level) {
    if (curve == 0) return v * level;
    if (curve == 1) return v * level * level;
    return v;
}

[[gnu::always_inline]] inline void fadeAndDepth(Run& run, float* values, int32_t n) {
    if (!run.p->extended) return;
    float d = depth(run);
    if (run.r->fadeLevel >= 1.0f) {
        // A complete fade leaves every curve at 1 (other curves ignore the level): only the depth remains.
        for (int32_t j = 0; j < n; ++j) values[j] *= d;
        return;
    }
    float step = fadeStep(run, false);
    for (int32_t j = 0; j < n; ++j) values[j] = applyCurve(run.p->fadeCurve, values[j], advanceFade(run, step)) * d;
}

// Random pair: when the output phase changes halves, B moves to A and a new B is drawn.
void updateHalf(Run& run, double outputPhase) {
    QV_LfoVoiceState* r = run.r;
    int32_t upper = outputPhase > 0.5 ? 1 : 0;
    if (upper != r->halfFlag) {
        r->random[0] = r->random[1];
        r->random[1] = run.lfo->drawRandom(-1.0f, 1.0f);
        r->halfFlag = upper;
    }
}

float randomWave(const QV_LfoVoiceState* r, int32_t wave, double s) {
    float a = r->random[0], b = r->random[1];
    if (wave == 6) return a;
    double along = s > 0.5 ? s - 0.5 : s;
    return float(a + (b - a) * 2.0 * along);
}

// One value at a time; waves 0-5 only when `allWaves` (per-value generator), else the random pair.
void perValuePath(Run& run, float* values, bool allWaves) {
    QV_LfoVoiceState* r = run.r;
    int32_t wave = run.p->wave;
    float previous = 0.0f;
    for (int32_t j = 0; j < run.values(); ++j) {
        r->phase += run.g;
        if (r->phase > 1.0) r->phase -= 1.0;
        double s = r->phase + double(run.offset);
        if (s > 1.0) s -= 1.0;
        r->previousOutputPhase = s;
        updateHalf(run, s);
        float v = previous;
        if (wave == 6 || wave == 7) {
            v = randomWave(r, wave, s);
        } else if (allWaves) {
            switch (wave) {
            case 0: v = float(std::sin(double(6.2831854820251465) * s)); break;
            case 1: v = float(1.0 - 4.0 * std::fabs(s - 0.5)); break;
            case 2: v = float(2.0 * s - 1.0); break;
            case 3: v = float(1.0 - 2.0 * s); break;
            case 4: v = s > 0.5 ? -1.0f : 1.0f; break;
            case 5: v = s > 0.5 ? 1.0f : -1.0f; break;
            default: break;
            }
        }
        previous = v;
        values[j] = run.p->polar ? (v + 1.0f) * 0.5f : v;
    }
}

template <int Wave>
inline float laneWave(float p) {
    if constexpr (Wave == 0) return QV_LfoMath::polySine(0.5f - p);
    if constexpr (Wave == 1) return 1.0f - 4.0f * std::fabs(p - 0.5f);
    if constexpr (Wave == 2) return 2.0f * p - 1.0f;
    if constexpr (Wave == 3) return 1.0f - 2.0f * p;
    if constexpr (Wave == 4) return (0.5f - p) >= 0.0f ? 1.0f : -1.0f;
    return (p - 0.5f) >= 0.0f ? 1.0f : -1.0f;
}

// One wave over all units, the four lanes side by side so that the compiler can keep them in one register.
template <int Wave>
void fillLanes(float* values, int32_t units, float* lane, float stride, bool positive) {
    for (int32_t unit = 0; unit < units; ++unit) {
        float* v = values + 4 * unit;
        for (int i = 0; i < 4; ++i) {
            float p = QV_LfoMath::fractionF(lane[i]);
            lane[i] = p + stride;
            float w = laneWave<Wave>(p);
            v[i] = positive ? 0.5f * w + 0.5f : w;
        }
    }
}

// Waveforms 0-5 in lanes of four single-precision phases.
void lanePath(Run& run, float* values) {
    QV_LfoVoiceState* r = run.r;
    double before = r->phase;
    r->phase = QV_LfoMath::fraction(before + run.values() * run.g);
    r->previousOutputPhase = QV_LfoMath::fraction(r->phase + double(run.offset));
    float g = float(run.g);
    float base = float(before + double(run.offset));
    float lane[4] = {base + g, base + 2.0f * g, base + 3.0f * g, base + 4.0f * g};
    float stride = 4.0f * g;
    bool positive = run.p->polar != 0;
    switch (run.p->wave) {
    case 0: fillLanes<0>(values, run.count, lane, stride, positive); break;
    case 1: fillLanes<1>(values, run.count, lane, stride, positive); break;
    case 2: fillLanes<2>(values, run.count, lane, stride, positive); break;
    case 3: fillLanes<3>(values, run.count, lane, stride, positive); break;
    case 4: fillLanes<4>(values, run.count, lane, stride, positive); break;
    default: fillLanes<5>(values, run.count, lane, stride, positive); break;
    }
}

// Keeps the call's values for the voices that follow in "single" mode, and marks the units as computed.
void finish(Run& run, bool shareValues) {
    if (shareValues)
        for (int32_t k = 0; k < run.outputs; ++k)
            std::memcpy(run.r->sharedOutput[k] + 4 * run.start, run.out[k], sizeof(float) * run.values());
    run.lfo->singleComputedUntil = run.block->unitCounter + run.start + run.count;
}

[[gnu::always_inline]] inline void sendBlockMessages(Run& run, double previousOutputPhase, bool first,
                                                     bool triggered) {
    QV_LfoVoiceState* r = run.r;
    double end = r->phase + double(run.offset);
    if (end > 1.0) end -= 1.0;
    if (run.startOutputPhase > end || (end <= 0.5 && (triggered || (run.p->trig == kTrigGate && first)))) {
        run.lfo->sendGateMessage(true, run.messageArgument());
        run.lfo->lastGateOnUnit = run.block->unitCounter;
    }
    if (previousOutputPhase < 0.5 && r->previousOutputPhase >= 0.5) run.lfo->sendGateMessage(false, run.messageArgument());
}

// Inline into both of its process functions: it runs for every LFO of every voice in every chunk.
[[gnu::always_inline]] inline void valuesGenerator(int32_t* start, int32_t* length, CircuitModule* entry,
                                                   QV_ProcessBlock* block, bool lanes) {
    QV_Lfo* lfo = static_cast<QV_Lfo*>(entry->module);
    if (lfo && lfo->isFreeRunning()) reportFreeRunning(lfo);
    Run run;
    if (!prepare(run, start, length, entry, block, 1, 4.0, false)) return;
    bool first = run.unitsBefore == 0 || run.syncServed;
    bool triggered = run.restarted || (run.p->trig == kTrigSingle && run.unitsBefore == 0) ||
                     (run.syncServed && run.r->phase < 16.0 * run.g);
    double previousOutputPhase = run.r->previousOutputPhase;
    float* values = run.out[0];
    if (lanes && run.p->wave >= 0 && run.p->wave <= 5) {
        lanePath(run, values);
    } else {
        // A copy, so that the out-of-line path does not keep the usual path's run in memory.
        Run copy = run;
        perValuePath(copy, values, !lanes);
    }
    // Only the extended LFO fades and has a depth; the plain one need not make the call.
    if (run.p->extended) fadeAndDepth(run, values, run.values());
    if (run.values() > 0) lfo->meterValue = values[run.values() - 1];
    sendBlockMessages(run, previousOutputPhase, first, triggered);
    finish(run, run.single);
}

}  // namespace

double increment(int32_t sync, float octaves, const QV_ProcessBlock& processBlock, double span) {
    double base = QV_LfoMath::syncFactor(sync) * span * processBlock.secondsPerSample;
    if (QV_LfoMath::isTempoSynced(sync)) base *= processBlock.tempo / 60.0;
    // The fast power of two wraps its exponent beyond about +-126 octaves; a runaway modulation source would
    // then pick an arbitrary rate. Beyond +-100 the result is 0 or the ceiling anyway.
    if (!(octaves > -100.0f)) return 0.0;
    if (octaves > 100.0f) octaves = 100.0f;
    double g = base * double(QV_LfoMath::fastPow2(octaves));
    if (!(g > 0.0)) return 0.0;
    return g > 0.1 ? 0.1 : g;
}

double songPhase(double increment, const QV_ProcessBlock& processBlock, double span) {
    double denominator = processBlock.secondsPerSample * span * processBlock.tempo / 60.0;
    // Without a tempo the song position has no phase; start from 0 rather than dividing by zero.
    if (!(denominator > 0.0)) return 0.0;
    return processBlock.position * increment / denominator;
}

bool planCall(QV_Lfo* lfo, CircuitModule* entry, QV_ProcessBlock* block, int32_t start, int32_t length) {
    QV_LfoCallPlan& plan = lfo->callPlan;
    plan.active = false;
    const auto* p = static_cast<const QV_LfoParameters*>(entry->parameters);
    // The same checks as prepare's; a "single" LFO shares its record and the symmetric one has four outputs,
    // so both keep the general path.
    if (lfo->isSymmetric() || !p || !block || !block->modulationBuffer) return false;
    if (start < 0 || length < 0 || start + length > 4) return false;
    if (p->outputSection < 0 || p->outputSection + 1 > block->sectionCount) return false;
    if (p->extended && p->trig == kTrigSingle) return false;
    plan.parameters = p;
    plan.block = block;
    plan.start = start;
    plan.count = length;
    plan.out = block->modulationBuffer + p->outputSection * QV_ProcessBlock::kSectionFloats + 4 * start;
    plan.rateValue = sourceSlot(block, p->rateSource, start, length);
    plan.depthValue = sourceSlot(block, p->depthSource, start, length);
    plan.offset = p->phase / 100.0f;
    plan.active = true;
    return true;
}

void block(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    valuesGenerator(start, length, entry, processBlock, true);
}

void perValue(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    valuesGenerator(start, length, entry, processBlock, false);
}

void perCall(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    QV_Lfo* lfo = static_cast<QV_Lfo*>(entry->module);
    if (lfo && lfo->isFreeRunning()) reportFreeRunning(lfo);
    Run run;
    if (!prepare(run, start, length, entry, processBlock, 1, 16.0 * double(*length), false)) return;
    QV_LfoVoiceState* r = run.r;
    QV_LfoParameters* p = run.p;
    bool first = run.unitsBefore == 0 || run.syncServed;
    double before = r->phase;
    float phase = float(r->phase) + float(run.g);
    if (phase > 1.0f) phase -= 1.0f;
    r->phase = phase;
    float s = phase + run.offset;
    if (s > 1.0f) s -= 1.0f;
    float h = 0.0f;
    switch (p->wave) {
    case 0: h = std::sin(s * 6.2831855f); break;
    case 1: h = 1.0f - 4.0f * std::fabs(s - 0.5f); break;
    case 2: h = 2.0f * s - 1.0f; break;
    case 3: h = 1.0f - 2.0f * s; break;
    case 4: h = s > 0.5f ? -1.0f : 1.0f; break;
    case 5: h = s > 0.5f ? 1.0f : -1.0f; break;
    case 6:
    case 7:
        updateHalf(run, s);
        h = randomWave(r, p->wave, s);
        break;
    default: break;
    }
    if (p->polar) h = (h + 1.0f) * 0.5f;
    if (p->extended) {
        float level = advanceFade(run, fadeStep(run, true));
        h = applyCurve(p->fadeCurve, h, level) * depth(run);
    }
    int32_t n = run.values();
    if (n > 0) {
        float from = first ? h : r->smoothTarget;
        float step = (h - from) / float(n);
        float coefficient = p->smoothing;
        for (int32_t j = 0; j < n; ++j) {
            float target = from + float(j + 1) * step;
            r->smoothLow += coefficient * r->smoothBand;
            r->smoothBand += coefficient * (target - r->smoothLow - r->smoothBand);
            run.out[0][j] = r->smoothLow;
        }
        r->smoothTarget = h;
    }
    lfo->meterValue = r->smoothLow;
    if (before + double(run.offset) > r->phase + double(run.offset)) {
        lfo->sendGateMessage(true, run.messageArgument());
        lfo->lastGateOnUnit = processBlock->unitCounter;
    }
    finish(run, run.single);
}

void symmetric(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    Run run;
    if (!prepare(run, start, length, entry, processBlock, 4, 4.0, true)) return;
    QV_Lfo* lfo = run.lfo;
    QV_LfoVoiceState* r = run.r;
    QV_LfoParameters* p = run.p;
    float sym = r->latchedSymmetry >= 0.0f ? r->latchedSymmetry : p->sym / 100.0f;
    float squareLevel = lfo->startsSquareHigh() ? 1.0f : -1.0f;
    double swingPoint0 = 1.0 + double(p->swing) * 0.005;
    double swingPoint = r->latchedSwing > 0.0 ? r->latchedSwing : swingPoint0;
    if (run.count <= 0) {
        QV_STD::printMessage("TriggerHigh = -1");
    } else {
        float d = p->extended ? depth(run) : 1.0f;
        float step = p->extended ? fadeStep(run, true) : 0.0f;
        bool high = false;
        for (int32_t j = 0; j < run.values(); ++j) {
            r->phase += run.g;
            double o = r->phase + double(run.offset);
            if (o > 2.0) {
                r->latchedSwing = -1.0;
                swingPoint = swingPoint0;
            }
            if (r->phase > 2.0) {
                r->phase -= 2.0;
                r->random[2] = lfo->drawRandom(-1.0f, 1.0f);
                r->random[3] = lfo->drawRandom(-1.0f, 1.0f);
                o = r->phase + double(run.offset);
            }
            if (o > 2.0) o -= 2.0;
            double q;
            if (swingPoint > o) {
                q = o / swingPoint;
            } else {
                q = (o - swingPoint) / (2.0 - swingPoint);
                if (r->latchedSwing <= 0.0) r->latchedSwing = swingPoint;
            }
            if (q <= r->previousOutputPhase) {
                r->random[0] = r->random[1];
                r->random[1] = r->random[2];
                r->random[2] = r->random[3];
                r->latchedSymmetry = -1.0f;
                sym = p->sym / 100.0f;
            }
            r->previousOutputPhase = q;
            float w = QV_LfoMath::polySine(float(q - 0.5));
            float sine = -w;
            float tri, square, rnd;
            float qf = float(q);
            if (sym > qf) {
                tri = 2.0f * qf / sym - 1.0f;
                square = squareLevel;
                rnd = r->random[0] + (r->random[1] - r->random[0]) * qf / sym;
                high = true;
            } else {
                // A symmetry of 1 leaves the falling part no width; it ends at once.
                tri = sym < 1.0f ? 1.0f - 2.0f * (qf - sym) / (1.0f - sym) : 1.0f;
                square = -squareLevel;
                rnd = r->random[1];
                high = false;
                if (r->latchedSymmetry < 0.0f) r->latchedSymmetry = sym;
            }
            if (p->polar) {
                tri = (tri + 1.0f) * 0.5f;
                square = (square + 1.0f) * 0.5f;
                rnd = (rnd + 1.0f) * 0.5f;
                sine = (1.0f - w) * 0.5f;
            }
            r->outputs[0] = tri;
            r->outputs[1] = square;
            r->outputs[2] = rnd;
            r->outputs[3] = sine;
            float amplitude = 1.0f;
            if (p->extended) {
                float level = advanceFade(run, step);
                amplitude = d * (p->fadeCurve == 0 ? level : p->fadeCurve == 1 ? level * level : 1.0f);
            }
            for (int k = 0; k < 4; ++k) run.out[k][j] = r->outputs[k] * amplitude;
        }
        lfo->notifyTrigger(high, run.voice, false);
    }
    lfo->meterValue = r->outputs[0];
    finish(run, p->trig == kTrigSingle && !lfo->isFreeRunning());
}

}  // namespace QV_LfoGenerators
