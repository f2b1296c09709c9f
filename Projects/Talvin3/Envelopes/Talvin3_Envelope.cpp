/*
 * Connects one attack-decay-sustain-release modulation source to its host: it describes and stores
 * the parameters, finds the buffer sections to read and renders into its own section. reset()
 * looks up those sections and puts the voices to rest, so it belongs before rendering. A gate
 * event merely marks a voice's record; the envelope starts in that voice's next rendering call.
 * Around a voice-circuit call, beginCall checks the arguments and works out the shared pointers
 * once, process reuses them for the voices, and endCall drops them. Without a matching plan,
 * process does the same checks and pointer work itself.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_Envelope.h"

#include "Projects/Talvin3/Envelopes/Talvin3_EnvelopeGenerator.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Parameters/QV_ParameterBlock.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

#include <cstddef>

Talvin3_ModSourceFinder Talvin3_Envelope::sourceFinder = &Talvin3_findModSource;

namespace {

constexpr int32_t kTriggerModeIndex = 5;
constexpr int32_t kVary1TypeIndex = 7;
constexpr int32_t kVary2TypeIndex = 9;
constexpr int32_t kStretchType = 4;
constexpr int32_t kLastOldPatchVersion = 20000;

// Attack, decay and release, by index.
constexpr int32_t kStageTimes[] = {0, 1, 3};

// Trigger Mode runs from 1 to 2, so entry 0 here names value 1; the two Vary lists start at value
// 0.
const QV_ValueName kTriggerModes[2] = {"Gate", "One Shot"};
const QV_ValueName kVary1Types[6] = {"None", "Delay", "Hold", "Init", "Stack", "Overshoot"};
const QV_ValueName kVary2Types[5] = {"None", "Gain", "Key Scale", "Feedback", "Stretch"};

QV_ParameterInfo* envelopeParameterTable() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    static const QV_ParameterRow rows[Talvin3_Envelope::kParameterCount] = {
        {"Attack", "Attack", k_float, 0, 100, 5, k_modulatable},
        {"Decay", "Decay", k_float, 0, 100, 50, k_modulatable},
        {"Sustain", "Sustain", k_float, 0, 100, 100, k_modulatable},
        {"Release", "Release", k_float, 0, 100, 30, k_modulatable},
        {"Vel", "Velocity", k_float, 0, 100, 0, k_modulatable},
        {"TrigMd", "Trigger Mode", k_integer, 1, 2, 1, k_automatable},
        {"TrigSrc", "Trigger Source", k_integer, 0, 0, 0, sourceKind(14) | k_sourceSelector},
        {"Var1Typ", "Vary 1 Type", k_integer, 0, 5, 0, k_automatable},
        {"Var1Dpt", "Vary 1 Depth", k_float, 0, 100, 0, k_modulatable},
        {"Var2Typ", "Vary 2 Type", k_integer, 0, 4, 0, k_automatable},
        {"Var2Dpt", "Vary 2 Depth", k_float, -100, 100, 0, k_modulatable},
    };
    static QV_ParameterInfo table[Talvin3_Envelope::kParameterCount];
    static QV_ParameterInfo* const built = [] {
        QV_ParameterInfo* filled = QV_ParameterInfo::fillTable(table, rows, Talvin3_Envelope::kParameterCount);
        // Attack, decay and release are stored as 0 to 100, which is not a time, so their text is
        // left to getValueString.
        for (int32_t stage : kStageTimes) filled[stage].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
        return filled;
    }();
    return built;
}

// A section outside the block falls back to section 0, so the result stays inside the buffer. A
// unit holds four floats: start 3 points 12 floats into the section.
const float* envelopeSectionValues(QV_ProcessBlock* processBlock, int32_t section, int32_t start) {
    if (section < 0 || section >= processBlock->sectionCount) section = 0;
    return processBlock->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * start;
}

// The flags span two 32-bit words that split at section 23, not 32: section 22 is bit 22 of the
// first word, section 23 is bit 0 of the second. Sections above 54 count as unipolar. A negative
// section would be an invalid shift; the caller here passes positive ones.
bool isBipolar(const QV_ProcessBlock* processBlock, int32_t section) {
    if (section <= 22) return (processBlock->bipolarMasks[0] >> section) & 1u;
    const int32_t bit = section - 23;
    return bit < 32 && ((processBlock->bipolarMasks[1] >> bit) & 1u);
}

}  // namespace

Talvin3_Envelope::Talvin3_Envelope(QV_AudioManServices* audioMan, const char* name)
    : QV_AudioObject(audioMan, name) {
    setLayout(kFlags, kParameterCount, 0, 1, 1);
}

void Talvin3_Envelope::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // Version 20000 with type 1 (Gain) becomes type 4 (Stretch), while 20001 keeps Gain. The
    // parameters must already be loaded when the message arrives, since the stored type decides;
    // the base class gets the message either way.
    if (type == QV_Message_PatchVersion && argument >= 1 && argument <= kLastOldPatchVersion && parameters() &&
        parameters()->vary2Type == Talvin3_Vary2::k_gain) {
        setParameter(kVary2TypeIndex, true, float(kStretchType));
    }
    QV_AudioObject::receiveMessage(sender, type, argument, data);
}

void Talvin3_Envelope::reset() {
    QV_ProcessBlock* processBlock = audioMan ? audioMan->getProcessBlock() : nullptr;
    if (Talvin3_EnvelopeParameters* block = parameters())
        Talvin3_bindUsageBit(processBlock, firstModSource, block->usageWord, block->usageMask);
    gateSection = sourceFinder(audioMan, "Gate");
    triggerSection = sourceFinder(audioMan, "Trigger");
    velocitySection = sourceFinder(audioMan, "Velocity");
    keyFollowSection = sourceFinder(audioMan, "KeyFollow");
    releaseSection = sourceFinder(audioMan, "Release");
    // Runs last to put the voices to rest. It ignores its argument, so a missing process block
    // does no harm here.
    setSampleRate(processBlock);
}

QV_ParameterInfo* Talvin3_Envelope::getParameterInfo(int32_t index) {
    return index >= 0 && index < kParameterCount ? &envelopeParameterTable()[index] : nullptr;
}

QV_ValueString Talvin3_Envelope::getValueString(int32_t index, float value, int flags) {
    // The time shown leaves out the Vary 2 factor. A value of 50 gives 11.9999 * 0.125 + 0.0001,
    // about 1.5 s, so roughly 1500 ms.
    for (int32_t stage : kStageTimes)
        if (index == stage)
            return QV_ValueToString::MillisecondsConverter().convertFloat(
                flags, Talvin3_EnvelopeGenerator::stageSeconds(value) * 1000.0f);
    return QV_AudioObject::getValueString(index, value, flags);
}

int32_t Talvin3_Envelope::getValueStringList(int32_t index, const QV_ValueName** list) {
    switch (index) {
    case kTriggerModeIndex: *list = kTriggerModes; return 2;
    case kVary1TypeIndex: *list = kVary1Types; return 6;
    case kVary2TypeIndex: *list = kVary2Types; return 5;
    default: return 0;
    }
}

void* Talvin3_Envelope::getParameterPointer(int32_t index) {
    // The parameters are four bytes wide and stored in index order, so Vary 2 Depth, index 10,
    // lies 40 bytes in. Reordering the struct or the table alone would break this.
    if (index < 0 || index >= kParameterCount || !parameterRegion) return nullptr;
    return parameterRegion + 4 * index;
}

QV_ProcessFunction Talvin3_Envelope::getProcessFunction(QV_ProcessBlock*) { return &Talvin3_Envelope::process; }

Talvin3_EnvelopeVoice* Talvin3_Envelope::voiceState(int32_t voice) {
    return static_cast<Talvin3_EnvelopeVoice*>(Talvin3_voiceCopy(*this, voice));
}

void Talvin3_Envelope::setSampleRate(QV_ProcessBlock*) {
    // No stage factor needs recomputing here, because the generator compares the sample rate
    // before it reuses one. A count of zero still resets one copy.
    const int32_t copies = replicaCount > 0 ? replicaCount : 1;
    for (int32_t v = 0; v < copies; ++v)
        if (Talvin3_EnvelopeVoice* state = voiceState(v)) Talvin3_EnvelopeGenerator::resetVoice(*state);
}

void Talvin3_Envelope::getModSourceName(int32_t output, QV_ModSourceName* slot) {
    // The base class fills the slot first; its code and last value are then replaced, so the order
    // matters.
    QV_AudioObject::getModSourceName(output, slot);
    slot->code = output == 0 ? kSourceCode : QV_ModSourceName::kCodeGeneric;
    slot->lastValue = 1;
}

void Talvin3_Envelope::handleGateValues(int32_t* voice, int32_t* state, float*, float*, QV_ProcessBlock*) {
    handleGateEvent(*voice, *state);
}

void Talvin3_Envelope::handleGateEvent(int32_t voice, int32_t state) {
    // Just sets a flag: the generator reads it at the voice's next call and clears it when that
    // call has been rendered. Other states are ignored, as note ends are seen in the gate values.
    if (state != 1 && state != 3) return;
    if (Talvin3_EnvelopeVoice* record = voiceState(voice)) record->gatePending = 1;
}

namespace {

// The generator's inputs for units from `start`: where its sections lie and how it reads its trigger.
Talvin3_EnvelopeInputs envelopeInputs(const Talvin3_Envelope& module, const Talvin3_EnvelopeParameters& params,
                                      QV_ProcessBlock* processBlock, int32_t start) {
    Talvin3_EnvelopeInputs inputs;
    inputs.gate = envelopeSectionValues(processBlock, module.gateSection, start);
    inputs.trigger = envelopeSectionValues(processBlock, module.triggerSection, start);
    inputs.velocity = envelopeSectionValues(processBlock, module.velocitySection, start);
    inputs.keyFollow = envelopeSectionValues(processBlock, module.keyFollowSection, start);
    const int32_t chosen = params.triggerSection;
    // Section 0 means no chosen source, so the "Trigger" section set above stays in use. The
    // note-release source sets a flag instead of a pointer, because the generator then watches the
    // gate for its fall.
    if (params.triggerMode != 0 && chosen > 0) {
        if (chosen == module.releaseSection) {
            inputs.releaseTrigger = true;
        } else {
            inputs.triggerBipolar = isBipolar(processBlock, chosen);
            inputs.trigger = envelopeSectionValues(processBlock, chosen, start);
        }
    }
    inputs.separateTrigger = chosen > 0 && chosen != module.gateSection;
    inputs.sampleRate = processBlock->sampleRateDouble;
    inputs.unitCounter = processBlock->unitCounter;
    return inputs;
}

// Whether the envelope is used; the usage word is read at every run, as another thread rewrites it.
bool envelopeUsed(const Talvin3_EnvelopeParameters& params) {
    return params.usageWord && (QV_loadShared(*params.usageWord) & params.usageMask);
}

}  // namespace

bool Talvin3_Envelope::beginCall(CircuitModule* record, QV_ProcessBlock* processBlock, int32_t start, int32_t length) {
    // Cleared before the checks, so that a call refused below cannot leave the previous plan
    // active.
    callPlan.active = false;
    const auto* params = static_cast<const Talvin3_EnvelopeParameters*>(record->parameters);
    // The same checks as process's, but for the voice's record.
    if (!params || !processBlock || !processBlock->modulationBuffer || length <= 0) return false;
    const int32_t section = firstModSource;
    // Section 0 is refused as an output; it is also the section that inputs with a bad index read
    // from.
    if (section <= 0 || section >= processBlock->sectionCount) return false;
    callPlan.parameters = params;
    callPlan.block = processBlock;
    callPlan.start = start;
    callPlan.length = length;
    // The fallback target is a member, not a local, because the pointer has to outlive this
    // method.
    callPlan.activity = processBlock->sectionActive ? &processBlock->sectionActive[section] : &callPlan.ignoredActivity;
    // Taken once for the call: a trigger source or mode changed while the voices run is picked up
    // by the next beginCall.
    callPlan.inputs = envelopeInputs(*this, *params, processBlock, start);
    callPlan.out = processBlock->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * start;
    callPlan.active = true;
    return true;
}

void Talvin3_Envelope::process(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    auto* voice = static_cast<Talvin3_EnvelopeVoice*>(entry->instanceState);
    auto* params = static_cast<const Talvin3_EnvelopeParameters*>(entry->parameters);
    auto* module = static_cast<Talvin3_Envelope*>(entry->module);
    // A plan serves the voice circuit's call: its checks and places hold for every voice.
    if (module && module->callPlan.serves(params, processBlock, *start, *length)) {
        const CallPlan& plan = module->callPlan;
        // Null parameters or a null block cannot get here, since an active plan holds non-null
        // ones and serves() compares them. The voice record differs from run to run and needs its
        // own test.
        if (!voice) return;
        // An unused envelope clears its activity flag and leaves the output section unwritten.
        if (!envelopeUsed(*params)) {
            *plan.activity = 0;
            return;
        }
        Talvin3_EnvelopeGenerator::process(*voice, *params, plan.inputs, *length, plan.out, plan.activity);
        return;
    }
    // Reached when no plan matches, for instance when start or length differs from the planned
    // call, so beginCall's checks are repeated here.
    if (!voice || !params || !module || !processBlock || !processBlock->modulationBuffer || *length <= 0) return;
    const int32_t section = module->firstModSource;
    if (section <= 0 || section >= processBlock->sectionCount) return;
    int32_t ignored = 0;
    int32_t* activity = processBlock->sectionActive ? &processBlock->sectionActive[section] : &ignored;
    if (!envelopeUsed(*params)) {
        *activity = 0;
        return;
    }
    const Talvin3_EnvelopeInputs inputs = envelopeInputs(*module, *params, processBlock, *start);
    float* out = processBlock->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * *start;
    Talvin3_EnvelopeGenerator::process(*voice, *params, inputs, *length, out, activity);
}
