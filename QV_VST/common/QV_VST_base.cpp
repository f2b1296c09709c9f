// Construction, life cycle, parameters and names of the VST 2 plug-in.
#include "QV_VST/common/QV_VST_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_VST/common/QV_VST_Text.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"

namespace {

// Plain function that the engine can hold as a callback pointer: the constructor registers it with
// `this` as userData, and the cast back is valid only for that pointer. The virtual
// audioManCallback then does the work.
void audioManTrampoline(uint32_t code, uint32_t value, void* userData) {
    static_cast<QV_VST_base*>(userData)->audioManCallback(code, value);
}

// The function-local static asks for the process name on first use and keeps it, so later
// instances in the same process get the stored copy.
const std::string& hostProcessName() {
    static const std::string name = QV_FilesystemSupport::processName();
    return name;
}

// The definition the plug-in presents: the first record, or the one named to avoid an id collision.
const QV_PluginDefinition* chooseDefinition() {
    // A record with pluginId 0 ends the table, so an empty first record means there is no
    // definition and the caller must cope with null.
    QV_PluginDefinition* table = QV_PluginDefinitions::table();
    if (!table || table[0].pluginId == 0) return nullptr;
    static const char* kAntiCollide = "Pindra3ANTICOLLIDE";
    if (table[0].productName && std::strcmp(table[0].productName, kAntiCollide) == 0) return &table[0];
    // The scan stops at kMaxRecords or at the first record with id 0, whichever comes first.
    // Record 0 was tested above, and it is also the answer when no name matches.
    for (int i = 1; i < QV_PluginDefinitions::kMaxRecords && table[i].pluginId != 0; ++i)
        if (table[i].productName && std::strcmp(table[i].productName, kAntiCollide) == 0) return &table[i];
    return &table[0];
}

// Set while this thread hands an engine change to setParameter: the engine's echo of that change ends there.
thread_local bool echoingEngineChange = false;

}  // namespace

// The base class starts with one program and one parameter; setNumParams replaces the parameter
// count once the engine can tell it. The order matters: the id picks the engine, the engine
// supplies the bus layout, and the layout sizes the arrangements declared to the host.
QV_VST_base::QV_VST_base(Vst2::HostCallback host, uint32_t productCode) : AudioEffectX(host, 1, 1) {
    QV_VST_Text::copy(programName, sizeof programName, "initialize");
    QV_STD::printMessage("preset=%s", programName);

    int32_t uniqueId = 0;
    // Without a definition the id stays 0 and the synth flag keeps its default of false.
    if (const QV_PluginDefinition* definition = chooseDefinition()) {
        uniqueId = int32_t(definition->pluginId);
        isSynthFlag = definition->isEffect == 0;
    }
    QV_STD::printMessage("Setting plugin's unique ID to %d", uniqueId);
    setUniqueID(uniqueId);

    audioMan = new Pindra3_AudioMan(uint32_t(uniqueId));
    char* hostName = const_cast<char*>(audioMan->getHostName());
    // The host writes its name straight into the engine's name buffer. The last byte is then
    // forced to zero, so reading it as a string ends inside the buffer even if the host filled it
    // completely.
    if (getHostProductString(hostName)) {
        hostName[QV_AudioMan::kNameSize - 1] = 0;
        // hostName points at the engine's own storage, so the name is copied out first;
        // setHostName is then not handed the buffer it may be writing.
        std::string given(hostName);
        audioMan->setHostName(given.c_str());
    } else {
        audioMan->setHostName(hostProcessName().c_str());
    }
    audioMan->setPluginAPI("VST2");
    // The host name and API are set before this call; the process description and the parameter
    // count are read after it.
    audioMan->engage();

    QV_ProcessDescription* info = audioMan->getPluginInfo();
    // Cleared before the pin counts are worked out below: inputBusses() then returns 0, the
    // plug-in declares 0 inputs and plugInput stays null.
    if (isSynthFlag && std::strcmp(audioMan->getHostName(), "Digital Performer") == 0) {
        QV_STD::printMessage("fix for Digital Performer VST2 (no inputs)");
        info->inputBusses = 0;
    }
    setNumParams(audioMan->getParameterCount(true));

    // Pins and arrangements are declared only when there is a host callback. With 2 channels per
    // bus, 2 input busses and 1 output bus, this declares 4 inputs and 2 outputs.
    if (host) {
        QV_STD::printMessage("ProcessDescription->inputBusses = %d", info->inputBusses);
        const int32_t perBus = channelsPerBus();
        const int32_t inputs = perBus * inputBusses();
        const int32_t outputs = perBus * outputBusses();
        QV_STD::printMessage("setNumInputs ( %d );\n", inputs);
        setNumInputs(inputs);
        QV_STD::printMessage("setNumOutputs ( %d );\n", outputs);
        setNumOutputs(outputs);
        if (inputBusses() > 0) {
            QV_STD::printMessage("allocateArrangement ( &plugInput, %d );\n", inputs);
            allocateArrangement(&plugInput, inputs);
        }
        QV_STD::printMessage("allocateArrangement ( &plugOutput, %d );\n", outputs);
        allocateArrangement(&plugOutput, outputs);
        if (perBus == 1 || perBus == 2 || perBus == 6 || perBus == 8) {
            // The type describes one bus, not the sum of the busses: two stereo input busses give
            // 4 channels with type 1. The values agree with speakerArrangementType for 1, 2, 6 and
            // 8 channels.
            const int32_t type = perBus == 1 ? 0 : perBus == 2 ? 1 : perBus == 6 ? 15 : 23;
            if (plugInput) plugInput->type = type;
            if (plugOutput) plugOutput->type = type;
        } else {
            QV_STD::printMessage("WRONG NUMBER OF CHANNELS - FLEASE PIX!");
        }
        // Until the host sets or reads the arrangement, the render uses a fixed stereo mapping
        // instead of the arrangements' channel counts.
        speakerArrangementNegotiated = false;
        canProcessReplacing(true);
        QV_STD::printMessage("LATENCY %s:%d", info->sub, info->reportedLatency);
        setInitialDelay(info->reportedLatency);
        isSynth(isSynthFlag);
        noTail(false);
        programsAreChunks(true);
    }

    suspend();
    creationTime = std::chrono::steady_clock::now();
    // Registered only after the parameter count and the layout are in place, because a notice from
    // the engine leads straight into setParameter, setProgramName or ioChanged.
    audioMan->setHostCallback(&audioManTrampoline, this);

    keyMaskParameterId = audioMan->getParameterId("VCC", "KeyP");
    // An id below 1 counts as not found in the first module, so the second one is asked.
    if (keyMaskParameterId < 1) keyMaskParameterId = audioMan->getParameterId("MIDI", "KeyP");
}

