// The wavetable renderer: plays a voice's current wave table through its unison lanes, refreshes the table at the
// update rate chosen by "Reso" and crossfades from the previous table over one update interval. A trigger inside
// the call resets the lane phases and switches to a fresh table at its sample, without crossfade.
#include <algorithm>
#include <cmath>

#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "Projects/Talvin3/Oscillator/Talvin3_VoiceCall.h"
#include "Projects/Talvin3/Oscillator/Y3O_Unison.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int kSubBlock = 16;
constexpr int32_t kVoiceNoTrigger = 128;

bool ownsTable(OscillatorVoiceState& v, const float* table) {
    return table && (table == v.waveTables[0] || table == v.waveTables[1]);
}

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// One call of the wavetable renderer for one voice: the values its steps share. The sub-blocks of the call are
// 16 samples; each plays the lanes, and where an update interval ends or a trigger falls inside it, the lanes
// play up to there, a fresh table is made, and the rest of the sub-block crossfades towards it.
class WavetablePass : Talvin3_VoicePass {
public:
    WavetablePass(const Talvin3_VoiceCall& call, CircuitModule* record)
        : Talvin3_VoicePass(call, record),
          firstChunk(call.firstChunk),
          n(kSubBlock * call.chunkCount),
          base(kSubBlock * call.firstChunk) {
        takePendingTrigger();
        glideLevelsToTargets();
        lanes = std::clamp<int32_t>(p.Voices, 1, Y3O_Unison::kUsableLanes);
        prepareDetune();
        // The effects see the update rate and look for their own triggers.
        const float rate = Talvin3_Oscillator::updateRate(p.Reso);
        call.prepareEffectSlots(rate);
        blendStep = keptBlendStep(rate);
        startAfreshWhenDue();
        glidePhaseOffset();
        transpose = float(osc->getTranspose());
        blend = {v.lanePhases,       increments,        v.laneLeftGains, v.laneRightGains, newLeft, newRight,
                 v.previousSampleA, v.previousSampleB, v.currentBlend,  blendStep};
    }

    int32_t sampleCount() const { return n; }

    void renderSubBlock(int32_t q) {
        const int32_t k = 4 * (firstChunk + q / kSubBlock) + 3;
        const float u = setIncrements(k);
        const float e = v.currentBlend + 15.0f * blendStep;
        if (triggerOffset >= kSubBlock && e < 1.0f) {
            render(base + q, kSubBlock, switching);
        } else {
            // The samples before the blend reaches 1, or before the trigger.
            // The small bias keeps a quotient that is whole in exact arithmetic from truncating one below it,
            // which would play the blend a step past 1.
            int32_t j = kSubBlock - int32_t((e - 1.0f) / blendStep + 1e-3f);
            j = std::clamp<int32_t>(j, 0, kSubBlock);
            int32_t rendered = 0;
            if (triggerOffset < kSubBlock) {
                j = std::max<int32_t>(triggerOffset, 0);
                switching = true;
            }
            if (j > 0 && !switching) {
                render(base + q, j, false);
                rendered = j;
            }
            if (triggerOffset < kSubBlock) {
                passInputUntilTrigger(base + q, j);
                rendered = j;
            }
            updateWave(switching ? (j + q + base) / 4 : k, u);
            render(base + q + rendered, kSubBlock - rendered, switching);
        }
        triggerOffset -= kSubBlock;
        switching = false;
    }

    void finish() {
        if (samplesWritten != n) QV_STD::printMessage("samplesWritten != numSamples %d %d", samplesWritten, n);
        for (int32_t lane = 0; lane < lanes; ++lane) {
            float& phase = v.lanePhases[lane];
            if (!std::isfinite(phase)) phase = 0.0f;
            while (phase >= float(kTableSize)) phase -= float(kTableSize);
            while (phase < 0.0f) phase += float(kTableSize);
        }
        v.resetPending = 0;
    }

private:
    static constexpr int32_t kTableSize = Y3O_Unison::kTableSize;

    // The step depends only on "Reso" and the sample period, so it is worked out again only when one changes.
    float keptBlendStep(float rate) {
        if (!v.blendKept || v.blendReso != p.Reso || v.blendSamplePeriod != pb->samplePeriod) {
            v.blendStep = 1.0f / float(Talvin3_Oscillator::wavetableUpdateInterval(rate, pb->samplePeriod));
            v.blendReso = p.Reso;
            v.blendSamplePeriod = pb->samplePeriod;
            v.blendKept = 1;
        }
        return v.blendStep;
    }

    // A pending trigger becomes a reset; its sample lies where the "Trigger" source reads 1.
    void takePendingTrigger() {
        triggerWasPending = v.triggerPending != 0;
        if (triggerWasPending) {
            v.triggerPending = 0;
            v.resetPending = 1;
        }
        if (call.chunkCount >= 1 && triggerWasPending && osc->triggerSourceIndex > 0)
            triggerOffset =
                Talvin3_Oscillator::scanTriggerOffset(pb, osc->triggerSourceIndex, firstChunk, call.chunkCount);
    }

