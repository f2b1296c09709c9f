// The additive renderer: up to 1024 sine partials per voice whose levels come from the wave update's spectrum and
// whose frequencies are the voice's harmonics, reshaped by the selected spectrum tool and jittered by "SpecNos".
// Levels glide to each new spectrum over one update interval.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "Projects/Talvin3/Oscillator/Talvin3_VoiceCall.h"
#include "Projects/Talvin3/Oscillator/Y3O_SineBank.h"
#include "Projects/Talvin3/Oscillator/Y3O_Unison.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int32_t kNoTrigger = 128;
constexpr float kAdditivePi = 3.14159265358979f;
constexpr float kAdditiveTwoPi = 6.28318530717959f;
constexpr int kPartials = OscillatorVoiceState::kPartials;
constexpr int kNoise = kPartials - 1;

std::atomic<bool> gInstructionSetLogged{false};
std::atomic<bool> gInvalidOutputLogged{false};

bool invalidSample(float x) { return !std::isfinite(x) || std::fabs(x) > 10.0f; }

// One call of the additive renderer for one voice: the values its steps share. The call plays in segments that
// end at the next spectrum update or trigger; an update reads the spectrum of a fresh wave and sets the partials'
// frequencies and the level glide towards it.
class AdditivePass : Talvin3_VoicePass {
public:
    AdditivePass(const Talvin3_VoiceCall& call, CircuitModule* record)
        : Talvin3_VoicePass(call, record),
          n(16 * call.chunkCount),
          e(QV_lastValueIndex(call.firstChunk, call.chunkCount)),
          base(16 * call.firstChunk) {
        takeTrigger();
        readLevels();
        // A new tool acts as a trigger at sample 0.
        if (p.SpecMod != v.lastSpectralModifier) {
            v.lastSpectralModifier = p.SpecMod;
            trigger = 0;
        }
        tool = osc->getAdditiveTool(p.SpecMod);
        tool->setCurveMorph(&osc->curveMorph);
        // The effects see the update rate and look for their own triggers.
        rate = Talvin3_Oscillator::updateRate(p.Reso);
        call.prepareEffectSlots(rate);
        if (trigger == 0 || v.resetPending) v.currentBlend = 1.0f;
    }

    void render() {
        prepareUpdates();
        while (written < n) {
            if (samplesToUpdate == 0 || trigger == 0 || v.resetPending) updateSpectrum();
            renderSegment();
        }
        v.additiveCountdown = std::max(samplesToUpdate, 0);
        v.additiveInterval = interval;
        reportInvalidOutput();
    }

private:
    // The phase-reset mode and the trigger's sample.
    void takeTrigger() {
        v.phaseResetMode = p.PhsRst;
        if (v.triggerPending && call.chunkCount >= 1 && osc->triggerSourceIndex > 0)
            trigger = Talvin3_Oscillator::scanTriggerOffset(pb, osc->triggerSourceIndex, call.firstChunk,
                                                            call.chunkCount);
        v.triggerPending = 0;
    }

    // Partial count, level, pan and the tool's amount.
    void readLevels() {
        partials = Talvin3_Oscillator::partialCount(p.Hrmncs);
        const float volume = p.Vol + p.VolDpt * call.modulation(p.VolSrc, e);
        const float pan = p.Pan * 0.5f + 50.0f + p.PanDpt * call.modulation(p.PanSrc, e);
        amount = (p.SpecDis + p.SpecDpt * call.modulation(p.SpecSrc, e)) * 0.01f;
        amount = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
        Y3O_Unison::prepareGain(1, newLeft, newRight, volume, pan, 0.0f, osc->oscillatorIndex());
    }

