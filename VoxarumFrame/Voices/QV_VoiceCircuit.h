#pragma once
// The polyphonic container of the engine: a circuit that owns a fixed number of voices, turns the block's
// note and controller events into per-voice note assignments, steals and releases voices, and runs its
// children once per sounding voice. Voices come in clusters of `getStackSize` consecutive records.
//
// Threads: construction, set-up, parameter-record queries and messages run on the thread that engages or
// loads state; events, allocation and everything reached from them run on the render thread and never
// allocate, lock or wait. The few log lines there are the alerts for states that should not occur.

#include <cstdint>
#include <memory>

#include "Platform/MTS/QV_MTSClient.h"
#include "VoxarumFrame/Circuits/QV_CircuitObject.h"
#include "VoxarumFrame/Voices/QV_MultiChannelMIDI_NoteCount.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Voices/QV_VoiceRecord.h"

class note_scheduler;
class QV_VoiceCircuitServices;
class QV_VoiceCircuit;

// What the audio manager asks of the voice manager that the product hands it.
class iProcessableParamVoiceManager {
public:
    virtual ~iProcessableParamVoiceManager() = default;
    // Overrides return false and (-1, -1, 0) for voice -1, else true and the voice's channel, key and gate.
    virtual bool getVoiceInfo(int32_t voice, int32_t* channel, int32_t* key, int32_t* gate) = 0;
    // Overrides answer whether any voice sounds.
    virtual bool hasSoundingVoices() = 0;
};

// Answers the note counter's questions from the voice circuit and tells the host when a note has ended.
class VoiceCircuit_NoteCountOps {
public:
    // Sounding voices of the key on the channel; with a counting mode set, 0 while the records hold any key.
    int32_t count(const QV_MultiChannelMIDI_NoteCount& counter, int32_t channel, int32_t key);
    void noteEnded(int32_t channel, int32_t key);
    // End of a rendered block: flushes the circuit's counts when the audio manager counts into them.
    void flushAll(QV_VoiceCircuitServices* services);
    void setMode(int32_t which, bool on) { (which == 0 ? channelWide : global) = on ? 1 : 0; }

    QV_VoiceCircuit* circuit = nullptr;
    QV_AudioManServices* audioMan = nullptr;
    uint8_t channelWide = 0;
    uint8_t global = 0;
};

class QV_VoiceCircuit : public QV_CircuitObject, public iProcessableParamVoiceManager {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kHistory = 256;
    static constexpr int32_t kFullOwnParameters = 34;
    static constexpr int32_t kReducedOwnParameters = 15;
    static constexpr int32_t kMaxNearestKeys = 16;
    static constexpr int32_t kReleaseAfterMinimum = 4;  // units
    static constexpr uint32_t kFlags = 0x60004;

    // Effective voice modes.
    enum Mode : int32_t { kPoly = 0, kMono, kLegato, kArpeggiator, kDuo, kUnison, kPoly2 };
    // Own parameter indices.
    enum Param : int32_t {
        kVoices = 0, kVoicing, kMode, kPortaM, kPorta, kPorta2, kPRange, kPB, kPBD, kDrft, kMTunS, kMTunN,
        kMTunT, kTrsp, kFTun, kVc1, kVc8 = kVc1 + 7, kPrior, kMuCore, kContEn, kRNote, kRVel, kKeyP, kRMW, kMMW,
        kRPW, kMPW, kQtzKeys
    };

    struct HistoryEntry {
        int32_t channel;
        float key;
        float velocity;  // 0: a gap
    };

    // Classification of the clusters by state; index 2 holds the held candidate.
    struct Classification {
        QV_VoiceRecord* oldest[QV_VoiceState::k_count];
        QV_VoiceRecord* youngest[QV_VoiceState::k_count];
        int32_t oldestIndex[QV_VoiceState::k_count];
        int32_t youngestIndex[QV_VoiceState::k_count];
        uint32_t oldestAge[QV_VoiceState::k_count];
        uint32_t youngestAge[QV_VoiceState::k_count];
        int32_t count[QV_VoiceState::k_count];
    };

