#pragma once
// The message ring of one InterCom object and the text form of its messages. The engine posts from any thread
// (the render included); the editor takes messages while it holds the process-wide ring mutex for its whole
// poll. One mutex serves every ring of the process, so the editor's poll and every post are serialised.
//
// Message text: "\@" addressee list "\#" subject "\+" payload; addressees separated by commas.

#include <cstddef>
#include <cstdint>
#include <mutex>

class QV_InterComRing {
public:
    static constexpr int kNameSize = 32;       // one addressee or the subject: 31 characters and the zero
    static constexpr int kMaxAddressees = 8;
    static constexpr int kDefaultSlots = 64;
    static constexpr int kDefaultSlotSize = 512;

    using AddresseeSlots = char[kMaxAddressees][kNameSize];

    // Slot buffer from the tracked allocator; counts below 2 slots or 16 bytes are raised to those.
    QV_InterComRing(int32_t slotCount, int32_t slotSize);
    ~QV_InterComRing();
    QV_InterComRing(const QV_InterComRing&) = delete;
    QV_InterComRing& operator=(const QV_InterComRing&) = delete;

    // The lock the editor holds around its poll; post() takes it itself.
    static std::mutex& ringMutex();

    // Queues one message; when slotCount - 1 are unread the oldest is dropped. A message longer than a slot is
    // cut (and logged) rather than written past it. Any thread; no allocation.
    void post(const char* addressees, const char* subject, const char* payload);
    // The next unread message, null when none is pending. The caller holds ringMutex(); the text stays valid
    // until its slot is written again.
    const char* take();

    // Writes the message text into target (capacity bytes, always terminated). Returns false when it was cut.
    static bool formatMessage(char* target, size_t capacity, const char* addressees, const char* subject,
                              const char* payload);
    // Splits a message text, reading at most maxLength characters; payload must hold maxLength bytes. Each
    // addressee and the subject keep at most 31 characters, at most 8 addressees are kept. Returns the number of
    // addressees kept.
    static int parseMessage(AddresseeSlots addressees, char* subject, char* payload, const char* text,
                            int32_t maxLength);

    int32_t getSlotCount() const { return slotCount; }
    int32_t getSlotSize() const { return slotSize; }

    // Read by the editor through the "MSGqd" pseudo-parameter, under ringMutex().
    float pendingCount = 0.0f;
    int32_t readPosition = 0;
    int32_t writePosition = 0;

protected:
    int32_t slotCount;
    int32_t slotSize;
    char* slots = nullptr;
};
