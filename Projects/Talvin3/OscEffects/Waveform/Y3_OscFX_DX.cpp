#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DX.h"

#include <cstring>
#include <utility>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_BlockMath.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

using namespace Y3_OscFX_WaveReading;

namespace {

enum Direction { kWaveModulatesSine = 0 };

constexpr int kDirectRates = 8;  // "DxIndex" 1..4 speed up the modulator, 5..8 the carrier

struct Rates {
    int modulator;
    float carrier;
};

Rates ratesOf(int dxIndex) {
    if (dxIndex < 1 || dxIndex > kDirectRates) return {1, 1.0f};
    if (dxIndex <= 4) return {dxIndex + 1, 1.0f};
    return {1, float(dxIndex - 3)};
}

}  // namespace

void Y3_OscFX_DX::process(float* wave, const FxSlotParameters& params, FxSlotState& state, float*, float amount,
                          float) {
    const int mode = params.transfer;
    if (isExponential(mode)) limitForExponential(wave);

    // The wave is read from its unchanged copy while the buffer fills.
    float* copy = state.scratch;
    std::memcpy(copy, wave, kWaveSize * sizeof(float));
    const float* modulator = sineTable();
    const float* carrier = copy;
    if (params.dxDirection == kWaveModulatesSine) std::swap(modulator, carrier);
    if (mode > kExpNegative) return;

    const Rates rates = ratesOf(params.dxIndex);
    // The transfer of every modulator sample first: the exponentials then run over the whole cycle at once.
    float shaped[kWaveSize];
    if (isExponential(mode)) {
        Y3_OscFX_BlockMath::exponentialMinusOne(modulator, shaped, kWaveSize, mode == kExp ? 1.0f : -1.0f);
    } else {
        for (int j = 0; j < kWaveSize; ++j) shaped[j] = transfer(mode, modulator[j]);
    }
    const float index = amount * 2048.0f * 10.0f;
    // The offset of 32 cycles keeps the phase positive for ordinary waves.
    const float offset = params.center * 0.01f * 2047.0f + 65536.0f;
    float carrierPhase = 0.0f;
    for (int i = 0; i < kWaveSize; ++i) {
        wave[i] = read(carrier, shaped[(rates.modulator * i) & kWaveMask] * index + carrierPhase + offset);
        carrierPhase += rates.carrier;
    }
}