    QV_VoiceCircuit(QV_AudioManServices* audioMan, const char* name, int32_t voices, int32_t clusters,
                    int32_t inputs, int32_t outputs);
    ~QV_VoiceCircuit() override;

    // QV_AudioObject / QV_CircuitObject
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void add(QV_Tree* child) override;
    int32_t getStateSize() override;
    int32_t getParameterSize() override;
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    // The fine tuning reads in cents, the glide as the time it takes.
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    // The glide's phase step per 16-sample unit for a setting s ("Glide" / 100, times the voice's spread): a glide
    // takes sampleRate s³ / 4 units, 4 s³ seconds (in rate mode, an octave's glide does). Its value text is read
    // from this too.
    static float glideStepPerUnit(float sampleRate, float setting) {
        return 4.0f / (sampleRate * setting * setting * setting);
    }
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t index) override;
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void getModSourceName(int32_t output, QV_ModSourceName* slot) override;
    void memoryAssigned(QV_ProcessBlock* processBlock) override;
    // Events reach the voice circuit as values.
    void handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override;
    bool handleGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock) override;

    // Configuration (before engage).
    void useFullParameterSet();
    void useConstantSource(bool reduced);
    void useReducedParameterSet();
    void setContinuousEnvelope(int32_t value);
    void useVoiceCountList(bool on) { explicitList = on ? 1 : 0; }
    void setModeList(const QV_ValueName* entries, int32_t count);
    void setGlideSpread(const float* table, int32_t count);
    void setOptionFlag(bool on) { optionFlag = on ? 1 : 0; }

    // Events, on the render thread.
    void processEvent(int32_t type, int32_t channel, int32_t time, int32_t line, float value1, float value2);
    void setVoicesActive(bool active);
    uint32_t* getGateSourceMask() { return &gateSourceMask; }
    void handleGateEvent(int32_t source, int32_t state);
    void pushNote(int32_t channel, float key, float velocity);
    void releaseNote(int32_t channel, float key);
    void removeNote(HistoryEntry* entry);
    void compactNoteHistory();
    void updateKeysPressed();
    HistoryEntry* findPriorityNote(int32_t channel, int32_t* count);
    // Inline, as the accessors below: the render asks them for every voice in every chunk.
    bool isMonoMode() const {
        const QV_VoiceCircuitSettings* s = settings();
        const int32_t mode = s ? s->effectiveMode : kPoly;
        return mode == kMono || mode == kLegato || mode == kDuo;
    }
    bool isPolyMode() const {
        const QV_VoiceCircuitSettings* s = settings();
        const int32_t mode = s ? s->effectiveMode : kPoly;
        return mode == kPoly || mode == kUnison || mode == kPoly2;
    }
    bool monoNoteOff(int32_t key, int32_t channel, int32_t time);
    void routeNote(int32_t channel, int32_t time, int32_t line, float key, float velocity);
    void flushNoteCounts();
    void resetControllers();
    void clearPendingFlag() { pendingWord = 0; }

    // Queries.
    int32_t countSoundingVoices(int32_t channel, int32_t key);
    bool getVoiceInfo(int32_t voice, int32_t* channel, int32_t* key, int32_t* gate) override;
    bool hasSoundingVoices() override;
    int32_t getMaxVoiceClusters();
    int32_t getPlayableClusters();
    int32_t getStackSize();
    int32_t getAllowedVoices();

    // Allocation.
    void classifyVoices(int32_t flag = 0);
    int32_t findNearestVoice(int32_t key);
    QV_VoiceRecord* findVoiceToSteal(int32_t key);
    QV_VoiceRecord* findVoiceForChannel(int32_t channel);
    void releaseOldest(int32_t key);
    bool getHeldNoteRange(int32_t channel, float* lowest, float* highest);
    bool getDuoNotes(int32_t channel, int32_t* key1, int32_t* key2);

    // The voice render: the circuit's process function.
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    static void processVoices(int32_t* start, int32_t* length, CircuitModule* ownRecord,
                              QV_ProcessBlock* processBlock);
    // Modulation of the voice's own parameters by the circuit's links; false without processors.
    bool applyVoiceModulation(CircuitModule* record, int32_t valueIndex, QV_ProcessBlock* processBlock);
    void restoreVoiceModulation(CircuitModule* record, QV_ProcessBlock* processBlock);

    // Pitch of a key as the voice would play it on the channel (-1: no channel).
    float pitchOfKey(float key, int32_t channel, int32_t voiceIndex) const;
    // pitch(key + semitones) - pitch(key) for the voice's first key (its second with useKey2).
    float getTunedInterval(float semitones, int32_t voiceIndex, bool useKey2) const;

    // Access for the voice render and tests.
    QV_VoiceCircuitSettings* settings() const {
        CircuitRunTable* table = runTable();
        return table ? static_cast<QV_VoiceCircuitSettings*>(table->extraArea) : nullptr;
    }
    // The circuit's state follows the circuit object's own, rounded up to 16 bytes.
    QV_VoiceCircuitState* state() const {
        constexpr int32_t kStateOffset = (QV_CircuitObject::kStateSize + 15) & ~15;
        return stateRegion ? reinterpret_cast<QV_VoiceCircuitState*>(stateRegion + kStateOffset) : nullptr;
    }
    QV_VoiceRecord* voice(int32_t index) const {
        return voices && index >= 0 && index < numVoices ? &voices[index] : nullptr;
    }
    int32_t getNumVoices() const { return numVoices; }
    int32_t getOwnParameterCount() const { return ownParameterCount; }
    // Parameter index of own parameter 0: the circuit's own parameters come first.
    int32_t ownParameterBase() const { return numParameters - ownParameterCount; }
    note_scheduler* getNoteScheduler() const { return scheduler; }
    const Classification& getClassification() const { return classification; }
    QV_MultiChannelMIDI_NoteCount& getNoteCounter() { return noteCounter; }
    VoiceCircuit_NoteCountOps& getNoteCountOps() { return noteCountOps; }
    Platform::MTS::QV_MTSClient* getMTSClient() const { return mtsClient.get(); }
    int32_t getVoiceBufferStride() const { return voiceBufferStride; }
    float* getVoiceBuffers() const { return voiceBuffers; }
    int16_t heldCount(int32_t channel, int32_t key) const { return heldCounts[channel][key]; }
    int16_t sustainedCount(int32_t channel, int32_t key) const { return sustainedCounts[channel][key]; }
    const HistoryEntry& historyEntry(int32_t steps) const {
        return history[(historyHead - steps + kHistory) % kHistory];
    }
    float getModWheel(int32_t channel) const { return modWheel[channel]; }
    float getPitchWheel(int32_t channel) const { return pitchWheel[channel]; }
    float getControlA(int32_t channel) const { return controlA[channel]; }
    float getControlB(int32_t channel) const { return controlB[channel]; }
    float getModWheelMeter() const { return modWheelMeter; }
    float getPitchWheelMeter() const { return pitchWheelMeter; }
    float getChannelPressure(int32_t channel, int32_t key) const { return channelPressure[channel][key]; }
    uint8_t getSustainPedal(int32_t channel) const { return sustainPedal[channel]; }
    int32_t getClustersInUse() const { return clustersInUse; }

    // Per-voice buffer stride in floats for the channel count: (in + out) x 64, padded.
    static int32_t voiceBufferStrideFor(int32_t channels);

    // Steal fades and the release of surplus voices.
    static constexpr float kFadeStepConfiguration = 1.0f / 127.0f;
    static constexpr int32_t kFadeUnitsConfiguration = 31;
    static constexpr float kFadeStepArpeggiator = 1.0f / 448.0f;
    static constexpr int32_t kFadeUnitsArpeggiator = 111;

