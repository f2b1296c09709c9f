#pragma once
// The oscillator effect interface and the per-slot records every effect reads and writes.
//
// One object of each effect serves every voice and both slots, so an effect keeps nothing per voice: what must
// last from one wave update to the next lives in the slot state (one per voice and slot). Every operation runs on
// the audio thread (and, for the editor's plot, on the main thread beside it): none allocates, locks or waits.

#include <atomic>
#include <cstdint>

class Y3O_WavetableProvider;
class Y3O_WaveSpectrum;
class Y3_OscFX;

// One slot's values as they sit in the oscillator's parameter block: lists as integers, the rest as floats in
// their displayed units.
struct FxSlotParameters {
    int32_t fx;           // "FX": 0 none, 1..21 an effect
    float value;          // "Value", 0..100
    int32_t source;       // "Source": modulation source of the amount
    float depth;          // "Depth", -100..100
    float emphasis;       // "Emphss", 0..100
    float morph;          // "Morph", guide position in percent
    int32_t curve;        // "Curve": 0 the guides, 1 the morphed curve
    int32_t trigger;      // "Trigger": modulation source, 0 none
    int32_t bypass;       // "Bypass"
    float center;         // "Center", 0..100
    int32_t filter;       // "Filter": 0 lowpass, 1 bandpass, 2 highpass
    int32_t polarity;     // "Polarty"
    int32_t wrapType;     // "Wrapity"
    int32_t dxIndex;      // "DxIndex"
    int32_t dxDirection;  // "DXDir"
    int32_t transfer;     // "Xfer"
    int32_t overtone;     // "Overtne": 0 odd, 1 even, 2 octaves, 3 fundamental
    int32_t zoomType;     // "ZoomTyp"
    int32_t mapType;      // "MapType"
    int32_t toneType;     // "TneType": 0 brilliance, 1 smoothness, 2 compression, 3 expansion
    const float* guideWaves;    // three guide waves of 2048 samples, one after the other
    const float* guideSpectra;  // the same guides as 3 x 1024 harmonic values
};

// One voice's memory of one slot. The engine zero-fills it; nothing clears it when the slot switches effects,
// so a newly selected effect meets the previous one's scratch until the voice's next trigger resets it.
struct alignas(16) FxSlotState {
    static constexpr int kScratchFloats = 4096;

    float scratch[kScratchFloats];
    const Y3_OscFX* owner;  // the effect that processed this record last
    int32_t fresh;          // set by reset, cleared by effects that consume it
    float updateRate;       // wave updates per second
    float sampleRate;       // host rate in Hz
    float triggerPrevious;  // last value scanned from the trigger source
    uint8_t triggerArmed;   // a trigger was taken: the source must pass 0.2 before the next one counts
    uint8_t triggerPending;
};

class Y3_OscFX {
public:
    static constexpr int kWaveSize = 2048;
    static constexpr int kHarmonics = 1024;  // spectrum buffers hold 1024 real parts, then 1024 imaginary parts
    static constexpr int kNyquist = kHarmonics;  // the imaginary slot of harmonic 0 carries the Nyquist term
    static constexpr int kChunkValues = 4;       // modulation values per 16-sample chunk
    static constexpr int kSectionFloats = 16;    // modulation buffer floats per source

    Y3_OscFX() = default;
    virtual ~Y3_OscFX() = default;
    Y3_OscFX(const Y3_OscFX&) = delete;
    Y3_OscFX& operator=(const Y3_OscFX&) = delete;

    // 1 when the effect works on the spectrum, 0 when it works on the wave.
    virtual int isSpectral() const = 0;
    // The effect's name as the "FX" value list shows it.
    virtual const char* getName() const = 0;
    // True when process writes nothing but a function of the buffer, the slot's values, the amount and the
    // harmonic limit: no slot state, guide, trigger or chance. An update whose inputs all equal the previous
    // update's may then play the previous table instead of running the effect again.
    virtual bool followsItsInputs() const { return false; }
    // Called at every voice trigger before init and process; overrides draw or clear per-voice state and must
    // leave fresh at 1.
    virtual void reset(const FxSlotParameters& params, FxSlotState& state);
    // Hands out a pending slot trigger and arms the hysteresis.
    bool takeTrigger(const FxSlotParameters& params, FxSlotState& state);
    // Looks for rising edges of the slot's "Trigger" source in this call's modulation values. sectionCount is the
    // number of sources the buffer holds; a source beyond it reads nothing.
    void scanTrigger(const float* modulationBuffer, const int& firstChunk, const int& chunkCount, int sectionCount,
                     const FxSlotParameters& params, FxSlotState& state);
    // Changes the buffer in place in the effect's domain. tap, when set, receives the guide in -1..1 (effects
    // without a guide leave it alone). amount lies in 0..1; harmonicLimit is about the number of harmonics below
    // 22.05 kHz, at most 1024.
    virtual void process(float* buffer, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                         float harmonicLimit) = 0;
    // Writes 2048 samples of the guide at position 0..1: unipolar maps it to 0..1, tap gets it in -1..1.
    void renderGuide(const FxSlotParameters& params, float* destination, float* tap, bool unipolar, float position);
    // Writes the guide's 1024 harmonic values; with a tap, destination must hold 2048 floats (it first carries the
    // wave for the tap).
    void renderGuideSpectrum(const FxSlotParameters& params, float* destination, float* tap, float position);
    // Refreshes the provider (for curve guides) and the update's spectrum object before each process.
    void init(Y3O_WavetableProvider* provider, Y3O_WaveSpectrum* spectrum);

protected:
    // trunc(v) limited to lo..hi; NaN gives lo. Every float-to-index conversion of an effect goes through here,
    // so no input reaches past a buffer.
    static int truncIndex(double v, int lo, int hi) {
        if (!(v > lo)) return lo;
        if (v >= hi) return hi;
        return int(v);
    }
    // Multiplies both elements of harmonic k (the DC and the Nyquist term for k = 0).
    static void scaleHarmonic(float* spectrum, int k, float gain) {
        spectrum[k] *= gain;
        spectrum[kHarmonics + k] *= gain;
    }

    // A fixed guide table that replaces the slot's guides (only the internal lowpass has one).
    const float* guideOverride_ = nullptr;

private:
    // The guide tables of a slot for one source, or null when the source renders from the curve or nothing.
    const float* guideTables(const FxSlotParameters& params, bool spectra) const;

    // The voices and the editor's plot refresh these from two threads; both store the same provider.
    std::atomic<Y3O_WavetableProvider*> provider_{nullptr};
    std::atomic<Y3O_WaveSpectrum*> waveSpectrum_{nullptr};
};
