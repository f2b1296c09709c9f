/*
 * Builds and tunes one engine instance. The constructor resolves the plug-in id into a product
 * code, which createModules and configureParameters check before doing anything. createModules
 * fills the main circuit and then the voice circuit, and configureParameters later reaches those
 * modules by their short text names, so it must run second and the names must agree. The raw
 * module pointers kept along the way serve direct calls only. After that, the timer tick copies
 * each LFO's polarity into the process block, where the audio thread picks it up.
 */
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ObjectLibrary/Modulators/QV_LayerMemory.h"
#include "ObjectLibrary/Modulators/QV_Lfo.h"
#include "ObjectLibrary/Modulators/QV_MIDI_RPNs.h"
#include "VoxarumFrame/Voices/QV_SimpleVoiceMixer.h"
#include "Projects/Talvin3/Effects/Crelk_Delay.h"
#include "Projects/Talvin3/Effects/Crelk_Reverb.h"
#include "Projects/Talvin3/Modulation/ModExpressionHelper.h"
#include "Projects/Talvin3/Modulation/ModNoise.h"
#include "Projects/Talvin3/Modulation/QV_CCControlModule.h"
#include "Projects/Talvin3/Modulation/QV_ModMatrix.h"
#include "Projects/Talvin3/Modulation/QV_ParaMod.h"
#include "Projects/Talvin3/Envelopes/Talvin3_Envelope.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEG.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_MPE_GlobalChannelProcessor.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/PresetFiles/QV_ModulePresetLink.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterModulatorRegistry.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"

// Raised in the constructor and lowered in the destructor. Relaxed order is enough because the
// count publishes no other data.
std::atomic<int32_t> Pindra3_AudioMan::liveInstanceCount{0};

namespace {

constexpr int32_t kProductGroup = 2;
constexpr int32_t kVoiceInputs = 10;
constexpr int32_t kVoiceOutputs = 2;
// Shared by the LFOs, the multi-segment envelope and the oscillator.
constexpr int32_t kCurveGroup = 1;
// Given to the matrices, the parameter modulators and the mixer.
constexpr int32_t kNoGroup = -1;
// Cleared on the LFOs, the multi-segment envelope and the oscillator, set on the delay and the
// reverb; in each case before the module is added.
constexpr uint32_t kSwitchable = QV_ModuleFlag::k_hasActiveSwitch;
constexpr int32_t kCcTag = 7712;
constexpr int32_t kMixerTag = 200;
// Control A and control B as offsets: the "CC" module adds its parameters to the controllers' positions.
constexpr QV_CCControlModule::Pair kControllerPairs[] = {{QVET_CtrlA, QV_CCControlModule::k_offset},
                                                         {QVET_CtrlB, QV_CCControlModule::k_offset}};
constexpr int32_t kLfoProcessMode = 2;
constexpr float kLfoDelayTimeScale = 1.6f;
constexpr float kLfoFadeTimeScale = 3.4f;
constexpr float kLfoFadeTimeLinear = 1.0f;
constexpr int32_t kMatrixEntries = 2;
// Modulation-source selectors that carry none of the special source-list bits take the product's menu.
constexpr uint32_t kSelectorMask = 0xF0010;
// A record passes only when bit 4 is set and bits 16 to 19 are clear. Flags 0x10 pass; 0x20010
// masks to 0x20010 and is skipped; flags without bit 4 mask to something other than 0x10 and are
// skipped too.
constexpr uint32_t kPlainSelector = 0x10;

// Cuts text that is too long to capacity - 1 characters and still terminates it. The text goes in
// as an argument, so a percent sign in it is copied literally.
void copyText(char* destination, size_t capacity, const char* text) {
    std::snprintf(destination, capacity, "%s", text);
}

// The array is static, so the pointer stays valid after the return. Its length is repeated as 3 in
// the setModeList call, and the two must change together.
const QV_ValueName* voiceModeNames() {
    static const QV_ValueName names[3] = {"poly", "mono", "legato"};
    return names;
}

}  // namespace

