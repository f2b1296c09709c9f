#pragma once
// The audio manager of one plug-in instance: it owns the instance's object registry (or joins the wrapper's), the
// parameter core, the main circuit with every module, the message object "iCom", the stop watch and the
// process block, and it is the door through which wrappers, editor and modules reach the engine.
//
// Threads: construction, engage, the idle tick, preferences and teardown run on the host's main thread.
// `callHost` may be called from the audio thread; the values the audio thread and the main thread share
// (engage state, latency and pending flags, preference flags) are relaxed atomics.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Voices/QV_SampleDelay.h"
#include "VoxarumFrame/AudioMan/QV_AudioManControllerAdapter.h"
#include "VoxarumFrame/Render/QV_AudioManRender.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Render/QV_AudioThreadState.h"
#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"
#include "VoxarumFrame/AudioMan/QV_IAudioManQueries.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Product/QV_IParameterProvider.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Render/QV_MultiChannelRenderer.h"
#include "VoxarumFrame/Midi/QV_MidiControllerPath.h"
#include "VoxarumFrame/Circuits/QV_ModuleLatencySum.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuitServices.h"

namespace Platform::CoreFoundation {
class RunLoopTimer;
}
class CustomParamTable;
class QV_AudioObject;
class QV_InterComObject;
class QV_MainLoopCircuit;
class QV_PresetAdapter;
class QV_ObjectRegistry;
class QV_ParameterCoreAccess;
class QV_StandAloneParams;
class QV_StopWatch;
struct MidiAssignPage;
class MidiAssignMap;
struct QV_InstanceRec;
struct QV_ModuleInfo;
struct QV_PluginDefinition;
struct QV_ProcessBlock;

using QV_ValueName = char[32];

