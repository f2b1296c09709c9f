#include "Projects/Talvin3/Oscillator/Y3O_WaveGenerator.h"

#include <cmath>
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveHost.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveSpectrum.h"

namespace {

constexpr float kDecibelExponent = 0.16562499f;  // dB to base-2 exponent, as all oscillator code rounds it
constexpr float kSpectrumRangeDb = 50.0f;         // a curve height of 0 lies this far below a height of 1
constexpr float kSilentDb = -120.0f;
constexpr double kSmallestPosition = 1e-8;

// Slot values are compared byte for byte: the record must have no padding.
static_assert(sizeof(FxSlotParameters) == 20 * sizeof(int32_t) + 2 * sizeof(const float*));

// The amplitude of a spectrum-source harmonic for curve height y: y itself, shaded by up to 50 dB.
float spectrumSourceAmplitude(float y) {
    const float decibels = -kSpectrumRangeDb * (1.0f - y);
    const float shade = decibels < kSilentDb ? 0.0f : fastExp2(decibels * kDecibelExponent);
    return y * shade;
}

}  // namespace

// The cycle of one update in whichever form it is in; converts only when a consumer needs the other form. A wave
// that is the voice's curve render is read where it lies until something must change it.
class Y3O_WaveGenerator::Cycle {
public:
    Cycle(QV_FFT& fft, Y3O_WaveGenerator& owner) : spectrum(fft), owner_(owner) {}

    // Set when the borrowed wave is the one the generator keeps the spectrum of.
    bool sourceKnown = false;

    float* inDomain(bool spectral) {
        if (spectral) {
            toSpectrum();
            return spectrum.data();
        }
        toWave();
        if (borrowed) {
            std::memcpy(wave, borrowed, sizeof wave);
            borrowed = nullptr;
        }
        return wave;
    }
    void toSpectrum() {
        if (isSpectrum) return;
        if (borrowed && sourceKnown && owner_.source_.spectrumKept) {
            std::memcpy(spectrum.data(), owner_.source_.spectrum, sizeof wave);
        } else {
            spectrum.toSpectrum(borrowed ? borrowed : wave);
            owner_.forwardTransforms_.fetch_add(1, std::memory_order_relaxed);
            if (borrowed && sourceKnown) {
                std::memcpy(owner_.source_.spectrum, spectrum.data(), sizeof wave);
                owner_.source_.spectrumKept = true;
            }
        }
        borrowed = nullptr;
        isSpectrum = true;
    }
    void toWave() {
        if (!isSpectrum) return;
        spectrum.toWave(wave);
        owner_.inverseTransforms_.fetch_add(1, std::memory_order_relaxed);
        isSpectrum = false;
    }
    // The cycle in wave form, written into out without changing the cycle's own form.
    void copyWave(float* out) {
        if (!isSpectrum) {
            std::memcpy(out, borrowed ? borrowed : wave, sizeof wave);
            return;
        }
        spectrum.toWave(out);
        owner_.inverseTransforms_.fetch_add(1, std::memory_order_relaxed);
    }
    // Band-limits the spectrum and writes the wave into a table.
    void deliverTable(float* table, bool blockDC, float cyclesPerSample) {
        toSpectrum();
        spectrum.bandLimit(false, table, blockDC, cyclesPerSample);
        owner_.inverseTransforms_.fetch_add(1, std::memory_order_relaxed);
    }

    alignas(16) float wave[kWaveSize];
    const float* borrowed = nullptr;  // 16-byte aligned; stands for wave while set
    Y3O_WaveSpectrum spectrum;
    bool isSpectrum = false;

private:
    Y3O_WaveGenerator& owner_;
};

Y3O_WaveGenerator::Y3O_WaveGenerator(Y3O_WaveHost& host) : host_(host) {}

