#pragma once
// The parameter core "PCore: Core" of one plug-in instance. It owns the table of every module's parameters,
// the parameter block through which values, glides and meta offsets are shared, and the modulation-source
// table; it is the one path by which values are set from outside the modules; and it is a module with
// parameters of its own: the instance settings, the XY controls with their meta assignments, the source-usage
// words and the global modulation matrix.
//
// Threads: created, built and destroyed on the main thread. setParam runs on whatever thread calls it (host
// automation on the audio thread, editor and state reader on the main thread); the processing function runs on
// the audio thread and neither allocates, locks nor waits.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/ValueTexts/QV_NameList.h"
#include "VoxarumFrame/Parameters/QV_ParameterBlock.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class CustomParamTable;
class QV_ParameterCoreHost;
struct QV_MetaSlot;
struct QV_ProcessBlock;
class QV_ParameterChangeListener;

class QV_ParaMan : public QV_AudioObject, public QV_ParameterCoreAccess {
public:
    static constexpr int32_t kRevision = 20354;
    static constexpr int32_t kInitialLoadedRevision = 6001;
    static constexpr int32_t kFixedParameters = 59;
    static constexpr int32_t kMaxXY = 8;
    static constexpr int32_t kTextBufferCount = 7;
    static constexpr int32_t kUpdateQueueSize = 32;
    static constexpr int32_t kSourceCounters = 64;
    static constexpr int32_t kAlwaysUsed = 255;
    static constexpr int32_t kGlideSteps = 50;
    static constexpr int32_t kDefaultWatchInterval = 2048;
    static constexpr float kDefaultsExtra = 44100.0f;
    static constexpr float kMetaExtra = 44.1f;

    // Positions of the fixed parameters behind the XY, meta, usage and matrix parameters.
    enum Fixed : int32_t {
        kSBase, kSwing, kSLite, kSTrig, kSelMod, kPForm, kPComp, kPName, kPFold, kPFile, kGFile, kGScale, kMetaA,
        kMetaD, kMetaH, kChLay, kSurrO, kLevels, kMidiLed, kChanMet, kRev, kLED, kPAGE, kMidiL, kMidiT, kMidiC,
        kPagesOn, kUIop, kInVU, kInPeak, kOutVU, kOutPeak, kMidiA, kMidiP, kUpdCplx, kCPU, kMetaCat, kMetaF,
        kMetaCha, kNoInstance, kOutDated, kDFold, kAPI, kArch, kCtrlA, kCtrlB, kMetaB, kBranchN, kHashSh, kGScSet,
        kModGrps, kEditorW, kEditorH, kChOC, kLFE, kCen, kMonoIn, kCtrlC, kCtrlD
    };

    // xyCount (A, at most 8), metaSlotsPerXY (B) and matrixSlots (E) come from the plug-in definition; an A
    // above 8 is refused by an assertion, since there are only eight XY templates.
    QV_ParaMan(QV_ParameterCoreHost* audioMan, int32_t xyCount, int32_t metaSlotsPerXY, int32_t matrixSlots);
    ~QV_ParaMan() override;

    // Module operations.
    int32_t getStateSize() override { return 0; }
    // The parameter block: header and arrays for the parameter count of the whole tree.
    int32_t getParameterSize() override;
    // Answers from one member buffer that the next call overwrites: main thread only, callers copy.
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void* getParameterData(int32_t index) override;
    void parameterChanged(int32_t index) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    void receiveInterComMessage(const char* subject, const char* payload) override;

