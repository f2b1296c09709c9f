/*
 * Turns one modulation source, optionally scaled by a second "via" source, into offsets for
 * several targets. computeEntry is the centre: it reads the input, shapes it, applies depth and
 * target range, then quantises, holds and slews, with separate state per entry and voice.
 * parameterChanged and prepareBlock prepare what it needs, namely the source flags and links and
 * the slew coefficients. Note starts set reset flags, which the next computeEntry for that entry
 * and voice consumes.
 */
#include "Projects/Talvin3/Modulation/QV_ModMatrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Projects/Talvin3/Oscillator/QV_FastRsqrt.h"
#include "Projects/Talvin3/Modulation/QV_ModMatrixTables.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

using namespace QV_ModMatrixTables;

float QV_ModMatrix::overtones[kOvertones] = {};

namespace {
constexpr uint64_t kRandomSeed = 1587720124;
constexpr int32_t kNoteStartEvent = 32;
constexpr uint32_t kSourceHasBuffer = 0x8;
constexpr float kMatrixTwoPi = 6.283185307179586f;
constexpr float kCompressNorm = 1.3130352f;

// Saturating curve normalised so that g(1) lands near 1 after K scaling.
inline float compress(float x) {
    // The normalisation can be checked at x = 1: g is about 1.1747, g / sqrt(1 + g * g) about
    // 0.7615, and the result about 1. Large inputs level off near +-1.313, not at 1.
    float x2 = x * x;
    float g = x + 0.16489087f * x2 * x + 0.00985468f * x2 * x2 * x;
    return kCompressNorm * g * QV_rsqrtEstimate(1.0f + g * g);
}

// The state must not be 0, since shifts and xors would leave it there for good.
inline uint64_t xorshift(uint64_t state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}
}  // namespace

QV_ModMatrix::QV_ModMatrix(QV_AudioManServices* audioMan, const char* name, QV_ParameterProcessor* previous,
                           int32_t entries)
    : QV_ParameterProcessor(audioMan, name, previous),
      entryCount(entries < 0 ? 0 : entries > kMaxEntries ? kMaxEntries : entries) {
    for (auto& entry : slewStates)
        for (float& state : entry) state = 1e-10f;
    for (auto& entry : detectors)
        for (Detector& detector : entry) detector = {0.0f, -0.1f, 0, 0, 0, 0};
    setLayout(0x60002, kKinds * entryCount + 4, 2, 0, 0);
    buildTables();

    // Matrices with different names draw different sequences.
    randomState = kRandomSeed;
    for (size_t i = std::strlen(this->name); i-- > 0;) {
        uint64_t c = uint8_t(this->name[i]);
        randomState ^= (randomState << 13) ^ (c << 56);
        randomState ^= randomState >> 7;
        randomState ^= randomState << 17;
    }
    // 2^-64 brings the full 64-bit range down to 0..1.
    randomScale = 0x1p-64f;
}

void QV_ModMatrix::buildTables() {
    // Set by hand because log2(0) is minus infinity. The other entries are semitones above the
    // fundamental: 1 gives 0, 2 gives 12, 3 gives about 19.02.
    overtones[0] = 0.0f;
    for (int32_t i = 1; i < kOvertones; ++i) overtones[i] = float(12.0 * std::log2(double(i)));
}

// Parameters are listed entry by entry, but values are stored kind by kind with four slots each.
// The second entry's kind 1 has index 4 + kKinds + 1 and lands in value 4 + 4 + 1 = 9. This layout
// is what lets computeEntry read Vi[k_curve + e].
int32_t QV_ModMatrix::valueOfParameter(int32_t index) const {
    if (index < 0 || index >= kKinds * entryCount + 4) return -1;
    if (index < 4) return index;
    int32_t kind = (index - 4) % kKinds, entry = (index - 4) / kKinds;
    return 4 + 4 * kind + entry;
}

QV_ParameterInfo* QV_ModMatrix::getParameterInfo(int32_t index) {
    if (index < 0 || index >= kKinds * entryCount + 4) return nullptr;
    if (index < 4) {
        // The returned pointer refers to the one shared scratch record, so the next call
        // overwrites it; callers must copy what they want to keep.
        scratch = commonTemplate(index);
        return &scratch;
    }
    int32_t kind = (index - 4) % kKinds, number = (index - 4) / kKinds + 1;
    const QV_ParameterInfo& model = entryTemplate(kind);
    scratch = model;
    std::memset(scratch.shortName, 0, sizeof scratch.shortName);
    // Names are cut to the record's fields by the framework's bounded formatter.
    QV_STD::snprintf(scratch.shortName, sizeof scratch.shortName, "%s%d", model.shortName, number);
    // Drops any aliases copied from the template, so only the one added below can apply.
    scratch.hasAliases = 0;
    if (kind == QV_ModMatrixTables::k_rectify) {
        // Older patches name the rectifier "Polar".
        char alias[16];
        std::snprintf(alias, sizeof alias, "Polar%d", number);
        scratch.withAlias(alias);
    }
    if (model.style != QV_ParamStyle::k_integer)
        QV_STD::snprintf(scratch.longName, sizeof scratch.longName, "%s #%d", model.longName, number);
    else
        QV_STD::snprintf(scratch.longName, sizeof scratch.longName, "%s #%d %s", getShortName(), number,
                         model.longName);
    return &scratch;
}

