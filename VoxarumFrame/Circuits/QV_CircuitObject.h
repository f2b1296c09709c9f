#pragma once
// The container module of the engine: runs its children chunk by chunk in a run order, each on its own
// window of the chunk buffer. It switches children on and off with a short crossfade behind "Active"
// parameters, applies the modulation that parameter processors attach to a child before it runs, and
// collects the child's modulation-source values afterwards.

#include <atomic>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_CircuitRunTable.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

class QV_ParameterProcessor;

class QV_CircuitObject : public QV_AudioObject {
public:
    // The per-call copy of a modulated module's parameter block.
    static constexpr int32_t kTmpParamsSize = 8192;
    static constexpr int32_t kStateSize = 32;
    // A value no source writes: seeing it means a module's source numbers and buffer sections disagree.
    static constexpr float kSectionMismatchMarker = -5.0f;

    // What the circuit keeps of the chunk being run, at the start of its instance state.
    struct ChunkState {
        int32_t length;
        int32_t start;
    };

    QV_CircuitObject(QV_AudioManServices* audioMan, const char* name, int32_t channels, int32_t channelOffsetBase);
    // Overrides release their own resources; the base frees the parameter records and the routing list.
    ~QV_CircuitObject() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void add(QV_Tree* child) override;
    int32_t getStateSize() override { return kStateSize; }
    int32_t getParameterSize() override;
    void reset() override;
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t index) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    void memoryAssigned(QV_ProcessBlock* processBlock) override;
    bool isModuleActive(int32_t id) override;

    // Overrides store whether children flagged per-channel get one record per channel group (set before add).
    virtual void setSplitByChannels(int32_t on) { splitByChannels = on; }
    // Overrides add or remove the "Sync Trigger" parameter.
    virtual void setSyncTrigger(bool on);
    // Overrides append a routing parameter ("CrcR", "CrcR2", ...) and return its routing index, -1 when full.
    virtual int32_t addRoutingParameter(int32_t optionCount, const char* longName, float defaultValue);
    // Overrides give a routing parameter its option names (kept, not copied).
    virtual void setRoutingNames(int32_t routingIndex, const QV_ValueName* names);
    // Overrides return the current value of a routing parameter.
    virtual int32_t getRouting(int32_t routingIndex);
    // Overrides set how many run-order steps are used (0 before re-ordering with setModule).
    virtual void setRunCount(int32_t count);
    // Overrides append the named child's first record to the run order with the given channel offsets.
    virtual void setModule(const char* moduleName, int32_t inputOffset, int32_t outputOffset);
    // The module's own channel offsets stay reachable beside the named-child form.
    using QV_AudioObject::setChannelOffsets;
    // Overrides store the channel offsets of the named child's record; false when there is none.
    virtual bool setChannelOffsets(const char* moduleName, int32_t inputOffset, int32_t thirdOffset,
                                   int32_t outputOffset);
    virtual int32_t getChannelOffsetBase() { return channelOffsetBase; }
    virtual void setChannelOffsetBase(int32_t base) { channelOffsetBase = base; }
    // Overrides rebuild the run list from the records that are on or fading, and prepare the processors.
    virtual void buildRunList(CircuitModule* ownRecord, QV_ProcessBlock* processBlock);
    // Overrides apply the module's modulation links to `block`; the result is the restore handle, or null.
    virtual QV_ParameterProcessor* applyModulation(int32_t start, int32_t length, QV_AudioObject* module, void* block,
                                                   int32_t voiceIndex, QV_ProcessBlock* processBlock);
    // Overrides undo what applyModulation wrote, from the handle back through the preceding processors.
    virtual void restoreModulation(QV_AudioObject* module, QV_ParameterProcessor* handle,
                                   QV_ProcessBlock* processBlock);

    // Runs one record for a chunk: modulation, the module or its fade, then its source values. Inline: the
    // circuits call it for every child of every voice in every chunk.
    static inline void runModule(QV_CircuitObject* circuit, int32_t start, int32_t length, CircuitModule* record,
                                 QV_ProcessBlock* processBlock);
    // runModule's path for a switched-on module that modulation uses: its parameters are modulated (on a copy
    // where the module allows) for the run and put back after it.
    [[gnu::noinline]] static void runModulatedModule(QV_CircuitObject* circuit, int32_t start, int32_t length,
                                                     CircuitModule* record, QV_ProcessBlock* processBlock);
    // The circuit's own process function.
    static void process(int32_t* start, int32_t* length, CircuitModule* ownRecord, QV_ProcessBlock* processBlock);
    // Runs a record whose bypass fade is in progress.
    static void runBypassFade(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock);
    // Resets a module that was switched on since its last run (on the render thread, before it runs).
    static void applyPendingReset(CircuitModule* record, QV_ProcessBlock* processBlock);
    // Audio thread, at the start of the circuit's chunk: switches on, faded in, what was switched on while its
    // module was not ready to run and has become so since.
    void startReadySwitches(CircuitModule* ownRecord, QV_ProcessBlock* processBlock);
    bool hasSwitchesWaiting() const { return switchesWaiting.load(std::memory_order_relaxed); }
    // Not on the audio thread (before the host starts the audio): makes every switched-on module of the circuit
    // and of the circuits in it ready to run.
    void prepareSwitchedOnModules();
    // Copies the chunk's last value of every source of the module into the current values.
    static void collectSourceValues(QV_AudioObject* module, int32_t start, int32_t length,
                                    QV_ProcessBlock* processBlock);
    // collectSourceValues without the call where the module's sources and sections lie inside their arrays.
    static inline void collectSources(QV_AudioObject* module, int32_t start, int32_t length,
                                      QV_ProcessBlock* processBlock);

    // The records every "Active" switch and the "Sync Trigger" parameter start from.
    static const QV_ParameterInfo& activeSwitchTemplate();
    static const QV_ParameterInfo& syncTriggerTemplate();

    CircuitRunTable* runTable() const { return reinterpret_cast<CircuitRunTable*>(parameterRegion); }
    int32_t getModuleCount() const { return moduleCount; }
    int32_t getActiveSwitchCount() const { return activeSwitchCount; }
    int32_t getRoutingCount() const { return static_cast<int32_t>(routing.size()); }
    QV_ParameterProcessor* getProcessorHead() const { return processorHead; }

