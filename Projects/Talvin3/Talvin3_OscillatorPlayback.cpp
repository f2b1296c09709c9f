// The additive renderer: up to 1024 sine partials per voice whose levels come from the wave update's spectrum and
// whose frequencies are the voice's harmonics, reshaped by the selected spectrum tool and jittered by "SpecNos".
// Levels glide to each new spectrum over one update interval.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Projects/Talvin3/Talvin3_FastMath.h"
#include "Projects/Talvin3/Talvin3_Oscillator.h"
#include "Projects/Talvin3/Talvin3_VoiceCall.h"
#include "Projects/Talvin3/Y3O_SineBank.h"
#include "Projects/Talvin3/Y3O_Unison.h"
#include "VoxarumFrame/QV_CircuitModule.h"
#include "VoxarumFrame/QV_FastRandom.h"
#include "VoxarumFrame/QV_ProcessBlock.h"
#include "VoxarumFrame/QV_STD.h"

namespace {

// Must not be less than the samples of one call: the render loop counts it down, and reaching 0
// early would fire a trigger.
constexpr int32_t kNoTrigger = 128;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr int kPartials = OscillatorVoiceState::kPartials;
// One noise value for each partial above the fundamental, which gets none.
constexpr int kNoise = kPartials - 1;

std::atomic<bool> gInstructionSetLogged{false};
std::atomic<bool> gInvalidOutputLogged{false};

// Finite samples beyond 10 in either direction count as invalid too.
bool invalidSample(float x) { return !std::isfinite(x) || std::fabs(x) > 10.0f; }

}  // namespace

int32_t Talvin3_Oscillator::additiveUpdateInterval(float rate, float sampleRate) {
    // Rounds to the nearest sample: 48000 Hz at a rate of 100 gives 480.
    const float samples = std::floor(sampleRate / rate + 0.5f);
    // Negated so that NaN, which fails every comparison, also ends up at 1. The interval is a
    // divisor later and must not be 0.
    if (!(samples >= 1.0f)) return 1;
    // The cap also catches the infinity of a zero rate, which could not be converted to an
    // integer.
    return samples > 1e6f ? 1000000 : int32_t(samples);
}

int32_t Talvin3_Oscillator::additiveCountdown(const OscillatorVoiceState& v, int32_t interval) {
    if (v.currentBlend >= 1.0f) return 0;  // an update is due
    // No interval has been stored yet, so there is nothing to scale.
    if (v.additiveInterval <= 0) return interval;
    // A changed interval keeps the share of the current one that is left.
    const int64_t left = int64_t(std::clamp(v.additiveCountdown, 0, v.additiveInterval)) * interval;
    // With 100 of 400 samples left and a new interval of 200, this gives 100 * 200 / 400 = 50. The
    // product can reach 1e12, hence the 64-bit type. Rounding down to 0 simply makes the update
    // due at once.
    return int32_t(left / v.additiveInterval);
}

// The three values set in one after another: the first rises from 0, the second from about 33.3,
// the third from 50. An amount of 50 gives 0.5, 0.5 and 0; 100 gives 1 for all three.
Talvin3_Oscillator::AdditiveNoise Talvin3_Oscillator::additiveNoise(float amount) {
    return {std::min(1.0f, 0.01f * amount), std::clamp(0.03f * amount - 1.0f, 0.0f, 1.0f),
            std::clamp(0.02f * amount - 1.0f, 0.0f, 1.0f)};
}