// Returns the number of names, or 0 for a parameter without a list; a null list pointer asks for
// the count alone.
int32_t QV_ModMatrix::getValueStringList(int32_t index, const QV_ValueName** list) {
    auto answer = [list](const QV_ValueName* names, int32_t count) {
        if (list) *list = names;
        return count;
    };
    if (index == 0) return answer(kActive, 2);
    if (index < 4 || index >= kKinds * entryCount + 4) return 0;
    switch ((index - 4) % kKinds) {
        case QV_ModMatrixTables::k_curve: return answer(kCurves, 5);
        case QV_ModMatrixTables::k_quantise: return answer(kQuantise, 21);
        case QV_ModMatrixTables::k_rectify: return answer(kRectify, 6);
        case QV_ModMatrixTables::k_slew: return answer(kSlew, 4);
        default: return 0;
    }
}

void* QV_ModMatrix::getParameterPointer(int32_t index) {
    int32_t value = valueOfParameter(index);
    uint8_t* block = static_cast<uint8_t*>(getParameterBlock());
    return value >= 0 && block ? block + 4 * value : nullptr;
}

void QV_ModMatrix::parameterChanged(int32_t index) {
    const int32_t* own = ownIntValues();
    // The other parameters are read straight from the value block in computeEntry and need no
    // preparation here.
    if (!own || (index != k_source && index != k_via)) return;
    int32_t value = own[index];
    if (index == k_source) {
        QV_STD::printMessage("Matrix %s changes Modulator to %d", getName(), value);
        const char* sourceName = audioMan ? audioMan->getModSourceName(value) : nullptr;
        // The names are compared here once, so the per-value code only tests two flags. A source
        // without a name counts as neither static nor random.
        bool isStatic = sourceName && (!std::strcmp(sourceName, "Velocity") || !std::strcmp(sourceName, "Constant"));
        staticSource = isStatic ? 1 : 0;
        randomSource = sourceName && !std::strcmp(sourceName, "Random") ? 1 : 0;
        for (ModulationLink& link : links) link.source = value;
    } else {
        QV_STD::printMessage("Matrix %s changes Via to %d", getName(), value);
        for (ModulationLink& link : links) link.via = value;
    }
}

void QV_ModMatrix::prepareBlock(QV_ProcessBlock* processBlock) {
    float rate = processBlock ? processBlock->sampleRate : 0.0f;
    if (processBlock && (rate != slewRate || std::isnan(rate))) {
        slewRate = rate;
        float clamped = std::isnan(rate) ? 1.0f : rate < 1.0f ? 1.0f : rate > 384000.0f ? 384000.0f : rate;
        float nyquist = clamped * 0.5f;
        float divisor = 16.0f;
        for (SlewItem& item : slewTable) {
            // The corner frequency is a fixed fraction of the rate: 1/16, 1/64, 1/256. At ordinary
            // rates c is then about 0.325, 0.094 and 0.024 whatever the rate, so higher settings
            // move more slowly per value.
            float f = rate / divisor;
            if (!(f >= 0.0001f)) f = 0.0001f;
            if (f > nyquist) f = nyquist;
            item.c = 1.0f - std::exp(-kMatrixTwoPi * f / clamped);
            float t = std::tan(0.5f * kMatrixTwoPi * f / clamped);
            item.a = (t - 1.0f) / (t + 1.0f);
            divisor *= 4.0f;
        }
    }
    QV_ParameterProcessor::prepareBlock(processBlock);
}

float QV_ModMatrix::sourceValue(int32_t source, int32_t valueIndex, const QV_ProcessBlock* pb) const {
    if (!pb || source < 0 || source >= QV_ProcessBlock::kMaxSourceValues) return 0.0f;
    // Only a source flagged as having a buffer is read per value, and only from index 1 on; index
    // 0 and all other sources use the current value.
    if (valueIndex >= 1 && pb->modSourceNames && pb->modulationBuffer &&
        (pb->modSourceNames[source].code & kSourceHasBuffer))
        return pb->modulationBuffer[source * QV_ProcessBlock::kSectionFloats + valueIndex];
    return pb->currentValues[source];
}