// The editor is detached first, because its view interface calls the audio manager directly. The
// engine is disengaged before it is deleted, and the arrangements this class allocated are
// released last.
QV_VST_base::~QV_VST_base() {
    QV_STD::printTrace("QV_VST_base::~QV_VST_base ()");
    setEditor(nullptr);
    if (audioMan) {
        audioMan->disengage();
        delete audioMan;
        audioMan = nullptr;
    }
    deallocateArrangement(&plugInput);
    deallocateArrangement(&plugOutput);
    QV_STD::printTrace("done QV_VST_base::~QV_VST_base () %s", "Pindra3");
}

void QV_VST_base::reportFailure(const char* where) {
    static std::atomic<bool> reported{false};
    // The flag is shared by all instances in the process, so just the first failure is logged. The
    // exchange tests and sets it in one step, so two threads failing at once still produce one
    // line.
    if (!reported.exchange(true)) QV_STD::printMessage("ERROR: QV_VST_base::%s failed; answered neutrally", where);
}

// The cast is unchecked: setEditor must be given a QV_VST_Editor or null. Callers have to test the
// result, as there may be no editor.
QV_VST_Editor* QV_VST_base::getVstEditor() const { return static_cast<QV_VST_Editor*>(editor); }

QV_VST_View_Interface* QV_VST_base::getViewInterface() const {
    QV_VST_Editor* vstEditor = getVstEditor();
    return vstEditor ? vstEditor->getViewInterface() : nullptr;
}

// Measured on the steady clock, so a change of the system time does not shift the result.
double QV_VST_base::secondsSinceCreation() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - creationTime).count();
}

// Without an engine this and both bus counts are 0, so pin counts computed from them are 0 as
// well.
int32_t QV_VST_base::channelsPerBus() const {
    return audioMan ? int32_t(audioMan->getPluginInfo()->channelsPerBusMax) : 0;
}
int32_t QV_VST_base::inputBusses() const { return audioMan ? audioMan->getPluginInfo()->inputBusses : 0; }
int32_t QV_VST_base::outputBusses() const { return audioMan ? audioMan->getPluginInfo()->outputBusses : 0; }