    // Volume, pan and width glide to their values at the end of the call.
    void glideLevelsToTargets() {
        const int32_t last = QV_lastValueIndex(firstChunk, call.chunkCount);
        const float volumeTarget = p.Vol + p.VolDpt * call.modulation(p.VolSrc, last);
        const float panTarget = p.Pan * 0.5f + 50.0f + p.PanDpt * call.modulation(p.PanSrc, last);
        const float widthTarget = p.Width + p.WidDpt * call.modulation(p.WidSrc, last);
        if (v.resetPending) {
            v.smoothedVolume = volumeTarget;
            v.smoothedPan = panTarget;
            v.smoothedWidth = widthTarget;
            v.lastMorphPosition = -1.0f;
        }
        const float perSample = n > 0 ? 1.0f / float(n) : 0.0f;
        reset = {&v,
                 &p,
                 0.0f,
                 triggerWasPending,
                 volumeTarget,
                 panTarget,
                 widthTarget,
                 (volumeTarget - v.smoothedVolume) * perSample,
                 (panTarget - v.smoothedPan) * perSample,
                 (widthTarget - v.smoothedWidth) * perSample};
    }

    // The factors change only with the lane count or the detune; their powers of two are kept between calls.
    void prepareDetune() {
        const float detune = finiteOr(p.Detune, 0.0f);
        if (v.detuneLanes != lanes || v.detuneAmount != detune) {
            std::fill(v.detuneFactors, v.detuneFactors + Y3O_Unison::kLanes, Y3O_Unison::kUnusedLaneFactor);
            Y3O_Unison::prepareDetune(lanes, v.detuneFactors, detune);
            v.detuneLanes = lanes;
            v.detuneAmount = detune;
        }
        factors = v.detuneFactors;
    }

    // A voice without tables, or one being reset or triggered, starts from silence at fresh phases.
    void startAfreshWhenDue() {
        bool ownsA = ownsTable(v, v.tableA);
        bool ownsB = ownsTable(v, v.tableB);
        if (!ownsA || !ownsB) v.resetPending = 1;
        reset.phaseOffset = finiteOr(p.PhasOff, 0.0f) * 0.01f;
        if (v.resetPending || triggerWasPending) {
            v.currentBlend = 1.0f;
            std::fill(v.previousSampleA, v.previousSampleA + Y3O_Unison::kLanes, 0.0f);
            std::fill(v.previousSampleB, v.previousSampleB + Y3O_Unison::kLanes, 0.0f);
            v.lastDelivery.table = nullptr;
            Y3O_Unison::TriggerPhaseReset(reset, -1);
            switching = v.resetPending != 0;
            ownsA = ownsTable(v, v.tableA);
            ownsB = ownsTable(v, v.tableB);
        }
        // The answers above hold unless the reset ran: nothing else moves the tables in between.
        if (!ownsA) v.tableA = v.waveTables[0];
        if (!ownsB) v.tableB = v.tableA;
        if (v.lastDelivery.table && !ownsTable(v, v.lastDelivery.table)) v.lastDelivery.table = nullptr;
    }

    // A changed phase offset glides over this call.
    void glidePhaseOffset() {
        if (reset.phaseOffset != v.storedPhaseOffset && n > 0) {
            glide = (reset.phaseOffset - v.storedPhaseOffset) / float(n);
            v.storedPhaseOffset = reset.phaseOffset;
        }
    }

    // The lanes' table steps for the sub-block whose pitch is modulation value k; returns the cycles per sample.
    float setIncrements(int32_t k) {
        const float semitones = p.Pitch + p.PiMDpt * call.modulation(p.PiMSrc, k);
        const float key = 64.0f * call.modulation(p.PSrc, k) + 64.0f + transpose + semitones;
        const float frequency = 440.0f * fastExp2((key - 69.0f) / 12.0f) * pb->samplePeriod;
        const float u = std::min(0.5f, std::max(0.0f, frequency));
        const float cycles = u + glide;  // a local, so the loop need not reload it after each store
        for (int32_t lane = 0; lane < Y3O_Unison::kLanes; ++lane)
            increments[lane] = factors[lane] * cycles * float(kTableSize);
        return u;
    }

    // `count` samples of the lanes from `offset`, added to the input pair.
    void render(int32_t offset, int32_t count, bool asReset) {
        if (count <= 0) return;
        v.smoothedVolume += reset.volumeStep * float(count);
        v.smoothedPan += reset.panStep * float(count);
        v.smoothedWidth += reset.widthStep * float(count);
        Y3O_Unison::prepareGain(lanes, newLeft, newRight, v.smoothedVolume, v.smoothedPan, v.smoothedWidth,
                                osc->oscillatorIndex());
        std::fill(pairLeft, pairLeft + count, 0.0f);
        std::fill(pairRight, pairRight + count, 0.0f);
        blend.currentBlend = v.currentBlend;
        Y3O_Unison::crossfadeTables(blend, v.tableA, v.tableB, lanes, count, pairLeft, pairRight, asReset);
        v.currentBlend += float(count) * blendStep;
        // The sample that plays the blend at 1 leaves it one step above; only more than that is an anomaly.
        if (v.currentBlend > 1.0f + 1.5f * blendStep) QV_STD::printMessage("currentBlend %f", double(v.currentBlend));
        float* left = outLeft + offset;
        float* right = outRight + offset;
        const float* inL = inLeft + offset;
        const float* inR = inRight + offset;
        for (int32_t j = 0; j < count; ++j) {
            left[j] = inL[j] + pairLeft[j];
            right[j] = inR[j] + pairRight[j];
        }
        samplesWritten += count;
    }

