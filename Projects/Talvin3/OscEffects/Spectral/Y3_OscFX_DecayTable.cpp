/*
 * Turns levels into decay factors per update through a table built for one update rate. A voice
 * trigger calls follow to rebuild it when the rates change, followFirstUse does so only while the
 * update rate key is still 0, and decayOf interpolates between neighbouring entries.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_DecayTable.h"

#include <cmath>

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

namespace {
constexpr float kLnOf1024 = 6.9314718f;  // ln(2^10): 60 dB
constexpr int kLast = Y3_OscFX_DecayTable::kEntries - 1;
}  // namespace

Y3_OscFX_DecayTable::Y3_OscFX_DecayTable() { build(kDefaultUpdateRate); }

void Y3_OscFX_DecayTable::build(float updateRate) {
    for (int j = 0; j < kLast; ++j) {
        const float seconds = std::exp2(0.14f * float(j)) * 0.001f;
        // At 800 updates per second, j = 50 means 0.128 s or 102.4 updates, which gives a factor
        // of about 0.9345.
        table_[j].store(std::exp(-kLnOf1024 / (seconds * updateRate)), std::memory_order_relaxed);
    }
    table_[kLast].store(1.0f, std::memory_order_relaxed);
}

void Y3_OscFX_DecayTable::follow(const FxSlotState& state) {
    if (state.updateRate == updateRateKey_.load(std::memory_order_relaxed) &&
        state.sampleRate == sampleRateKey_.load(std::memory_order_relaxed))
        return;
    updateRateKey_.store(state.updateRate, std::memory_order_relaxed);
    sampleRateKey_.store(state.sampleRate, std::memory_order_relaxed);
    // A slot that never had its rates written (0) keeps the factors it has rather than a table of zeros.
    if (state.updateRate > 0.0f && std::isfinite(state.updateRate)) build(state.updateRate);
}

void Y3_OscFX_DecayTable::followFirstUse(const FxSlotState& state) {
    if (updateRateKey_.load(std::memory_order_relaxed) == 0.0f) follow(state);
}

float Y3_OscFX_DecayTable::decayOf(float level) const {
    const float v = 100.0f * level;
    if (v >= 100.0f) return 1.0f;
    if (!(v > 0.0f)) return 0.0f;
    // Here v is below 100, so i + 1 is at most 100, the last entry. Level 0.505 lands about
    // halfway between entries 50 and 51.
    const int i = int(v);
    const float lower = entry(i);
    return lower + (entry(i + 1) - lower) * (v - float(i));
}
