#pragma once
// Base of every engine module: a named node of the module tree and a link of both event chains. It declares
// the module's parameters, channels and modulation outputs, takes part in the numbering broadcasts of engage,
// receives its share of the process memory and offers default behaviour for everything a module may override.
//
// Engine code under it runs on the audio thread: nothing reached from a process function allocates, locks,
// logs or waits, except the alerts for programming errors that the circuits report.

#include <atomic>
#include <cstdint>
#include <string>

#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"
#include "VoxarumFrame/Midi/QV_MidiEventChain.h"
#include "VoxarumFrame/Objects/QV_Tree.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

class QV_AudioManServices;
struct QV_ModSourceName;
struct QV_ParameterInfo;
struct QV_ProcessBlock;
struct QV_SharedMemoryRecord;
struct ModulationLink;

// Bits of a module's flag word (also its message mask).
namespace QV_ModuleFlag {
inline constexpr uint32_t k_module = 0x2;
inline constexpr uint32_t k_container = 0x4;
inline constexpr uint32_t k_perChannel = 0x10;          // runs once per channel inside a splitting circuit
inline constexpr uint32_t k_activeWhileSourceUsed = 0x20;
inline constexpr uint32_t k_linksKeptByParent = 0x100;  // also: may be listed as its parent's sub-module
inline constexpr uint32_t k_midiChain = 0x20000;
inline constexpr uint32_t k_gateChain = 0x40000;
inline constexpr uint32_t k_hasActiveSwitch = 0x1000000;
inline constexpr uint32_t k_alwaysActive = 0x2000000;
inline constexpr uint32_t k_keepSections = 0x40000000;
}  // namespace QV_ModuleFlag

// One entry of a list parameter's value names.
using QV_ValueName = char[32];

class QV_AudioObjectMethod;

class QV_AudioObject : public QV_Tree, public QV_MidiEventChain, public QV_GateEventChain {
public:
    static constexpr int kNameSize = 32;
    static constexpr int kShortNameMax = 7;
    static constexpr int kMaxModSources = 46;
    static constexpr int kMaxLinkedModules = 16;

    // Parses the two-part name ("OSC1: Oscillator 1"); a null name gives "untitled", a leading ':' an unnamed
    // helper without short name. Overlong names are cut and logged.
    QV_AudioObject(QV_AudioManServices* audioMan, const char* name);
    QV_AudioObject(const QV_AudioObject&) = delete;
    QV_AudioObject& operator=(const QV_AudioObject&) = delete;
    // Overrides release their own resources; the base drops its shared-memory share, then the tree node
    // destroys children and following siblings.
    ~QV_AudioObject() override;

    // Overrides handle their own message types first, then pass every message on to this base.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getName() const override { return name; }
    // Overrides may refuse a child; accepted children are appended and inherit the module group.
    void add(QV_Tree* child) override;

    // Overrides record a trace point; the main circuit calls it before running its modules.
    virtual void trace(const char* label) {}
    // Overrides return the bytes of working memory one copy of the module needs.
    virtual int32_t getStateSize() = 0;
    // Overrides return the bytes of the module's parameter block.
    virtual int32_t getParameterSize() = 0;
    // Overrides return the module's own latency in samples.
    virtual int32_t getModuleLatency() { return latency; }
    // Overrides return the latency of the active modules from here on, descending into containers.
    virtual int32_t getLatency();
    // Overrides prepare a run and answer whether the module's parameters may be modulated on a copy.
    virtual bool preProcess(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
        return true;
    }
    // Overrides clear the module's running state.
    virtual void reset() {}
    // Overrides store the tag and hand it to the first child.
    virtual void setTag(int32_t value);
    virtual int32_t getTag() { return tag; }
    // Overrides react to their state having been copied into every voice copy.
    virtual void stateReplicated() {}
    // Overrides return shared memory of at least the size, growing (and zeroing) it when needed.
    virtual void* getSharedMemory(int32_t size);
    // Overrides attach another module's record (null detaches); a second record is refused.
    virtual void setSharedMemory(QV_SharedMemoryRecord* record);
    // Overrides compare the short name with the text over its length, one less when both are equally long.
    virtual bool matchesShortName(const char* text);

