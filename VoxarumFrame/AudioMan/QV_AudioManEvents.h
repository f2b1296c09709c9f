#pragma once
// The audio manager's event side: the entry points that turn raw MIDI bytes and plain values into records,
// the queue that hands them from any thread to the render, and the per-block steps that deliver them into the
// event chain at their sample offsets. The audio manager derives from it; as the head of the MIDI chain it
// queues whatever reaches it as a link.
//
// Threads: queueEvent, queueMidiEvent and receiveMidiBytes run on any thread. sendMidiEvent and the per-block
// steps run on the audio thread inside a render, and never allocate or wait.

#include <atomic>
#include <cstdint>

#include "VoxarumFrame/Events/QV_EventPools.h"
#include "VoxarumFrame/Events/QV_ExternalEventQueue.h"
#include "VoxarumFrame/Midi/QV_MidiEventChain.h"
#include "VoxarumFrame/Voices/QV_MultiChannelMIDI_NoteCount.h"
#include "VoxarumFrame/Render/QV_RenderHooks.h"

struct QV_ProcessBlock;

class QV_AudioManEvents : public QV_MidiEventChain {
public:
    static constexpr int32_t kOptionBaseLatencyBuffer = 1;  // the 16-sample base-latency buffer is on
    static constexpr int32_t kOptionNoEventOffset = 6;
    static constexpr int32_t kEventOffset = 7;
    static constexpr int32_t kBufferedEventOffset = 23;
    static constexpr uint32_t kMaxTimestamp = 1000000;

    // As a chain link the audio manager queues what it receives.
    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override;
    void handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override;

    // Parses one channel message; returns the bytes it consumed (0 for system and running-status bytes).
    // Overrides must consume as many bytes as the message has.
    virtual int32_t receiveMidiBytes(const uint8_t* bytes, int32_t timestamp);
    // Overrides accept or refuse the record; true also when it was dropped (no chain, full pool).
    virtual bool queueMidiEvent(const QV_MidiEvent& event, const int32_t* timestamp);
    // Builds the record with the payload its type carries and queues it.
    virtual bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2);
    // Delivers the record into the event chain now (render thread only); returns whether a link claimed it.
    virtual bool sendMidiEvent(QV_MidiEvent& event, int32_t timestamp);
    // The current chunk's length in samples; 0 between renders.
    virtual int32_t getNumSamplesInNextRenderBlock();
    // The offset added to the time stamps of queued events.
    virtual int32_t getEventLatency();
    virtual void setEventListener(iQV_ExternalEventQueue* queue);
    virtual void setNoteStateTable(QV_MultiChannelMIDI_NoteCount* counter);
    virtual QV_MultiChannelMIDI_NoteCount* getNoteStateTable();

    // Overrides turn a controller message into events (the MIDI controller handling).
    virtual void processMidiController(int32_t channel, int32_t controller, int32_t value, int32_t timestamp) {}
    // Overrides apply a program of the current bank and return true when one was applied.
    virtual bool setMidiProgram(int32_t program, char* name) { return false; }

    // What the event side and the chunked render need of their owner; the owner sets them before the first block.
    void setRenderHooks(const QV_RenderHooks& owned) { hooks = owned; }

    // Render thread, once per block before the chunks: swap the pools, sort the block's events, drop
    // repeated notes.
    void handOverEvents();
    // Render thread, once per chunk: deliver the events of rendered samples [start, end).
    void deliverEvents(uint32_t start, uint32_t end);
    // Render thread, after the chunks: carry the events beyond the rendered samples over to the next block.
    void requeueEvents(uint32_t rendered);

    QV_EventPools& getEventPools() { return eventPools; }
    int32_t getOutputPending() const { return outputPending.load(std::memory_order_relaxed); }

protected:
    void callHost(uint32_t code, uint32_t value) { hooks.callHost(code, value); }

    QV_RenderHooks hooks;
    // Samples of rendered output held over for the next block by the base-latency buffer.
    std::atomic<int32_t> outputPending{0};

private:
    void storeEvent(const QV_MidiEvent& event, int32_t timestamp);

    QV_EventPools eventPools;
    std::atomic<iQV_ExternalEventQueue*> externalQueue{nullptr};
    std::atomic<QV_MultiChannelMIDI_NoteCount*> noteCounter{nullptr};
};