void QV_VST_base::suspend() {
    QV_STD::printMessage("QV_VST_base::suspend ()");
    // The host renders no more until it resumes: parameter changes reach the modules at once again.
    if (audioMan) audioMan->setAudioRunning(false);
    // Makes the next render ask the host for its process level again. Relaxed order is enough,
    // since the flag announces no other data.
    processLevelDirty.store(1, std::memory_order_relaxed);
    QV_STD::printMessage("done QV_VST_base::suspend ()");
}

void QV_VST_base::resume() {
    QV_STD::printMessage("QV_VST_base::resume ()");
    AudioEffectX::resume();
    if (audioMan) {
        // The controllers are reset while the engine still counts as stopped; only then is audio
        // marked as running.
        audioMan->resetMidiControllers();
        audioMan->setAudioRunning(true);
    }
    processLevelDirty.store(1, std::memory_order_relaxed);
    QV_STD::printMessage("done QV_VST_base::resume ()");
}

void QV_VST_base::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    // Written as a negated comparison so that NaN is rejected along with zero and negative rates,
    // before the divisions below.
    if (!audioMan || !(rate > 0)) return;
    QV_ProcessBlock* block = audioMan->getProcessBlock();
    if (!block) return;
    // The block holds the rate as double, float and integer, plus its reciprocal in two
    // precisions. They must change together, and before the circuit is handed the block. At 48000
    // the period is about 0.0000208 seconds; the integer form drops any fraction.
    block->sampleRateDouble = rate;
    block->secondsPerSample = 1.0 / rate;
    block->sampleRate = rate;
    block->samplePeriod = 1.0f / rate;
    block->sampleRateInteger = int64_t(rate);
    if (QV_MainLoopCircuit* circuit = audioMan->getMainCircuit()) circuit->setSampleRateAll(block);
    audioMan->resetMidiControllers();
}

void QV_VST_base::setProgram(int32_t) {
    // The plug-in has one program: hosts always read program 0.
}

int32_t QV_VST_base::startProcess() {
    processLevelDirty.store(1, std::memory_order_relaxed);
    return 1;
}

int32_t QV_VST_base::stopProcess() {
    processLevelDirty.store(1, std::memory_order_relaxed);
    return 1;
}

// ---- Parameters

QV_ParameterInfo* QV_VST_base::hostParameter(int32_t index, int32_t* id) const {
    // Host index 5 means entry 5 of the automatable list, and 10005 means entry 5 of the full
    // list. The id handed back is the full-list one in both cases. On failure it is left
    // untouched, which is why callers preset it.
    if (!audioMan || index < 0) return nullptr;
    const bool automatable = index < kFullListOffset;
    QV_ParameterInfo* record = audioMan->getParameterInfo(automatable ? index : index - kFullListOffset, automatable);
    if (record && id) *id = record->ParamID;
    return record;
}

int32_t QV_VST_base::hostIndexOf(const QV_ParameterInfo& record) const {
    // The reverse of hostParameter: an automatable record with publishedIndex 3 gives 3, and any
    // other record with ParamID 42 gives 10042.
    return (record.flags & QV_ParamFlag::k_automatable) ? record.publishedIndex : record.ParamID + kFullListOffset;
}

void QV_VST_base::setParameter(int32_t index, float v) {
    int32_t id = 0;
    QV_ParameterInfo* record = hostParameter(index, &id);
    if (!record) return;
    // Maps the host's 0..1 onto the parameter's own range. With a range of 0..4, 0.6 becomes 2.4
    // and, for a whole-number style, rounds to 2; 0.7 becomes 2.8 and rounds to 3.
    float value = record->minValue + (record->maxValue - record->minValue) * v;
    if (QV_ParamStyle::isWholeNumber(record->style))
        value = std::floor(value + 0.5f);
    audioMan->setParameterValue(id, false, value);
    // Possibly the audio thread: the editor shows the value on its next tick.
    if (QV_VST_Editor* vstEditor = getVstEditor()) vstEditor->hostParameterChanged(id);
}