    // Interval, fundamental and noise amounts, and the gain glide over the call.
    void prepareUpdates() {
        interval = Talvin3_Oscillator::additiveUpdateInterval(rate, pb->sampleRate);
        const float semitones = p.Pitch + p.PiMDpt * call.modulation(p.PiMSrc, e);
        const float key = 64.0f * call.modulation(p.PSrc, e) + 64.0f + float(osc->getTranspose()) + semitones;
        f0 = std::min(0.5f, std::max(0.0f, 440.0f * fastExp2((key - 69.0f) / 12.0f) * pb->samplePeriod));
        w0 = kAdditiveTwoPi * f0;
        noise = Talvin3_Oscillator::additiveNoise(p.SpecNos);
        samplesToUpdate = Talvin3_Oscillator::additiveCountdown(v, interval);
        const float invN = 1.0f / float(n);
        gainStepLeft = (newLeft[0] - v.laneLeftGains[0]) * invN;
        gainStepRight = (newRight[0] - v.laneRightGains[0]) * invN;
    }

    // A reset snaps the gains and draws fresh noise; otherwise the noise walks.
    void moveNoise(bool reset) {
        if (reset) {
            v.laneLeftGains[0] = newLeft[0];
            v.laneRightGains[0] = newRight[0];
            gainStepLeft = gainStepRight = 0.0f;
            for (int i = 0; i < kNoise; ++i) v.noiseValues[i] = 2.0f * QV_FastRandom::nextUnit() - 1.0f;
            v.noiseCursor = 0;
        } else if (noise.walk > 0.0f) {
            for (int i = 0; i < kNoise; ++i)
                v.noiseValues[i] += (2.0f * QV_FastRandom::nextUnit() - 1.0f - v.noiseValues[i]) * noise.walk;
        }
    }

    // Partial frequencies and levels of the fresh spectrum: harmonics of the fundamental, reshaped by the tool
    // and jittered by the noise.
    void tuneHarmonics(bool reset) {
        for (int j = 0; j < kPartials; ++j) v.baseFrequencies[j] = float(j + 1) * w0;
        tool->apply(v.baseFrequencies, p.additive, v.harmonicRatios, reset, w0, amount);
        for (int j = 1; j < kPartials; ++j) {
            v.baseFrequencies[j] += v.noiseValues[j - 1] * w0 * 0.2f * noise.jitter;
            v.harmonicMagnitudes[j] *= 1.0f + v.noiseValues[kNoise - j] * noise.levelJitter;
        }
    }

    // Each partial glides to its new level over one interval; a reset sets it at once and restarts its phase.
    void setPartialTargets(bool reset) {
        const float invInterval = 1.0f / float(interval);
        for (int j = 0; j < partials; ++j) {
            const float frequency = v.baseFrequencies[j];
            // At or above the Nyquist frequency a partial is held there and silenced; NaN counts as above.
            const bool audible = frequency < kAdditivePi;
            v.clampedFrequencies[j] = audible ? frequency : kAdditivePi;
            const float target = audible ? v.harmonicMagnitudes[j] : 0.0f;
            if (reset) {
                v.amplitudes[j] = target;
                v.amplitudeSteps[j] = 0.0f;
                v.phases[j] = v.phaseResetMode == 1 ? 0.0f : Y3O_SineBank::lanePhase(v.randomStates[j & 3]);
            } else {
                v.amplitudeSteps[j] = (target - v.amplitudes[j]) * invInterval;
            }
        }
    }

    void updateSpectrum() {
        const bool reset = trigger == 0 || v.resetPending;
        moveNoise(reset);
        const float morph = p.Pos + p.PosDpt * call.modulation(p.PosSrc, e);
        v.fxModulation[0] = call.modulation(p.fx[0].source, e);
        v.fxModulation[1] = call.modulation(p.fx[1].source, e);
        v.currentBlend = 0.0f;
        int32_t flags = Y3O_WaveGenerator::SpectrumOnly;
        if (plotted) flags |= Y3O_WaveGenerator::Plot;
        osc->generateWave(v.waveTables[0], p, v, flags | (reset ? Y3O_WaveGenerator::Trigger : 0), f0, morph);
        tuneHarmonics(reset);
        if (!gInstructionSetLogged.exchange(true, std::memory_order_relaxed))
            QV_STD::printMessage("Y3_SineOsc1024 using: %s (InstructionSet=%d)", "Generic", pb->instructionSet);
        setPartialTargets(reset);
        v.resetPending = 0;
        if (trigger == 0) trigger = kNoTrigger;
        // The next update is one interval away.
        samplesToUpdate = interval;
    }

