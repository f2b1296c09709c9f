// The "WvPlot" display of the wave generator: the plot tap as a time trace or as a log-frequency spectrum.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Projects/Talvin3/Oscillator/Y3O_WaveGenerator.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_math.h"

namespace {

constexpr int kOrder = 11;
constexpr int kBins = 1024;
constexpr float kDecibelsPerOctave = 6.0377364f;  // with the fast logarithm below: about 20 log10
constexpr float kPlotFloorDecibels = -160.0f;
constexpr float kSilence = 1e-8f;

// log2 from the float's exponent field and a quadratic in its mantissa (1..2).
float fastLog2(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int exponent = int((bits >> 23) & 0xFFu);
    const uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    // The quadratic runs from 1 at m = 1 to 2 at m = 2, so 128 is subtracted instead of the float
    // bias 127: an input of 1.0 gives 127 - 128 + 1 = 0, and neighbouring octaves join without a
    // step.
    return float(exponent - 128) + ((-1.0f / 3.0f * m + 2.0f) * m - 2.0f / 3.0f);
}

}  // namespace

void Y3O_WaveGenerator::renderPlot(const Y3O_WaveParameters& params, Y3O_WaveVoice& plotVoice, int64_t chunkCounter,
                                   float sampleRate, float* display) {
    // The stamp starts at -1001, so until a voice feeds the tap this holds even at chunk 0.
    if (plotStamp_.load(std::memory_order_relaxed) + kPlotIdleChunks < chunkCounter) {
        for (FxSlotState* state : plotVoice.slotStates) {
            state->updateRate = kPlotUpdateRate;
            state->sampleRate = sampleRate;
        }
        const int32_t blocksBefore = preProcessCounter_.load(std::memory_order_acquire);
        // Without a table the stamp stays as it is, so the next plot computes again until a voice
        // feeds the tap.
        generateWave(nullptr, params, plotVoice, Force | Plot | Idle, 0.0f, params.position);
        if (preProcessCounter_.load(std::memory_order_acquire) != blocksBefore) return;
    }
    if (params.domain == Frequency) frequencyDisplay(display);
    else timeDisplay(display);
}

void Y3O_WaveGenerator::frequencyDisplay(float* display) {
    alignas(16) float tap[kWaveSize];
    alignas(16) float spectrum[kWaveSize];
    loadPlotTap(tap);
    plotFFT_.FFT(kOrder, tap, spectrum);
    // The slot pairs with DC as its imaginary part, so a Nyquist term left here would leak into
    // bin 0 and the peak search.
    spectrum[kBins] = 0.0f;  // Nyquist
    QV_math::magnitudes(spectrum, kWaveSize);
    float largest = 0.0f;
    for (int k = 0; k < kBins; ++k)
        if (spectrum[k] > largest) largest = spectrum[k];
    // Only loud spectra are scaled, a peak of 4 by 0.25; quieter ones keep their level.
    const float scale = largest > 1.0f ? 1.0f / largest : 1.0f;
    for (int j = 0; j < kWaveSize; ++j) {
        // Point 0 reads bin 1, point 205 bin 2 and point 410 bin 4; bin 0 counts towards the peak
        // but is not drawn.
        const int bin = int(std::exp2(double(j) / kPlotPointsPerOctave));  // 1 .. 1013
        const float v = spectrum[bin] * scale;
        float decibels;
        if (v < kSilence) decibels = kPlotFloorDecibels;
        else if (v <= 0.0f) decibels = 0.0f;
        else decibels = fastLog2(v) * kDecibelsPerOctave;
        // 0 dB lands at 1 and -100 dB at 0, so a magnitude of 0.5, about -6 dB, lands near 0.94.
        const float value = decibels / 100.0f + 1.0f;
        display[j] = value > 0.0f ? value : 0.0f;
    }
}

void Y3O_WaveGenerator::timeDisplay(float* display) {
    bool alerted = false;
    for (int i = 0; i < kWaveSize; ++i) {
        // Silence sits at 0.5 and a sample of 1 at 0.725.
        const float value = float(double(plotTap_[i].load(std::memory_order_relaxed)) * 0.225 + 0.5);
        if (std::isfinite(value)) {
            display[i] = value;
            continue;
        }
        display[i] = 0.0f;
        if (!alerted) QV_STD::printMessage("ALERT! NaN in Curve Plot!");
        alerted = true;
    }
}