    // Overrides return the record of a local parameter, null when there is none.
    virtual QV_ParameterInfo* getParameterInfo(int32_t index) { return nullptr; }
    // Overrides return the value text of a value of a local parameter.
    virtual QV_ValueString getValueString(int32_t index, float value, int flags);
    // Overrides return the value text in the parameter's alternative unit.
    virtual QV_ValueString getAlternativeValueString(int32_t index, float value, int flags);
    // Overrides point `list` at the value names of a list parameter and return their count (0: none).
    virtual int32_t getValueStringList(int32_t index, const QV_ValueName** list) { return 0; }
    // Overrides return where the parameter's value lives in the parameter block, null when nowhere.
    virtual void* getParameterPointer(int32_t index) { return nullptr; }
    // Overrides return the parameter's stored value as a float (integers converted).
    virtual float getParameterValue(int32_t index);
    // Overrides return a parameter's extra data block, null when none.
    virtual void* getParameterData(int32_t index) { return nullptr; }
    // Overrides react to a new value of a local parameter, already stored in the parameter block.
    virtual void parameterChanged(int32_t index) {}
    // Overrides store a complex (binary) parameter value.
    virtual void setParameterComplex(int32_t index, const void* data, int32_t length) {}
    // Overrides say whether a complex value may be stored; the parameter core asks before it copies the bytes
    // into the storage getParameterPointer hands out, so a value the module would refuse never lands there.
    virtual bool acceptsComplexParameter(int32_t index, const void* data, int32_t length) { return true; }
    // Overrides write the default of a complex parameter and return its length.
    virtual int32_t setComplexParameterDefault(int32_t index) { return 0; }
    // Overrides set a local parameter through the audio manager, telling the host when asked.
    virtual void setParameter(int32_t index, bool notifyHost, float value);
    // Overrides read a local parameter's value from the audio manager.
    virtual float getParameter(int32_t index);
    // Overrides return the short names of the parameters grouped for the interfaces, ending with null.
    virtual const char* const* getParameterGroupList();
    // Overrides return pairs of parameter name and 8-character display name, ending with null.
    virtual const char* const* getParamStr8Overrides();
    virtual int32_t getParameterOffset() { return parameterOffset; }