Pindra3_AudioMan::Pindra3_AudioMan(uint32_t id) : QV_AudioMan(nullptr, kMainChannels, 0) {
    Pindra3_Statics::registerOnce();
    selectPluginDefinition(id);
    copyText(info.main, sizeof info.main, "Pindra3");
    info.category = 5;
    copyText(info.manufacturer, sizeof info.manufacturer, "vost");
    const QV_PluginDefinition* definition = findPluginDefinitionById(id);
    // An unknown id gives 0, which differs from kProductCode, so isProduct() is false and no
    // product module is made.
    productCode = definition ? definition->pluginId : 0;
    if (isProduct()) {
        // Must come before the name is built from it: "3.0.0" yields "Pindra 3.0.0". The numeric
        // kVersion is stored separately, so a version change has to touch both.
        std::snprintf(versionText, sizeof versionText, "%d.%d.%d", 3, 0, 0);
        std::snprintf(info.name, sizeof info.name, "Pindra %.24s", versionText);
        copyText(info.sub, sizeof info.sub, "Pindra3");
        info.Version = kVersion;
        // Its modules offer modulation sources, the controllers A to D among them; the engine's preferences then
        // hold the controllers' defaults ("Control A Default" to "Control D Default").
        info.hasModSources = true;
    }
    liveInstanceCount.fetch_add(1, std::memory_order_relaxed);
}

Pindra3_AudioMan::~Pindra3_AudioMan() { liveInstanceCount.fetch_sub(1, std::memory_order_relaxed); }

// Can be called repeatedly: createModules and createModulationModules both call it, and the later
// call finds the circuit already there.
void Pindra3_AudioMan::createMainCircuit() {
    // The main circuit's group must be set before the first module joins it, so it is made here rather
    // than by the first addModule.
    if (mainCircuit) return;
    mainCircuit = new QV_MainLoopCircuit(this, mainChannelCount, 0);
    mainCircuit->setRegistry(registry);
}

// Needs voiceCircuit to be set, so createModules may use it only after making the voice circuit.
void Pindra3_AudioMan::addToVoices(QV_AudioObject* module) { voiceCircuit->add(module); }

