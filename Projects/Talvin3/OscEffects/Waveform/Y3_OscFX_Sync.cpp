#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Sync.h"

#include <cstring>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

using Y3_OscFX_WaveReading::read;

void Y3_OscFX_Sync::process(float* wave, const FxSlotParameters& params, FxSlotState&, float*, float amount, float) {
    float source[kWaveSize];
    std::memcpy(source, wave, sizeof source);
    const float step = 16.0f * amount + 1.0f;
    // The offset of 16 cycles keeps the running position positive; the float order matches the sound of the
    // stored patches.
    float p = params.center * -0.01f * 2047.0f * 16.0f * amount + 32768.0f;
    for (int i = 0; i < kWaveSize; ++i) {
        wave[i] = read(source, p);
        p += step;
    }
}