    // Before the trigger the voice plays nothing: the output pair carries the input pair. The lanes restart at
    // the trigger's sample.
    void passInputUntilTrigger(int32_t offset, int32_t count) {
        Y3O_Unison::TriggerPhaseReset(reset, offset + count);
        for (int32_t s = 0; s < count; ++s) {
            outLeft[offset + s] = inLeft[offset + s];
            outRight[offset + s] = inRight[offset + s];
        }
        samplesWritten += count;
        triggerOffset = 1000;
    }

    // A fresh table from the modulation values at `modSample`; it becomes table B, or table A when switching.
    void updateWave(int32_t modSample, float u) {
        const float morph = p.Pos + p.PosDpt * call.modulation(p.PosSrc, modSample);
        v.fxModulation[0] = call.modulation(p.fx[0].source, modSample);
        v.fxModulation[1] = call.modulation(p.fx[1].source, modSample);
        v.currentBlend -= 1.0f;
        if (!switching && v.currentBlend < 0.0f)
            QV_STD::printMessage("currentBlend < 0 - %.5f", double(v.currentBlend));
        v.currentBlend = 0.0f;
        float* fresh = v.waveTables[v.tableToggle == 1 ? 0 : 1];
        if (switching) {
            v.tableA = fresh;
        } else {
            v.tableA = v.tableB;
            // The lane values of the table that is now A were computed as B.
            std::copy(v.previousSampleB, v.previousSampleB + Y3O_Unison::kLanes, v.previousSampleA);
        }
        int32_t flags = switching ? Y3O_WaveGenerator::Trigger : 0;
        if (plotted) flags |= Y3O_WaveGenerator::Plot;
        if (osc->generateWave(fresh, p, v, flags, u, morph)) {
            // Nothing changed: the last table plays on, crossfaded with itself.
            v.tableA = v.tableB = const_cast<float*>(v.lastDelivery.table);
        } else {
            v.tableB = fresh;
            v.tableToggle = v.tableToggle == 1 ? 0 : 1;
        }
    }


    const int32_t firstChunk;
    const int32_t n;
    const int32_t base;
    bool triggerWasPending = false;
    int32_t triggerOffset = kVoiceNoTrigger;
    bool switching = false;
    int32_t lanes = 1;
    float blendStep = 1.0f;
    float glide = 0.0f;
    float transpose = 0.0f;
    int32_t samplesWritten = 0;
    Y3O_Unison::PhaseResetContext reset;  // set whole by glideLevelsToTargets before any use
    Y3O_Unison::BlendState blend;  // set whole at the end of the constructor
    const float* factors = nullptr;
    // Every sub-block sets all lanes before it plays.
    float increments[Y3O_Unison::kLanes];
    float newLeft[Y3O_Unison::kLanes];
    float newRight[Y3O_Unison::kLanes];
    float pairLeft[kSubBlock];
    float pairRight[kSubBlock];
};

}  // namespace

int32_t Talvin3_Oscillator::wavetableUpdateInterval(float rate, float samplePeriod) {
    // A sample rate below the update rate would give no samples per update and an infinite blend step.
    const float samples = 1.0f / (rate * samplePeriod);
    if (!(samples >= 1.0f)) return 1;
    return samples > 1e6f ? 1000000 : int32_t(samples);
}

int32_t Talvin3_Oscillator::scanTriggerOffset(const QV_ProcessBlock* pb, int32_t source, int32_t firstChunk,
                                              int32_t chunkCount) {
    int32_t offset = kVoiceNoTrigger;
    if (source <= 0 || source >= pb->sectionCount || !pb->modulationBuffer) return offset;
    const float* values = pb->modulationBuffer + source * QV_ProcessBlock::kSectionFloats + 4 * firstChunk;
    for (int32_t i = 0; i < 4 * chunkCount; ++i)
        if (values[i] == 1.0f) offset = 4 * i;
    return offset;
}

void Talvin3_Oscillator::processWavetable(int32_t* start, int32_t* length, CircuitModule* record,
                                          QV_ProcessBlock* pb) {
    const Talvin3_VoiceCall call(start, length, record, pb);
    if (!call.valid()) return;
    call.noteRender();
    WavetablePass pass(call, record);
    for (int32_t q = 0; q < pass.sampleCount(); q += kSubBlock) pass.renderSubBlock(q);
    pass.finish();
}