bool QV_ModMatrix::isBipolar(int32_t source, const QV_ProcessBlock* pb) const {
    if (!pb || source < 0) return false;
    // The first mask word covers sources 0 to 22 and the second starts at 23, so source 25 is bit
    // 2 there. Sources from 55 on have no bit and count as unipolar.
    if (source <= 22) return (pb->bipolarMasks[0] >> source) & 1u;
    int32_t bit = source - 23;
    return bit < 32 && ((pb->bipolarMasks[1] >> bit) & 1u);
}

// out is the offset in the target's units, m the same modulation before range scaling, and u the
// target's value that the offset will be added to. Limits therefore apply to out + u, and without
// a record there are none.
float QV_ModMatrix::quantise(float out, float m, int32_t q, float u, const QV_ParameterInfo* record, bool clamp) {
    float lo = record ? record->minValue : 0.0f, hi = record ? record->maxValue : 0.0f;
    clamp = clamp && record;
    if (q >= 1 && q <= 12) {
        float step = float(q);
        // Rounds to the nearest multiple: with q = 3, 7 becomes 6. If 6 + u exceeds hi by 2, one
        // step is taken off, leaving 3, so the offset stays on the grid.
        out = step * std::floor(out / step + 0.5f);
        if (clamp) {
            // Whole steps back into the range, as many as needed at once.
            if (out + u > hi) out -= step * std::ceil((out + u - hi) / step);
            if (lo > out + u) out += step * std::ceil((lo - out - u) / step);
        }
    } else if (q == 13) {
        float raw = out;
        if (m < 1.0f) {
            out = 0.0f;
        } else {
            float position = m * 0.25f;
            // Four units of m advance one overtone: m = 12 gives index 3, about 19.02 semitones.
            // The limit is compared as a float first, so a huge m never reaches the integer
            // conversion.
            int32_t index = position >= float(kOvertones - 1) ? kOvertones - 1 : int32_t(position);
            out = overtones[index];
        }
        if (clamp && raw + u > hi) out = hi - u;
    } else if (q >= 14 && q <= 20) {
        const Scale& scale = kScales[q - 14];
        float raw = out;
        float f = std::floor(out + 0.5f);
        // Adding 100 periods keeps moderately negative notes positive before the remainder; the
        // next line catches lower ones. With a period of 12, note -1 becomes degree 11, not -1.
        int64_t j = (int64_t(f) + 100 * int64_t(scale.period)) % scale.period;
        if (j < 0) j += scale.period;
        // Swaps degree j for its table value and leaves the octave or period untouched.
        out = f + scale.table[j] - float(j);
        if (clamp) {
            // The unquantised value decides, and the offset is then pinned so that the sum lands
            // exactly on the limit, even off the scale.
            if (raw + u > hi) out = hi - u;
            else if (raw + u < lo) out = lo - u;
        }
    }
    return out;
}

bool QV_ModMatrix::sampleHoldTriggered(int32_t h, int32_t e, int32_t v, int32_t valueIndex,
                                       const QV_ProcessBlock* pb) {
    if (h == 0) return resetFlags[e][v] != 0;
    Detector& detector = detectors[e][v];
    bool bipolar = isBipolar(h, pb);
    // Two thresholds give hysteresis: after firing, the source must fall below low before it can
    // fire again. For a unipolar source, 0.6, 0.47, 0.55 fires once; a dip to 0.4 rearms it.
    detector.high = bipolar ? 0.0f : 0.5f;
    detector.low = bipolar ? -0.1f : 0.45f;
    float xh = sourceValue(h, valueIndex, pb);
    detector.rising = 0;
    detector.falling = 0;
    bool trig = false;
    if (xh > detector.high && detector.gate == 0) {
        detector.rising = detector.gate = detector.triggeredOnce = 1;
        trig = true;
    }
    if (xh < detector.low && detector.gate == 1) {
        detector.falling = 1;
        detector.gate = 0;
    }
    return trig;
}

float QV_ModMatrix::entryInput(const int32_t* Vi, const float* Vf, bool sampleHold, bool trig, int32_t e, int32_t v,
                               int32_t valueIndex, const QV_ProcessBlock* pb) {
    float x;
    if (sampleHold && randomSource) {
        // A new random number is drawn only on a trigger; in between, the entry and voice keep
        // theirs.
        if (trig) {
            randomState = xorshift(randomState);
            randomValues[e][v] = float(randomState) * randomScale * 2.0f - 1.0f;
        }
        x = randomValues[e][v];
    } else {
        x = sourceValue(Vi[k_source], valueIndex, pb);
    }
    if (Vi[k_via] != 0) {
        float d = Vf[k_viaDepth] * 0.01f;
        // Blends between full input and input times via: depth 50 with a via value of 0.2 scales
        // by 0.5 * 0.2 + 0.5 = 0.6. Depth 0 leaves x unchanged.
        x *= d * sourceValue(Vi[k_via], valueIndex, pb) + 1.0f - d;
    }
    return x;
}

