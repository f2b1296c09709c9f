#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_PhaseDistortion.h"

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

void Y3_OscFX_PhaseDistortion::process(float* wave, const FxSlotParameters&, FxSlotState&, float*, float amount,
                                       float) {
    const float* sine = Y3_OscFX_WaveReading::sineTable();
    // Sample i is read before it is written, so the wave needs no copy. The 1536 starts the sine three quarters
    // into its cycle.
    for (int i = 0; i < kWaveSize; ++i) {
        const float ramp = float(i);
        wave[i] = Y3_OscFX_WaveReading::read(sine, ((wave[i] + 1.0f) * 1024.0f - ramp) * amount + ramp + 1536.0f);
    }
}