protected:
    // Bytes of the run table with its switches, records and run order, rounded to 16: where the extra area starts.
    int32_t runTableSize() const;
    void applyDirectModulations(int32_t start, int32_t length, QV_ProcessBlock* processBlock);
    void restoreDirectModulations(QV_ProcessBlock* processBlock);
    void runAllSteps(int32_t start, int32_t length, uint8_t layoutCode, QV_ProcessBlock* processBlock);

    int32_t moduleCount = 0;
    int32_t channelCount = 0;
    int32_t activeSwitchCount = 0;
    std::vector<RoutingParameter> routing;
    int32_t channelOffsetBase = 0;
    QV_ParameterInfo* parameterRecords = nullptr;
    int32_t parameterRecordCount = 0;
    int32_t splitByChannels = 0;
    QV_ProcessBlock* processBlock = nullptr;
    QV_ParameterProcessor* processorHead = nullptr;
    uint8_t syncTrigger = 0;
    bool runListOverflowReported = false;
    std::atomic<bool> switchesWaiting{false};

private:
    void setUpRecords();
    void switchChanged(int32_t switchIndex);
    CircuitModule* findRecord(const char* moduleName);
};

void QV_CircuitObject::runModule(QV_CircuitObject* circuit, int32_t start, int32_t length, CircuitModule* record,
                                 QV_ProcessBlock* processBlock) {
    QV_AudioObject* module = record->module;
    if (!module) return;
    if (record->resetPending.load(std::memory_order_relaxed)) applyPendingReset(record, processBlock);
    const bool switchedOn = record->isSwitchedOn();
    if (switchedOn && module->isInUse()) {
        runModulatedModule(circuit, start, length, record, processBlock);
        return;
    }
    void* ownBlock = record->parameters;
    if (record->isFading()) runBypassFade(&start, &length, record, processBlock);
    else if (switchedOn && record->processFunction) record->processFunction(&start, &length, record, processBlock);
    if (module->numModSources > 0) collectSources(module, start, length, processBlock);
    record->parameters = ownBlock;
}

void QV_CircuitObject::collectSources(QV_AudioObject* module, int32_t start, int32_t length,
                                      QV_ProcessBlock* processBlock) {
    const int32_t count = module->numModSources;
    const int32_t firstSection = module->firstBufferSection;
    const int32_t firstSource = module->firstModSource;
    if (processBlock && processBlock->modulationBuffer && firstSection > 0 &&
        firstSection + count <= processBlock->sectionCount && firstSource > 0 &&
        firstSource + count <= QV_ProcessBlock::kMaxSourceValues) {
        const float* slot = processBlock->modulationBuffer + firstSection * QV_ProcessBlock::kSectionFloats +
                            QV_lastValueIndex(start, length);
        float* current = processBlock->currentValues + firstSource;
        int32_t j = 0;
        for (; j < count && *slot != kSectionMismatchMarker; ++j, slot += QV_ProcessBlock::kSectionFloats)
            current[j] = *slot;
        if (j == count) return;
    }
    // The checked walk, which also reports a mismatch.
    collectSourceValues(module, start, length, processBlock);
}
