#pragma once
// The store of note events the arpeggiator mode plays from: note-ons and note-offs with their times in two
// fixed pools of linked nodes, with a minimum note length, plus the pedal and per-key counts the voice
// circuit reads back. Nothing grows while storing; a full pool drops events.
//
// Render thread only; the busy flag marks a store in progress, no lock is taken.

#include <cstdint>

class note_scheduler {
public:
    static constexpr int32_t kHeldNodes = 128;
    static constexpr int32_t kEventNodes = 64;
    static constexpr int32_t kNodes = kHeldNodes + kEventNodes + 1;  // the last one is a spare
    static constexpr int32_t kMinimumNoteSamples = 128;
    static constexpr int32_t kMaxVoices = 24;

    struct Node {
        int32_t key = -1;       // -1: free
        int32_t velocity = 0;   // 0: note-off
        int32_t time = -1;      // samples
        int32_t state = -1;     // -1 pending or held, 0 finished
        int32_t values[3] = {-1, -1, -1};
        Node* next = nullptr;
        Node* previous = nullptr;

        void clear();
    };

    note_scheduler();
    note_scheduler(const note_scheduler&) = delete;
    note_scheduler& operator=(const note_scheduler&) = delete;

    void reset();
    // Voices the arpeggiator may use: the count when 1-24, else 24.
    void setMaxVoices(int32_t voices);
    void setArpeggiatorFlag(int32_t on) { arpeggiatorFlag = on; }
    void setPedal(bool down, int32_t time);
    // Stores a note-on (velocity > 0) or a note-off at the time in samples; a, b and c travel with it.
    void putEvent(int32_t key, int32_t velocity, int32_t time, int32_t a, int32_t b, int32_t c);

    int32_t getMaxVoices() const { return maxVoices; }
    int32_t getArpeggiatorFlag() const { return arpeggiatorFlag; }
    int32_t getPedalState() const { return pedalState; }
    bool isPedalDown() const { return pedalState == 1; }
    int32_t getNoteOnCount(int32_t key) const { return key >= 0 && key < 128 ? noteOnCounts[key] : 0; }
    const uint8_t* getNoteOnCounts() const { return noteOnCounts; }
    int32_t getHeldKeyCount(int32_t key) const { return heldKeyCounts[key & 127]; }
    bool isBusy() const { return busy != 0; }

    Node* heldHead() const { return heldList.head; }
    Node* eventHead() const { return eventList.head; }
    Node* node(int32_t index) { return &nodes[index]; }

private:
    struct List {
        Node* head = nullptr;
        Node* tail = nullptr;
    };

    void chain(List& list, int32_t first, int32_t count);
    // Walks from the head to find the tail; a walk longer than the pool means a cycle and stops.
    static void findTail(List& list, int32_t limit, const char* cycleText);
    void moveToHeldHead(Node* node);
    Node* recycleEventNodes();
    void storeNoteOff(int32_t key, int32_t time, int32_t a, int32_t b, int32_t c, Node* slot);
    bool eventListHasKey(int32_t key) const;

    int32_t maxVoices = kMaxVoices;
    int32_t arpeggiatorFlag = 0;
    List heldList;
    List eventList;
    Node nodes[kNodes];
    int32_t busy = 0;
    int32_t timeOffset = 0;
    int32_t pedalState = 0;  // 1 down, 2 up, 0 after reset
    uint8_t heldKeyCounts[128] = {};
    uint8_t noteOnCounts[128] = {};
    int32_t lastTime = 0;
};