float QV_VST_base::getParameter(int32_t index) {
    int32_t id = 0;
    QV_ParameterInfo* record = hostParameter(index, &id);
    if (!record) return 0;
    const float value = audioMan->getParameterValue(id, false);
    // Equal bounds would make the division below divide by zero. Otherwise this is the reverse of
    // setParameter: 6 in a range of -12..12 gives 18 / 24 = 0.75.
    if (record->maxValue == record->minValue) return record->minValue;
    return (value - record->minValue) / (record->maxValue - record->minValue);
}

void QV_VST_base::getParameterName(int32_t index, char* text) {
    if (!audioMan) {
        QV_VST_Text::copy(text, kParameterTextBytes, "empty");
        return;
    }
    QV_ParameterInfo* record = hostParameter(index, nullptr);
    if (!record) return;
    const QV_ModuleInfo* module = audioMan->getModuleInfo(record->moduleID);
    const char* moduleName = module ? module->shortName : "";
    std::string name = std::string(moduleName) + ": " + record->longName;
    // The long name is used only if the whole text fits in 23 characters: a 12-character module
    // name and the separator leave 9 for it. The copy below still limits the result to the text
    // buffer.
    if (name.size() > 23) name = std::string(moduleName) + ": " + record->shortName;
    QV_VST_Text::copy(text, kParameterTextBytes, name.c_str());
}

bool QV_VST_base::displayText(int32_t index, int32_t* id, QV_ValueString* shown) const {
    QV_ParameterInfo* record = hostParameter(index, id);
    // A binary record has already set the id by now, while an unknown index has not.
    // getParameterDisplay uses that difference to choose its fallback. A non-null record also
    // proves that the engine exists.
    if (!record || record->isBinary()) return false;
    *shown = audioMan->getDisplayValueString(*id, 2);
    return true;
}

void QV_VST_base::getParameterDisplay(int32_t index, char* text) {
    if (!audioMan) {
        QV_VST_Text::copy(text, kParameterTextBytes, "empty");
        return;
    }
    int32_t id = -1;
    QV_ValueString shown;
    if (displayText(index, &id, &shown)) {
        QV_VST_Text::copy(text, kParameterTextBytes, shown.valueText);
        return;
    }
    char number[32];
    // Reached when there is no display text. Binary data has an id and shows the engine's numeric
    // value; an unknown index still has -1 and shows 0.00.
    std::snprintf(number, sizeof number, "%.2f", id >= 0 ? audioMan->getParameterValue(id, false) : 0.0f);
    QV_VST_Text::copy(text, 8, number);  // at most 7 characters
}

void QV_VST_base::getParameterLabel(int32_t index, char* label) {
    if (!audioMan) {
        QV_VST_Text::copy(label, kParameterTextBytes, "empty");
        return;
    }
    int32_t id = -1;
    QV_ValueString shown;
    if (displayText(index, &id, &shown)) {
        QV_VST_Text::copy(label, kParameterTextBytes, shown.unitText);
        return;
    }
    // Both an unknown index and binary data end up here, since displayText returns false for
    // either.
    QV_STD::printMessage("Warning: QV_VST_base::getParameterLabel paramInfo is null. That's unexpected!");
    QV_VST_Text::copy(label, kParameterTextBytes, "unit");
}

// ---- Engine to host

void QV_VST_base::audioManCallback(uint32_t type, uint32_t index) {
    // The meaning of the second argument depends on the code: a full-list parameter id, or a
    // latency in samples; the program change does not use it.
    if (!audioMan) return;
    switch (type) {
        case QV_HostCode::k_parameterChanged: {
            // The setParameter call below writes to the engine, which may report the change again
            // on this thread. Without this test that report would start another round. The flag is
            // per thread, so changes reported on other threads still pass.
            if (echoingEngineChange) return;
            QV_ParameterInfo* record = audioMan->getParameterInfo(int32_t(index), false);
            if (!record) return;
            QV_VST_Editor* vstEditor = getVstEditor();
            // Binary data has no normalized value to pass on, so an open editor is simply told to
            // refresh that parameter.
            if (record->isBinary() && vstEditor && vstEditor->isOpen()) {
                vstEditor->hostParameterChanged(int32_t(index));
                return;
            }
            const float value = audioMan->getParameterValue(int32_t(index), false);
            // Stays 0 when both bounds are equal, which avoids dividing by zero. Otherwise the
            // engine's value is scaled and held within 0..1.
            float normalized = 0;
            if (record->maxValue != record->minValue)
                normalized = std::clamp((value - record->minValue) / (record->maxValue - record->minValue), 0.0f, 1.0f);
            echoingEngineChange = true;
            // Taking the host's own path means the value is rounded for whole-number styles and
            // the editor is marked for its next tick, just as for a change from the host.
            setParameter(hostIndexOf(*record), normalized);
            echoingEngineChange = false;
            return;
        }
        case QV_HostCode::k_programChanged: {
            if (headerNameWins) return;
            char name[kProgramNameSize] = {};
            audioMan->getPresetName(name, kProgramNameSize);
            // Goes through setProgramName, so an unchanged name is dropped and a new one reaches
            // both the host display and the open editor.
            setProgramName(name);
            return;
        }
        case QV_HostCode::k_latencyChanged: {
            const QV_ProcessDescription* info = audioMan->getPluginInfo();
            QV_STD::printMessage("%s VST telling %s about %d samples latency", info->sub, audioMan->getHostName(),
                                 int32_t(index));
            // The new delay is stored first; ioChanged then makes the host read it again.
            setInitialDelay(int32_t(index));
            ioChanged();
            return;
        }
        default: return;
    }
}