// The curve runs before the rectifier, and the order matters: -0.5 through curve 3 is -0.25, which
// rectify 5 then maps to 0.375. Curve 2 and unlisted settings leave x linear.
float QV_ModMatrix::shape(float x, int32_t curve, int32_t rectify) {
    switch (curve) {
        case 0: x = compress(x); break;
        case 1: x = (compress(x) + x) * 0.5f; break;
        case 3: x = x * std::fabs(x); break;
        case 4: x = x * x * x; break;
        default: break;
    }
    switch (rectify) {
        case 1: x = x > 0.0f ? x : 0.0f; break;
        case 2: x = x < 0.0f ? x : 0.0f; break;
        case 3: x = std::fabs(x); break;
        case 4: x = -std::fabs(x); break;
        case 5: x = (x + 1.0f) * 0.5f; break;
        default: break;
    }
    return x;
}

float QV_ModMatrix::slew(float out, int32_t setting, int32_t e, int32_t v) {
    if (setting < 1 || setting > 3) return out;
    slewCoefficients[e][v] = slewTable[setting - 1].c;
    float& state = slewStates[e][v];
    // At a note start the state jumps to the target, so nothing glides over from the previous
    // note. A static source starts from 0 instead and so fades in: at setting 1, a target of 10
    // gives about 3.25, then 5.44.
    if (resetFlags[e][v]) state = staticSource ? 0.0f : out;
    out = (out - state) * slewCoefficients[e][v] + state;
    state = out;
    return out;
}

float QV_ModMatrix::computeEntry(QV_AudioObject* module, int32_t voiceSlot, int32_t e, int32_t valueIndex,
                                 QV_ProcessBlock* pb, float* targetValue, const void* ownValues) {
    const auto* Vi = static_cast<const int32_t*>(ownValues);
    const auto* Vf = static_cast<const float*>(ownValues);
    // A slot outside the table falls back to slot 0 and shares its state.
    int32_t v = voiceSlot >= 0 && voiceSlot < kVoiceSlots ? voiceSlot : 0;

    const int32_t h = Vi[k_sampleHold + e];
    const bool trig = sampleHoldTriggered(h, e, v, valueIndex, pb);
    const float x = shape(entryInput(Vi, Vf, h != 0, trig, e, v, valueIndex, pb), Vi[k_curve + e], Vi[k_rectify + e]);

    // The depth, then the target's own range.
    float m = Vi[k_active] != 0 ? x * Vf[k_depth + e] : 0.0f;
    const QV_ParameterInfo* record = links[e].targetRecord;
    float out = record ? percentScale(record) * m : m;

    int32_t q = Vi[k_quantise + e];
    if (q != 0) {
        bool clamp = module ? module->queryEnabled() : true;
        out = quantise(out, m, q, targetValue ? *targetValue : 0.0f, record, clamp);
    }
    if (h != 0) {
        // The finished offset is held, after depth and quantising, so changes to those settings
        // are heard only at the next trigger. Slew still smooths the jump between held values.
        if (trig) heldValues[e][v] = out;
        else out = heldValues[e][v];
    }
    out = slew(out, Vi[k_slew + e], e, v);
    // Cleared last, because both the trigger test and slew read it during this call.
    resetFlags[e][v] = 0;
    return out;
}

void QV_ModMatrix::setResetFlags(int32_t voice) {
    if (voice < 0 || voice >= kVoiceSlots) return;
    for (int32_t e = 0; e < kMaxEntries; ++e) {
        QV_AudioObject* target = links[e].targetModule;
        // Only targets with more than one replica restart at a note start; with a single copy, the
        // slew state runs on across notes.
        if (target && target->replicaCount > 1) resetFlags[e][voice] = 1;
    }
}

void QV_ModMatrix::handleGateValues(int32_t* voice, int32_t* state, float*, float*, QV_ProcessBlock*) {
    if (voice && state && *state == 1) setResetFlags(*voice);
}

bool QV_ModMatrix::handleEvent(QV_MidiEvent& event, int32_t&) {
    // Other events are left unclaimed. A voice number past the table is still claimed, though
    // setResetFlags ignores it.
    if (event.type != kNoteStartEvent || event.id < 0) return false;
    setResetFlags(event.id);
    return true;
}
