#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Twinkles.h"

#include <cmath>
#include <cstring>

#include "VoxarumFrame/DSP/QV_FastRandom.h"

namespace {

constexpr float kLn2 = 0.6931472f;
constexpr float kPingLimitFloor = 4.0f;  // at or below this limit (very high notes) no ping starts
// A different harmonic turns up within a few draws; the bound only keeps the audio thread out of an endless loop.
constexpr int kMaxDraws = 64;

// A harmonic between 2 and top (3..64), log-uniformly, other than `previous`.
int drawHarmonic(float top, int previous) {
    const float octaves = std::log(top) / kLn2 - 1.0f;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const float u = QV_FastRandom::nextUnit();
        const int h = int(std::lround(std::exp2(1.0f + u * octaves)));
        if (h != previous) return h;
    }
    return previous == Y3_OscFX_Twinkles::kFirstHarmonic ? Y3_OscFX_Twinkles::kFirstHarmonic + 1
                                                          : Y3_OscFX_Twinkles::kFirstHarmonic;
}

}  // namespace

void Y3_OscFX_Twinkles::reset(const FxSlotParameters&, FxSlotState& state) {
    decayTable_.follow(state);
    state.fresh = 1;
}

void Y3_OscFX_Twinkles::process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float*,
                                float amount, float harmonicLimit) {
    decayTable_.followFirstUse(state);
    const float release = decayTable_.decayOf(amount);
    float* pings = state.scratch;
    if (state.fresh) {
        std::memset(pings, 0, kHarmonics * sizeof(float));
        state.fresh = 0;
    }
    const bool triggered = takeTrigger(params, state);  // taken on every update, so a high note drops it
    if (harmonicLimit > kPingLimitFloor && triggered) {
        const float top = harmonicLimit < kHighestPing ? harmonicLimit : kHighestPing;
        // Scratch 0 may hold anything a previous effect left; only the index is needed.
        const int previous = truncIndex(pings[0], -1, kHarmonics);
        const int h = drawHarmonic(top, previous);
        pings[0] = float(h);
        pings[h] = 1.0f;
    }
    for (int k = kFirstHarmonic; k < kHarmonics; ++k) {
        spectrum[k] += pings[k];
        pings[k] *= release;
    }
}
