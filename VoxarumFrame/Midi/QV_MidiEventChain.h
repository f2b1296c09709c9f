#pragma once
// One link of the intrusive chain along which event records pass from module to module. Delivery has two
// phases: every link sees the record (`receiveEvent`); only when no link claimed it does every link see
// it again as plain values (`receiveEventValues`).

#include <cstdint>

class QV_MidiEvent;

class QV_MidiEventChain {
public:
    // Overrides release their own resources; links are not owned and stay untouched.
    virtual ~QV_MidiEventChain() = default;

    // Overrides treat the record and return true to claim it, which cancels the values phase.
    virtual bool handleEvent(QV_MidiEvent& event, int32_t& timestamp);
    // Overrides that filter must still pass on what they let through; result: any link claimed it.
    virtual bool receiveEvent(QV_MidiEvent& event, int32_t& timestamp);
    // Overrides react to an unclaimed event given as values.
    virtual void handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2);
    // Overrides may rewrite the values but must pass on what they let through.
    virtual void receiveEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2);
    // Overrides hand the record to the next link; false at the end of the chain.
    virtual bool passOnEvent(QV_MidiEvent& event, int32_t& timestamp);
    // Overrides hand the values to the next link; nothing at the end of the chain.
    virtual void passOnEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2);

    // Both phases from the given first link: the record, then, when no link claimed it, the values.
    // Returns whether a link claimed the record. A missing first link drops the event.
    static bool deliver(QV_MidiEventChain* first, QV_MidiEvent& event, int32_t& timestamp);
    // Both phases through this link's own pass-on operations, as a module hands a new event it made to
    // the links behind it.
    bool deliverToNext(QV_MidiEvent& event, int32_t& timestamp);

    QV_MidiEventChain* nextEventLink = nullptr;
};
