/*
 * Prepares and plays the stacked lanes of a wavetable voice. Pitch factors, stereo gains and start
 * phases are computed per lane, and the block routine then ramps from the old gains to the new
 * ones while it reads two tables and blends them. Lane order ties the steps together: with an odd
 * count both the detune and the gain setup put the centre voice last. Phases, reached gains and
 * last-read samples persist in the caller's arrays, so successive blocks join without a jump.
 */
#include "Projects/Talvin3/Oscillator/Y3O_Unison.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"
#include "Projects/Talvin3/Oscillator/Talvin3_OscTypes.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"

namespace Y3O_Unison {

// Spreads the lanes evenly in pitch from +detune/600 to -detune/600 octaves. With detune 60 and
// three lanes the factors are 2^0.1, 2^-0.1 and 1; with four lanes the exponents are 0.1, 0.033,
// -0.033 and -0.1. Entries past count are not written.
void prepareDetune(int32_t count, float* factors, float detune) {
    if (count <= 0) return;
    count = std::min<int32_t>(count, kLanes);
    const float octaves = detune / 600.0f;
    // A single lane has no spread to divide by count - 1, so it takes half the offset: detune 60
    // gives 2^0.05.
    if (count == 1) {
        factors[0] = std::exp2(octaves * 0.5f);
        return;
    }
    const float step = 2.0f * octaves / float(count - 1);
    const bool odd = (count & 1) != 0;
    const int32_t middle = (count - 1) / 2;
    int32_t lane = 0;
    for (int32_t e = 0; e < count; ++e) {
        if (odd && e == middle) continue;  // the centre voice goes to the last lane instead
        factors[lane++] = std::exp2(octaves - step * float(e));
    }
    if (odd) factors[count - 1] = 1.0f;
}

namespace {

// Approximates an equal-power pan: q = 0 gives 0, q = 1 gives 1, and the centre q = 0.5 gives
// about 0.707 on each side.
float panLaw(float q) { return 1.829f * q - 0.829f * q * q; }

}  // namespace

void prepareGain(int32_t count, float* left, float* right, float volume, float pan, float width,
                 int32_t oscillatorIndex) {
    count = std::clamp<int32_t>(count, 0, kLanes);
    // Lanes with unrelated phases add in power, so dividing by the root of the count keeps the
    // loudness roughly level as lanes are added.
    if (count != 0) volume /= std::sqrt(float(count));
    const float x = (2.0f * pan - 100.0f) * 0.01f;
    const float g = volume * 0.01f;
    const float h = std::clamp(x, -1.0f, 1.0f);
    // The spread stops at the nearer edge, which keeps both positions symmetric about the pan. Pan
    // 75 with width 100 gives h = 0.5 and s = 0.5, so the pair sits at 0.5 and 1.0.
    const float s = std::max(0.0f, std::min(1.0f - std::fabs(h), width * 0.01f));
    const float leftPosition = std::max(-1.0f, h - s) * 0.5f + 0.5f;
    const float rightPosition = std::min(1.0f, h + s) * 0.5f + 0.5f;
    // Even and odd oscillators mirror their pairs, so lane 0 goes right for one and left for the
    // other.
    const bool evenOscillator = (oscillatorIndex & 1) == 0;
    auto place = [&](int32_t lane, float q) {
        left[lane] = panLaw(1.0f - q) * g;
        right[lane] = panLaw(q) * g;
    };
    for (int32_t k = 0; 2 * k + 1 < count; ++k) {
        place(2 * k, evenOscillator ? rightPosition : leftPosition);
        place(2 * k + 1, evenOscillator ? leftPosition : rightPosition);
    }
    if (count & 1) place(count - 1, std::clamp(x * 0.5f + 0.5f, 0.0f, 1.0f));
    // Writes up to entry 31, so both arrays need kLanes entries whatever the count. The zeros also
    // keep the padding lanes of crossfadeTables silent.
    for (int32_t lane = count; lane < kLanes; ++lane) left[lane] = right[lane] = 0.0f;
}

void TriggerPhaseReset(PhaseResetContext& context, int32_t) {
    OscillatorVoiceState& voice = *context.voice;
    const float o = context.phaseOffset;
    if (context.params->PhsRst == 1) {
        // Adding 32 whole cycles leaves the fraction alone: an offset of 0.25 starts at table
        // sample 512, and -0.25 at 1536.
        const float start = o + 32.0f;
        const float phase = (start - std::floor(start)) * float(kTableSize);
        for (int lane = 0; lane < kUsableLanes; ++lane) voice.lanePhases[lane] = phase;
    } else {
        for (int lane = 0; lane < kUsableLanes; ++lane)
            voice.lanePhases[lane] = float(kTableSize) * QV_FastRandom::nextUnit();
    }
    voice.storedPhaseOffset = o;
    if (voice.resetPending || context.triggerWasPending) {
        voice.smoothedVolume = context.volumeTarget;
        voice.smoothedPan = context.panTarget;
        voice.smoothedWidth = context.widthTarget;
        // The values already stand at their targets, so a leftover step would carry them past.
        context.volumeStep = context.panStep = context.widthStep = 0.0f;
    }
}

namespace {

inline float readTable(const float* table, float phase) {
    // The mask wraps the index, so phase may run beyond one cycle: 2049.25 reads between samples 1
    // and 2. At index 2047 the read reaches table[2048], so a table needs 2049 entries, the last
    // equal to the first for a seamless cycle.
    const int32_t i = int32_t(phase) & (kTableSize - 1);
    const float f = phase - std::floor(phase);
    return table[i] + (table[i + 1] - table[i]) * f;
}

}  // namespace

namespace {

constexpr int32_t kGroup = 4;

// A lane that is silent before and after this call only moves on: its phase and the values it reads at the end
// are what the next call needs.
bool silentLane(const BlendState& state, int32_t lane, bool reset) {
    // A reset ignores the stored gains, as playLanes does. A lane whose gain is falling to 0 is
    // not silent yet, because its ramp must still be played.
    const bool wasSilent = reset || (state.storedLeft[lane] == 0.0f && state.storedRight[lane] == 0.0f);
    return wasSilent && state.newLeft[lane] == 0.0f && state.newRight[lane] == 0.0f;
}

void skipLane(BlendState& state, int32_t lane, const float* tableA, const float* tableB, int32_t n) {
    float phase = state.phases[lane];
    const float increment = state.increments[lane];
    // Repeated addition rounds exactly as the playing loop does; n * increment could land on a
    // slightly different phase.
    for (int32_t j = 0; j < n; ++j) phase += increment;
    state.phases[lane] = phase;
    state.previousA[lane] = readTable(tableA, phase);
    state.previousB[lane] = readTable(tableB, phase);
    state.storedLeft[lane] = state.storedRight[lane] = 0.0f;
}

// Four lanes side by side in one vector register each. Every operation is the one a single lane does, lane by
// lane, and each sample adds the lanes into the output in lane order, so the sums are those of one lane at a time.
using Lanes4 = float __attribute__((vector_size(16)));
using Indexes4 = int32_t __attribute__((vector_size(16)));

template <typename L>
L loadLanes(const float* values) {
    L v;
    // Copying bytes puts no 16-byte alignment demand on the caller's arrays.
    std::memcpy(&v, values, sizeof v);
    return v;
}

template <typename L>
void storeLanes(float* values, L v) {
    std::memcpy(values, &v, sizeof v);
}

float readLanes(const float* table, float phase) { return readTable(table, phase); }

// readTable for four phases: the index truncates, the fraction is taken above the floor.
[[gnu::always_inline]] inline Lanes4 readLanes(const float* table, Lanes4 phase) {
    const Indexes4 whole = __builtin_convertvector(phase, Indexes4);
    Lanes4 below = __builtin_convertvector(whole, Lanes4);
    // A true comparison lane converts to -1.0, so 1 is subtracted there: for phase -0.25,
    // truncation gives 0, this makes it -1 and the fraction is 0.75.
    below -= __builtin_convertvector(below > phase, Lanes4) * -1.0f;  // floor of negative phases
    const Lanes4 fraction = phase - below;
    const Indexes4 at = whole & (kTableSize - 1);
    const Lanes4 first = {table[at[0]], table[at[1]], table[at[2]], table[at[3]]};
    const Lanes4 next = {table[at[0] + 1], table[at[1] + 1], table[at[2] + 1], table[at[3] + 1]};
    return first + (next - first) * fraction;
}

float addLanes(float sum, float v) { return sum + v; }
float addLanes(float sum, Lanes4 v) { return sum + v[0] + v[1] + v[2] + v[3]; }

// One lane (L = float) or four (L = Lanes4) from lane `first` on. With one table (both tables hold the same
// samples) each lane reads it once per sample: the second read would give the same value.
template <typename L, bool OneTable>
void playLanes(BlendState& state, int32_t first, const float* tableA, const float* tableB, int32_t n, float invN,
               float* outLeft, float* outRight, bool reset) {
    const L newLeft = loadLanes<L>(state.newLeft + first);
    const L newRight = loadLanes<L>(state.newRight + first);
    const L zero = {};
    // On reset the ramp starts at its target, so the gain steps are 0, and the zeroed previous
    // values make the first sample silent.
    L left = reset ? newLeft : loadLanes<L>(state.storedLeft + first);
    L right = reset ? newRight : loadLanes<L>(state.storedRight + first);
    L prevA = reset ? zero : loadLanes<L>(state.previousA + first);
    L prevB = reset ? zero : loadLanes<L>(state.previousB + first);
    // Must follow the loads above, or the ramp would start at its own end. Storing the target
    // itself keeps rounding in the ramp from building up over calls.
    storeLanes(state.storedLeft + first, newLeft);
    storeLanes(state.storedRight + first, newRight);
    const L leftStep = (newLeft - left) * invN;
    const L rightStep = (newRight - right) * invN;
    L phase = loadLanes<L>(state.phases + first);
    const L increment = loadLanes<L>(state.increments + first);
    // A local copy, so that each group starts from the same blend. The state's own value is not
    // advanced; the caller sets it for the next call.
    float t = state.currentBlend;
    for (int32_t j = 0; j < n; ++j) {
        phase += increment;
        // Stepping before use makes the last sample reach the new gain: from 0.2 to 0.6 over 4
        // samples plays 0.3, 0.4, 0.5, 0.6.
        left += leftStep;
        right += rightStep;
        const L y = prevA + (prevB - prevA) * t;
        t += state.blendStep;
        outLeft[j] = addLanes(outLeft[j], y * left);
        outRight[j] = addLanes(outRight[j], y * right);
        prevA = readLanes(tableA, phase);
        // Also kept with a single table, so a later call with two tables finds a valid previous
        // value for B.
        prevB = OneTable ? prevA : readLanes(tableB, phase);
    }
    storeLanes(state.phases + first, phase);
    storeLanes(state.previousA + first, prevA);
    storeLanes(state.previousB + first, prevB);
}

template <bool OneTable>
void playAllLanes(BlendState& state, int32_t lanes, const float* tableA, const float* tableB, int32_t n,
               float* outLeft, float* outRight, bool reset) {
    const float invN = 1.0f / float(n);
    for (int32_t first = 0; first < lanes; first += kGroup) {
        bool silent[kGroup];
        int32_t sounding = 0;
        for (int32_t k = 0; k < kGroup; ++k) {
            silent[k] = silentLane(state, first + k, reset);
            sounding += silent[k] ? 0 : 1;
        }
        if (sounding == kGroup) {
            playLanes<Lanes4, OneTable>(state, first, tableA, tableB, n, invN, outLeft, outRight, reset);
            continue;
        }
        // A partly silent group falls back to single lanes, still in ascending order, so the
        // additions into the output keep their sequence.
        for (int32_t k = 0; k < kGroup; ++k) {
            if (silent[k]) skipLane(state, first + k, tableA, tableB, n);
            else playLanes<float, OneTable>(state, first + k, tableA, tableB, n, invN, outLeft, outRight, reset);
        }
    }
}

}  // namespace

// The lane count is rounded up to a multiple of four, so 5 processes lanes 0..7 and the state's
// arrays must reach that far.
void crossfadeTables(BlendState& state, const float* tableA, const float* tableB, int32_t laneCount, int32_t n,
                     float* outLeft, float* outRight, bool reset) {
    // Also protects the division by n that sets the ramp steps.
    if (n <= 0) return;
    // Lanes run in groups of four; the gains of the unused lanes of a group are 0.
    const int32_t lanes = std::min<int32_t>((std::max<int32_t>(laneCount, 0) + 3) & ~3, kLanes);
    if (tableA == tableB) playAllLanes<true>(state, lanes, tableA, tableB, n, outLeft, outRight, reset);
    else playAllLanes<false>(state, lanes, tableA, tableB, n, outLeft, outRight, reset);
}

}  // namespace Y3O_Unison
