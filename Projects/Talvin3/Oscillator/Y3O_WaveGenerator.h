#pragma once
// The oscillator's wave update: one voice's curves (or the pre-listen curve) become one cycle, the two effect
// slots process it in the domain each effect asks for, and the cycle is delivered as a band-limited wave table or
// as harmonic magnitudes. Beside it, the "WvPlot" display the editor reads.
//
// Voices run generateWave on the audio thread; the editor's plot may run it on the main thread at the same time
// with its own voice record. What both touch here (the plot tap, "WvUpd", the stamps and counters) is atomic; a
// plot computed while a host block began is dropped. Nothing here allocates, locks or waits.

#include <atomic>
#include <cstdint>

#include "Projects/Talvin3/Oscillator/Y3O_WaveDelivery.h"
#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"
#include "VoxarumFrame/DSP/QV_FFT.h"

class Y3O_WaveHost;
class Y3O_WaveSpectrum;

// The oscillator parameters a wave update reads.
struct Y3O_WaveParameters {
    float position;      // "Pos", unmodulated: the plot's morph position
    int32_t preListen;   // "PreList"
    int32_t plotSource;  // "PlotSrc"
    int32_t domain;      // "Domain": 0 time, 1 frequency
    int32_t source;      // "Source": 0 curve as wave, 1 curve as spectrum
    int32_t curveMaths;  // "CrvMath"
    int32_t dcBlock;     // "DCBlock"
    const FxSlotParameters* slots[2];
};

// The parts of one voice's state a wave update reads and writes.
struct Y3O_WaveVoice {
    float* cachedCurveRender;   // 2048 samples, 16-byte aligned
    float* harmonicMagnitudes;  // entry j is harmonic j + 1
    float* lastMorphPosition;
    uint8_t* waveDirty;
    FxSlotState* slotStates[2];
    float slotModulation[2];  // each slot's "Source" modulation value
    Y3O_WaveDelivery* lastDelivery;  // null: every update transforms afresh
};

class Y3O_WaveGenerator {
public:
    // Idle: the editor's own plot update on the main thread, with the plot's morph.
    enum Flags : int { Trigger = 1, Plot = 2, Force = 8, SpectrumOnly = 16, Idle = 32 };
    enum PlotSource : int { PreEffects = 0, PostEffects = 1, Slot1Guide = 2, Slot2Guide = 3 };
    enum Domain : int { Time = 0, Frequency = 1 };
    static constexpr int kWaveSize = 2048;
    static constexpr int kTableGuard = 4;  // a table repeats its first samples after the cycle
    static constexpr int kMagnitudes = 1022;
    static constexpr int64_t kPlotIdleChunks = 1000;
    static constexpr float kPlotUpdateRate = 2400.0f;
    static constexpr int kPlotPointsPerOctave = 205;

    explicit Y3O_WaveGenerator(Y3O_WaveHost& host);
    Y3O_WaveGenerator(const Y3O_WaveGenerator&) = delete;
    Y3O_WaveGenerator& operator=(const Y3O_WaveGenerator&) = delete;

    // One wave update. table (2048 + 4 floats) receives the band-limited cycle unless the spectrum-only flag asks
    // for harmonic magnitudes; a table given with that flag is not written but counts as a voice render for the
    // plot. cyclesPerSample is the played rate (0 for the plot); morphPosition is "Pos" plus modulation.
    // True when nothing the table depends on changed since the voice's previous one: the table is then left
    // unwritten and voice.lastDelivery->table stands for it.
    bool generateWave(float* table, const Y3O_WaveParameters& params, Y3O_WaveVoice& voice, int flags,
                      float cyclesPerSample, float morphPosition);

    // The editor's "WvPlot" values (2048, 0..1). When no voice fed the plot lately (or none ever did), computes
    // the wave with the plot voice; a host block starting meanwhile leaves the display as it was.
    void renderPlot(const Y3O_WaveParameters& params, Y3O_WaveVoice& plotVoice, int64_t chunkCounter,
                    float sampleRate, float* display);