    // The samples up to the next update or trigger, added to the input pair.
    void renderSegment() {
        int32_t segment = n - written;
        if (samplesToUpdate > 0) segment = std::min(segment, samplesToUpdate);
        if (trigger > 0) segment = std::min(segment, trigger);
        std::fill(sum, sum + segment, 0.0f);
        Y3O_SineBank::synthesise(v.clampedFrequencies, v.amplitudes, v.amplitudeSteps, v.phases, partials, segment,
                                 sum);
        // Locals, so the loop need not reload them after each store.
        const float stepLeft = gainStepLeft;
        const float stepRight = gainStepRight;
        const int32_t first = base + written;
        for (int32_t i = 0; i < segment; ++i) {
            v.laneLeftGains[0] += stepLeft;
            v.laneRightGains[0] += stepRight;
            const int32_t at = first + i;
            outLeft[at] = inLeft[at] + sum[i] * v.laneLeftGains[0];
            outRight[at] = inRight[at] + sum[i] * v.laneRightGains[0];
        }
        samplesToUpdate -= segment;
        v.currentBlend = 1.0f - float(std::max(samplesToUpdate, 0)) / float(interval);
        trigger -= segment;
        written += segment;
    }

    // Reported once per process; the samples are passed on as they are.
    void reportInvalidOutput() const {
        for (int32_t i = 0; i < n; ++i) {
            if (invalidSample(outLeft[base + i]) || invalidSample(outRight[base + i])) {
                if (!gInvalidOutputLogged.exchange(true, std::memory_order_relaxed))
                    QV_STD::printMessage("Oscillator NaN/Inf detected! SamplesWritten: %d", written);
                break;
            }
        }
    }


    const int32_t n;
    const int32_t e;  // the modulation value the whole call reads
    const int32_t base;
    int32_t trigger = kNoTrigger;
    int32_t partials = 0;
    float amount = 0.0f;
    Y3_AdditiveHarmonicTuner* tool = nullptr;
    float rate = 0.0f;
    int32_t interval = 1;
    float f0 = 0.0f;
    float w0 = 0.0f;
    Talvin3_Oscillator::AdditiveNoise noise{};
    int32_t samplesToUpdate = 0;
    float gainStepLeft = 0.0f;
    float gainStepRight = 0.0f;
    int32_t written = 0;
    float newLeft[Y3O_Unison::kLanes];
    float newRight[Y3O_Unison::kLanes];
    float sum[QV_ProcessBlock::kChunkSamples];
};

}  // namespace

int32_t Talvin3_Oscillator::additiveUpdateInterval(float rate, float sampleRate) {
    const float samples = std::floor(sampleRate / rate + 0.5f);
    if (!(samples >= 1.0f)) return 1;
    return samples > 1e6f ? 1000000 : int32_t(samples);
}

int32_t Talvin3_Oscillator::additiveCountdown(const OscillatorVoiceState& v, int32_t interval) {
    if (v.currentBlend >= 1.0f) return 0;  // an update is due
    if (v.additiveInterval <= 0) return interval;
    // A changed interval keeps the share of the current one that is left.
    const int64_t left = int64_t(std::clamp(v.additiveCountdown, 0, v.additiveInterval)) * interval;
    return int32_t(left / v.additiveInterval);
}

Talvin3_Oscillator::AdditiveNoise Talvin3_Oscillator::additiveNoise(float amount) {
    return {std::min(1.0f, 0.01f * amount), std::clamp(0.03f * amount - 1.0f, 0.0f, 1.0f),
            std::clamp(0.02f * amount - 1.0f, 0.0f, 1.0f)};
}

void Talvin3_Oscillator::processAdditive(int32_t* start, int32_t* length, CircuitModule* record,
                                         QV_ProcessBlock* pb) {
    const Talvin3_VoiceCall call(start, length, record, pb);
    if (!call.valid()) return;
    call.noteRender();
    AdditivePass pass(call, record);
    if (call.chunkCount > 0) pass.render();
    call.voice->resetPending = 0;
}
