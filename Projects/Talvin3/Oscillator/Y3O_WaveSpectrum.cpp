/*
 * Moves one cycle between its samples and a spectrum buffer, and cuts harmonics there. The played
 * rate fixes the cut through harmonicLimit and firstCutHarmonic. bandLimit applies it to whatever
 * the buffer holds, so a transform must have filled it first.
 */
#include "Projects/Talvin3/Oscillator/Y3O_WaveSpectrum.h"

#include <cmath>

#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/DSP/QV_math.h"

void Y3O_WaveSpectrum::toSpectrum(const float* wave) { fft_->FFT(kOrder, wave, spectrum_); }

void Y3O_WaveSpectrum::toWave(float* wave) { fft_->inverseFFT(kOrder, spectrum_, wave); }

float Y3O_WaveSpectrum::harmonicLimit(float cyclesPerSample) {
    // fmaxf takes 1 for a NaN rate, so the limit stays a number.
    return float(kHarmonics) / std::fmax(float(kWaveSize) * cyclesPerSample, 1.0f);
}

int Y3O_WaveSpectrum::firstCutHarmonic(float cyclesPerSample) {
    // A rate of 1/512 gives 1024 / 4, so harmonic 256 is the first one cleared.
    const int first = int(harmonicLimit(cyclesPerSample));
    return first < kHarmonics ? first : kHarmonics;
}

void Y3O_WaveSpectrum::bandLimit(bool transformFirst, float* wave, bool blockDC, float cyclesPerSample) {
    if (wave && transformFirst) toSpectrum(wave);
    const int first = firstCutHarmonic(cyclesPerSample);
    if (first < kHarmonics) {
        for (int k = first; k < kHarmonics; ++k) {
            spectrum_[k] = 0.0f;
            spectrum_[kHarmonics + k] = 0.0f;
        }
        spectrum_[kHarmonics] = 0.0f;  // Nyquist
    }
    if (blockDC) spectrum_[0] = 0.0f;
    if (wave) toWave(wave);
}

// The phases are lost here, so toWave can no longer restore the cycle afterwards.
float* Y3O_WaveSpectrum::magnitudes() {
    QV_math::magnitudes(spectrum_, kWaveSize);
    return spectrum_;
}