void Pindra3_AudioMan::createModules() {
    if (!isProduct()) return;
    createMainCircuit();
    mainCircuit->setModuleGroup(kProductGroup, false, false);

    // The count comes from the array itself, so a further controller pair needs only a new entry
    // in kControllerPairs.
    auto* controllers = new QV_CCControlModule(this, "CC: CC Control", this, kControllerPairs,
                                               int32_t(std::size(kControllerPairs)));
    controllers->setTag(kCcTag);
    addModule(controllers);

    auto* layerMemory = new QV_LayerMemory<kLayerMemories>(this, "LayMem: Layer Memory");
    // Slots count from 1, giving "LayerMem 1" to "LayerMem 5". All of them are described before
    // declareParameters runs and the module joins the circuit.
    for (int32_t k = 1; k <= kLayerMemories; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "LayerMem %d", k);
        layerMemory->setCharacteristics(k, name, 0.0f, 7.0f);
    }
    layerMemory->declareParameters();
    addModule(layerMemory);

    // Runs before the voice circuit exists, so the parameter modulators start without a voice
    // manager and receive it further down.
    createModulationModules(kMatrices);

    addModule(new QV_MIDI_RPNs(this, "RPNs: RPNs"));
    auto* mpe = new QV_MPE_GlobalChannelProcessor(this, "MPE: MPE", this);
    addModule(mpe);

    voiceCircuit = new QV_VoiceCircuit(this, "VCC: Voices", kVoices, 1, kVoiceInputs, kVoiceOutputs);
    voiceCircuit->useFullParameterSet();
    voiceCircuit->useConstantSource(false);
    voiceCircuit->useVoiceCountList(true);
    voiceCircuit->setModeList(voiceModeNames(), 3);
    addModule(voiceCircuit);
    voiceCircuit->setModuleGroup(kProductGroup, false, false);

    // Per-note host modulation asks the voices which channel and key each one plays.
    if (QV_ParameterModulatorRegistry* registry = mainCircuit->getParameterModulators()) {
        // Stored for modulators made later, while the loop serves those already registered. The
        // cast relies on the list holding only QV_ParaMod objects, which is what
        // createModulationModules puts there.
        registry->voiceManager = voiceCircuit;
        for (QV_AudioObject* modulator : registry->modulators)
            static_cast<QV_ParaMod*>(modulator)->setVoiceManager(voiceCircuit);
    }

    expressions = new ModExpressionHelper(this, "ModX: ModX");
    addToVoices(expressions);
    // configureParameters looks this source up by the exact text "KeyFollow". The factor 0.015625
    // is 1/64.
    expressions->addExpression("KeyFollow", QVET_NoteExpression_Tuning, false, 0.015625);
    expressions->addExpression("CtrlA", QVET_NoteExpression_Brightness, false, 1.0);
    expressions->addExpression("CtrlB", QVET_NoteExpression_Expression, false, 1.0);

    addToVoices(new Talvin3_Envelope(this, "Env1: Envelope 1"));
    addToVoices(new ModNoise(this, "MNoise: ModNoise"));
    addLfo("LFO1: LFO 1");
    addLfo("LFO2: LFO 2");

    auto* mseg = new Talvin3_MSEG(this, "MSEG1: MSEG 1", 0);
    multiSegmentEnvelope = mseg;
    mseg->flags &= ~kSwitchable;
    addToVoices(mseg);
    mseg->setModuleGroup(kCurveGroup, false, false);
    // Only this envelope and the oscillator enter the list, although the LFOs share their group.
    // The list must be complete before the preset link at the end receives it.
    curveModules.push_back(mseg);

    oscillator = new Talvin3_Oscillator(this, "OSC1: Oscillator 1", 0, -12);
    oscillator->flags &= ~kSwitchable;
    addToVoices(oscillator);
    oscillator->setModuleGroup(kCurveGroup, false, false);
    curveModules.push_back(oscillator);
    oscillator->addAlias("Osc1");

    auto* mixer = new QV_SimpleVoiceMixer(this, "Mix1: Mix 1", 2, 0);
    addToVoices(mixer);
    mixer->setAlwaysActive(true);
    mixer->setModuleGroup(kNoGroup, false, false);
    mixer->setTag(kMixerTag);

    auto* delay = new Crelk_Delay(this, "Delay: Delay");
    delay->flags |= kSwitchable;
    addModule(delay);
    auto* reverb = new Crelk_Reverb(this, "Reverb: Reverb");
    reverb->flags |= kSwitchable;
    addModule(reverb);

    addModule(new QV_ModulePresetLink(this, "MPreset: Module Presets", curveModules));
}

// Gives both LFOs identical settings. No pointer is kept: later code finds them by the part of the
// name before the colon, such as "LFO1".
void Pindra3_AudioMan::addLfo(const char* name) {
    auto* lfo = new QV_Lfo(this, name, true, false);
    lfo->flags &= ~kSwitchable;
    addToVoices(lfo);
    lfo->setProcessMode(kLfoProcessMode);
    lfo->setDelayTimeScale(kLfoDelayTimeScale);
    lfo->setFadeTimeScale(kLfoFadeTimeScale);
    lfo->setFadeTimeLinear(kLfoFadeTimeLinear);
    lfo->setModuleGroup(kCurveGroup, false, false);
}

// Passes each module its predecessor, so the order of creation is the order of the chain. With a
// count of 6, MM1 gets null, MM2 gets MM1, PMod1 gets MM6 and PMod16 gets PMod15. With a count of
// 0, PMod1 gets null.
void Pindra3_AudioMan::createModulationModules(int32_t count) {
    createMainCircuit();
    QV_ParameterProcessor* previous = nullptr;
    char name[48];
    for (int32_t i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "MM%d: ModMatrix %d", i, i);
        auto* matrix = new QV_ModMatrix(this, name, previous, kMatrixEntries);
        addModule(matrix);
        matrix->setModuleGroup(kNoGroup, false, false);
        previous = matrix;
    }
    QV_ParameterModulatorRegistry* registry = mainCircuit->getParameterModulators();
    for (int32_t i = 1; i <= kParameterModulators; ++i) {
        std::snprintf(name, sizeof name, "PMod%d: ParaMod %d", i, i);
        auto* modulator = new QV_ParaMod(this, name, previous);
        addModule(modulator);
        modulator->setModuleGroup(kNoGroup, false, false);
        // Without a registry the modulators are still made and chained, just not listed.
        if (registry) {
            registry->modulators.push_back(modulator);
            // Covers a call made after the voices exist; during createModules the hand-over
            // happens later.
            if (registry->voiceManager) modulator->setVoiceManager(registry->voiceManager);
        }
        previous = modulator;
    }
}