// Renders one voice over a run of 16-sample chunks. Most controls are read once, at value index e;
// the loop then alternates between a spectrum update and a stretch of synthesis that ends at the
// next update or trigger. Countdown, blend, phases, levels and gains live in the voice state, so
// the next call carries on where this one stops.
void Talvin3_Oscillator::processAdditive(int32_t* start, int32_t* length, CircuitModule* record,
                                         QV_ProcessBlock* pb) {
    const Talvin3_VoiceCall call(start, length, record, pb);
    if (!call.valid()) return;
    Talvin3_Oscillator* osc = call.osc;
    OscillatorVoiceState& v = *call.voice;
    const Talvin3_OscParameters& p = *call.params;
    const int32_t firstChunk = call.firstChunk;
    const int32_t chunkCount = call.chunkCount;
    const int32_t n = 16 * chunkCount;
    const int32_t e = QV_lastValueIndex(firstChunk, chunkCount);

    // 1: phase-reset mode and the trigger's sample.
    v.phaseResetMode = p.PhsRst;
    int32_t trigger = kNoTrigger;
    if (v.triggerPending && chunkCount >= 1 && osc->triggerSourceIndex > 0)
        trigger = scanTriggerOffset(pb, osc->triggerSourceIndex, firstChunk, chunkCount);
    // Cleared even when the scan finds nothing, so a pending trigger is looked for in one call
    // only.
    v.triggerPending = 0;

    // 2-3: partial count, level, pan and the tool's amount.
    const int32_t partials = partialCount(p.Hrmncs);
    const float volume = p.Vol + p.VolDpt * call.modulation(p.VolSrc, e);
    const float pan = p.Pan * 0.5f + 50.0f + p.PanDpt * call.modulation(p.PanSrc, e);
    float amount = (p.SpecDis + p.SpecDpt * call.modulation(p.SpecSrc, e)) * 0.01f;
    // Limits the amount to 0 to 1; NaN fails the comparison and becomes 0.
    amount = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
    float newLeft[Y3O_Unison::kLanes];
    float newRight[Y3O_Unison::kLanes];
    Y3O_Unison::prepareGain(1, newLeft, newRight, volume, pan, 0.0f, osc->oscillatorIndex());

    // 4-5: a new tool acts as a trigger at sample 0.
    if (p.SpecMod != v.lastSpectralModifier) {
        // Remembered so that only a change of tool restarts the voice, not every call that uses
        // it.
        v.lastSpectralModifier = p.SpecMod;
        trigger = 0;
    }
    Y3_AdditiveHarmonicTuner* tool = osc->getAdditiveTool(p.SpecMod);
    tool->setCurveMorph(&osc->curveMorph);

    // 6: update rate; the effects look for their own triggers.
    const float rate = updateRate(p.Reso);
    call.prepareEffectSlots(rate);

    // 7-8.
    if (trigger == 0 || v.resetPending) v.currentBlend = 1.0f;
    // An empty run has n = 0, which the gain ramp below would divide by.
    if (chunkCount > 0) {
        // 9: interval, fundamental, noise amounts.
        const int32_t interval = additiveUpdateInterval(rate, pb->sampleRate);
        const float semitones = p.Pitch + p.PiMDpt * call.modulation(p.PiMSrc, e);
        // Key modulation of -1 to 1 spans keys 0 to 128, with 0 landing on key 64, before
        // transpose and pitch are added.
        const float key = 64.0f * call.modulation(p.PSrc, e) + 64.0f + float(osc->getTranspose()) + semitones;
        // Cycles per sample: key 69 is 440 Hz, or about 0.00917 at 48 kHz. The upper limit of 0.5
        // is the Nyquist frequency.
        const float f0 = std::min(0.5f, std::max(0.0f, 440.0f * fastExp2((key - 69.0f) / 12.0f) * pb->samplePeriod));
        const float w0 = kTwoPi * f0;
        const AdditiveNoise noise = additiveNoise(p.SpecNos);
        const float jitter = noise.jitter;
        const float walk = noise.walk;
        const float levelJitter = noise.levelJitter;
        int32_t samplesToUpdate = additiveCountdown(v, interval);
        int32_t flags = Y3O_WaveGenerator::SpectrumOnly;
        if (record->voiceIndex == pb->currentVoice) flags |= Y3O_WaveGenerator::Plot;
        const float invN = 1.0f / float(n);
        // Spreads the gain change over the whole call, so that a new volume or pan does not click.
        const float leftStep = (newLeft[0] - v.laneLeftGains[0]) * invN;
        const float rightStep = (newRight[0] - v.laneRightGains[0]) * invN;
        float gainStepLeft = leftStep;
        float gainStepRight = rightStep;

        float* inLeft = pb->chunkBuffers + record->inputOffset * QV_ProcessBlock::kChunkSamples;
        float* inRight = inLeft + QV_ProcessBlock::kChunkSamples;
        float* outLeft = pb->chunkBuffers + record->outputOffset * QV_ProcessBlock::kChunkSamples;
        float* outRight = outLeft + QV_ProcessBlock::kChunkSamples;
        const int32_t base = 16 * firstChunk;
        int32_t written = 0;
        float sum[QV_ProcessBlock::kChunkSamples];

        // Each pass moves on by at least one sample: after an update the countdown is at least 1,
        // and a trigger that has fired is set back to kNoTrigger.
        while (written < n) {
            // 10.1: the update.
            if (samplesToUpdate == 0 || trigger == 0 || v.resetPending) {
                const bool reset = trigger == 0 || v.resetPending;
                if (reset) {
                    // A restarted voice takes its new gains at once; zeroing the steps keeps the
                    // ramp from running past them.
                    v.laneLeftGains[0] = newLeft[0];
                    v.laneRightGains[0] = newRight[0];
                    gainStepLeft = gainStepRight = 0.0f;
                    for (int i = 0; i < kNoise; ++i) v.noiseValues[i] = 2.0f * QV_FastRandom::nextUnit() - 1.0f;
                    v.noiseCursor = 0;
                } else if (walk > 0.0f) {
                    // Moves each value part of the way towards a fresh random one: a walk of 0.5
                    // goes halfway, 1 replaces it.
                    for (int i = 0; i < kNoise; ++i)
                        v.noiseValues[i] += (2.0f * QV_FastRandom::nextUnit() - 1.0f - v.noiseValues[i]) * walk;
                }
                const int32_t modSample = e;
                const float morph = p.Pos + p.PosDpt * call.modulation(p.PosSrc, modSample);
                v.fxModulation[0] = call.modulation(p.fx[0].source, modSample);
                v.fxModulation[1] = call.modulation(p.fx[1].source, modSample);
                v.currentBlend = 0.0f;
                osc->generateWave(v.waveTables[0], p, v, flags | (reset ? Y3O_WaveGenerator::Trigger : 0), f0,
                                  morph);
                for (int j = 0; j < kPartials; ++j) v.baseFrequencies[j] = float(j + 1) * w0;
                // Runs on the plain harmonic frequencies, before the jitter, so the noise is added
                // to the reshaped result.
                tool->apply(v.baseFrequencies, p.additive, v.harmonicRatios, reset, w0, amount);
                // Starts at 1 to leave the fundamental steady. Pitch and level noise read the
                // values from opposite ends: with 1024 partials, j = 1 uses entries 0 and 1022.
                for (int j = 1; j < kPartials; ++j) {
                    // The offset scales with the fundamental, not with the partial: a noise value
                    // of 1 at jitter 0.5 shifts any partial by a tenth of w0.
                    v.baseFrequencies[j] += v.noiseValues[j - 1] * w0 * 0.2f * jitter;
                    v.harmonicMagnitudes[j] *= 1.0f + v.noiseValues[kNoise - j] * levelJitter;
                }
                if (!gInstructionSetLogged.exchange(true, std::memory_order_relaxed))
                    QV_STD::printMessage("Y3_SineOsc1024 using: %s (InstructionSet=%d)", "Generic",
                                         pb->instructionSet);
                const float invInterval = 1.0f / float(interval);
                for (int j = 0; j < partials; ++j) {
                    const float frequency = v.baseFrequencies[j];
                    // At or above the Nyquist frequency a partial is held there and silenced; NaN counts as above.
                    const bool audible = frequency < kPi;
                    v.clampedFrequencies[j] = audible ? frequency : kPi;
                    const float target = audible ? v.harmonicMagnitudes[j] : 0.0f;
                    if (reset) {
                        // After a reset the level jumps straight to its target, with no glide from
                        // the old sound.
                        v.amplitudes[j] = target;
                        v.amplitudeSteps[j] = 0.0f;
                        // In phase-reset mode 1 the partials start at phase 0; otherwise each
                        // draws a start phase from one of four random states, picked by j & 3.
                        v.phases[j] = v.phaseResetMode == 1 ? 0.0f : Y3O_SineBank::lanePhase(v.randomStates[j & 3]);
                    } else {
                        // From 0.2 to 0.5 over 300 samples this is 0.001 per sample. Phases are
                        // left alone here, so the waveform continues without a jump.
                        v.amplitudeSteps[j] = (target - v.amplitudes[j]) * invInterval;
                    }
                }
                // Cleared inside the loop, or the next pass would reset the voice again.
                v.resetPending = 0;
                if (trigger == 0) trigger = kNoTrigger;
                // The next update is one interval away.
                samplesToUpdate = interval;
            }
            // 10.2-10.5: the segment up to the next update or trigger.
            int32_t segment = n - written;
            // Stops at whichever comes first: with 64 samples to go, an update in 40 and a trigger
            // in 20, the segment is 20 long and the next pass starts with the reset.
            if (samplesToUpdate > 0) segment = std::min(segment, samplesToUpdate);
            if (trigger > 0) segment = std::min(segment, trigger);
            std::fill(sum, sum + segment, 0.0f);
            Y3O_SineBank::synthesise(v.clampedFrequencies, v.amplitudes, v.amplitudeSteps, v.phases, partials, segment,
                                     sum);
            for (int32_t i = 0; i < segment; ++i) {
                // Stepped before use, so an undisturbed ramp reaches the new gain on the last
                // sample of the call.
                v.laneLeftGains[0] += gainStepLeft;
                v.laneRightGains[0] += gainStepRight;
                const int32_t at = base + written + i;
                // The voice is added to what its input carries, so earlier sound passes through.
                outLeft[at] = inLeft[at] + sum[i] * v.laneLeftGains[0];
                outRight[at] = inRight[at] + sum[i] * v.laneRightGains[0];
            }
            samplesToUpdate -= segment;
            // The share of the interval that has passed: 100 of 400 samples left gives 0.75. At 1
            // the next call's additiveCountdown() returns 0 and updates at once.
            v.currentBlend = 1.0f - float(std::max(samplesToUpdate, 0)) / float(interval);
            // Keeps the trigger relative to the start of the next segment.
            trigger -= segment;
            written += segment;
        }
        // Stored together with the interval it belongs to, because additiveCountdown() needs both
        // to rescale when the rate changes.
        v.additiveCountdown = std::max(samplesToUpdate, 0);
        v.additiveInterval = interval;
        // 10.6: reported once per process, passed on as it is.
        for (int32_t i = 0; i < n; ++i) {
            if (invalidSample(outLeft[base + i]) || invalidSample(outRight[base + i])) {
                if (!gInvalidOutputLogged.exchange(true, std::memory_order_relaxed))
                    QV_STD::printMessage("Oscillator NaN/Inf detected! SamplesWritten: %d", written);
                // One bad sample is enough to report, so the scan ends here.
                break;
            }
        }
    }
    // 12.
    v.resetPending = 0;
}
