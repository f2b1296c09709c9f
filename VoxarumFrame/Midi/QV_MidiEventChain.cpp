/*
 * Passes an event down a linked chain, first as a record and then, if unclaimed, as plain values.
 * Each default receive operation handles the event locally before passing it on, and the recursion
 * ends at a null link.
 */
#include "VoxarumFrame/Midi/QV_MidiEventChain.h"

#include "VoxarumFrame/Midi/QV_MidiEvent.h"

bool QV_MidiEventChain::handleEvent(QV_MidiEvent&, int32_t&) { return false; }

bool QV_MidiEventChain::receiveEvent(QV_MidiEvent& event, int32_t& timestamp) {
    const bool claimed = handleEvent(event, timestamp);
    // Called before the results are combined: inside the `||` below, a claim here would keep the
    // record from the later links.
    const bool claimedBehind = passOnEvent(event, timestamp);
    return claimed || claimedBehind;
}

void QV_MidiEventChain::handleEventValues(int32_t, int32_t, int32_t, float, float) {}

void QV_MidiEventChain::receiveEventValues(int32_t type, int32_t id, int32_t timestamp, float field1,
                                           float field2) {
    handleEventValues(type, id, timestamp, field1, field2);
    passOnEventValues(type, id, timestamp, field1, field2);
}

bool QV_MidiEventChain::passOnEvent(QV_MidiEvent& event, int32_t& timestamp) {
    return nextEventLink ? nextEventLink->receiveEvent(event, timestamp) : false;
}

void QV_MidiEventChain::passOnEventValues(int32_t type, int32_t id, int32_t timestamp, float field1,
                                          float field2) {
    if (nextEventLink) nextEventLink->receiveEventValues(type, id, timestamp, field1, field2);
}

bool QV_MidiEventChain::deliver(QV_MidiEventChain* first, QV_MidiEvent& event, int32_t& timestamp) {
    if (!first) return false;
    if (first->receiveEvent(event, timestamp)) return true;
    // The values are read after the record phase, so changes the links made to the record or
    // timestamp carry over.
    first->receiveEventValues(event.type, event.id, timestamp, event.field1, event.field2);
    return false;
}

bool QV_MidiEventChain::deliverToNext(QV_MidiEvent& event, int32_t& timestamp) {
    // Starts behind this link, so its own handlers do not see the event.
    if (passOnEvent(event, timestamp)) return true;
    passOnEventValues(event.type, event.id, timestamp, event.field1, event.field2);
    return false;
}
