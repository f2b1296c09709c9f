#pragma once
// A product-shaped voice circuit (16 voices, 10 + 2 channels) engaged on the test engine, with an audio
// manager stand-in that stores parameter changes into the circuit, records queued events and offers the
// voice circuit's look-ups. `startVoices` plays the part of the voice render: triggered voices start.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "Platform/MTS/QV_MTSClient.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuitServices.h"

// Keeps the parts of a queued event that tests compare. The third argument of queueEvent is
// dropped.
struct QueuedEvent {
    int32_t type;
    int32_t id;
    float field1;
    float field2;
};

class VoiceServicesFake : public FakeAudioMan, public QV_VoiceCircuitServices {
public:
    // Subtracts the circuit's offset from the index, then stores first and notifies second, so the
    // circuit finds the new value when it reacts. A change is dropped if there is no circuit yet
    // or the parameter has no storage or record.
    void setParameterValue(int32_t index, bool, float value) override {
        if (!circuit) return;
        const int32_t local = index - circuit->getParameterOffset();
        void* where = circuit->getParameterPointer(local);
        QV_ParameterInfo* record = circuit->getParameterInfo(local);
        if (!where || !record) return;
        // Integer parameters occupy an int32_t, and writing a float there would leave the wrong
        // bits. The conversion truncates, so 2.9 is stored as 2.
        if (record->style == QV_ParamStyle::k_integer) *static_cast<int32_t*>(where) = int32_t(value);
        else *static_cast<float*>(where) = value;
        circuit->parameterChanged(local);
    }
    // Zero stands for a source that was not found. As modWheel starts at 0, even ModWheel is
    // missing until a test sets it.
    int32_t findModSource(const char* name) override { return std::strcmp(name, "ModWheel") == 0 ? modWheel : 0; }
    QV_ParameterInfo* findParameterByName(const char* name) override {
        return fineTuneRecord && std::strcmp(name, "FTun") == 0 ? fineTuneRecord : nullptr;
    }
    bool queueEvent(int32_t type, int32_t id, int32_t, float field1, float field2) override {
        queued.push_back({type, id, field1, field2});
        return true;
    }
    bool isPresetChangeReset() override { return presetChange; }
    void setNoteStateTable(QV_MultiChannelMIDI_NoteCount* counter) override { noteCounter = counter; }
    QV_MultiChannelMIDI_NoteCount* getNoteStateTable() override { return noteCounter; }

    // Not owned; the fixture fills it in right after creating the circuit.
    QV_VoiceCircuit* circuit = nullptr;
    int32_t modWheel = 0;
    QV_ParameterInfo* fineTuneRecord = nullptr;
    bool presetChange = false;
    std::vector<QueuedEvent> queued;
    QV_MultiChannelMIDI_NoteCount* noteCounter = nullptr;
};

// Collects the gate records the voice circuit sends.
class GateRecorder : public QV_GateEventChain {
public:
    // Stores a copy, so tests can look at the record after the sender's object is gone. Returning
    // true reports the gate as handled.
    bool handleGate(QV_GateEvent& gate, QV_ProcessBlock*) override {
        gates.push_back(gate);
        return true;
    }
    std::vector<QV_GateEvent> gates;
};

// A tuning client without a library, counting how many are alive.
class FakeMTSClient : public Platform::MTS::QV_MTSClient {
public:
    FakeMTSClient() { ++alive; }
    ~FakeMTSClient() override { --alive; }
    bool hasMaster() override { return false; }
    double retuningSemitones(int, int) override { return 0.0; }
    // Being inline, this is one counter for all test files that include the header. Tests compare
    // it with exact numbers, so a client that is never released would upset later ones.
    static inline int alive = 0;
};

class VoiceCircuitFixture {
public:
    explicit VoiceCircuitFixture(int32_t voices = 16, bool product = true) {
        // The factory has to be in place before the circuit exists, so that the circuit registers
        // the counting client.
        Platform::MTS::setClientFactory([]() -> std::unique_ptr<Platform::MTS::QV_MTSClient> {
            return std::make_unique<FakeMTSClient>();
        });
        circuit = new QV_VoiceCircuit(&services, "VCC: Voices", voices, 1, 10, 2);
        services.circuit = circuit;
        if (product) {
            // Static storage keeps the names valid beyond this constructor, in case the circuit
            // only points at them. Compared with the plain list, duo is missing.
            static const QV_ValueName modes[] = {"poly", "mono", "legato"};
            circuit->useFullParameterSet();
            circuit->useConstantSource(false);
            circuit->useVoiceCountList(true);
            circuit->setModeList(modes, 3);
        }
        engine.engage(circuit);
        services.processBlock = engine.pb;
        writeDefaults();
        circuit->setSampleRate(engine.pb);
    }
    // Runs before the members are destroyed. It removes the factory, so the next test starts
    // without one.
    ~VoiceCircuitFixture() { Platform::MTS::setClientFactory(nullptr); }

