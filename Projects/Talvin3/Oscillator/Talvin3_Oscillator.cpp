/*
 * Builds the oscillator module and connects its curve set, effects, additive tools and voices.
 * Parameter changes, gates and events only raise flags in the voice states, which the processing
 * functions pick up later. Curve edits reach the morph source in preProcess, which then marks the
 * voices dirty; the editor's plot has a voice record of its own and is notified separately. reset
 * must run before the effects and tools can find the guide tables through the parameter block.
 */
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Voices/QV_ModulationSourceLookup.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr uint32_t kModuleFlags = 0x1060010;
constexpr int32_t kRetriggerEvent = 32;
constexpr std::align_val_t kPlotVoiceAlignment{64};

void copyDescriptorName(char* field, size_t size, const char* text) { QV_STD::snprintf(field, size, "%s", text); }

// Parameter changes may arrive on another thread than the voices that consume the flags; a flag is one word
// either way, and what it announces travels by its own hand-over.
template <typename T>
void raise(T& flag) {
    std::atomic_ref<T>(flag).store(T(1), std::memory_order_relaxed);
}

}  // namespace

// The clearing comes first, since it would wipe the fields set below; texts and values stay zero.
void WavePlotRecord::initialise() {
    memset(static_cast<void*>(this), 0, sizeof(*this));
    curves = 1;
    points = kPoints;
    sampleRate = 44100.0f;
    for (int i = 0; i < 4; ++i) {
        minimums[i] = -1.0f;
        maximums[i] = 1.0f;
    }
}

Talvin3_Oscillator::Talvin3_Oscillator(QV_AudioManServices* audioMan, const char* name, int32_t oscillatorIndex,
                                       int32_t transpose)
    : QV_AudioObject(audioMan, name), fft(std::make_unique<QV_FFT>()), oscillatorIndex_(oscillatorIndex),
      transpose_(transpose) {
    setLayout(kModuleFlags, kNumParameters, 2, 0, 0);

    char geometryName[QV_AudioObject::kNameSize];
    QV_STD::snprintf(geometryName, sizeof geometryName, "O%dGeo1: Osc%d Geometry 1", oscillatorIndex + 1,
                     oscillatorIndex + 1);
    Curves1 = new Talvin3_OscGeometry(audioMan, geometryName);
    add(Curves1);
    // The curve set calls back into this object, so the listener must not be called once
    // waveGenerator is gone.
    Curves1->setStoreListener([this] { waveGenerator.notePlotInputsChanged(); });

    descriptor.numCurves = Talvin3_OscGeometry::kNumCurves;
    copyDescriptorName(descriptor.ownerName, sizeof descriptor.ownerName, getShortName());
    copyDescriptorName(descriptor.preListenSwitch, sizeof descriptor.preListenSwitch, "PreList");
    copyDescriptorName(descriptor.curveSetName, sizeof descriptor.curveSetName, Curves1->getShortName());
    copyDescriptorName(descriptor.curveNamePattern, sizeof descriptor.curveNamePattern, "Curve%d");
    copyDescriptorName(descriptor.positionsName, sizeof descriptor.positionsName, "CrvPos");
    copyDescriptorName(descriptor.preListenCurve, sizeof descriptor.preListenCurve, "PreList");
    copyDescriptorName(descriptor.guideModuleName, sizeof descriptor.guideModuleName, Curves1->getShortName());
    for (int g = 0; g < 3; ++g)
        QV_STD::snprintf(descriptor.guideNames[g], sizeof descriptor.guideNames[g], "Guide%d", g + 1);
    descriptor.smallestGrid = 4;
    descriptor.largestGrid = 32;
    descriptor.defaultGrid = 16;
    descriptor.curveKind = 0;

    wavePlot = static_cast<WavePlotRecord*>(QV_ALLOCATE(sizeof(WavePlotRecord)));
    wavePlot->initialise();
    // This record lies outside the engine's state region, so nothing else zeroes it. It is
    // allocated as raw aligned bytes, and the destructor has to release it with the same
    // alignment.
    plotVoice = static_cast<OscillatorVoiceState*>(::operator new(sizeof(OscillatorVoiceState), kPlotVoiceAlignment));
    memset(static_cast<void*>(plotVoice), 0, sizeof(OscillatorVoiceState));
    plotVoice->lastMorphPosition = -1.0f;
    plotVoice->phaseResetMode = 0;

    buildRecords();
    for (int slot = 0; slot < 2; ++slot) createFxContainer(slot);
}

// Frees just the two raw blocks; the curve set and the effect containers were handed to add() and
// are not deleted here.
Talvin3_Oscillator::~Talvin3_Oscillator() {
    QV_FREE(wavePlot);
    ::operator delete(plotVoice, kPlotVoiceAlignment);
}

