/*
 * Supplies the services that the oscillator effects share: catching slot triggers and rendering
 * the guide an effect follows, as a wave or as harmonic levels. scanTrigger turns modulation
 * values into a pending flag in the slot state, and takeTrigger hands that flag out once and arms
 * the hysteresis the next scan must clear. The guide renderers blend two neighbouring tables or
 * ask the provider, which init must have stored before a curve guide can render.
 */
#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"
#include "Projects/Talvin3/Oscillator/Y3_GuidePosition.h"

#include <cmath>

#include "Projects/Talvin3/Oscillator/Y3O_WavetableProvider.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr float kHysteresisLevel = 0.2f;  // an armed trigger waits for the source to pass this
constexpr float kEdgeFloor = 0.1f;        // a rising edge must start below this

// A rising edge from below kEdgeFloor to above 0.
bool risingEdge(float value, float previous) { return value > previous && value > 0.0f && previous < kEdgeFloor; }

}  // namespace

// Scratch, trigger flags and updateRate keep their old contents; an effect that needs them cleared
// must do so in its override or when it finds fresh set.
void Y3_OscFX::reset(const FxSlotParameters&, FxSlotState& state) { state.fresh = 1; }

// Arms only when a trigger was really pending, so asking again without a new edge returns false
// and leaves the hysteresis as it was.
bool Y3_OscFX::takeTrigger(const FxSlotParameters&, FxSlotState& state) {
    const bool pending = state.triggerPending != 0;
    if (pending) state.triggerArmed = 1;
    state.triggerPending = 0;
    return pending;
}

void Y3_OscFX::scanTrigger(const float* modulationBuffer, const int& firstChunk, const int& chunkCount,
                           int sectionCount, const FxSlotParameters& params, FxSlotState& state) {
    const int source = params.trigger;
    // The source number comes from the patch: one beyond the buffer's sources must read nothing.
    if (source <= 0 || source >= sectionCount || !modulationBuffer) return;
    if (chunkCount <= 0 || firstChunk < 0) return;
    // A call covers at most four chunks; values past the source's section belong to the next source.
    const int chunksInSection = kSectionFloats / kChunkValues;
    // Four chunks fit a section (16 / 4). With firstChunk 3 and chunkCount 2, the sum 5 is cut to
    // one chunk; firstChunk 4 leaves zero and the scan ends.
    const int chunks = firstChunk + chunkCount > chunksInSection ? chunksInSection - firstChunk : chunkCount;
    if (chunks <= 0) return;

    // Source 2 with firstChunk 1 starts at float 16 * 2 + 4 * 1 = 36.
    const float* values = modulationBuffer + kSectionFloats * source + kChunkValues * firstChunk;
    const int count = kChunkValues * chunks;
    float previous = state.triggerPrevious;
    bool pending = state.triggerPending != 0;
    int i = 0;
    // While armed, edges are not counted. For 0.05, 0.15, 0.3, 0.05, 0.2 the 0.3 disarms, and
    // because it is kept as previous the same rise cannot count; only the later step from 0.05 to
    // 0.2 sets pending. If nothing passes the level, the arming lasts into the next call.
    if (state.triggerArmed) {
        for (; i < count; ++i) {
            const float v = values[i];
            previous = v;
            if (v > kHysteresisLevel) {
                state.triggerArmed = 0;
                ++i;
                break;
            }
        }
    }
    for (; i < count; ++i) {
        const float v = values[i];
        if (risingEdge(v, previous)) pending = true;
        previous = v;
    }
    // Keeping the last value lets an edge that falls between two calls be seen.
    state.triggerPrevious = previous;
    state.triggerPending = pending ? 1 : 0;
}

// The override wins even when the slot selects the curve. A null result sends the callers on to
// their test for curve 1.
const float* Y3_OscFX::guideTables(const FxSlotParameters& params, bool spectra) const {
    if (guideOverride_) return guideOverride_;
    if (params.curve != 0) return nullptr;
    return spectra ? params.guideSpectra : params.guideWaves;
}

void Y3_OscFX::renderGuide(const FxSlotParameters& params, float* destination, float* tap, bool unipolar,
                           float position) {
    const float scale = unipolar ? 0.5f : 1.0f;
    const float offset = unipolar ? 0.5f : 0.0f;
    if (const float* tables = guideTables(params, false)) {
        const GuideBlend blend = guideBlend(position);
        // The upper table is read even at f = 0, so with three guides g may not exceed 1.
        const float* lower = tables + blend.g * kWaveSize;
        const float* upper = lower + kWaveSize;
        for (int i = 0; i < kWaveSize; ++i)
            destination[i] = ((1.0f - blend.f) * lower[i] + blend.f * upper[i]) * scale + offset;
    } else if (params.curve == 1) {
        // Loaded once into a local, so the null test and the call use the same pointer. Without a
        // provider, destination keeps its contents.
        Y3O_WavetableProvider* provider = provider_.load(std::memory_order_relaxed);
        const float curveAt = curvePosition(position);
        if (provider) {
            provider->renderWave(0, destination, curveAt);
            for (int i = 0; i < kWaveSize; ++i) {
                destination[i] = destination[i] * scale + offset;
                if (std::isnan(destination[i]))
                    QV_STD::printMessage("Boah ey. %f %f %f %d", double(offset), double(scale), double(curveAt), i);
            }
        }
    }
    // Undoes the mapping: a unipolar 0.75 becomes (0.75 - 0.5) / 0.5 = 0.5.
    if (tap)
        for (int i = 0; i < kWaveSize; ++i) tap[i] = (destination[i] - offset) / scale;
}

void Y3_OscFX::renderGuideSpectrum(const FxSlotParameters& params, float* destination, float* tap, float position) {
    // Must run first: the harmonic values then overwrite the wave that destination held for the
    // tap.
    if (tap) renderGuide(params, destination, tap, false, position);
    if (const float* tables = guideTables(params, true)) {
        const GuideBlend blend = guideBlend(position);
        const float* lower = tables + blend.g * kHarmonics;
        const float* upper = lower + kHarmonics;
        for (int i = 0; i < kHarmonics; ++i) destination[i] = (1.0f - blend.f) * lower[i] + blend.f * upper[i];
    } else if (params.curve == 1) {
        if (Y3O_WavetableProvider* provider = provider_.load(std::memory_order_relaxed))
            provider->renderSpectrum(0, destination, curvePosition(position));
    }
}

// Keeps the bare pointers without taking ownership.
void Y3_OscFX::init(Y3O_WavetableProvider* provider, Y3O_WaveSpectrum* spectrum) {
    provider_.store(provider, std::memory_order_relaxed);
    waveSpectrum_.store(spectrum, std::memory_order_relaxed);
}