    // Bookkeeping of the voice process calls and of the once-per-block pre-processing.
    void noteVoiceRender(int64_t chunkCounter);
    void notePreProcess() { preProcessCounter_.fetch_add(1, std::memory_order_acq_rel); }
    int32_t preProcessCount() const { return preProcessCounter_.load(std::memory_order_acquire); }

    // Something the plot's wave depends on changed: "WvUpd" moves, so that a plot no voice feeds is computed
    // again. Any thread.
    void notePlotInputsChanged() { advanceWaveUpdates(); }
    // "WvUpd": climbs by 0.001 with every plotted voice update and every change noted above; wraps within 0..1.
    float waveUpdateCounter() const { return waveUpdates_.load(std::memory_order_relaxed); }
    // Its storage, as the parameter pointer of "WvUpd" hands it to readers of plain floats.
    void* waveUpdateCounterAddress() { return &waveUpdates_; }
    // Copies the plot tap out (the wave the plot shows before it becomes display values).
    void copyPlotTap(float* out) const;

    // Transforms done so far (for tests and benchmarks).
    struct TransformCount {
        uint64_t forward;
        uint64_t inverse;
    };
    TransformCount transformCount() const;

private:
    class Cycle;

    enum class Source { CacheKept, CacheRendered, Other };
    Source renderSource(const Y3O_WaveParameters& params, Y3O_WaveVoice& voice, int flags, float morphPosition,
                        Cycle& cycle);
    void runSlot(int slot, const Y3O_WaveParameters& params, Y3O_WaveVoice& voice, int flags, float harmonicLimit,
                 float amount, float* slotTap, Cycle& cycle);
    // What a slot runs with in this update: its effect (null when none runs), amount and values.
    Y3O_SlotInputs slotInputs(int slot, const Y3O_WaveParameters& params, const Y3O_WaveVoice& voice);
    // Whether two updates of the same source give the same table; slot values count only when effects run.
    static bool sameInputs(const Y3O_WaveDelivery& a, const Y3O_WaveDelivery& b, bool effects);
    // Records the voice's curve render as the source the generator keeps a spectrum of (a copy, compared bit for
    // bit, so every voice with the same render shares it). False without a wave.
    bool noteSource(const float* wave);
    // The table an update with the same source and inputs made last, copied into table; false when there is none.
    bool takeSharedTable(float* table, const Y3O_WaveDelivery& inputs);
    void keepSharedTable(const float* table, const Y3O_WaveDelivery& inputs);
    void deliver(float* table, Y3O_WaveVoice& voice, int flags, bool dcBlock, float cyclesPerSample, Cycle& cycle);
    void storePlotTap(const float* wave);
    void loadPlotTap(float* wave) const;
    void advanceWaveUpdates();

    void frequencyDisplay(float* display);
    void timeDisplay(float* display);

    Y3O_WaveHost& host_;
    QV_FFT plotFFT_;  // the plot's own transforms, apart from the voices'

    std::atomic<float> plotTap_[kWaveSize];
    std::atomic<float> waveUpdates_{0.0f};
    static_assert(sizeof(std::atomic<float>) == sizeof(float) && std::atomic<float>::is_always_lock_free);
    std::atomic<int64_t> lastVoiceRender_{0};
    // The chunk of the voice update that last fed the plot; as if long ago until one does.
    std::atomic<int64_t> plotStamp_{-kPlotIdleChunks - 1};
    std::atomic<int32_t> preProcessCounter_{0};
    std::atomic<uint64_t> forwardTransforms_{0};
    std::atomic<uint64_t> inverseTransforms_{0};

    // What voices with equal inputs share, across voices and updates: the last curve render seen and its
    // spectrum, and the last table made from it. Only voice updates (the audio thread) use them.
    struct SourceRecord {
        alignas(16) float wave[kWaveSize];
        alignas(16) float spectrum[kWaveSize];
        uint64_t generation = 0;
        bool kept = false;
        bool spectrumKept = false;
    };
    struct SharedTable {
        float table[kWaveSize + kTableGuard];
        Y3O_WaveDelivery inputs;
        uint64_t sourceGeneration = 0;
        bool kept = false;
    };
    SourceRecord source_;
    SharedTable shared_;
};