void Talvin3_Oscillator::createFxContainer(int slot) {
    // A long name of its own, as every module has one: the MIDI learn menu lists modules by it and the header
    // names a hovered value's module in the locale's words for it.
    char containerName[32];
    // Oscillator index 0 and slot 1 give "Osc1FX2: Osc1 FX 2".
    QV_STD::snprintf(containerName, sizeof containerName, "Osc%dFX%d: Osc%d FX %d", oscillatorIndex_ + 1, slot + 1,
                     oscillatorIndex_ + 1, slot + 1);
    auto* container = new ParameterContainerModule(audioMan, containerName, this, fxRecords_[slot], kNumFxParameters);
    add(container);
    nameSlotValues(*container);
    fxContainers[slot] = container;
}

// Returns null without a state region or for a voice outside 0..replicaCount - 1, so callers that
// take a number from outside must test the result.
OscillatorVoiceState* Talvin3_Oscillator::voiceState(int32_t voice) {
    if (!stateRegion || voice < 0 || voice >= replicaCount) return nullptr;
    // The mask rounds the stride down to a multiple of four, so 1003 would step by 1000. Widening
    // the voice number first keeps the product from overflowing 32 bits.
    return reinterpret_cast<OscillatorVoiceState*>(stateRegion + int64_t(voice) * (replicaStride & ~3));
}

// The states are used without a null test, so voiceCount() must cover only voices that voiceState
// can find.
void Talvin3_Oscillator::markAllVoicesDirty() {
    for (int32_t v = 0; v < voiceCount(); ++v) raise(voiceState(v)->waveDirty);
    waveGenerator.notePlotInputsChanged();
}

void Talvin3_Oscillator::reset() {
    if (Talvin3_OscParameters* p = parameters()) {
        p->curveSet = Curves1;
        // Index 0 gives a flat pointer to the first of three adjoining tables, the layout the
        // effects step through. The curve set redraws its tables in place, so these pointers stay
        // valid after a guide edit and both slots share them.
        const float* waves = Curves1->guideWaves()[0];
        const float* spectra = Curves1->guideHarmonicTables()[0];
        for (FxSlotParameters& fx : p->fx) {
            fx.guideWaves = waves;
            fx.guideSpectra = spectra;
        }
        p->additive.guideWaves = waves;
        p->additive.guideSpectra = spectra;
    }
    // Kinds 0, 1 and 2 belong to additive modes 3, 4 and 5 in getAdditiveTool.
    for (int k = 0; k < 3; ++k) toolClusters_[k].kind = k;
    auto* lookup = dynamic_cast<QV_ModulationSourceLookup*>(audioMan);
    // Without the lookup interface the index falls back to 0.
    triggerSourceIndex = lookup ? lookup->findModulationSource("Trigger") : 0;
}


// The index is ignored: whichever parameter changes, every voice and the plot are marked for an
// update.
void Talvin3_Oscillator::parameterChanged(int32_t) { markAllVoicesDirty(); }

// The oscillator also counts as in use when only its curve set or one of its effect containers is.
bool Talvin3_Oscillator::decideInUse() {
    if (userCount != 0) return true;
    for (QV_AudioObject* child : {static_cast<QV_AudioObject*>(Curves1), static_cast<QV_AudioObject*>(fxContainers[0]),
                                  static_cast<QV_AudioObject*>(fxContainers[1])})
        if (child && child->isInUse()) return true;
    return false;
}

QV_ProcessFunction Talvin3_Oscillator::getProcessFunction(QV_ProcessBlock*) {
    const Talvin3_OscParameters* p = parameters();
    // Without a parameter block, or for any Render value but 1, the wavetable path is chosen.
    return p && p->Render == 1 ? &processAdditive : &processWavetable;
}

void Talvin3_Oscillator::setSampleRate(QV_ProcessBlock*) {
    for (int32_t v = 0; v < voiceCount(); ++v) {
        OscillatorVoiceState* state = voiceState(v);
        raise(state->resetPending);
        // Voice 2 gets the seeds 8 to 11: no two voices share one, and each call restores the same
        // seeds, so the random sequences start over.
        for (int k = 0; k < 4; ++k) state->randomStates[k] = uint32_t(4 * v + k);
        raise(state->triggerPending);
    }
}