    // Parameter operations.
    void setParameterValueComplex(int32_t id, const void* data, int32_t length);
    // Final: the state code and the reader reach it with a direct call.
    void setParam(int32_t id, int32_t flags, float value, float extra = 0.0f) final;
    void queueComplexUpdate(int32_t id);
    using QV_AudioObject::getParameterValue;
    float getParameterValue(int32_t index, bool published) override;
    void* getValuePointer(int32_t id);
    void buildParameterTable(QV_ProcessBlock* processBlock) override;
    void resetPatchName();
    void clearMetaAssignments();
    void refreshMetaTargets();
    void setValuePointer(int32_t id, void* pointer);
    void assignMetaSlot(int32_t axis, int32_t slot, int32_t target);
    QV_MetaSlot* getMetaSlot(int32_t axis, int32_t slot);
    const int32_t* getPublishedMap();
    void markSourceAlwaysUsed(int32_t source);
    void countSourceUse(int32_t source, bool up);
    void updateSourceUsage(bool recount);
    int32_t findModuleId(const char* name);
    int32_t findParameterInModule(int32_t moduleId, const char* name);
    void allocateTextBuffers(int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5, int32_t s6,
                             int32_t s7);
    void setupWatchedMeters();
    void pollWatchedMeters(int32_t samples) override;
    void setWatchInterval(int32_t samples) { watchInterval = samples; }
    void setCpuLoad(float load) override { QV_storeShared(cpuLoad, load); }
    int32_t getReadPosition() { return readPosition; }
    void setReadPosition(int32_t position) { readPosition = position; }
    void setReaderOption(bool on) { readerOption = on ? 1 : 0; }
    bool getReaderOption() const { return readerOption != 0; }

    // "lock Parameter" / "unlock Parameter" with a parameter id as argument; everything else is ignored.
    void textCommand(const char* command, const char* argument);
    // The value texts of parameter id (all numbering, not local): count, and the list through `list`.
    int32_t getValueStringListOfParameter(int32_t id, const QV_ValueName** list);
    // The entry of the modulation-source table at index (0 to g - 1), null outside.
    const QV_ModSourceName* getModulationSourceName(int32_t index) const;

    void setCustomPublishedMap(const CustomParamTable* table);
    // The same with any table that answers getInternalIDFromPublished(i) and getPublishedName(i) (empty or
    // null: keep the long name) for every published index.
    template <typename Table>
    void setCustomPublishedMap(const Table& table) {
        for (int32_t i = 0; i < publishedCount; ++i)
            applyCustomPublished(i, table.getInternalIDFromPublished(i), table.getPublishedName(i));
    }
    // The name the audio manager's engage uses for it.
    void usePublishedTable(CustomParamTable* table) override {
        setCustomPublishedMap(static_cast<const CustomParamTable*>(table));
    }

    // The processing function: meta refresh, glides, meta offsets. Audio thread.
    static void process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock);
    void processBlockStep();
    // Audio thread at the start of a block (or any thread once audio stopped): what changes from other threads
    // left for the modules while audio ran.
    void applyDeferredChanges() override;

    // What the audio manager reads and sets through the core, in parameter or published numbering.
    QV_AudioObject* coreModule() override { return this; }
    void setProcessBlock(QV_ProcessBlock* block) override { processBlock = block; }
    // The end of engage: the patch file name starts at its default.
    void completeSetUp() override { resetPatchName(); }
    int32_t getParameterCount(bool published) override { return published ? publishedCount : parameterCount; }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool published) override;
    void setParameterValue(int32_t index, bool published, float value) override;
    // The number of value texts of parameter id (0: none).
    int32_t getValueTextCount(int32_t id) override;
    float* getValueAddress(int32_t id) override;
    // Set to 1 while the audio manager loads its default patch at start-up, 0 after.
    void setLoadSwitch(int32_t value) override { loadSwitch = value; }
    int32_t getLoadSwitch() const { return loadSwitch; }
    void clearStartupFlag() override { startingUp = 0; }
    bool isStartingUp() const { return startingUp != 0; }

    // Counts and tables, for the audio manager and the state code.
    int32_t getParameterCount() const { return parameterCount; }
    int32_t getPublishedCount() const { return publishedCount; }
    int32_t getSourceCount() const { return sourceCount; }
    int32_t getOwnParameterCount() const { return numParameters; }
    QV_ParameterInfo* getTable() { return table; }
    QV_ParameterBlock* getBlock() { return block; }
    const QV_ModSourceName* getCompactSources() const { return compactSources; }
    int32_t getCompactSourceCount() const { return compactSourceCount; }
    int32_t getSourceUseCount(int32_t source) const;
    void setChangeListener(QV_ParameterChangeListener* listener) { changeListener = listener; }
    // While set, a change of the patch file name does not reach the host (the state reader sets it).
    void setSuppressFileNotify(bool on) { suppressFileNotify = on ? 1 : 0; }
    // A state applied or read changes the modules at once on any thread, after what still waited for the audio
    // thread: the reader relies on what the modules answer on the way.
    void setApplyingState(bool on);
    void setStateInfoLevel(int32_t level) { stateInfoLevel.store(level, std::memory_order_relaxed); }
    void setReadingState(bool on);
    // Marks the glide list suspended (-1): every set is immediate until the processing function empties it.
    void suspendGlides();
    int32_t getLoadedRevision() const { return loadedRevision; }
    const char* getPatchFileName() const { return patchFile; }
    const char* getApiText() const { return apiText; }
    int32_t getController(int32_t which) const { return QV_loadShared(const_cast<int32_t&>(controllers[which])); }
    int32_t getControllerNumber(int32_t which) override { return which >= 0 && which < 4 ? getController(which) : 0; }