    // The parameter core writes every default before the first reset.
    void writeDefaults() {
        // Writes values directly, without a notification for each. Parameters with no record or
        // storage are skipped, as are binary styles and styles from 256 up, which are not written
        // here as a plain int or float.
        for (int32_t own = 0; own < circuit->getOwnParameterCount(); ++own) {
            const int32_t index = circuit->ownParameterBase() + own;
            QV_ParameterInfo* record = circuit->getParameterInfo(index);
            void* where = circuit->getParameterPointer(index);
            if (!record || !where || QV_ParamStyle::isBinary(record->style) || record->style >= 256) continue;
            if (record->style == QV_ParamStyle::k_integer)
                *static_cast<int32_t*>(where) = int32_t(record->defaultValue);
            else
                *static_cast<float*>(where) = record->defaultValue;
        }
        // One notification, for the first own parameter, follows once all values are in place, so
        // the circuit does not react to a half-written set.
        circuit->parameterChanged(circuit->ownParameterBase());
    }

    // Sets an own parameter as the parameter core does and tells the circuit.
    void set(int32_t own, float value) { services.setParameterValue(circuit->ownParameterBase() + own, false, value); }

    void noteOn(int32_t key, int32_t channel = 0, float velocity = 100.0f, int32_t time = 0) {
        circuit->processEvent(QVET_Note, channel, time, 0, float(key), velocity);
    }
    // A release is the same note event with velocity 0.
    void noteOff(int32_t key, int32_t channel = 0, int32_t time = 0) {
        circuit->processEvent(QVET_Note, channel, time, 0, float(key), 0.0f);
    }
    void pedal(bool down, int32_t channel = 0) {
        circuit->processEvent(QVET_Sustain, channel, 0, 0, 0.0f, down ? 127.0f : 0.0f);
    }

    // What the voice render does when a voice reaches its event: start, release, end a fast release.
    void startVoices() {
        // One pass per call. A triggered voice whose release came early goes through playing to a
        // scheduled release at once. Scheduled releases are not moved further, so tests can still
        // find them in that state.
        for (int32_t i = 0; i < circuit->getNumVoices(); ++i) {
            QV_VoiceRecord* v = circuit->voice(i);
            if (v->state == QV_VoiceState::k_triggered) {
                v->state = QV_VoiceState::k_playing;
                // Up to here the waiting note and the voice's own fields may differ; copying them
                // makes the new key the sounding one.
                v->channel = v->note().channel;
                v->key1 = v->note().key1;
                v->key2 = v->note().key2;
                v->playing = 1;
                v->gate = 1;
                v->eventUnit = QV_VoiceEventUnit::k_none;
                if (v->releaseAfterFlag) {
                    v->state = QV_VoiceState::k_releaseScheduled;
                    v->releaseAfterFlag = 0;
                }
            } else if (v->state == QV_VoiceState::k_fastReleaseScheduled) {
                v->state = QV_VoiceState::k_fastReleasing;
            }
        }
    }

    // Keys of the clusters in the given states (first voice of each cluster).
    std::vector<int32_t> keysIn(std::initializer_list<int32_t> states, bool pending = false) {
        // Keys come in cluster order, not in the order played, and a key that sounds in two
        // clusters appears twice. Only the first voice of a stack is read, so a stacked note
        // counts once.
        std::vector<int32_t> keys;
        const int32_t stack = circuit->getStackSize();
        for (int32_t c = 0; c < circuit->getMaxVoiceClusters(); ++c) {
            QV_VoiceRecord* v = circuit->voice(c * stack);
            for (int32_t s : states)
                if (v->state == s) keys.push_back(pending ? v->note().key1 : v->key1);
        }
        return keys;
    }
    int32_t clustersIn(std::initializer_list<int32_t> states) { return int32_t(keysIn(states).size()); }

    // The services are declared before the engine and are therefore destroyed after it, so they
    // are still there while the engine is torn down.
    VoiceServicesFake services;
    TestEngine engine;
    QV_VoiceCircuit* circuit = nullptr;
};
