#pragma once
// The hand-over of event records from any thread to the render: two pools of records, built once. Writers
// fill one pool while the render reads the other; the render swaps them at the start of every block.
//
// Writers and the swap exclude each other through a spin flag taken by compare-and-swap (acquire) and released
// by a release store; inside it a record is reserved by an atomic addition, so two writers never share one.
// Everything after the swap (sort, duplicate removal, delivery) touches only the read pool, on the render
// thread. Nothing here allocates after construction.

#include <atomic>
#include <cstdint>
#include <memory>

#include "VoxarumFrame/Midi/QV_MidiEvent.h"

class QV_EventPools {
public:
    static constexpr int32_t kPoolSize = 3072;
    // How far after a note-on a repeated on/off of the same note still counts as a duplicate.
    static constexpr uint32_t kDuplicateWindow = 128;

    QV_EventPools();
    QV_EventPools(const QV_EventPools&) = delete;
    QV_EventPools& operator=(const QV_EventPools&) = delete;

    // Any thread. Copies the record with the given time stamp into the write pool. False when the pool was full:
    // `distance` then holds (pool end - reserved slot) in records, 0 for the first record that did not fit.
    bool store(const QV_MidiEvent& event, int32_t timestamp, int32_t* distance);

    // Render thread, at the start of a block: the records written since the last swap become the read range.
    void swap();
    // Render thread: orders the read range by time stamp (unsigned), keeping queue order among equal stamps.
    void sortReadRange();
    // Render thread: marks repeated note-on/note-off pairs of one channel and note as removed (type 33).
    void removeDuplicateNotes();

    QV_MidiEvent* readBegin() const { return readStart; }
    QV_MidiEvent* readEnd() const { return readStop; }
    // Records written to the write pool so far (may exceed the pool size after an overflow).
    uint32_t pendingCount() const { return writeIndex.load(std::memory_order_relaxed); }

private:
    void takeFlag();
    void releaseFlag() { queueFlag.store(0, std::memory_order_release); }
    void mergeRuns(QV_MidiEvent* from, QV_MidiEvent* to, int32_t count, int32_t width);

    std::unique_ptr<QV_MidiEvent[]> poolA;
    std::unique_ptr<QV_MidiEvent[]> poolB;
    std::unique_ptr<QV_MidiEvent[]> sortScratch;  // the merge sort's second buffer, never requested per block

    // Guarded by the flag, on a cache line of their own.
    alignas(64) std::atomic<int64_t> queueFlag{0};
    std::atomic<uint32_t> writeIndex{0};
    QV_MidiEvent* readPool;
    QV_MidiEvent* writePool;

    // Render thread only.
    alignas(64) QV_MidiEvent* readStart;
    QV_MidiEvent* readStop;
};
