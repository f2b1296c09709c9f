/*
 * Turns a drawn curve into a modulation signal. For each chunk, process leaves at once if the
 * envelope is unused; otherwise renderUsed chooses the voice or shared state, gathers trigger and
 * gate events, picks the curve and lets Talvin3_MSEGRenderer write into this module's section of
 * the modulation buffer. Gate callbacks render nothing: they leave flags in a voice record for a
 * later render to consume. Voices held in Single mode share one rendered result through
 * sharedState and sharedOutput. The curve just played reaches the editor's plot through two copies
 * and a version number. The gate, trigger and velocity sections stay 0, meaning none, until reset
 * has looked them up.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_MSEG.h"

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEGRenderer.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEG_Geometry.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Parameters/QV_ParameterBlock.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// Held as a pointer so that reset goes through whatever function is set here. It is static, so a
// change applies to every instance, from its next reset on.
Talvin3_ModSourceFinder Talvin3_MSEG::sourceFinder = &Talvin3_findModSource;

namespace {

using P = Talvin3_MSEGParameters;
// Zero could not mark a missing value, because it is the valid offset of the block's first member.
constexpr int32_t kNoValue = -1;
constexpr int32_t kSingle = 1;

// A text's position is the parameter value it stands for. The list lengths are repeated as
// literals in getValueStringList and as maxima in the parameter rows, so a new text needs all
// three changed together.
const QV_ValueName kTimeBases[4] = {"Sixteenth", "Quarters", "Notes", "Seconds"};
const QV_ValueName kTriggers[2] = {"Poly", "Single"};
const QV_ValueName kReleaseModes[3] = {"Continue", "Immediate", "Adaptive"};
const QV_ValueName kPreListen[2] = {"Live", "Edit"};

// Where each parameter's value sits in the block; the meter, descriptor and wave-update values are members.
constexpr int32_t kOffsets[Talvin3_MSEG::kParameterCount] = {
    offsetof(P, timeBase),     offsetof(P, trigger),       kNoValue,
    offsetof(P, attackRate),   offsetof(P, loopRate),      offsetof(P, loopCrossfade),
    offsetof(P, releaseRate),  offsetof(P, releaseMode),   offsetof(P, velocity),
    offsetof(P, curveMorph),   offsetof(P, morphSource),   offsetof(P, morphDepth),
    kNoValue,                  offsetof(P, preListen),     kNoValue,
    kNoValue,                  offsetof(P, livePhase),     offsetof(P, infiniteLoop),
    offsetof(P, loopVisible),  offsetof(P, releaseVisible),
};

// The attack, loop and release rates, by index: powers of two of the curve's speed.
constexpr int32_t kRates[] = {3, 4, 6};

QV_ParameterInfo* msegParameterTable() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    // A row's position is its parameter index. kOffsets, kRates, kDescriptorIndex, kPlotIndex and
    // the literal indices in getValueStringList and getParameterPointer all count on this order,
    // so inserting a row in the middle shifts every one of them.
    static const QV_ParameterRow rows[Talvin3_MSEG::kParameterCount] = {
        {"TimeBse", "Time Base", k_integer, 0, 3, 1, k_automatable},
        {"Trigger", "Trigger", k_integer, 0, 1, 0, k_automatable},
        {"EnvMtr", "Envelope Meter", k_meter, 0, 1, 0},
        {"Attack", "Attack Rate", k_float, -4, 4, 0, k_modulatable},
        {"Loop", "Loop Rate", k_float, -4, 4, 0, k_modulatable},
        {"LoopCF", "Loop Crossfade", k_float, -100, 100, 0, k_modulatable},
        {"Release", "Release Rate", k_float, -4, 4, 0, k_modulatable},
        {"RelMode", "Release Mode", k_integer, 0, 2, 0, k_automatable},
        {"Vel", "Velocity", k_float, 0, 100, 0, k_modulatable},
        {"CMorph", "Curve Morph", k_float, 0, 100, 0, k_modulatable},
        {"MrphSrc", "Morph Mod Src", k_integer, 0, 0, 0, k_sourceSelector},
        {"MrphDpt", "Morph Mod Dpt", k_float, -100, 100, 0, k_modulatable},
        {"CurveMD", "ModuleDescriptor", k_binary, 0, 188, 1, k_hidden},
        {"PreList", "PreListen", k_integer, 0, 1, 0, k_automatable},
        {"WvPlot", "Wave Plot", k_meterBlock, 0, 8584, 1, k_displayOnly},
        {"WvUpd", "Wave Update", k_meter, 0, 1, 0},
        {"LivePhs", "Live Phase", k_integer, 0, 1, 1, k_instanceSetting},
        {"iLoop", "Infinite Loop", k_integer, 0, 1, 0, k_automatable},
        {"LoopVis", "Infinite Loop Visible", k_integer, 0, 1, 1, k_displayOnly},
        {"RelVis", "Release Params Visible", k_integer, 0, 1, 1, k_displayOnly},
    };
    static QV_ParameterInfo table[Talvin3_MSEG::kParameterCount];
    // The static initialiser runs once, on the first call, and the language makes concurrent first
    // callers wait for it. The rates are marked here because their texts come from getValueString
    // rather than from the plain number.
    static QV_ParameterInfo* const built = [] {
        QV_ParameterInfo* filled = QV_ParameterInfo::fillTable(table, rows, Talvin3_MSEG::kParameterCount);
        for (int32_t rate : kRates) filled[rate].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
        return filled;
    }();
    return built;
}

void copyName(char* field, size_t size, const char* text) { QV_STD::snprintf(field, size, "%s", text); }

// T is spelled out at each call because it fixes how many bytes are written at the offset. The
// memcpy avoids writing through a cast pointer into a byte record.
template <typename T>
void put(uint8_t* record, size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

// Gives the section's values from the chunk's start, or null when there is no such section; 0
// counts as none. Positions are in groups of four floats, so start 2 lies 8 floats into the
// section.
const float* msegSectionValues(QV_ProcessBlock* processBlock, int32_t section, int32_t start) {
    if (section <= 0 || section >= processBlock->sectionCount) return nullptr;
    return processBlock->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * start;
}

// The selectors hold positions in vcaSources, not section numbers. The section is therefore first
// turned into its position j, and then any selector pointing at a value equal to j makes it
// selected.
bool isSelectedVca(const QV_ProcessBlock* processBlock, int32_t section) {
    if (!processBlock->vcaSources) return false;
    for (int32_t j = 0; j < processBlock->vcaSourceCount; ++j) {
        if (processBlock->vcaSources[j] != section) continue;
        // The count is capped so that the loop stays within kMaxVcaSelectors entries, whatever the
        // block reports.
        const int32_t selectors = std::min(processBlock->vcaSelectorCount, QV_ProcessBlock::kMaxVcaSelectors);
        for (int32_t k = 0; k < selectors; ++k)
            if (processBlock->vcaSelectors[k] && *processBlock->vcaSelectors[k] == j) return true;
        // The first entry that matches the section decides; a later duplicate is not looked at.
        return false;
    }
    return false;
}

}  // namespace

Talvin3_MSEG::Talvin3_MSEG(QV_AudioManServices* audioMan, const char* name, int32_t number)
    : QV_AudioObject(audioMan, name), moduleNumber(number) {
    // Two copies, so that publishDisplayCurve can fill one while the editor reads the other.
    display = new UnoSpline::Array[2];
    plotCurve = new UnoSpline::Array;
    setLayout(kFlags, kParameterCount, 2, 1, 1);

    char geometryName[64];
    // The number counts from zero but the name from one: number 0 gives "M1Geo1: MSEG1 Geometry
    // 1".
    QV_STD::snprintf(geometryName, sizeof geometryName, "M%dGeo1: MSEG%d Geometry 1", number + 1, number + 1);
    geometry = new Talvin3_MSEG_Geometry(audioMan, geometryName);
    geometry->setEnvelopeDefaults(true);
    for (int32_t i = 0; i < geometry->numParameters; ++i) geometry->setComplexParameterDefault(i);
    add(geometry);

    // Has to come after the geometry is created, since its short name is copied into two of the
    // fields. The text in preListenSwitch equals the short name of this module's parameter 13, so
    // the two must be renamed together.
    descriptor.numCurves = Talvin3_MSEG_Geometry::kNumCurves;
    copyName(descriptor.ownerName, sizeof descriptor.ownerName, getShortName());
    copyName(descriptor.preListenSwitch, sizeof descriptor.preListenSwitch, "PreList");
    copyName(descriptor.curveSetName, sizeof descriptor.curveSetName, geometry->getShortName());
    copyName(descriptor.curveNamePattern, sizeof descriptor.curveNamePattern, "Curve%d");
    copyName(descriptor.positionsName, sizeof descriptor.positionsName, "CrvPos");
    copyName(descriptor.preListenCurve, sizeof descriptor.preListenCurve, "PreList");
    copyName(descriptor.guideModuleName, sizeof descriptor.guideModuleName, geometry->getShortName());
    copyName(descriptor.guideNames[0], sizeof descriptor.guideNames[0], "Guide1");
    descriptor.smallestGrid = 2;
    descriptor.largestGrid = 8;
    descriptor.defaultGrid = 4;
    descriptor.curveKind = 1;

    // Zeroed, so that header bytes not written below read as zero. The values start at byte 384
    // and take 2048 * 4 = 8192 bytes, ending at 8576, within the 8584 allocated.
    plot = static_cast<uint8_t*>(std::calloc(1, kPlotBytes));
    put<int32_t>(plot, 0, 1);
    put<int32_t>(plot, 4, kPlotValues);
    put<float>(plot, 12, 44100.0f);
    for (int i = 0; i < 4; ++i) {
        put<float>(plot, 144 + 4 * i, -1.0f);
        put<float>(plot, 160 + 4 * i, 1.0f);
    }
}

// Each release matches its allocation: free for the calloc'd plot, delete[] for the pair of
// display curves, delete for the single scratch curve. The geometry, handed to add in the
// constructor, is not deleted here.
Talvin3_MSEG::~Talvin3_MSEG() {
    std::free(plot);
    delete[] display;
    delete plotCurve;
}

// triggerArm holds 2 after the idle message, 1 after the active message, and 0 once
// handleGateValues has let a gate start through. Messages of other types go on to the base class.
void Talvin3_MSEG::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_VoicesIdle) triggerArm.store(2, std::memory_order_relaxed);
    else if (type == QV_Message_VoicesActive) triggerArm.store(1, std::memory_order_relaxed);
    else QV_AudioObject::receiveMessage(sender, type, argument, data);
}

void Talvin3_MSEG::reset() {
    QV_ProcessBlock* processBlock = audioMan ? audioMan->getProcessBlock() : nullptr;
    // The block carries the geometry pointer because renderUsed fetches the pre-listen curve
    // through its parameters. The usage word and mask bound here are what process and restsForCall
    // test to skip an unused envelope.
    if (Talvin3_MSEGParameters* block = parameters()) {
        block->geometry = geometry;
        Talvin3_bindUsageBit(processBlock, firstModSource, block->usageWord, block->usageMask);
    }
    gateSource = sourceFinder(audioMan, "Gate");
    triggerSource = sourceFinder(audioMan, "Trigger");
    velocitySource = sourceFinder(audioMan, "Velocity");
}

QV_ParameterInfo* Talvin3_MSEG::getParameterInfo(int32_t index) {
    return index >= 0 && index < kParameterCount ? &msegParameterTable()[index] : nullptr;
}

QV_ValueString Talvin3_MSEG::getValueString(int32_t index, float value, int flags) {
    // The stored value is an exponent of two, so the text shows the resulting speed: 1 reads as
    // 2.00, 0 as 1.00 and -4 as 0.06.
    for (int32_t rate : kRates) {
        if (index != rate) continue;
        char text[32];
        QV_STD::snprintf(text, sizeof text, "%.2f", double(std::exp2(value)));
        return QV_ValueString(text, "x", kQV_ValueTemplate);
    }
    return QV_AudioObject::getValueString(index, value, flags);
}

int32_t Talvin3_MSEG::getValueStringList(int32_t index, const QV_ValueName** list) {
    switch (index) {
    case 0: *list = kTimeBases; return 4;
    case 1: *list = kTriggers; return 2;
    case 7: *list = kReleaseModes; return 3;
    case 13: *list = kPreListen; return 2;
    default: return 0;
    }
}

void* Talvin3_MSEG::getParameterPointer(int32_t index) {
    // These three live in the module itself and are answered before the region test, so they can
    // be reached even while parameterRegion is null. The plot, index 14, gives null here and is
    // fetched through getParameterData.
    if (index == 2) return &meterValue;
    if (index == kDescriptorIndex) return &descriptor;
    if (index == 15) return &waveUpdate;
    if (index < 0 || index >= kParameterCount || kOffsets[index] == kNoValue || !parameterRegion) return nullptr;
    return parameterRegion + kOffsets[index];
}

// The plot is recomputed on every request into the same buffer, so the returned pointer stays the
// module's own and its contents change with the next request.
void* Talvin3_MSEG::getParameterData(int32_t index) {
    if (index != kPlotIndex) return nullptr;
    refreshPlot();
    return plot;
}

void Talvin3_MSEG::readDisplayCurve(UnoSpline::Array& out) const {
    // A copy that a voice overwrote meanwhile is taken again; the plot is advisory, so a few tries suffice.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The low bit names the finished copy: at version 6 the reader takes display[0], while the
        // writer fills display[1] and then announces version 7.
        const uint32_t version = displayVersion.load(std::memory_order_acquire);
        out = display[version & 1];
        if (displayVersion.load(std::memory_order_acquire) == version) break;
    }
    // A copy still torn after the last try may carry any count, so it is limited before anyone
    // walks the points.
    out.count = out.validCount();
}

void Talvin3_MSEG::publishDisplayCurve(const UnoSpline::Array& curve) {
    const uint32_t version = displayVersion.load(std::memory_order_relaxed) + 1;
    display[version & 1] = curve;
    // Stored last and with release order, so that a reader who sees the new version also sees the
    // curve written before it.
    displayVersion.store(version, std::memory_order_release);
}

void Talvin3_MSEG::refreshPlot() {
    put<int32_t>(plot, 0, 1);
    put<int32_t>(plot, 4, kPlotValues);
    plot[16] = 0;
    put<float>(plot, 144, 0.0f);
    put<float>(plot, 160, 1.0f);
    put<int64_t>(plot, 176, kPlotValues);

    const Talvin3_MSEGParameters* block = parameters();
    UnoSpline::Array& curve = *plotCurve;
    // With pre-listen on, the plot shows the curve being edited instead of the last one played.
    // Both ways fill plotCurve, a heap scratch that only this function uses.
    if (block && block->preListen && geometry) curve = geometry->preListen();
    else readDisplayCurve(curve);
    curve.count = curve.validCount();

    float* values = reinterpret_cast<float*>(plot + kPlotValuesOffset);
    const bool used = block && block->usageWord && (QV_loadShared(*block->usageWord) & block->usageMask);
    float first = curve.count > 0 ? curve.Points[0].XY.x : 0.0f;
    float largest = first;
    for (int i = 1; i < curve.count; ++i) largest = std::max(largest, curve.Points[i].XY.x);
    // An unused envelope, a curve without a segment or one without width is drawn as a flat zero
    // line. The negated comparison also sends a NaN in the first point this way.
    if (!used || curve.count < 2 || !(largest > first)) {
        std::memset(values, 0, sizeof(float) * kPlotValues);
        return;
    }
    for (int i = 0; i < kPlotValues; ++i) {
        // Dividing by one less than the number of values puts the last one exactly on the curve's
        // full width: for a width of 8, index 2047 gives x = 8.
        const float x = float(i) * (largest - first) / float(kPlotValues - 1);
        const float value = UnoSpline::getValueAt(curve, true, x);
        std::memcpy(values + i, &value, sizeof value);
    }
}

QV_ProcessFunction Talvin3_MSEG::getProcessFunction(QV_ProcessBlock*) { return &Talvin3_MSEG::process; }

// May return null, so each caller here tests the result before touching the record.
Talvin3_MSEGVoice* Talvin3_MSEG::voiceState(int32_t voice) {
    return static_cast<Talvin3_MSEGVoice*>(Talvin3_voiceCopy(*this, voice));
}

void Talvin3_MSEG::setSampleRate(QV_ProcessBlock*) {
    // Puts a record at rest with a restart pending, so its next render begins at phase 0. The
    // amplitude needs no value here, because that restart computes it from the velocity.
    auto rest = [](Talvin3_MSEGVoice& state) {
        state.restartPending = 1;
        state.phase = 0.0;
        state.output = 0.0f;
        state.velocity = 0.0f;
        state.gate = 0;
        state.releaseCaptured = 0;
    };
    // Without replicas there is still voice 0 to put at rest. The shared state is not among the
    // voice copies and is treated separately.
    const int32_t copies = replicaCount > 0 ? replicaCount : 1;
    for (int32_t v = 0; v < copies; ++v)
        if (Talvin3_MSEGVoice* state = voiceState(v)) rest(*state);
    rest(sharedState);
}

void Talvin3_MSEG::getModSourceName(int32_t output, QV_ModSourceName* slot) {
    QV_AudioObject::getModSourceName(output, slot);
    // The base class fills the slot first, so these two assignments have to follow it to take
    // effect.
    slot->code = kSourceCode;
    slot->lastValue = 1;
}

void Talvin3_MSEG::handleGateValues(int32_t* voice, int32_t* state, float* velocity, float*, QV_ProcessBlock*) {
    const Talvin3_MSEGParameters* block = parameters();
    const bool single = block && block->trigger == kSingle;
    Talvin3_MSEGVoice* own = voiceState(*voice);
    // State 0 ends a gate. In Poly mode it clears the voice's own gate; in Single mode it clears
    // voice 0's, and only while triggerArm is 2, so one of several notes ending does not release
    // it.
    if (*state == 0) {
        if (!single) {
            if (own) own->gate = 0;
        } else if (triggerArm.load(std::memory_order_relaxed) == 2) {
            if (Talvin3_MSEGVoice* first = voiceState(0)) first->gate = 0;
        }
        return;
    }
    if (*state != 1 && *state != 3) return;
    // Velocity and amplitude reset go to the voice that received the gate, even if Single mode
    // turns the start away just below. A missing velocity counts as full, 1.
    if (own) {
        own->amplitudeReset = 1;
        own->velocity = velocity ? *velocity : 1.0f;
    }
    Talvin3_MSEGVoice* target = own;
    if (single) {
        // In Single mode a start passes only while armed. After an idle message the first note
        // passes and sets triggerArm to 0; a second note then returns here, leaving voice 0's
        // phase running.
        if (triggerArm.load(std::memory_order_relaxed) == 0) return;
        target = voiceState(0);
    }
    triggerArm.store(0, std::memory_order_relaxed);
    if (target) {
        target->gate = 1;
        target->restartPending = 1;
    }
}

bool Talvin3_MSEG::updateCurves() {
    if (!geometry) return false;
    // Pairing the morphs compares every active curve with its copy: it runs only when the curve set has changed
    // since the last pairing. The count is read first, so that a change landing during the pairing is taken
    // again in the next block.
    const uint32_t revision = geometry->revision();
    // pairedRevision begins at 0, so comparing revisions alone would miss the first pairing of a
    // geometry whose revision is still 0; morphPaired forces it.
    if (!morphPaired || revision != pairedRevision) {
        morph.update(*geometry);
        pairedRevision = revision;
        morphPaired = true;
    }
    return geometry->takeChanged();
}

// Checks everything renderUsed relies on without testing again: the three pointers in the entry,
// the buffer, a section from 1 up to the section count, and a chunk within the four groups of a
// block. That last limit also keeps accesses to the 16 floats of sharedOutput in range.
void Talvin3_MSEG::process(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    auto* own = static_cast<Talvin3_MSEGVoice*>(entry->instanceState);
    auto* params = static_cast<const Talvin3_MSEGParameters*>(entry->parameters);
    auto* module = static_cast<Talvin3_MSEG*>(entry->module);
    if (!own || !params || !module || !processBlock || !processBlock->modulationBuffer || *length <= 0) return;
    const int32_t section = module->firstModSource;
    if (section <= 0 || section >= processBlock->sectionCount || *start < 0 || *start + *length > 4) return;
    // Stands in for the activity entry when the block has none, so the code below can write
    // without testing.
    int32_t ignored = 0;
    int32_t* activity = processBlock->sectionActive ? &processBlock->sectionActive[section] : &ignored;

    // An envelope that nobody uses stops here, in every chunk of every voice, before any other lookup.
    if (!params->usageWord || !(QV_loadShared(*params->usageWord) & params->usageMask)) {
        *activity = 0;
        return;
    }
    renderUsed(start, length, entry, processBlock);
}

// An envelope nobody uses only reports itself inactive, the same for every voice.
bool Talvin3_MSEG::restsForCall(CircuitModule* record, QV_ProcessBlock* processBlock) {
    // Repeats process's conditions but answers false whenever one fails, which leaves the decision
    // to process. Before answering true it clears the activity itself, as process would have done.
    auto* params = static_cast<const Talvin3_MSEGParameters*>(record->parameters);
    if (!record->instanceState || !params || !processBlock || !processBlock->modulationBuffer) return false;
    const int32_t section = firstModSource;
    if (section <= 0 || section >= processBlock->sectionCount) return false;
    if (params->usageWord && (QV_loadShared(*params->usageWord) & params->usageMask)) return false;
    if (processBlock->sectionActive) processBlock->sectionActive[section] = 0;
    return true;
}

// Apart from process, so that the way out for an unused envelope sets up no frame for the curve.
[[gnu::noinline]] void Talvin3_MSEG::renderUsed(int32_t* start, int32_t* length, CircuitModule* entry,
                                                QV_ProcessBlock* processBlock) {
    auto* own = static_cast<Talvin3_MSEGVoice*>(entry->instanceState);
    auto* params = static_cast<const Talvin3_MSEGParameters*>(entry->parameters);
    auto* module = static_cast<Talvin3_MSEG*>(entry->module);
    const int32_t section = module->firstModSource;
    // Lengths count groups of four samples, so a full length of 4 means 16 values.
    const int32_t n = 4 * *length;
    float* out = processBlock->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * *start;
    int32_t ignored = 0;
    int32_t* activity = processBlock->sectionActive ? &processBlock->sectionActive[section] : &ignored;
    *activity = 1;
    const bool selectedVca = isSelectedVca(processBlock, section);

    const float* gate = msegSectionValues(processBlock, module->gateSource, *start);
    Talvin3_MSEGVoice* state = own;
    bool shared = false;
    bool sharedRecent = false;
    const uint64_t now = uint64_t(processBlock->unitCounter);
    // The gate's last value in the chunk decides: a held voice joins the shared envelope, while a
    // voice whose gate has fallen plays on from its own record. That record was copied from the
    // shared state during each held chunk, so its release starts from the shared position.
    if (params->trigger == kSingle && gate && gate[n - 1] == 1.0f) {
        // Another voice has already rendered the shared envelope in this unit, so its samples and
        // state are copied instead of advancing the phase twice.
        if (now == module->sharedCounter) {
            std::memcpy(out, module->sharedOutput + 4 * *start, sizeof(float) * size_t(n));
            *own = module->sharedState;
            return;
        }
        state = &module->sharedState;
        shared = true;
        // Tells render to ignore a trigger while the shared envelope was rendered within the last
        // four units: counter 100 is recent at 103 but not at 105. The subtraction is unsigned, so
        // an earlier unit wraps to a huge number and does not count as recent.
        sharedRecent = now - module->sharedCounter < 5;
    }

    Talvin3_MSEGEvents events;
    events.velocity = state->velocity;
    if (module->triggerSource != 0) {
        // An infinite loop ignores the gate's fall, unless this envelope is selected as a VCA.
        // scanEvents then looks for the release as usual.
        const bool detectRelease = !(params->infiniteLoop && !selectedVca);
        events = Talvin3_MSEGRenderer::scanEvents(msegSectionValues(processBlock, module->triggerSource, *start),
                                                  msegSectionValues(processBlock, module->velocitySource, *start),
                                                  gate, n, state->velocity, state->gate == 1, detectRelease);
    }
    const double increment = Talvin3_MSEGRenderer::timeBaseIncrement(
        params->timeBase, processBlock->secondsPerSample, processBlock->tempo);

    // A copy of its own, because an adaptive release splits a segment and moves points, which must
    // not alter the geometry or the morph.
    UnoSpline::Array curve;
    if (params->preListen == 1 && params->geometry) {
        curve = params->geometry->preListen();
    } else {
        // The source is read once, at the chunk's first value, so the morph position is constant
        // for the whole chunk. With morph 80, depth 50 and source 0.5 it comes to 105 and is
        // limited to 100; negative results and NaN become 0.
        float position = params->curveMorph;
        if (const float* source = msegSectionValues(processBlock, params->morphSource, *start))
            position += params->morphDepth * source[0];
        position = position > 0.0f ? std::min(position, 100.0f) : 0.0f;
        curve = *module->morph.getCurveAt(entry->voiceIndex, position);
    }

    Talvin3_MSEGRenderer::Diagnostics diagnostics;
    Talvin3_MSEGRenderer::render(*state, *params, curve, events, increment, sharedRecent, n, out, activity,
                                 diagnostics);
    // The diagnostics are for developers; once per block keeps them from flooding the log from every voice.
    if (module->lastDiagnosticUnit != int64_t(now)) {
        // The unit is noted only when there is something to report, so a voice without findings
        // does not use up the block's one message.
        if (diagnostics.loopOverrun || diagnostics.outsideSegment || diagnostics.zeroWidth) {
            module->lastDiagnosticUnit = int64_t(now);
            diagnostics.print();
        }
    }

    if (shared) {
        // Saved for the other held voices of this unit; the counter stored next is what lets them
        // take the copy.
        std::memcpy(module->sharedOutput + 4 * *start, out, sizeof(float) * size_t(n));
        module->sharedCounter = now;
        *own = module->sharedState;
    }
    Talvin3_MSEGRenderer::finishCall(*state, curve);

    // Limits the display to one voice, or to the shared envelope. The curve is published as
    // rendered, including any point an adaptive release has added, and the meter shows -1 when the
    // live phase is switched off.
    if (entry->voiceIndex == processBlock->currentVoice || shared) {
        module->publishDisplayCurve(curve);
        module->meterValue = params->livePhase != 0.0f ? state->normalisedPhase : -1.0f;
    }
}

bool Talvin3_MSEG::decideInUse() { return userCount != 0 || (geometry && geometry->isInUse()); }