private:
    friend class VoiceCircuit_NoteCountOps;

    void renderCall(int32_t start, int32_t length, CircuitModule* ownRecord, QV_ProcessBlock* pb);
    // One voice over units start to start + length - 1 of the running call, whose own record is callRecord.
    void renderSlice(QV_VoiceRecord* v, int32_t start, int32_t length, QV_ProcessBlock* pb, bool idle);
    void renderVoice(int32_t z, int32_t start, int32_t length, QV_ProcessBlock* pb, int32_t* lastStarted);
    // A held voice whose key has come up releases (an arpeggiated one stops its gate).
    void releaseIfKeyUp(QV_VoiceRecord* voice);
    void startNote(QV_VoiceRecord* v, int32_t s, int32_t e, int32_t callLength, QV_ProcessBlock* pb,
                   int32_t* lastStarted, bool* waits);
    void stepState(QV_VoiceRecord* v);
    void emitGate(QV_VoiceRecord* v, int32_t gateState, float velocity, int32_t key, float pitch);
    // Where a voice's slice over units start to start + length - 1 writes and reads in the process block: it
    // depends on the block and the circuit's layout alone, so the call works it out once for the slices that
    // cover the whole call; a slice of another range works out its own.
    struct SliceLayout {
        int32_t start = 0;
        int32_t length = 0;
        float* controllers = nullptr;   // the four controller sections from `start` where the buffer holds them
        float* ownSections = nullptr;   // the eight own sections from `start` where the buffer holds them all
        const float* wheel = nullptr;   // the pitch wheel's values from `start`; null without
        float pressureLimit = 0.0f;     // the largest pressure step per value of the smoothing mode
        float bendUp = 0.0f;            // semitones of the wheel's full throw up and down
        float bendDown = 0.0f;
        float fine = 0.0f;              // the fine tune in key-follow units
        bool copiesOwnValues = false;   // the own sources' last values fit the current values and the voice record
        uint64_t keptSections = 0;      // sections kept for the next slice, before the usage bits
        int32_t* gateRunning = nullptr;
        int32_t readBackFrom = 0;       // the kept sections read back after the children
        int32_t readBackEnd = 0;
    };
    SliceLayout sliceLayout(const QV_ProcessBlock* pb, int32_t start, int32_t length) const;
    // The slice's helpers take the settings renderSlice has read: the children's calls between would make each
    // read them again.
    void rampControllers(QV_VoiceRecord* v, const QV_VoiceCircuitSettings* st, int32_t start, int32_t length,
                         QV_ProcessBlock* pb, const SliceLayout& layout);
    void writeOwnSources(QV_VoiceRecord* v, const QV_VoiceCircuitSettings* st, int32_t start, int32_t length,
                         QV_ProcessBlock* pb, bool idle, const SliceLayout& layout);
    void runVoiceChildren(QV_VoiceRecord* v, int32_t start, int32_t length, QV_ProcessBlock* pb, bool idle);
    void runPreparedChildren(QV_VoiceRecord* v, const QV_VoiceCircuitSettings* st, int32_t start, int32_t length,
                             QV_ProcessBlock* pb, bool idle);
    bool prepareChildSteps(QV_ProcessBlock* pb, int32_t start, int32_t length);
    // A switched-on child that nothing modulates, not fading and with no reset pending: it runs through its process
    // function; any other child takes runModule.
    static bool runsPlain(CircuitModule* record, QV_AudioObject* module);
    // Ends what the children worked out for the call in prepareChildSteps.
    void endChildCalls();
    void buildParameterRecords();
    void rebuildModeRecord();
    void setOwnParameterCount(int32_t count);
    void configureVoices();
    void resetVoices();
    void applyPatchVersion(int32_t version);
    void sendInternalEvent(int32_t index);
    void sendGate(QV_VoiceRecord* voice, int32_t state, int32_t key);
    void noteOff(int32_t channel, int32_t time, int32_t line, float key);
    void allNotesOff(int32_t channel, int32_t time, int32_t line);
    void sustain(int32_t channel, int32_t time, int32_t line, float value);
    void releaseSustained(int32_t channel, int32_t time, int32_t line);
    void routeNoteOff(int32_t channel, int32_t time, int32_t key);
    void routeNoteOn(int32_t channel, int32_t time, float key, float velocity);
    void fastReleaseChannel(int32_t channel, int32_t unit);
    int32_t chooseReleaseVictim(int32_t key);
    uint32_t nextAge() { return ++ageCounter; }
    int32_t ownIndex(int32_t index) const;
    QV_VoiceCircuitServices* services() const { return voiceServices; }
    static bool validChannel(int32_t channel) { return channel >= 0 && channel < kChannels; }
    static int32_t roundKey(float key);

    // The children's run steps as every voice of one call takes them, worked out once at the start of the call.
    // A step whose record is switched on, neither fading nor waiting for a reset, has a process function and a
    // module that modulation does not use is "plain": the voices run it without asking those again. The others
    // keep the full path of runModule. Switches, resets and usage change between calls (a change made while a
    // call runs is seen by the next one, as the run records promise), never through the voices' own runs.
    // Only the children that run in the call, in run order.
    struct PreparedStep {
        CircuitModule* record;
        QV_ProcessFunction process;  // null: the full path
        void* sharedState;           // the record's state pointer, which each voice offsets and puts back
        const float* sourceSlots;    // the module's first source section where all lie in the buffer, else null
        const float* oneSourceSlots; // the same for a module of one source, else null
        float* sourceValues;         // where their current values go
        int32_t sources;
        bool modSource;
        bool planned;                // the module worked out its call in beginCall and hears endCall
    };
    PreparedStep preparedSteps[CircuitRunTable::kRunListSize];
    int32_t preparedCount = 0;
    bool stepsPrepared = false;
    bool allStepsPlain = false;  // every prepared step has the plain path and a state
    SliceLayout callLayout;  // the slices over the whole call, while a call runs
    bool callLayoutReady = false;
    CircuitModule* callRecord = nullptr;  // the circuit's own record, while a call runs

    std::unique_ptr<Platform::MTS::QV_MTSClient> mtsClient;
    QV_VoiceCircuitServices* voiceServices = nullptr;
    QV_ParameterInfo ownRecords[kFullOwnParameters];
    uint8_t fourModes = 1;
    uint8_t constantSource = 0;
    uint8_t reducedSet = 0;
    int32_t customModeCount = 0;
    const QV_ValueName* customModes = nullptr;
    int32_t continuousEnvelopeSelector = 0;
    int32_t ownParameterCount = kFullOwnParameters;
    int32_t numVoices = 0;
    int32_t numClusterRecords = 1;
    int32_t childCount = 0;
    int32_t childCount50 = 0;
    note_scheduler* scheduler = nullptr;
    VoiceCircuit_NoteCountOps noteCountOps;
    QV_MultiChannelMIDI_NoteCount noteCounter;
    uint32_t gateSourceMask = 0;
    uint8_t explicitList = 0;
    const float* glideSpread = nullptr;
    int32_t glideSpreadLength = 0;
    void* voiceBufferRaw = nullptr;
    int32_t voiceBufferStride = 0;
    float* voiceBuffers = nullptr;
    QV_VoiceRecord* voices = nullptr;
    int32_t otherCircuitActive = 0;
    int32_t pendingWord = 0;
    int32_t resetWord = 0;
    int32_t lastVoices = -1000;
    int32_t lastStack = -1000;
    int32_t lastMode = -1000;
    int32_t lastPriority = -1000;
    int32_t clustersInUse = 8;
    Classification classification{};
    uint8_t optionFlag = 0;
    int32_t voicePerChannel[kChannels];
    int32_t historyHead = 0;
    HistoryEntry history[kHistory] = {};
    uint8_t sustainPedal[kChannels] = {};
    int16_t sustainedCounts[kChannels][kKeys] = {};
    int16_t heldCounts[kChannels][kKeys] = {};
    float modWheel[kChannels] = {};
    float pitchWheel[kChannels] = {};
    float controlA[kChannels] = {};
    float controlB[kChannels] = {};
    float smoothingSteps[4][kChannels] = {};
    float channelPressure[kChannels][kKeys] = {};
    int32_t lastVoiceStarted[kChannels] = {};
    float lastPitch1[kChannels];
    float lastPitch2[kChannels];
    float internalModWheel = 0.0f;
    float modWheelMeter = 0.0f;
    float internalPitchWheel = 0.0f;
    float pitchWheelMeter = 0.0f;
    uint32_t ageCounter = 0;
};