// The qualified name forwards to the framework's queue; an unqualified call would recurse into
// this override. The same holds for requestReset.
bool Pindra3_AudioMan::queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) {
    return QV_AudioMan::queueEvent(type, id, timestamp, field1, field2);
}

// Answers 0 while there is no parameter core.
int32_t Pindra3_AudioMan::getControllerNumber(int32_t which) {
    return parameterCore ? parameterCore->getControllerNumber(which) : 0;
}

void Pindra3_AudioMan::requestReset() { QV_AudioMan::requestReset(); }

// Works through the helper's setSampleRate with the current process block. It does nothing until
// createModules has made the helper, which happens only for the product.
void Pindra3_AudioMan::clearExpressionState() {
    if (expressions) expressions->setSampleRate(processBlock);
}

void Pindra3_AudioMan::hideAll(const char* module, std::initializer_list<const char*> parameters) {
    for (const char* parameter : parameters) hideParameter(module, parameter);
}

// Separate from hiding: the same six "Env1" parameters are passed to both helpers in
// configureParameters.
void Pindra3_AudioMan::hideAllFromMidiLearn(const char* module, std::initializer_list<const char*> parameters) {
    for (const char* parameter : parameters) hideParameterFromMIDILearn(module, parameter);
}

void Pindra3_AudioMan::configureParameters() {
    if (!isProduct()) return;
    setParameterDefault("VCC", "Trsp", 0.0f);
    const int32_t keyFollow = findModSource("KeyFollow");
    // A failed look-up is negative and falls back to source 0. The number then fills all three
    // range arguments, leaving the selector a single possible value: source 7 would give 7, 7, 7.
    const float keySource = keyFollow < 0 ? 0.0f : static_cast<float>(keyFollow);
    setParameterRange("OSC1", "PSrc", keySource, keySource, keySource);
    hideAll("PCore", {"SBase", "Swing"});
    hideParameter("MSEG1", "LoopCF");
    for (const char* parameter : {"Trigger", "iLoop"}) {
        // Pinned to 0 as well as hidden, so the value cannot move away from 0 within its range.
        setParameterRange("MSEG1", parameter, 0.0f, 0.0f, 0.0f);
        hideParameter("MSEG1", parameter);
    }
    // The product modulates pitch through the matrices, so the oscillator's own pitch-modulation selector goes.
    hideParameter("OSC1", "PiMSrc");
    hideParameter("Osc1FX1", "Emphss");
    hideParameter("Osc1FX2", "Emphss");
    hideParameter("LFO1", "Swing");
    hideParameter("LFO2", "Swing");
    hideAll("VCC", {"Voicing", "PortaM", "Porta2", "PRange", "Prior", "ContEn", "MuCore", "Vc1", "Vc2", "Vc3", "Vc4",
                    "Vc5", "Vc6", "Vc7", "Vc8"});
    setParameterDefault("Mix1", "Vol", 100.0f);
    hideAll("Mix1", {"Pan", "Vol", "ModSrc", "ModDpt", "PanSrc", "PanDpt"});
    hideParameterFromMIDILearn("MPE", "Status");
    hideParameterFromMIDILearn("VCC", "MTunS");
    hideAllFromMidiLearn("Env1", {"TrigMd", "TrigSrc", "Var1Typ", "Var1Dpt", "Var2Typ", "Var2Dpt"});
    hideParameterFromMIDILearn("MSEG1", "LivePhs");

    QV_ParameterInfo* voiceCore = findParameter("VCC", "MuCore");
    // Leaving here skips every step below, including the host-modulation marking and the source
    // menus.
    if (!voiceCore) {
        QV_STD::printMessage("Couldn't find param object");
        return;
    }
    voiceCore->maxValue = 0.0f;

    hideAllFromMidiLearn("CC", {"CtrlAO", "CtrlBO"});
    hideAllFromMidiLearn("Delay", {"TimeScl", "Wow"});
    hideParameter("Delay", "Pan");
    hideParameter("Reverb", "Pan");
    // The names are written out, so a change to kMatrices must be matched here.
    for (const char* matrix : {"MM1", "MM2", "MM3", "MM4", "MM5", "MM6"}) hideParameter(matrix, "ViaDpt");
    hideAll("Env1", {"TrigMd", "TrigSrc", "Var1Typ", "Var1Dpt", "Var2Typ", "Var2Dpt"});
    markHostModulatable(true);
    allowMenuSources();
}