    // Overrides return the routine circuits call to run the module; the base's calls `process`.
    virtual QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock);
    // Overrides render units start to start + length - 1 of the chunk.
    virtual void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* processBlock) {}
    // Asked by a voice circuit once per call, before its voices run: true when a run would change nothing for
    // any of them, so that none need make it. An override settles itself what the skipped runs would have.
    virtual bool restsForCall(CircuitModule* record, QV_ProcessBlock* processBlock) { return false; }
    // Asked by a voice circuit once per call, before its voices run, for a module every voice runs as it is
    // (no modulation of its parameters, no switch or reset pending): an override may work out once what its runs
    // over units start to start + length - 1 take from the parameters and the call alone, and answers true when it
    // did. Such a module hears endCall after the last voice, so that nothing worked out outlives the call. What is
    // worked out holds for the whole call: a parameter change made while a call runs reaches it at the next call.
    virtual bool beginCall(CircuitModule* record, QV_ProcessBlock* processBlock, int32_t start, int32_t length) {
        return false;
    }
    virtual void endCall() {}
    // Overrides answer whether the module runs once for all voices.
    virtual bool isSingleInstance() { return false; }
    virtual bool isModSource() { return numModSources > 0; }
    // Overrides adopt a new sample rate (delay lines and filters size themselves here).
    virtual void setSampleRate(QV_ProcessBlock* processBlock) {}
    // A module that writes memory of its own while it renders (delay lines) may run only once that memory is
    // resident. Overrides answer whether it is (any thread); make it so at once (not on the audio thread: it may
    // take milliseconds); or ask a helper thread to (on the audio thread: returns at once).
    virtual bool isReadyToRun() { return true; }
    virtual void makeReadyToRun() {}
    virtual void requestReadyToRun() {}
    // Overrides fill the published name of one of their modulation outputs.
    virtual void getModSourceName(int32_t output, QV_ModSourceName* slot);

    // Overrides store the group, for the whole child list and the following siblings when asked.
    virtual void setModuleGroup(int32_t value, bool withChildren, bool withSiblings);
    virtual int32_t getModuleGroup() { return moduleGroup; }
    virtual bool isContainer() { return (flags & QV_ModuleFlag::k_container) != 0; }
    // Overrides count one modulation user more (true) or less (false) and call the base.
    virtual void addUser(bool add) {
        userCount += add ? 1 : -1;
        usageChanged();
    }
    // Whether modulation uses the module (or, for non-containers, any child). The circuits ask per voice, module
    // and chunk, so the answer of decideInUse is kept until a user is counted anywhere, a module joins a tree or
    // the modules are numbered again.
    bool isInUse() {
        const uint64_t stamp = usageStamp.load(std::memory_order_acquire);
        const uint64_t kept = keptInUse.load(std::memory_order_relaxed);
        if ((kept >> 1) == stamp) return (kept & 1u) != 0;
        const bool inUse = decideInUse();
        keptInUse.store((stamp << 1) | (inUse ? 1u : 0u), std::memory_order_relaxed);
        return inUse;
    }
    // Overrides answer isInUse from what decides it; whatever changes that answer must call usageChanged.
    virtual bool decideInUse();
    // Every module's kept isInUse answer is asked again.
    static void usageChanged() { usageStamp.fetch_add(1, std::memory_order_release); }
    // Overrides answer false when modulated values must not be clamped to the parameter ranges.
    virtual bool queryEnabled() { return true; }
    // Overrides register a link under the block's stamp and return the previous last link of this stamp.
    virtual ModulationLink* addModulationLink(ModulationLink* link, int64_t passKey);
    virtual ModulationLink* getFirstModulationLink() { return firstModulationLink; }
    virtual ModulationLink* getRestoreList() { return restoreList; }
    // Overrides print their data to the standard output.
    virtual void printDataDiagnostics();
    // Overrides return a text proposing cheaper settings, or null.
    virtual const char* getPerformanceHint() { return nullptr; }
    virtual void setTestValuePointer(float* pointer) { testValue = pointer; }
    // Overrides print the watched value to the standard output.
    virtual void printTestValue(const char* label);
    // Overrides move every randomizable parameter towards a random value by amount percent.
    virtual void randomize(float amount);
    // Overrides write the modules a circuit switches together with this one; returns their count.
    virtual int32_t getLinkedModules(QV_AudioObject** out, int32_t capacity) { return 0; }
    // Overrides link flagged modules of the subtree and following siblings behind `last`; returns the new last.
    virtual QV_MidiEventChain* linkMidiChain(QV_MidiEventChain* last);
    virtual QV_GateEventChain* linkGateChain(QV_GateEventChain* last);
    // Overrides return the short name without its instance number ("OSC1" -> "OSC").
    virtual std::string getBaseName();
    // Overrides return the short name without its first decimal digit ("PMod12" -> "PMod2").
    virtual std::string getShortNameWithoutFirstDigit();
    // Whether a module preset section of that name is for this module: a proper prefix of the short name, or a
    // name of the same length that differs at most in its last character ("LFO" and "LFO1" for "LFO2").
    virtual bool acceptsModuleName(const char* sectionName);
    // The number of the module's own parameters (kind 0).
    virtual int32_t getNumParameters(int32_t kind) { return numParameters; }
    // The method a script path names ("Module.method(...)"); no module of this system offers one.
    virtual QV_AudioObjectMethod* getMethod(const char (*components)[32], int32_t dots, int32_t moduleId) {
        return nullptr;
    }

    // Overrides take their regions from the cursors (see QV_AudioObject_Memory.cpp) and advance them.
    virtual void assignMemory(uint8_t** stateCursor, uint8_t** parameterCursor, QV_ProcessBlock* processBlock);
    // Overrides set up what needs the assigned memory; children and following siblings are already done.
    virtual void memoryAssigned(QV_ProcessBlock* processBlock) {}
    // Overrides reset the children, the following siblings and then themselves.
    virtual void resetAll();
    // Overrides copy state copy 0 into the other copies, `stride` bytes apart.
    virtual void replicateState(int32_t copies, int32_t stride);
    // Overrides return the parameter count, with the first child's and next sibling's subtrees when asked.
    virtual int32_t countParameters(bool withSubtree);
    // Overrides copy the record of a subtree index; the result is the answering module's id.
    virtual int32_t copyParameterInfo(int32_t index, QV_ParameterInfo* out);
    // Overrides return the record of a subtree index (asserting for declared parameters without one).
    virtual QV_ParameterInfo* getParameterInfoInSubtree(int32_t index);
    // Overrides return the value address of a subtree index, null when none.
    virtual void* getParameterPointerInSubtree(int32_t index);
    virtual void setParameterOffset(int32_t offset) { parameterOffset = offset; }
    // Overrides return one copy's part of the state region; `remainder` gets the division's remainder.
    virtual void* getStateForCopy(int32_t copy, int32_t* remainder = nullptr);
    virtual void* getParameterBlock() { return parameterRegion; }
    // Overrides pass the sample rate to active children, following siblings and then themselves.
    virtual void setSampleRateAll(QV_ProcessBlock* processBlock);
    // Overrides randomize the children, the following siblings and then themselves.
    virtual void randomizeAll(float amount);
    virtual int32_t getModuleId() { return moduleId; }
    virtual bool isActive() { return isModuleActive(moduleId); }
    // Overrides answer whether the module with that id runs (asking the parent first).
    virtual bool isModuleActive(int32_t id);
    virtual void setAlwaysActive(bool on);
    // Overrides answer whether the module is needed given the sources in use.
    virtual bool isSourceInUse(const QV_ProcessBlock* processBlock);
    // Overrides react to an InterCom message.
    virtual void receiveInterComMessage(const char* subject, const char* payload) {}
    virtual int32_t getNumChannels() { return numChannels; }
    // Overrides store the module's first input and output channel inside its circuit.
    virtual void setChannelOffsets(int32_t in, int32_t out);
    virtual int32_t getInChannelOffset() { return inChannelOffset; }
    virtual int32_t getOutChannelOffset() { return outChannelOffset; }
    // Overrides that take a side chain store its buffers; the base only logs.
    virtual void setSideChainBuffer(int32_t sideChain, float** buffers);
    // Overrides answer whether this module is listed among the given module's sub-modules.
    virtual bool isSubModuleOf(QV_AudioObject* module);
    // Overrides read, write or call a path of their own on one of their binary parameters (local number;
    // `components` are the path's components, `count` how many) and return whether they handled it.
    virtual bool readPath(int32_t index, const char (*components)[32], int32_t count, float* value) { return false; }
    virtual bool writePath(int32_t index, const char (*components)[32], int32_t count, float value) { return false; }
    virtual bool callPathMethod(int32_t index, const char (*components)[32], int32_t count, void* arguments) {
        return false;
    }

    // Called by every module constructor: ORs the flags in and declares counts.
    void setLayout(uint32_t flagBits, int32_t parameters, int32_t channels, int32_t modSources,
                   int32_t bufferSections);
    void setStateCopies(int32_t count) { stateCopies = count; }
    int32_t getStateCopies() const { return stateCopies; }
    // Appends a further name to the short-name field; refused with a log line when the field has no room.
    bool addAlias(const char* alias);
    // True when the short name carries an instance number.
    bool compareShortNameWithBaseName();
    // The full name after the first ':' and one blank; the whole name when it has no colon.
    const char* getLongName() const;
    const char* getShortName() const { return shortName; }
    QV_AudioManServices* getAudioMan() const { return audioMan; }
    QV_AudioObject* parentModule() const;
    QV_AudioObject* firstChildModule() const;
    QV_AudioObject* nextModule() const;

    // Depth-first over this module, its children and its following siblings; the first match wins.
    QV_AudioObject* findModuleByFullName(const char* fullName);
    QV_AudioObject* findModuleByShortName(const char* text);
    QV_AudioObject* findModuleById(int32_t id);

    // Bytes the sibling list from `node` needs; also stores each module's word counts.
    static int64_t parameterSizeOfSubtree(QV_AudioObject* node);
    static int64_t stateSizeOfSubtree(QV_AudioObject* node);

    // Bypass fades of a circuit entry: towards bypassed (in) and back towards active (out).
    static void startFadeIn(QV_AudioObject* module, CircuitModule* entry);
    static void startFadeOut(QV_AudioObject* module, CircuitModule* entry);

    // Replace every float with exponent 0 or 255 (zero, subnormal, infinite, NaN) by +0.
    static void flushInvalidSamples(float* buffer, int32_t count);
    // The same on groups of four floats of a 16-byte-aligned buffer.
    static void flushInvalidSamples4(float* buffer, int32_t groups);

    int32_t latency = 0;
    int64_t linkPassKey = -1;
    ModulationLink* firstModulationLink = nullptr;
    ModulationLink* restoreList = nullptr;
    float* testValue = nullptr;
    uint8_t listedAsSubModule = 1;
    QV_AudioManServices* audioMan = nullptr;
    char name[kNameSize] = {};
    char shortName[kNameSize] = {};  // short name, then aliases, each zero-terminated; an empty name ends them
    uint8_t hasAliases = 0;
    int32_t stateWords = 0;
    int32_t parameterWords = 0;
    int32_t childCopies = 1;
    int32_t replicaStride = 0;
    int32_t replicaCount = 1;
    int32_t numParameters = 0;
    int32_t numChannels = 1;
    int32_t inChannelOffset = 0;
    int32_t outChannelOffset = 0;
    int32_t stateCopies = 1;
    int32_t numModSources = 0;
    int32_t firstModSource = 0;
    int32_t numBufferSections = 0;
    int32_t firstBufferSection = 0;
    uint32_t modUsageBits[2] = {0, 0};
    int32_t parameterOffset = 0;
    int32_t moduleId = 0;
    int32_t moduleGroup = -1;
    int32_t circuitIndex = -1;
    int32_t userCount = 0;
    // The usage stamp the kept isInUse answer was decided at (shifted up one bit) and the answer (bit 0).
    std::atomic<uint64_t> keptInUse{0};
    inline static std::atomic<uint64_t> usageStamp{1};
    int32_t tag = 0;
    uint8_t* stateRegion = nullptr;
    uint8_t* parameterRegion = nullptr;
    QV_SharedMemoryRecord* sharedMemory = nullptr;
    int32_t auxValue = -1;
    uint8_t listSubModules = 0;

private:
    void parseName(const char* text);
    void numberModSources(int32_t* counter);
    void fillModuleInfo(void* records);
    void releaseSharedMemory();
};
