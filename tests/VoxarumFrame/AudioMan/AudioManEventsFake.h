/*
 * Lets the event side of an audio manager run without an engine or a host. The manager's hooks are
 * bound to members that answer from fields or append to vectors, so a test sets the fields, runs a
 * block and compares the vectors. processBlock starts as null and must be pointed at a block, such
 * as one held by OwnedProcessBlock, before renderEventsOnly is called.
 */
#pragma once
// Stand-ins for the audio manager's event side: an audio manager that keeps its options and parameter events in
// plain fields, a chain link that records what reaches it, and an external event queue that records its calls.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "VoxarumFrame/AudioMan/QV_AudioManEvents.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

struct RecordedEvent {
    QV_MidiEvent event;
    int32_t timestamp;
};

class RecordingLink : public QV_MidiEventChain {
public:
    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override {
        events.push_back({event, timestamp});
        // The answer given to the chain is the test's choice; events are recorded either way.
        return claim;
    }
    void handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override {
        // Packs the loose values into an event so that both lists can be checked alike, but keeps
        // them apart from events to show which entry point was used.
        values.push_back({QV_MidiEvent(type, id, field1, field2, timestamp), timestamp});
    }
    std::vector<RecordedEvent> events;
    std::vector<RecordedEvent> values;
    bool claim = false;
};

struct EventRange {
    uint32_t start;
    uint32_t end;
    bool operator==(const EventRange&) const = default;
};

class RecordingEventQueue : public iQV_ExternalEventQueue {
public:
    void processEvents(uint32_t start, uint32_t end) override { ranges.push_back({start, end}); }
    std::vector<EventRange> ranges;
};

// A zero-filled, 16-byte aligned process block at 48 kHz.
class OwnedProcessBlock {
public:
    OwnedProcessBlock() {
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up to
        // the next 16: 100 bytes would become 112.
        void* memory = std::aligned_alloc(16, (sizeof(QV_ProcessBlock) + 15) & ~size_t(15));
        std::memset(memory, 0, sizeof(QV_ProcessBlock));
        block = new (memory) QV_ProcessBlock;
        block->sampleRate = 48000.0f;
        block->sampleRateDouble = 48000.0;
        block->secondsPerSample = 1.0 / 48000.0;
        block->tempo = 120.0;
        block->quartersPerBar = 4.0f;
    }
    ~OwnedProcessBlock() { std::free(block); }
    // A copy would hold the same pointer, and the memory would be freed twice.
    OwnedProcessBlock(const OwnedProcessBlock&) = delete;
    OwnedProcessBlock& operator=(const OwnedProcessBlock&) = delete;
    QV_ProcessBlock* operator->() const { return block; }
    QV_ProcessBlock* block;
};

// The audio manager's event side with its neighbours kept in fields.
template <class Base>
class EventsAudioManOf : public Base {
public:
    struct ParameterEvent {
        int32_t id;
        float value;
    };
    EventsAudioManOf() {
        // The base depends on a template parameter, so its members need this-> and the member
        // template bind needs the template keyword.
        this->hooks.processBlock.template bind<&EventsAudioManOf::currentBlock>(this);
        this->hooks.preferenceFlag.template bind<&EventsAudioManOf::option>(this);
        this->hooks.callHost.template bind<&EventsAudioManOf::recordHostCall>(this);
        this->hooks.applyParameterEvent.template bind<&EventsAudioManOf::recordParameterEvent>(this);
    }
    QV_ProcessBlock* currentBlock() { return processBlock; }
    // An index outside 0 to 10 reads as 0 instead of reaching past the array.
    int32_t option(int32_t index) { return index >= 0 && index < 11 ? options[index] : 0; }
    void recordHostCall(uint32_t code, uint32_t) { hostCodes.push_back(code); }
    void recordParameterEvent(int32_t id, float value) { parameterEvents.push_back({id, value}); }
    void processMidiController(int32_t channel, int32_t controller, int32_t value, int32_t timestamp) override {
        controllers.push_back({channel, controller, value, timestamp});
    }
    bool setMidiProgram(int32_t program, char*) override {
        programs.push_back(program);
        return programAccepted;
    }
    void setOutputPending(int32_t samples) { this->outputPending.store(samples); }

    // One block of `length` samples in chunks of 64, as the render delivers them (no engine run).
    void renderEventsOnly(int32_t length) {
        // Runs once before the first chunk, and requeueEvents once after the last, even when
        // length is 0 and the loop is skipped.
        this->handOverEvents();
        int32_t start = 0;
        for (; start < length; start += 64) {
            // The last chunk takes what is left: a length of 150 gives the ranges 0 to 64, 64 to
            // 128 and 128 to 150, the last with 22 samples.
            const int32_t chunk = length - start < 64 ? length - start : 64;
            processBlock->advanceChunk(chunk);
            this->deliverEvents(uint32_t(start), uint32_t(start + chunk));
            processBlock->endChunk();
        }
        this->requeueEvents(uint32_t(length));
    }

    QV_ProcessBlock* processBlock = nullptr;
    int32_t options[11] = {};
    std::vector<uint32_t> hostCodes;
    std::vector<ParameterEvent> parameterEvents;
    std::vector<std::vector<int32_t>> controllers;
    std::vector<int32_t> programs;
    bool programAccepted = true;
};

using EventsAudioMan = EventsAudioManOf<QV_AudioManEvents>;