void Pindra3_AudioMan::allowMenuSources() {
    // The same false argument goes to the count and to the record look-up, so that the indices
    // refer to one list.
    const int32_t count = getParameterCount(false);
    for (int32_t p = 0; p < count; ++p) {
        QV_ParameterInfo* record = getParameterInfo(p, false);
        if (!record || (record->style != 0 && record->style != 5)) continue;
        if ((record->flags & kSelectorMask) != kPlainSelector) continue;
        QV_NamedEntryRegistry::applyMask("ModulationMenu", *record);
    }
}

// Returns false only when the module or its "Polar" parameter is absent; true does not mean that a
// bit was written.
bool Pindra3_AudioMan::updatePolarity(PolarityLink& link, const char* module, const char* source) {
    // A working copy: numbers found before the engine is engaged serve this tick only and are
    // looked up again on the next.
    PolarityLink found = link;
    // Asked every tick: the look-ups by name run only until the engaged engine has answered them.
    if (found.sourceNumber < 0) {
        // Checked first so that an engine without the LFO stays quiet on every tick.
        if (findModuleIndex(module) < 0) return false;
        QV_ParameterInfo* polar = findParameter(module, "Polar");
        if (!polar) return false;
        found = {polar->ParamID, findModSource(source)};
        if (found.sourceNumber < 0 || !processBlock) return true;
        // Before the end of engage the sources' numbering may not be final.
        if (getEngageState() == kEngageStateEngaged) link = found;
    }
    // Needed again because a cached link skips the check above.
    if (!processBlock) return true;
    const float value = getParameterValue(found.parameterId, false);
    // The audio thread reads these words while the idle tick writes them: whole-word relaxed stores only.
    const int32_t number = found.sourceNumber;
    // Word 0 holds sources 0 to 22 and word 1 continues from 23: source 5 is bit 5 of word 0,
    // source 23 is bit 0 of word 1 and source 30 is bit 7. The shift stays below 32 for numbers up
    // to 54.
    const int word = number <= 22 ? 0 : 1;
    const uint32_t bit = 1u << (number <= 22 ? number : number - 23);
    std::atomic_ref<uint32_t> mask(processBlock->bipolarMasks[word]);
    const uint32_t current = mask.load(std::memory_order_relaxed);
    // A value below 0.5 sets the source's bit and any other clears it, leaving the other bits as
    // loaded. Load and store are two steps, so the word must have one writing thread; both LFOs
    // are therefore handled in turn on the same tick.
    mask.store(value < 0.5f ? (current | bit) : (current & ~bit), std::memory_order_relaxed);
    return true;
}

// Runs for any engine, product or not; updatePolarity gives up early where the LFOs do not exist.
// Each LFO has its own link, so one can be cached while the other is still being looked up.
void Pindra3_AudioMan::onTimerTick(float elapsedMilliseconds) {
    updatePolarity(lfoPolarity[0], "LFO1", "LFO 1");
    updatePolarity(lfoPolarity[1], "LFO2", "LFO 2");
}
