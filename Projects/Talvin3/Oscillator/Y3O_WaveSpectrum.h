#pragma once
// One cycle's spectrum beside the wave it came from: 2048 floats in the FFT's split form (real parts of
// harmonics 0..1023, then their imaginary parts with the Nyquist term in the first imaginary slot). It borrows
// an FFT object; the transforms keep their scratch on the caller's stack, so voices and the editor's plot may
// share one FFT object.

class QV_FFT;

class Y3O_WaveSpectrum {
public:
    static constexpr int kOrder = 11;
    static constexpr int kWaveSize = 2048;
    static constexpr int kHarmonics = 1024;

    explicit Y3O_WaveSpectrum(QV_FFT& fft) : fft_(&fft) {}

    // Forward transform of 2048 samples (16-byte aligned) into the buffer.
    void toSpectrum(const float* wave);
    // Inverse transform of the buffer into 2048 samples.
    void toWave(float* wave);
    // The number of harmonics below the Nyquist frequency for a cycle played at cycles per sample u.
    static float harmonicLimit(float cyclesPerSample);
    // The first harmonic bandLimit clears for that rate; kHarmonics when it clears none.
    static int firstCutHarmonic(float cyclesPerSample);
    // Clears harmonics from trunc(harmonicLimit(u)) up and the Nyquist term, and the DC term when asked; with a
    // wave, transforms it first (when asked) and writes the result back into it.
    void bandLimit(bool transformFirst, float* wave, bool blockDC, float cyclesPerSample);
    // The buffer turned into magnitudes in place (entry k of the first half for harmonic k).
    float* magnitudes();

    float* data() { return spectrum_; }
    const float* data() const { return spectrum_; }

private:
    QV_FFT* fft_;
    alignas(16) float spectrum_[kWaveSize];
};