// Returns null when there is nothing to suggest. Otherwise the text lives in the member hint_, so
// the pointer outlasts the call but the next hint overwrites it.
const char* Talvin3_Oscillator::getPerformanceHint() {
    const Talvin3_OscParameters* p = parameters();
    if (!p) return nullptr;
    const char* resolution = p->Reso == 2 ? "" : "Reduce Resolution. ";
    const char* curveMath = p->CrvMath == 0 ? "Use faster Curve Math. " : "";
    if (!*resolution && !*curveMath) return nullptr;
    // Both suggestions together take 42 characters and the terminator, which fits in 48.
    char text[48];
    QV_STD::snprintf(text, sizeof text, "%s%s", resolution, curveMath);
    QV_STD::snprintf(hint_, sizeof hint_, "Osc %d: %s", oscillatorIndex_ + 1, text);
    return hint_;
}

void Talvin3_Oscillator::handleGateValues(int32_t* voice, int32_t* state, float*, float*, QV_ProcessBlock*) {
    // Only state 1 acts; other gate states leave the voice's flags alone.
    if (!voice || !state || *state != 1) return;
    // The voice circuit sends only its own voices; anything else is ignored rather than written past the states.
    if (OscillatorVoiceState* s = voiceState(*voice)) {
        raise(s->resetPending);
        raise(s->triggerPending);
    }
}

// A retrigger raises the trigger flag alone, whereas a gate also requests a reset. The event id is
// taken as the voice number, and a retrigger for a voice that does not exist still counts as
// handled.
bool Talvin3_Oscillator::handleEvent(QV_MidiEvent& event, int32_t&) {
    if (event.type != kRetriggerEvent || event.id < 0) return false;
    if (OscillatorVoiceState* s = voiceState(event.id)) raise(s->triggerPending);
    return true;
}

void Talvin3_Oscillator::preProcess(QV_ProcessBlock* processBlock) {
    if (!Curves1) {
        QV_STD::printMessage("preProcess() Curves1 == nullptr!");
        return;
    }
    const Talvin3_OscParameters* p = parameters();
    const int32_t curveMath = p ? p->CrvMath : 0;
    const bool changed = Curves1->takeChanged();
    if (changed || curveMath != cachedCurveMath) {
        cachedCurveMath = curveMath;
        curveMorph.renderMethod = curveMath;
        curveMorph.setSource(static_cast<const QV_UnorderedSpline_CurveSet*>(Curves1), processBlock);
        // Raised after the source is set, so the updates it causes read the new curves and curve
        // math.
        markAllVoicesDirty();
    }
    waveGenerator.notePreProcess();
}

// The numbers must match those in Y3_OscFXMenu::items(), whose display order differs: 3 is "Curve
// Filter" and 12 "Map-o-Matic". 0 and unknown values give null, which the caller has to handle.
// The object returned is shared by all voices and both slots.
Y3_OscFX* Talvin3_Oscillator::getFX(int32_t select) {
    // Asked per voice and call for both slots: a jump, not a table of all effects built on each ask.
    switch (select) {
    case 1: return &fxFilter_;
    case 2: return &fxToneWorks_;
    case 3: return &fxGuideFilter_;
    case 4: return &fxSparse_;
    case 5: return &fxSpectralFocus_;
    case 6: return &fxFormant_;
    case 7: return &fxSync_;
    case 8: return &fxSymmetry_;
    case 9: return &fxScrambler_;
    case 10: return &fxDX_;
    case 11: return &fxPhaseDistortion_;
    case 12: return &fxRephase_;
    case 13: return &fxWrap_;
    case 14: return &fxWindow_;
    case 15: return &fxZoom_;
    case 16: return &fxDualWave_;
    case 17: return &fxSpectralDecay_;
    case 18: return &fxSpectralNoise_;
    case 19: return &fxPosterize_;
    case 20: return &fxTwinkles_;
    case 21: return &fxDissociate_;
    default: return nullptr;
    }
}

// Unlike getFX this never returns null: mode 0 and unknown modes give the expansion tool. Modes 3
// to 5 are one type told apart by the kind that reset assigns.
Y3_AdditiveHarmonicTuner* Talvin3_Oscillator::getAdditiveTool(int32_t mode) {
    switch (mode) {
        case 1: return &toolCompression_;
        case 2: return &toolGuideTuner_;
        case 3: return &toolClusters_[0];
        case 4: return &toolClusters_[1];
        case 5: return &toolClusters_[2];
        case 6: return &toolRepeatableRandomics_;
        case 7: return &toolRandomHarmonics_;
        default: return &toolExpansion_;
    }
}

int32_t Talvin3_Oscillator::partialCount(int32_t harmonics) {
    static constexpr int32_t kCounts[12] = {16, 32, 48, 64, 96, 128, 192, 256, 368, 512, 768, 1024};
    // The list index is clamped, so -1 gives 16 partials, 8 gives 368 and 20 gives 1024. No entry
    // may exceed kPartials, the size of the per-partial arrays in the voice state.
    return kCounts[std::clamp(harmonics, 0, 11)];
}