// ---- Names

void QV_VST_base::storeProgramName(const char* name) {
    // Stores the name and refreshes the host without touching the view, so processEvents can use
    // it on the audio thread. setProgramName adds the direct call to the view.
    QV_VST_Text::copy(programName, kProgramNameSize, name);
    updateDisplay();
}

void QV_VST_base::setProgramName(char* name) {
    // Names that agree in their first 63 characters count as unchanged, because programName holds
    // no more than that beside its zero.
    if (!name || std::strncmp(name, programName, kProgramNameSize - 1) == 0) return;
    storeProgramName(name);
    if (QV_VST_View_Interface* view = getViewInterface()) view->externSetPresetName(programName);
}

void QV_VST_base::getProgramName(char* name) {
    QV_VST_Text::copyProgramName(name, programName);
    // For this host, byte 0xAB is replaced by an underscore. The cast to uint8_t is needed because
    // a signed char holding 0xAB reads as -85 and would never equal 171.
    if (audioMan && std::strcmp(audioMan->getHostName(), "Tracktion") == 0)
        for (size_t i = 0; name[i]; ++i)
            if (uint8_t(name[i]) == 0xAB) name[i] = '_';
}

// There is one program, so category and index are ignored and the current name is returned.
bool QV_VST_base::getProgramNameIndexed(int32_t, int32_t, char* text) {
    getProgramName(text);
    return true;
}

bool QV_VST_base::getEffectName(char* name) {
    // The effect name comes from the description's sub field, whereas getProductString uses its
    // name field.
    QV_VST_Text::copy(name, Vst2::kMaxEffectNameLen, audioMan ? audioMan->getPluginInfo()->sub : "empty fx");
    return true;
}

bool QV_VST_base::getVendorString(char* text) {
    QV_STD::printMessage("QV_VST_base::getVendorString (char* text)");
    QV_VST_Text::copy(text, Vst2::kMaxVendorStrLen, audioMan ? audioMan->getPluginInfo()->manufacturer : "vost fx");
    QV_STD::printMessage("/ QV_VST_base::getVendorString (char* text)");
    return true;
}

bool QV_VST_base::getProductString(char* text) {
    QV_VST_Text::copy(text, Vst2::kMaxProductStrLen, audioMan ? audioMan->getPluginInfo()->name : "empty fx");
    return true;
}

int32_t QV_VST_base::getVendorVersion() { return audioMan ? int32_t(audioMan->getPluginInfo()->Version) : 0; }

int32_t QV_VST_base::canDo(char* text) {
    static const char* const kCan[] = {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo",
                                       "2in2out",          "plugAsChannelInsert", "plugAsSend"};
    // In VST 2 an answer of 1 means yes and 0 means unknown, so a capability missing from the list
    // is left open rather than denied.
    for (const char* can : kCan)
        if (std::strcmp(text, can) == 0) return 1;
    return 0;
}

int32_t QV_VST_base::getPlugCategory() { return isSynthFlag ? Vst2::kPlugCategSynth : Vst2::kPlugCategEffect; }

void QV_VST_base::inputConnected(int32_t index, bool state) {
    QV_STD::printMessage("inputConnected %d %d", index, int32_t(state));
}

void QV_VST_base::outputConnected(int32_t, bool) {}