private:
    // The state code reads the settings and texts that shape a patch text.
    friend class QV_ParaManState;

    // Own parameter numbering.
    int32_t firstMetaIndex() const { return xyCount; }
    int32_t usageIndex() const { return xyCount + 3 * xyCount * metaSlotsPerXY; }
    int32_t firstMatrixIndex() const { return usageIndex() + 2; }
    int32_t firstFixedIndex() const { return firstMatrixIndex() + 5 * matrixSlotCount; }
    int32_t fixedIndex(Fixed which) const { return firstFixedIndex() + which; }
    int32_t ownId(int32_t index) const { return parameterOffset + index; }
    bool isOwnId(int32_t id) const { return id >= parameterOffset && id < parameterOffset + numParameters; }

    void ownParameterChanged(int32_t index, float* value, float extra);
    uint32_t flagsOf(int32_t id) const;
    void* fixedPointer(int32_t which);
    QV_ParameterInfo fixedRecord(int32_t which) const;
    QV_AudioObject* moduleOf(int32_t id) const;
    QV_AudioObject* mainCircuit();
    QV_ParameterBlockCounts blockCounts() const;
    int32_t countSources();
    void notifyModule(int32_t id, float* value, float extra);
    void writeThroughPointer(int32_t id, float value);
    // Rounding of the core's value, then what the set does to the module, now or (handOver) on the audio thread.
    void finishSet(int32_t id, float value, float extra, bool handOver);
    // The module's side of a set: the value into its field, source usage, notification and the broadcast.
    void applyToModule(int32_t id, float extra);
    void deferChange(int32_t id, uint32_t kind);
    // A target selector of the core's own: the value it keeps (-1 for a target it refuses).
    float acceptedOwnTarget(int32_t index, float value) const;
    // Whether an own parameter's notification changes what the render reads (the others serve the main thread).
    bool ownChangeTouchesRender(int32_t index) const { return index < firstFixedIndex(); }
    void requestGlide(int32_t slot);
    void collectGlideRequests();
    void advanceGlides();
    void applyMetaOffsets();
    void releaseMetaTarget(int32_t target);
    void writeMetaTargets(bool report);
    void rewriteUsageWord(int32_t word);
    void setUsageBit(int32_t source, bool on);
    void applyCustomPublished(int32_t publishedIndex, int32_t id, const char* name);
    int32_t selectorValueTexts(const QV_ParameterInfo& record, const QV_ValueName** list);
    // Build steps.
    void buildSourceTables();
    void copyRecords();
    void prepareSelector(QV_ParameterInfo& record, QV_AudioObject* module);
    void buildPublishedOrder();
    void applyDefaults();

    QV_ParameterCoreHost* coreHost = nullptr;
    QV_ProcessBlock* processBlock = nullptr;
    QV_ParameterBlock* block = nullptr;

    std::atomic<uint8_t> applyingState{0};
    uint8_t suppressFileNotify = 0;
    int32_t matrixSlotCount = 0;  // E
    int32_t parameterCount = 0;   // N
    int32_t publishedCount = 0;
    int32_t smoothedCount = 0;    // S
    int32_t xyCount = 0;          // A
    int32_t metaSlotsPerXY = 0;   // B
    int32_t metaTargetCount = 0;  // M
    int32_t firstMetaParameter = 0;
    int32_t xyParameterCount = 0;  // XY coordinates found in the table, at most A
    QV_ParameterInfo* table = nullptr;
    int32_t sourceCount = 0;  // g
    QV_ModSourceName* sourceNames = nullptr;
    int32_t compactSourceCount = 0;
    QV_ModSourceName* compactSources = nullptr;
    QV_AudioObject** moduleTable = nullptr;
    int32_t moduleCount = 0;

    // Results of the source walk of the build.
    std::vector<int32_t> listL2;
    std::vector<int32_t> listL4;
    std::array<int32_t, 16> firstOfKind{};
    int32_t firstMarkedSource = 0;
    int32_t firstFlaggedCompact = 0;

    int32_t selectedModule = 0;
    int32_t currentModule = -1;
    int32_t patchFormat = 1;
    int32_t patchCompression = 0;
    int32_t patchNamed = 0;
    int32_t noInstanceSave = 0;
    int32_t lastOwnInfoIndex = 0;
    int32_t loadedRevision = kInitialLoadedRevision;
    std::atomic<int32_t> stateInfoLevel{-1};
    std::atomic<int32_t> stateReads{0};
    int32_t modU1Id = -1;
    std::array<std::atomic<int32_t>, kSourceCounters + 1> sourceUseCount{};

    char patchFolder[256] = {};
    char patchFile[64] = {};
    char guiFile[64] = {};
    int32_t guiScale = 0;
    int32_t guiScaleSet = 0;
    float led = 0;
    int32_t page = 0;
    int32_t pagesOn = 0;
    int32_t midiLearnMode = 0;
    int32_t midiLearnType = 0;
    int32_t midiCommand[2] = {};  // argument, command
    char midiA[256] = {};
    char midiP[128] = {};
    char* textBuffers[kTextBufferCount] = {};
    int32_t textBufferSizes[kTextBufferCount] = {};
    char branchName[256] = {};
    char commitHash[256] = {};
    uint8_t readerOption = 0;
    int32_t loadSwitch = 0;
    uint8_t startingUp = 1;
    int32_t readPosition = 0;
    std::array<float, kMaxXY> xyValues{};
    int32_t nameSearchCursor = 0;
    int32_t lastModuleFound = 0;
    int32_t* watchedIds = nullptr;
    float* watchedLast = nullptr;
    int32_t watchedCount = 0;
    int32_t watchInterval = 0;
    int32_t watchCounter = 0;
    QV_ParameterChangeListener* changeListener = nullptr;
    int32_t guiOpens = 0;
    std::array<std::atomic<int32_t>, kUpdateQueueSize> updateQueue{};
    int32_t lastUpdateTaken = 0;
    float cpuLoad = 0;
    float outDated = 0;
    char displayFolder[256] = {};
    int32_t controllers[4] = {2, 11, 75, 76};  // CtrlA, CtrlB, CtrlC, CtrlD
    int32_t channelOutCount = 0;
    int32_t lfeAvailable = 0;
    int32_t centerAvailable = 0;
    char apiText[32] = {};
    char archText[32] = {};
    std::vector<QV_Name32> controllerNames;

    QV_ParameterInfo infoBuffer;
    uint8_t levelBytes[16] = {};
    int32_t updateBytes = 0;
};