// The event queue and the chunked render come from QV_AudioManRender (which is the MIDI chain's head).
class QV_AudioMan : public QV_Object,
                    public QV_AudioManRender,
                    public QV_GateEventChain,
                    public QV_AudioManServices,
                    public QV_IAudioManQueries,
                    public QV_IParameterProvider,
                    public QV_VoiceCircuitServices,
                    public QV_FFT {
public:
    using HostCallback = void (*)(uint32_t code, uint32_t value, void* userData);
    using IdleCallback = void (*)(void* argument);

    static constexpr int kNameSize = 128;
    static constexpr int kPreferenceFlags = 11;
    static constexpr int kEngageStateEngaged = 2;
    static constexpr int32_t kBaseLatency = 16;
    static constexpr int32_t kTickCountdown = 20;
    static constexpr double kIdleInterval = 0.05;
    static constexpr uint64_t kRenderAlertTicks = 2000000000ull;
    static constexpr int kInterComSlots = 64;
    static constexpr int kInterComSlotSize = 512;
    static constexpr int kPresetAdapterSlots = 16;

    // Bits of `reportMode`: when the idle tick reports a latency change.
    enum ReportMode : uint32_t {
        kReportEveryTick = 1,
        kReportEverySecond = 2,
        kReportAfterControllerReset = 8,
        kReportAfterTransportChange = 16,
    };

    // Without a registry the audio manager makes its own ("AudioHost", 256 entries) and registers first in it.
    QV_AudioMan(QV_ObjectRegistry* registry, int32_t mainChannelCount, int32_t auxCount);
    QV_AudioMan(const QV_AudioMan&) = delete;
    QV_AudioMan& operator=(const QV_AudioMan&) = delete;
    // Overrides release their own modules first; the base disengages, deletes the module tree and the process
    // memory, and counts the instance out of its record.
    ~QV_AudioMan() override;

    // QV_Object
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getName() const override { return "AudioMan"; }

    // Life cycle. Overrides of createModules add the product's modules with addModule; the others are hooks.
    virtual void engage();
    virtual void disengage();
    virtual void createModules();
    virtual void onEngage() {}
    // Overrides adjust flags, ranges and defaults once the parameter table exists.
    virtual void configureParameters() {}
    virtual void addModule(QV_AudioObject* module);
    virtual void selectPluginDefinition(uint32_t id);
    virtual void setParameterCoreCounts(int32_t first, int32_t second);
    virtual void setStandAloneHost(void* host) { standAloneHost = host; }
    virtual void detectCpuFeatures();

    // Host identity.
    virtual void setHostName(const char* text);
    virtual const char* getHostName() { return hostName; }
    // Read by the parameter core when it marks sources in use; a host named "Bitwig Studio" clears it.
    uint8_t getAlwaysActiveSourcesUsed() const { return alwaysActiveSourcesUsed; }
    virtual void setPluginAPI(const char* text);
    virtual const char* getPluginAPI() { return pluginApi; }
    virtual uint32_t getPluginId() { return pluginId; }
    QV_ProcessDescription* getPluginInfo() override { return &info; }
    virtual QV_InstanceRec* getInstanceRecord();
    virtual int32_t getInstanceCount();

    // Host callback and idle.
    virtual void setHostCallback(HostCallback function, void* userData);
    virtual void setIdleCallback(IdleCallback function, void* argument);
    void callHost(uint32_t code, uint32_t value) override;
    // The idle tick (the run-loop timer's callback; offline renders run it too).
    virtual void idle();
    virtual void onIdleReport();
    // Overrides run the product's timed work; elapsed milliseconds since the previous tick.
    virtual void onTimerTick(float elapsedMilliseconds) {}
    virtual void diagnosticsHook(void* data) {}
    virtual void onMainLoopMessage(int32_t argument, void* data) {}
    virtual void loadInitPatchWithAuthor(void* data) {}
    // Pending flags the wrappers set (controller reset, transport change); any thread.
    virtual void notifyTransportChanged();

    // Latency, render mode, channel maps.
    virtual void setLatency(int32_t samples);
    virtual int32_t getLatency();
    virtual void setRenderMode(int32_t mode);
    virtual int32_t getRenderMode() { return renderMode; }
    virtual void addPluginInterfaceChannelMap(void* map, int32_t busType);
    virtual void setChannelLayoutController(QV_Object* object);
    float getLevelMeterA(int32_t index) const { return levelMetersA[index & 31]; }
    float getLevelMeterB(int32_t index) const { return levelMetersB[index & 31]; }

    // Host bypass through delay lines: the dry input keeps the timing of the processed signal. Audio thread,
    // except creation, which happens once before the first block.
    void createBypassDelays();
    void renderBypassed();
    void writeBypassDelays();

    // One host block, after the plug-in interface has filled the process block. Products override it to run
    // their own preparations and then call this one; an override calls startAudioBlock before it reads any
    // parameter. Audio thread.
    virtual void render();
    // Marks the calling thread as the audio thread and applies the parameter changes other threads left for it.
    void startAudioBlock();
    // Wrappers: true from the host's resume to its suspend. While it is true, a parameter change from any thread
    // but the audio thread reaches the modules at the start of the next block; false applies what still waits,
    // on the calling thread (the host renders no more).
    void setAudioRunning(bool on);
    // True when a parameter change on the calling thread must leave its effect on the modules to the audio thread.
    bool changesWaitForAudioThread() const { return audioThreadState.changesWait(); }
    bool isAudioRunning() override { return audioThreadState.isRunning(); }
    bool onRunningAudioThread() override {
        return audioThreadState.isRunning() && audioThreadState.onAudioThread();
    }
    // Levels and peaks of the main inputs (which 0, input bank) or the outputs (which 1, output bank).
    void measureLevels(int32_t which, int32_t channels, int32_t samples) override;
    // Any thread: the next render broadcasts the engine reset once.
    void requestReset() { resetRequested.store(true, std::memory_order_relaxed); }
    // Any thread: the next render rebuilds the direct-modulation tables first.
    void requestProcessBlockUpdate() { processBlockUpdateRequested.store(true, std::memory_order_relaxed); }
    // Rebuilds the direct-modulation tables of the process block and makes the next block rebuild the run list.
    virtual void updateProcessBlock();
    // The samples of latency the buffered render adds in this block; stored for products that want it.
    virtual void setBaseLatencyOffset(int32_t samples) { baseLatencyOffset.store(samples, std::memory_order_relaxed); }
    int32_t getBaseLatencyOffset() const { return baseLatencyOffset.load(std::memory_order_relaxed); }

    // One block through the multi-channel renderer, for products whose render calls it. Audio thread.
    virtual void renderMultiChannel();
    QV_MultiChannelRenderer& getMultiChannelRenderer() { return multiChannelRenderer; }

    // Preferences.
    virtual void applyPreferenceFlag(int32_t index, int32_t value);
    virtual void setPreference(const char* key, const char* value);
    // Fills the item; false when there is no store or no such key.
    virtual bool getPreference(const char* key, QV_IAudioPreferenceStore::Item* item);
    virtual void preferenceApplied(const char* key) {}
    virtual int32_t getPreferenceFlag(int32_t index);
    virtual void loadPreferences();
    virtual void writeMidiBankCache();

    // Messages and names.
    virtual void messageToInterCom(const char* addressee, const char* subject, const char* payload);
    virtual std::map<std::string, std::vector<std::string>> getParameterGroups();
    virtual std::map<std::pair<std::string, std::string>, std::string> getParamStr8Overrides();
    virtual std::string getParamStr8(const char* moduleLongName, const char* parameterName);

    // What the event queue and the chunked render need of the instance (bound as their hooks at construction).
    void applyParameterEvent(int32_t id, float value);
    int32_t getMainOutputCount() { return info.mainOutputChannels; }
    bool runStopWatch(int32_t mode, uint32_t samples, double sampleRate);
    float getStopWatchLoad();
    void parameterCoreBlockEnd(uint32_t samples);
    void parameterCoreLoadReport(float load);

    QV_ProcessBlock* getProcessBlock() override { return processBlock; }
    float* getParameterValueAddress(int32_t index) override;
    float getRandomInRange(float minimum, float maximum) override;
    // Circuits with routing parameters come with the product's modules, which override this.
    void routingChanged(QV_CircuitObject* circuit, int32_t routingIndex, int32_t value) override {}

    QV_MainLoopCircuit* getMainCircuit() const { return mainCircuit; }
    QV_InterComObject* getInterCom() const { return interCom; }
    QV_StopWatch* getStopWatch() const { return stopWatch; }
    QV_ObjectRegistry* getOwnRegistry() const { return ownRegistry; }
    bool hasIdleTimer() const { return idleTimer != nullptr; }
    int32_t getEngageState() const { return engageState.load(std::memory_order_relaxed); }

    // Parameters, in parameter numbering or (automatable flag set) automatable numbering. Unknown indexes log an
    // alert and give a neutral answer; nothing here locks. setParameterValue is called on the audio thread too:
    // it allocates nothing and logs only on error.
    void setParameterValue(int32_t index, bool automatable, float value) override;
    virtual void setParameterValueNormalized(int32_t index, bool automatable, float normalized);
    // Host modulation of one parameter (channel and key -1: any) at a sample offset of the coming block; products
    // that support it override this. Where the wrapper handles its input events, usually the audio thread.
    virtual void setParameterModulation(int32_t id, int32_t flags, int32_t channel, int32_t key, int32_t sampleOffset,
                                        float amount) {}
    float getParameterValue(int32_t index, bool automatable) override;
    virtual const char* getParameterValueText(int32_t index, bool automatable);
    virtual void* getParameterValueComplex(int32_t index);
    virtual void setParameterValueComplex(int32_t index, const void* data, int32_t length);
    virtual int32_t getParameterValueStrings(int32_t index, const QV_ValueName** list, bool automatable);
    // Value texts (main and editor threads).
    QV_ValueString getValueString(int32_t index, int flags) override;
    QV_ValueString getValueStringForValue(int32_t index, QV_ValueVariant value, int flags) override;
    QV_ValueString getAlternativeValueString(int32_t index, int32_t unitId, int flags) override;
    QV_ValueString getAlternativeValueStringForValue(int32_t index, QV_ValueVariant value, int32_t unitId,
                                                     int flags) override;
    virtual QV_ValueString getDisplayValueString(int32_t index, int flags);
    virtual QV_ValueString getDisplayValueStringForValue(int32_t index, QV_ValueVariant value, int flags);
    virtual int32_t getValueForValueString(int32_t index, const char* text, bool automatable);
    // (value, success) from text a person typed.
    virtual std::pair<float, bool> getValueForText(int32_t index, const char* text, bool automatable,
                                                   bool normalize);
    // Records, counts and look-ups.
    virtual int32_t getAutomatableIndex(int32_t index);
    virtual int32_t getParameterIndexOfAutomatable(int32_t automatableIndex);
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override;
    virtual QV_ParameterInfo* findParameter(int32_t moduleIndex, const char* parameterName);
    QV_ParameterInfo* findParameter(const char* moduleShortName, const char* parameterShortName) override;
    QV_ParameterInfo* findParameterByName(const char* parameterName) override;
    int32_t findParameterIndex(int32_t moduleIndex, int32_t indexInModule) override;
    virtual int32_t getParameterId(const char* moduleShortName, const char* parameterName);
    virtual int32_t findModuleIndex(const char* name);
    virtual void setParameterInterface(QV_ParameterCoreAccess* parameterInterface);
    int32_t findModSource(const char* name) override;
    int32_t getParameterCount(bool automatable) override;
    int32_t getNumParameters() override;
    virtual int32_t getModSourceCount() { return modSourceCount; }
    int32_t getModuleCount() override { return moduleCount; }
    virtual std::string getModuleName(int32_t moduleIndex);
    QV_ModuleInfo* getModuleInfo(int32_t moduleIndex) override;
    virtual QV_AudioObject* findModuleByName(const char* name);
    QV_ModuleInfo* findModuleInfo(const char* name, size_t length) override;
    virtual QV_ModuleInfo* findModuleInfoByLongName(const char* name);
    QV_AudioObject* getModule(int32_t moduleIndex) override;
    const char* getModSourceName(int32_t sourceIndex) override;
    QV_ParameterCoreAccess* getParameterCore() const { return parameterCore; }
    QV_ParameterCoreAccess* getParameterInterface() const { return parameterInterface; }
    virtual QV_IParameterProvider* parameterProvider() { return this; }

    // Parameter set-up: records only, no values sent, nobody notified (the product's configureParameters).
    virtual void makeParameterPresetOnly(const char* module, const char* parameter);
    virtual void hideParameter(const char* module, const char* parameter);
    virtual void hideParameterFromHostModulation(const char* module, const char* parameter);
    virtual void hideParameterFromMIDILearn(const char* module, const char* parameter);
    virtual void makeParameterInternal(const char* module, const char* parameter, bool keepLearnable);
    virtual void makeParameterInternal(const char* module, const char* parameter);
    virtual void hideModuleParameters(const char* module);
    virtual void setParameterOrder(const char* module, const char* parameter, int32_t order);
    virtual void setParameterRange(const char* module, const char* parameter, float minimum, float maximum,
                                   float defaultValue);
    virtual void setParameterRange(const char* module, const char* parameter, float minimum, float maximum);
    virtual void makeAutomatable(const char* module, const char* parameter, int32_t order);
    virtual void makeNotAutomatable(const char* module, const char* parameter);
    virtual void setDefaultModulation(const char* module, const char* parameter, const char* source);
    virtual void increaseMaxValue(const char* module, const char* parameter, int32_t amount);
    virtual void setParameterDefault(QV_AudioObject* module, const char* parameter, float value);
    virtual void setParameterDefault(const char* module, const char* parameter, float value);
    virtual void setParameterMaximum(const char* module, const char* parameter, float value);
    virtual void markHostModulatable(bool perVoice);

    // Pages of the MIDI assignments.
    virtual void setCurrentPage(int32_t page);
    virtual int32_t getCurrentPage() { return currentPage; }
    virtual const MidiAssignPage* findMidiAssignPage(int32_t page);

    // MIDI learn (editor's thread) and assignment edits (main thread; they save the assignments at once).
    virtual void setMidiLearnTarget(int32_t parameter);
    virtual void removeMidiAssign(int32_t key);
    virtual void addMidiLearnTarget(int32_t parameter);
    virtual void clearMidiAssigns();
    virtual void clearMidiLearnTargets();
    int32_t getMidiLearnTargetCount() const { return controllerPath.getLearnTargetCount(); }
    // Every control change of the instance (channel 0 ... 15); any thread, usually the audio thread.
    void processMidiController(int32_t channel, int32_t controller, int32_t value, int32_t offset) override;

    // The engine reset: at most once per render block (any thread between blocks).
    virtual void resetMidiControllers();
    // True only while the preset fade runs the engine reset; voice circuits then keep their voices.
    bool isResettingForFade() const { return resettingForFade.load(std::memory_order_relaxed); }

    // What the voice circuit asks of the audio manager: the event queue and the note counter are the
    // render's own; the look-ups are the audio manager's.
    bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override {
        return QV_AudioManEvents::queueEvent(type, id, timestamp, field1, field2);
    }
    void setNoteStateTable(QV_MultiChannelMIDI_NoteCount* counter) override {
        QV_AudioManEvents::setNoteStateTable(counter);
    }
    QV_MultiChannelMIDI_NoteCount* getNoteStateTable() override { return QV_AudioManEvents::getNoteStateTable(); }
    bool isPresetChangeReset() override { return isResettingForFade(); }
    // The render calls it at the start of every block.
    void beginResetBlock() { blockResetCount = 0; }
    // How many resets actually ran (diagnostics and tests).
    int32_t getEngineResetCount() const { return engineResets; }

    // Host bypass and meter taps (no bypass parameter and no meter provider in this system).
    bool hasBypassParameter() override { return bypassParameter != nullptr; }
    virtual const char* getBypassParameter() { return bypassParameter ? bypassParameter->shortName : nullptr; }
    virtual bool isBypassed();
    virtual void setBypass(bool on);
    bool getHostBypass() const { return hostBypass.load(std::memory_order_relaxed); }
    virtual bool hasMeters(int32_t kind);
    virtual float getMeterLevel(int32_t index, int32_t channel);
    virtual bool getMeterLevelMax(int32_t kind, int32_t* count, float* level);
    // Gain-reduction meter taps of the AAX algorithm: no provider is registered in this system.
    virtual bool hasGainReductionMeter() { return false; }
    virtual double getGainReduction(int32_t channel, int32_t flag) { return 0.0; }

    // Host states and preset files are far smaller; a larger one is refused before its bytes are read.
    static constexpr size_t kMaxStateSize = 64u << 20;

    // State. getStateInfo throws without a parameter interface; the other calls log and go on.
    virtual const char* getStateInfo(int32_t* outLength, bool flag, void* extra = nullptr);
    // False when the state was refused (negative length, too large, damaged, no interface) or the reader
    // failed; logged either way. A refused state leaves the sound as it was, to the sample.
    virtual bool setStateInfo(const void* data, int32_t length, uint8_t flag);
    virtual int32_t prepareStateInfo(void* extra);
    virtual const char* fetchStateInfo(int32_t* outLength);
    virtual void importStateInfo();
    virtual void resetToDefaultPatch();
    // The render sets it while it runs a block.
    void setRendering(bool on) { rendering.store(on, std::memory_order_relaxed); }

    // Preset names, adapters and files.
    virtual void getPresetName(char* out, int32_t length);
    virtual void setPresetName(const char* name);
    virtual void getPresetFolder(char* out, int32_t length);
    virtual std::string getPresetFileName();
    virtual void setPresetFileName(const std::string& name);
    virtual void addPresetAdapter(QV_PresetAdapter* adapter);
    virtual QV_PresetAdapter* findPresetAdapter(const char* productName);
    // False when nothing was loaded (missing file, unknown kind, short file, or an error, which is logged).
    virtual bool loadPreset(const char* path);

    // MIDI programs: banks of presets from the MIDI programs folder.
    virtual void createMidiPrograms();
    virtual void createMidiBank(const std::vector<std::string>& paths, int32_t bank,
                                std::vector<QV_MidiProgram>& list);
    // True when a program of the current bank was applied; `outText` (64 bytes) gets its name. Audio thread
    // allowed: no allocation, no wait.
    bool setMidiProgram(int32_t program, char* outText) override;
    void setCurrentMidiBank(int32_t bank) { currentMidiBank.store(bank, std::memory_order_relaxed); }
    int32_t getCurrentMidiBank() const { return currentMidiBank.load(std::memory_order_relaxed); }

    // Shared with the render: the run-list countdown, the last touched parameter, the preset fade.
    int32_t getRunListCountdown() const { return runListCountdown.load(std::memory_order_relaxed); }
    void setRunListCountdown(int32_t value) { runListCountdown.store(value, std::memory_order_relaxed); }
    int32_t getLastTouchedParameter() const { return lastTouchedParameter.load(std::memory_order_relaxed); }
    float getPresetFadeGain() const { return presetFadeGain.load(std::memory_order_relaxed); }
    int32_t getPresetFadeStageValue() const { return presetFadeStage.load(std::memory_order_relaxed); }

    // The process memory layout engage carves (exposed for tests and diagnostics).
    struct MemoryLayout {
        size_t modulation, hold, chunks, fade, directModulations, circuitIds, applyCounts, applyLists,
            restoreCounts, restoreLists, sectionActive, moduleArea, end;  // offsets from the block's start
        size_t formulaTotal;  // the fixed size rule the engine always used, kept as a lower bound
        size_t total;         // bytes allocated
    };
    const MemoryLayout& getMemoryLayout() const { return memoryLayout; }

protected:
    // Overrides make the parameter core engage adds first (the stand-in without parameters by default).
    virtual QV_ParameterCoreAccess* createParameterCore(int32_t first, int32_t second, int32_t aux);
    // Overrides find or create the product's engine preference store; `created` tells whether it is new (its
    // preference files are then read into it). Null: the instance runs without preferences.
    virtual QV_IAudioPreferenceStore* obtainPreferenceStore(bool* created);
    // Overrides make the product's published-parameter table (the first instance's engage keeps it in the
    // instance record).
    virtual std::unique_ptr<CustomParamTable, void (*)(CustomParamTable*)> createPublishedParameterTable();

    void releaseStateCache();
    void releaseBypassDelays();
    // After a state load: mutes, lets the last output decay, resets the engine and fades back in. Audio thread.
    void processPresetFade();
    // A block length that is not a multiple of 16 switches the base-latency buffer on for good.
    void switchOnBaseLatencyBuffer(int32_t blockLength);
    // The instance's assignment map from its preference store (made on first use: main thread only).
    MidiAssignMap* getMidiAssignMap();
    // Engage: hands the controller path its map and the product's modulation menu.
    void prepareControllerPath();
    // Idle tick: writes the assignments the audio thread learned.
    void saveLearnedAssignments();
    // A parameter of the parameter core by short name, found without a log line; null when there is none.
    QV_ParameterInfo* findCoreParameter(const char* name);
    // The text of a text parameter of the core, at most `limit` characters; false when there is no such one.
    bool readCoreText(const char* name, size_t limit, std::string* out);
    // Writes a text parameter of the core, cut to its capacity - 1 and padded with zeros to the capacity.
    void writeCoreText(const char* name, const std::string& text, bool wholeCapacity);
    void layOutProcessMemory(int32_t sections, int32_t circuits);
    void buildModuleInfo();
    void setListDisplayKinds();
    void startIdleTimer();

    // Identity and host.
    QV_ObjectRegistry* ownRegistry = nullptr;
    uint32_t pluginId = 0;
    char hostName[kNameSize] = {};
    char pluginApi[kNameSize] = {};
    std::atomic<uint32_t> reportMode{kReportEveryTick};
    uint8_t alwaysActiveSourcesUsed = 1;
    QV_ProcessDescription info;
    QV_PluginDefinition* ownDefinition = nullptr;  // a definition record the product holds itself, if any
    int32_t mainChannelCount = 0;
    int32_t auxCount = 0;
    int32_t parameterCoreCounts[2] = {0, 0};
    void* standAloneHost = nullptr;

    // Life cycle.
    std::atomic<int32_t> engageState{0};
    bool shuttingDown = false;
    std::atomic<HostCallback> hostCallback{nullptr};
    std::atomic<void*> hostUserData{nullptr};
    IdleCallback idleCallback = nullptr;
    void* idleArgument = nullptr;
    std::unique_ptr<Platform::CoreFoundation::RunLoopTimer> idleTimer;

    // Modules.
    QV_MainLoopCircuit* mainCircuit = nullptr;
    QV_ParameterCoreAccess* parameterCore = nullptr;
    QV_InterComObject* interCom = nullptr;
    QV_StandAloneParams* standAloneParams = nullptr;
    QV_StopWatch* stopWatch = nullptr;
    int32_t moduleCount = 0;
    QV_ModuleInfo* moduleInfos = nullptr;
    QV_AudioObject** moduleTable = nullptr;

    // Process memory.
    uint8_t* processMemory = nullptr;
    QV_ProcessBlock* processBlock = nullptr;
    MemoryLayout memoryLayout{};
    int32_t bufferSectionCount = 0;
    int32_t modSourceCount = 0;
    int32_t circuitCount = 0;

    // Idle tick and latency.
    int32_t latency = 0;
    std::atomic<bool> latencyChanged{false};
    std::atomic<bool> controllersResetPending{false};
    std::atomic<bool> resettingForFade{false};  // set by the preset fade around its engine reset
    std::atomic<bool> transportChangedPending{false};
    int32_t lastReportedLatency = 0;
    QV_ModuleLatencySum moduleLatency;
    int32_t tickCountdown = kTickCountdown;
    uint64_t lastTickTime = 0;
    bool idleFailureLogged = false;

    // Settings.
    std::atomic<int32_t> preferenceFlags[kPreferenceFlags] = {};
    int32_t renderMode = 0;
    uint32_t randomZ = 362436069u;
    uint32_t randomW = 521288629u;
    void* channelMaps[3] = {nullptr, nullptr, nullptr};
    QV_Object* channelLayoutController = nullptr;
    float levelMetersA[32] = {};
    float levelMetersB[32] = {};
    QV_SampleDelay* bypassDelays[16] = {};
    QV_MultiChannelRenderer multiChannelRenderer;
    QV_InstanceRec* instanceRecord = nullptr;
    CustomParamTable* publishedTable = nullptr;

    // Parameter access, set-up, state and presets.
    QV_ParameterCoreAccess* parameterInterface = nullptr;
    std::atomic<int32_t> lastTouchedParameter{0};
    int32_t currentPage = 0;
    int32_t blockResetCount = 0;
    float controllerValues[4][64] = {};
    int32_t engineResets = 0;
    QV_ParameterInfo* bypassParameter = nullptr;
    uint8_t bypassInverted = 0;
    std::atomic<bool> hostBypass{false};
    std::atomic<bool> rendering{false};
    QV_AudioThreadState audioThreadState;
    std::atomic<bool> stateLoading{false};
    std::atomic<float> presetFadeGain{1.0f};
    // The preset fade's own state (audio thread): the last output samples and the tail decaying from them.
    bool presetFadeTailCaptured = false;
    float presetFadeTail[16] = {};
    float presetFadeLast[16] = {};

    // Render entry: requests from other threads, and what the first block does once.
    bool firstBlock = true;
    std::atomic<bool> resetRequested{false};
    std::atomic<bool> processBlockUpdateRequested{false};
    std::atomic<int32_t> baseLatencyOffset{0};
    uint8_t* stateCache = nullptr;
    int32_t stateCacheLength = 0;
    int32_t stateCachePhase = 0;
    QV_PresetAdapter* presetAdapters[kPresetAdapterSlots] = {};
    std::atomic<int32_t> currentMidiBank{0};

    // Control changes and MIDI learn.
    friend class QV_AudioManControllerAdapter;
    int32_t controllerSourceNumbers[4] = {0, 0, 0, 0};
    QV_AudioManControllerAdapter controllerHost{*this};
    QV_MidiControllerPath controllerPath{controllerHost};
};