bool Y3O_WaveGenerator::generateWave(float* table, const Y3O_WaveParameters& params, Y3O_WaveVoice& voice, int flags,
                                     float cyclesPerSample, float morphPosition) {
    if (double(morphPosition) < kSmallestPosition) morphPosition = 0.0f;
    // The effects' harmonic limit counts harmonics below 22.05 kHz; the table is cut at the real Nyquist.
    const float harmonics = host_.waveSampleRate() / 44100.0f * cyclesPerSample * float(kWaveSize);
    const float harmonicLimit = 1024.0f / std::fmax(harmonics, 1.0f);

    const bool plot = (flags & Plot) != 0;
    alignas(16) float tap[kWaveSize];

    Cycle cycle(host_.waveFFT(), *this);
    const Source source = renderSource(params, voice, flags, morphPosition, cycle);

    Y3O_WaveDelivery inputs{};
    inputs.bandLimit = Y3O_WaveSpectrum::firstCutHarmonic(cyclesPerSample);
    inputs.dcBlock = params.dcBlock == 1 ? 1 : 0;
    inputs.harmonicLimit = harmonicLimit;
    bool repeatable = true;  // every effect that runs gives the same result for the same inputs
    for (int slot = 0; slot < 2; ++slot) {
        inputs.slots[slot] = slotInputs(slot, params, voice);
        if (inputs.slots[slot].effect && !inputs.slots[slot].effect->followsItsInputs()) repeatable = false;
    }
    const bool anyEffect = inputs.slots[0].effect || inputs.slots[1].effect;

    Y3O_WaveDelivery* last = voice.lastDelivery;
    // Only voices (the audio thread) deliver tables; the editor's plot never touches what they share.
    const bool tableWanted = table && !(flags & SpectrumOnly);
    // A table made from the voice's own curve render by effects that follow their inputs can stand for the next
    // one. Effects are skipped only when the plot does not watch them.
    const bool reusable = tableWanted && source != Source::Other && repeatable;
    const bool effectsUnwatched = !anyEffect || !plot;
    const bool unchanged = reusable && source == Source::CacheKept && !(flags & Trigger) && effectsUnwatched &&
                           last && last->table && sameInputs(*last, inputs, anyEffect);
    // Voices whose curve renders are equal share the render's spectrum and, with equal inputs, the table.
    if (!unchanged && table && source != Source::Other) cycle.sourceKnown = noteSource(cycle.borrowed);
    const bool shared =
        !unchanged && reusable && effectsUnwatched && cycle.sourceKnown && takeSharedTable(table, inputs);

    if (plot && params.plotSource == PreEffects) {
        cycle.copyWave(tap);
        storePlotTap(tap);
    }
    for (int slot = 0; slot < 2 && !unchanged; ++slot) {
        if (shared) {
            // The slot state ends as if the effect had run.
            if (const Y3O_SlotInputs& s = inputs.slots[slot]; s.effect) {
                FxSlotState& state = *voice.slotStates[slot];
                if (flags & Trigger) host_.getFX(s.values.fx)->reset(s.values, state);
                state.owner = s.effect;
            }
            continue;
        }
        float* slotTap = plot && params.plotSource == Slot1Guide + slot ? tap : nullptr;
        runSlot(slot, params, voice, flags, harmonicLimit, inputs.slots[slot].amount, slotTap, cycle);
    }
    if (plot) {
        if (params.plotSource == PostEffects) {
            cycle.copyWave(tap);
            storePlotTap(tap);
        }
        // The editor's own plot update follows a read of the plot: moving "WvUpd" would only ask for another.
        if (!(flags & Idle)) advanceWaveUpdates();
        if (table) plotStamp_.store(lastVoiceRender_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    if (unchanged) return true;

    if (!shared) {
        deliver(table, voice, flags, inputs.dcBlock != 0, cyclesPerSample, cycle);
        if (reusable && cycle.sourceKnown) keepSharedTable(table, inputs);
    }
    if (last) {
        *last = inputs;
        last->table = reusable ? table : nullptr;
    }
    return false;
}

Y3O_SlotInputs Y3O_WaveGenerator::slotInputs(int slot, const Y3O_WaveParameters& params,
                                             const Y3O_WaveVoice& voice) {
    const FxSlotParameters& slotParams = *params.slots[slot];
    Y3O_SlotInputs inputs{};
    inputs.values = slotParams;
    Y3_OscFX* effect = host_.getFX(slotParams.fx);
    if (!effect || slotParams.bypass != 0) return inputs;
    inputs.effect = effect;
    float amount = (slotParams.depth * voice.slotModulation[slot] + slotParams.value) * 0.01f;
    if (!(amount > 0.0f)) amount = 0.0f;  // NaN as well
    if (amount > 1.0f) amount = 1.0f;
    inputs.amount = amount;
    return inputs;
}

bool Y3O_WaveGenerator::sameInputs(const Y3O_WaveDelivery& a, const Y3O_WaveDelivery& b, bool effects) {
    if (a.bandLimit != b.bandLimit || a.dcBlock != b.dcBlock) return false;
    if (!effects) return !a.slots[0].effect && !a.slots[1].effect;
    // Bit for bit: equal inputs give equal tables, and nothing else may count as equal.
    if (std::memcmp(&a.harmonicLimit, &b.harmonicLimit, sizeof(float)) != 0) return false;
    for (int slot = 0; slot < 2; ++slot) {
        const Y3O_SlotInputs& x = a.slots[slot];
        const Y3O_SlotInputs& y = b.slots[slot];
        if (x.effect != y.effect) return false;
        if (!x.effect) continue;
        if (std::memcmp(&x.amount, &y.amount, sizeof(float)) != 0) return false;
        if (std::memcmp(&x.values, &y.values, sizeof(FxSlotParameters)) != 0) return false;
    }
    return true;
}

bool Y3O_WaveGenerator::noteSource(const float* wave) {
    if (!wave) return false;
    if (source_.kept && std::memcmp(source_.wave, wave, sizeof source_.wave) == 0) return true;
    std::memcpy(source_.wave, wave, sizeof source_.wave);
    source_.kept = true;
    source_.spectrumKept = false;
    ++source_.generation;
    return true;
}

bool Y3O_WaveGenerator::takeSharedTable(float* table, const Y3O_WaveDelivery& inputs) {
    if (!shared_.kept || shared_.sourceGeneration != source_.generation) return false;
    const bool anyEffect = inputs.slots[0].effect || inputs.slots[1].effect;
    if (!sameInputs(shared_.inputs, inputs, anyEffect)) return false;
    std::memcpy(table, shared_.table, sizeof shared_.table);
    return true;
}

void Y3O_WaveGenerator::keepSharedTable(const float* table, const Y3O_WaveDelivery& inputs) {
    std::memcpy(shared_.table, table, sizeof shared_.table);
    shared_.inputs = inputs;
    shared_.sourceGeneration = source_.generation;
    shared_.kept = true;
}

Y3O_WaveGenerator::Source Y3O_WaveGenerator::renderSource(const Y3O_WaveParameters& params, Y3O_WaveVoice& voice,
                                                           int flags, float morphPosition, Cycle& cycle) {
    const UnoSpline::Array* curve = nullptr;
    if (params.preListen != 0) {
        curve = host_.preListenCurve();
    } else {
        const float position = morphPosition < 100.0f ? morphPosition : 100.0f;
        const bool changed = position != *voice.lastMorphPosition;
        if (changed || (flags & Force) || *voice.waveDirty) {
            host_.setCurveMaths(params.curveMaths);
            if (params.source == 0 || params.source == 1)
                curve = (flags & Idle) ? host_.getPlotMorphedCurve(position) : host_.getMorphedCurve(position);
        }
        *voice.lastMorphPosition = position;
    }

    if (curve && (params.source == 0 || params.source == 1)) {
        Y3O_CurveRender render;
        render.setRenderMethod(params.curveMaths);
        render.setSource(*curve, nullptr);
        if (params.source == 0) {
            render.renderWave(0, voice.cachedCurveRender, 0.0f);
            if (params.preListen == 0) {
                *voice.waveDirty = 0;
                host_.noteRenderMethod(params.curveMaths);
            }
        } else {
            float heights[Y3O_CurveRender::kHarmonicCount];
            render.renderSpectrum(0, heights, 0.0f);
            float* spectrum = cycle.spectrum.data();
            std::memset(spectrum, 0, sizeof(float) * kWaveSize);
            for (int h = 1; h < Y3O_CurveRender::kHarmonicCount; ++h)
                spectrum[Y3O_WaveSpectrum::kHarmonics + h] = spectrumSourceAmplitude(heights[h - 1]);
            cycle.isSpectrum = true;
            return Source::Other;
        }
    }
    cycle.borrowed = voice.cachedCurveRender;
    if (params.preListen != 0) return Source::Other;
    return curve ? Source::CacheRendered : Source::CacheKept;
}

void Y3O_WaveGenerator::runSlot(int slot, const Y3O_WaveParameters& params, Y3O_WaveVoice& voice, int flags,
                                float harmonicLimit, float amount, float* slotTap, Cycle& cycle) {
    const FxSlotParameters& slotParams = *params.slots[slot];
    Y3_OscFX* effect = host_.getFX(slotParams.fx);
    if (!effect || slotParams.bypass != 0) return;
    FxSlotState& state = *voice.slotStates[slot];

    float* buffer = cycle.inDomain(effect->isSpectral() != 0);
    if (flags & Trigger) effect->reset(slotParams, state);
    host_.setCurveMaths(params.curveMaths);
    effect->init(host_.waveProvider(), &cycle.spectrum);
    if (slotTap) loadPlotTap(slotTap);  // an effect without a guide leaves the plot as it was
    effect->process(buffer, slotParams, state, slotTap, amount, harmonicLimit);
    if (slotTap) storePlotTap(slotTap);
    state.owner = effect;
}

void Y3O_WaveGenerator::deliver(float* table, Y3O_WaveVoice& voice, int flags, bool dcBlock, float cyclesPerSample,
                                Cycle& cycle) {
    if (flags & SpectrumOnly) {
        cycle.toSpectrum();
        const float* magnitudes = cycle.spectrum.magnitudes();
        for (int k = 1; k <= kMagnitudes; ++k) voice.harmonicMagnitudes[k - 1] = magnitudes[k];
        return;
    }
    if (!table) return;
    cycle.deliverTable(table, dcBlock, cyclesPerSample);
    for (int i = 0; i < kTableGuard; ++i) table[kWaveSize + i] = table[i];
}

void Y3O_WaveGenerator::noteVoiceRender(int64_t chunkCounter) {
    lastVoiceRender_.store(chunkCounter, std::memory_order_relaxed);
}

void Y3O_WaveGenerator::storePlotTap(const float* wave) {
    for (int i = 0; i < kWaveSize; ++i) plotTap_[i].store(wave[i], std::memory_order_relaxed);
}

void Y3O_WaveGenerator::loadPlotTap(float* wave) const {
    for (int i = 0; i < kWaveSize; ++i) wave[i] = plotTap_[i].load(std::memory_order_relaxed);
}

void Y3O_WaveGenerator::copyPlotTap(float* out) const { loadPlotTap(out); }

void Y3O_WaveGenerator::advanceWaveUpdates() {
    float value = waveUpdates_.load(std::memory_order_relaxed) + 0.001f;
    if (value > 1.0f) value -= 1.0f;
    waveUpdates_.store(value, std::memory_order_relaxed);
}

Y3O_WaveGenerator::TransformCount Y3O_WaveGenerator::transformCount() const {
    return {forwardTransforms_.load(std::memory_order_relaxed), inverseTransforms_.load(std::memory_order_relaxed)};
}
