/*
 * Sets up and plays the detuned voices of one oscillator, one voice per lane. Detune factors and
 * stereo gains are laid out by the same lane order: detuned voices first, in either half of a
 * spread, and for an odd count the undetuned centre voice in the last lane. A phase reset gives
 * the lanes their start phases. The table player then adds the lanes into the output buffers,
 * ramping gains and keeping phase, gains and last reads in the blend state, so that consecutive
 * blocks join without a jump.
 */
#include "Projects/Talvin3/Y3O_Unison.h"

#include <algorithm>
#include <cmath>

#include "Projects/Talvin3/Talvin3_FastMath.h"
#include "Projects/Talvin3/Talvin3_OscTypes.h"
#include "VoxarumFrame/QV_FastRandom.h"

namespace Y3O_Unison {

// Spreads the voices evenly in pitch from 2^octaves down to 2^-octaves. With detune 60 and three
// voices, octaves is 0.1 and step 0.1, giving lanes 2^0.1, 2^-0.1 and 1. Factors past count are
// left untouched.
void prepareDetune(int32_t count, float* factors, float detune) {
    if (count <= 0) return;
    count = std::min<int32_t>(count, kLanes);
    const float octaves = detune / 600.0f;
    // A single voice has no spread and would divide by zero below, so it is shifted up by half the
    // amount.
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

// Runs from 0 at q = 0 to 1 at q = 1 and gives about 0.707 at the middle, so a centred voice keeps
// roughly constant power.
float panLaw(float q) { return 1.829f * q - 0.829f * q * q; }

}  // namespace

// Dividing by the square root of count keeps the summed power of uncorrelated voices steady as
// voices are added.
void prepareGain(int32_t count, float* left, float* right, float volume, float pan, float width,
                 int32_t oscillatorIndex) {
    count = std::clamp<int32_t>(count, 0, kLanes);
    if (count != 0) volume /= std::sqrt(float(count));
    const float x = (2.0f * pan - 100.0f) * 0.01f;
    const float g = volume * 0.01f;
    const float h = std::clamp(x, -1.0f, 1.0f);
    // The spread is cut to the room left beside the pan position: pan 75 with width 100 gives h =
    // 0.5 and s = 0.5, hence positions 0.5 and 1.
    const float s = std::max(0.0f, std::min(1.0f - std::fabs(h), width * 0.01f));
    const float leftPosition = std::max(-1.0f, h - s) * 0.5f + 0.5f;
    const float rightPosition = std::min(1.0f, h + s) * 0.5f + 0.5f;
    const bool evenOscillator = (oscillatorIndex & 1) == 0;
    auto place = [&](int32_t lane, float q) {
        left[lane] = panLaw(1.0f - q) * g;
        right[lane] = panLaw(q) * g;
    };
    // Neighbouring lanes take opposite sides, and odd oscillators swap them, so two oscillators
    // with equal settings mirror each other.
    for (int32_t k = 0; 2 * k + 1 < count; ++k) {
        place(2 * k, evenOscillator ? rightPosition : leftPosition);
        place(2 * k + 1, evenOscillator ? leftPosition : rightPosition);
    }
    if (count & 1) place(count - 1, std::clamp(x * 0.5f + 0.5f, 0.0f, 1.0f));
    for (int32_t lane = count; lane < kLanes; ++lane) left[lane] = right[lane] = 0.0f;
}

void TriggerPhaseReset(PhaseResetContext& context, int32_t) {
    OscillatorVoiceState& voice = *context.voice;
    const float o = context.phaseOffset;
    if (context.params->PhsRst == 1) {
        // The fraction is taken with floor, so a negative offset wraps: -0.25 starts at 0.75 of
        // the table.
        const float start = o + 32.0f;
        const float phase = (start - std::floor(start)) * float(kTableSize);
        for (int lane = 0; lane < kUsableLanes; ++lane) voice.lanePhases[lane] = phase;
    } else {
        for (int lane = 0; lane < kUsableLanes; ++lane)
            voice.lanePhases[lane] = float(kTableSize) * QV_FastRandom::nextUnit();
    }
    voice.storedPhaseOffset = o;
    // Smoothing starts at its targets with zero steps, so a new note does not glide in from old
    // values.
    if (voice.resetPending || context.triggerWasPending) {
        voice.smoothedVolume = context.volumeTarget;
        voice.smoothedPan = context.panTarget;
        voice.smoothedWidth = context.widthTarget;
        context.volumeStep = context.panStep = context.widthStep = 0.0f;
    }
}

namespace {

// The mask needs a power-of-two kTableSize, and the table needs one extra sample at its end,
// because i + 1 can reach kTableSize.
inline float readTable(const float* table, float phase) {
    const int32_t i = int32_t(phase) & (kTableSize - 1);
    const float f = phase - std::floor(phase);
    return table[i] + (table[i + 1] - table[i]) * f;
}

}  // namespace

namespace {

// One lane of crossfadeTables. With one table (both tables hold the same samples) the lane reads it once per
// sample: the second read would give the same value.
template <bool OneTable>
void playLane(BlendState& state, int32_t lane, const float* tableA, const float* tableB, int32_t n, float invN,
              float* outLeft, float* outRight, bool reset) {
    // A reset starts at the new gains with silent history; otherwise the gains ramp from the last
    // block's values and arrive at the new ones on sample n.
    float left = reset ? state.newLeft[lane] : state.storedLeft[lane];
    float right = reset ? state.newRight[lane] : state.storedRight[lane];
    float prevA = reset ? 0.0f : state.previousA[lane];
    float prevB = reset ? 0.0f : state.previousB[lane];
    state.storedLeft[lane] = state.newLeft[lane];
    state.storedRight[lane] = state.newRight[lane];
    const float leftStep = (state.newLeft[lane] - left) * invN;
    const float rightStep = (state.newRight[lane] - right) * invN;
    float phase = state.phases[lane];
    const float increment = state.increments[lane];
    float t = state.currentBlend;
    for (int32_t j = 0; j < n; ++j) {
        phase += increment;
        left += leftStep;
        right += rightStep;
        // Output uses the reads of the previous sample, so the lane runs one sample late and the
        // last reads must be carried to the next block.
        const float y = prevA + (prevB - prevA) * t;
        t += state.blendStep;
        outLeft[j] += y * left;
        outRight[j] += y * right;
        prevA = readTable(tableA, phase);
        prevB = OneTable ? prevA : readTable(tableB, phase);
    }
    state.phases[lane] = phase;
    state.previousA[lane] = prevA;
    state.previousB[lane] = prevB;
}

}  // namespace

void crossfadeTables(BlendState& state, const float* tableA, const float* tableB, int32_t laneCount, int32_t n,
                     float* outLeft, float* outRight, bool reset) {
    if (n <= 0) return;
    // Lanes run in groups of four; the gains of the unused lanes of a group are 0.
    const int32_t lanes = std::min<int32_t>((std::max<int32_t>(laneCount, 0) + 3) & ~3, kLanes);
    const float invN = 1.0f / float(n);
    for (int32_t lane = 0; lane < lanes; ++lane) {
        if (tableA == tableB) playLane<true>(state, lane, tableA, tableB, n, invN, outLeft, outRight, reset);
        else playLane<false>(state, lane, tableA, tableB, n, invN, outLeft, outRight, reset);
    }
}

}  // namespace Y3O_Unison
