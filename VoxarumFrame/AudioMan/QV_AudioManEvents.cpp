/*
 * Turns MIDI bytes and plain values into event records, stores them in a pool and delivers them to
 * the event chain at sample offsets. Input goes through queueEvent to queueMidiEvent, which
 * refuses a record, applies it at once, sends it now or stores it. For each block the render calls
 * handOverEvents once, then deliverEvents for each chunk, then requeueEvents for what lies beyond
 * the rendered samples. An external event queue, when set, changes how stamps are treated and is
 * run after the pool's events.
 */
#include "VoxarumFrame/AudioMan/QV_AudioManEvents.h"

#include <atomic>
#include <cmath>

#include "VoxarumFrame/Product/QV_HostCodes.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Types above this one are refused before their queueing class is looked up.
constexpr int32_t kLastQueueableType = QVET_NoteExpression_Brightness;

// Payload a record built from plain values carries, by type.
void fillPayload(QV_MidiEvent& event) {
    switch (event.type) {
        case QVET_Note: case QVET_NoteOff: case QVET_Pressure:
            // Rounds to the nearest note: 59.5 and 60.4 both give 60. The floor matters for the -1
            // of channel-wide pressure, where -0.5 must become -1; a plain cast would make it note
            // 0.
            event.note = static_cast<int32_t>(std::floor(event.field1 + 0.5f));
            event.channel = event.id;
            event.value = event.field2;
            break;
        case QVET_Controller:
            event.controller = static_cast<int32_t>(event.field1);
            // A controller also carries channel and value, so it shares the next case.
            [[fallthrough]];
        case QVET_PitchWheel: case QVET_ModWheel: case QVET_AllNotesOff: case QVET_Sustain:
        case QVET_CtrlA: case QVET_CtrlB: case QVET_CtrlC: case QVET_CtrlD:
            event.channel = event.id;
            event.value = event.field2;
            break;
        default:
            break;
    }
}

}  // namespace

bool QV_AudioManEvents::handleEvent(QV_MidiEvent& event, int32_t& timestamp) {
    return queueMidiEvent(event, &timestamp);
}

void QV_AudioManEvents::handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) {
    queueEvent(type, id, timestamp, field1, field2);
}

// Needs the whole message in the buffer, as data bytes are read without a length check. The return
// value is the message's length, whether or not the event was accepted, so a caller can step
// through a byte stream; 0 means the first byte is no channel status.
int32_t QV_AudioManEvents::receiveMidiBytes(const uint8_t* bytes, int32_t timestamp) {
    const int32_t status = bytes[0] & 0xF0;
    const int32_t channel = bytes[0] & 0x0F;
    if (status < 0x80 || status >= 0xF0) return 0;
    const int32_t data1 = bytes[1];
    switch (status) {
        case 0x80:
            // A note-off is queued as a note with value 0, the same form a 0x90 message with
            // velocity 0 takes. Note values stay in 0 to 127, while pressure is scaled to 0 to 1.
            queueEvent(QVET_Note, channel, timestamp, float(data1), 0.0f);
            return 3;
        case 0x90:
            queueEvent(QVET_Note, channel, timestamp, float(data1), float(bytes[2]));
            return 3;
        case 0xA0:
            queueEvent(QVET_Pressure, channel, timestamp, float(data1), float(bytes[2]) / 127.0f);
            return 3;
        case 0xB0:
            processMidiController(channel, data1, bytes[2], timestamp);
            return 3;
        case 0xC0:
            if (setMidiProgram(data1, nullptr)) callHost(QV_HostCode::k_programChanged, 0);
            return 2;
        case 0xD0:
            // Channel pressure names no note, so -1 takes the note's place.
            queueEvent(QVET_Pressure, channel, timestamp, -1.0f, float(data1) / 127.0f);
            return 2;
        default:  // 0xE0
            queueEvent(QVET_PitchWheel, channel, timestamp, 0.0f,
                       float((bytes[2] * 128 + data1) - 8192) / 8192.0f);
            return 3;
    }
}

bool QV_AudioManEvents::queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) {
    QV_MidiEvent event(type, id, field1, field2, timestamp);
    fillPayload(event);
    return queueMidiEvent(event, &timestamp);
}

bool QV_AudioManEvents::queueMidiEvent(const QV_MidiEvent& event, const int32_t* timestamp) {
    if (event.type > kLastQueueableType) return false;
    switch (QV_queueingOf(event.type)) {
        case QV_EventQueueing::Refused:
            return false;
        // Parameter events skip the pool and the chain, so their time stamp has no effect.
        case QV_EventQueueing::AppliedAtOnce:
            hooks.applyParameterEvent(event.id, event.field1);
            return true;
        case QV_EventQueueing::Queued:
            break;
    }
    if (!nextEventLink) return true;

    int32_t stamp = event.timestamp;
    if (externalQueue.load(std::memory_order_acquire)) {
        // The interface feeds events chunk by chunk: one inside the current chunk is due now.
        const int32_t chunkLength = getNumSamplesInNextRenderBlock();
        // Without a separate timestamp the record's own stamp decides.
        if ((timestamp ? *timestamp : stamp) < chunkLength) {
            QV_MidiEvent copy(event);
            sendMidiEvent(copy, stamp);
            return true;
        }
        // Later events are stored relative to the end of the current chunk: stamp 100 with a
        // 64-sample chunk becomes 36.
        stamp -= chunkLength;
    } else {
        stamp += getEventLatency();
    }
    storeEvent(event, stamp);
    return true;
}

void QV_AudioManEvents::storeEvent(const QV_MidiEvent& event, int32_t timestamp) {
    int32_t distance = 0;
    // A full pool drops the event and only logs it, since waiting for room would stall the render.
    if (eventPools.store(event, timestamp, &distance)) return;
    QV_STD::printMessage("BAD! difference between write and after-write pointer %d", distance);
    event.printToLog();
}

// The no-offset option is tested first and wins when both are on. With the base-latency buffer,
// samples already held over shorten the offset: 23 with 5 pending gives 18.
int32_t QV_AudioManEvents::getEventLatency() {
    if (hooks.preferenceFlag(kOptionNoEventOffset)) return 0;
    if (hooks.preferenceFlag(kOptionBaseLatencyBuffer)) return kBufferedEventOffset - getOutputPending();
    return kEventOffset;
}

int32_t QV_AudioManEvents::getNumSamplesInNextRenderBlock() {
    QV_ProcessBlock* block = hooks.processBlock();
    if (!block) return 0;
    // Chunks are counted in units of 16 samples, so 4 units are 64. The access is atomic because
    // queueing threads may read the length while the render changes it.
    return static_cast<int32_t>(std::atomic_ref<uint32_t>(block->chunkUnits).load(std::memory_order_relaxed) * 16);
}

bool QV_AudioManEvents::sendMidiEvent(QV_MidiEvent& event, int32_t timestamp) {
    // The cast makes a negative stamp a huge unsigned number, so this one test catches both ends.
    if (static_cast<uint32_t>(timestamp) > kMaxTimestamp) {
        QV_STD::printMessage("timeStamp > 1000000");
        timestamp = 0;
    }
    // Links get offsets inside the chunk; a stamp at or past its end is moved to the chunk's start
    // rather than dropped.
    if (timestamp >= getNumSamplesInNextRenderBlock()) {
        QV_STD::printMessage("timeStamp >= getNumSamplesInNextRenderBlock()");
        timestamp = 0;
    }
    // Counted before delivery, so a note counts even if no link claims it.
    if (QV_MultiChannelMIDI_NoteCount* counter = noteCounter.load(std::memory_order_acquire)) counter->countNote(event);
    return QV_MidiEventChain::deliver(nextEventLink, event, timestamp);
}

void QV_AudioManEvents::setEventListener(iQV_ExternalEventQueue* queue) {
    // Release pairs with the acquire loads in this class, so whatever set up the queue is visible
    // to the thread that uses it. Only the pointer is kept; null returns to the plain pool path.
    externalQueue.store(queue, std::memory_order_release);
}

void QV_AudioManEvents::setNoteStateTable(QV_MultiChannelMIDI_NoteCount* counter) {
    noteCounter.store(counter, std::memory_order_release);
}

QV_MultiChannelMIDI_NoteCount* QV_AudioManEvents::getNoteStateTable() {
    return noteCounter.load(std::memory_order_acquire);
}

void QV_AudioManEvents::handOverEvents() {
    // The swap must come first: sorting and removing repeats work on the read side, which holds
    // this block's events only afterwards.
    eventPools.swap();
    eventPools.sortReadRange();
    eventPools.removeDuplicateNotes();
}

void QV_AudioManEvents::deliverEvents(uint32_t start, uint32_t end) {
    // The read range is sorted by unsigned stamp, so the chunk's events are one run.
    for (QV_MidiEvent* record = eventPools.readBegin(); record < eventPools.readEnd() && nextEventLink; ++record) {
        const uint32_t stamp = static_cast<uint32_t>(record->timestamp);
        if (stamp >= end) break;
        if (stamp < start) continue;
        // Links receive a changeable reference, so they get a copy; the stored record must keep
        // its stamp for later chunks and requeueEvents.
        QV_MidiEvent copy(*record);
        // Offsets count from the chunk's start: for samples 64 to 128, stamp 70 is sent at 6,
        // stamp 10 is skipped and stamp 130 ends the loop.
        sendMidiEvent(copy, static_cast<int32_t>(stamp - start));
    }
    if (iQV_ExternalEventQueue* queue = externalQueue.load(std::memory_order_acquire)) queue->processEvents(start, end);
}

void QV_AudioManEvents::requeueEvents(uint32_t rendered) {
    for (QV_MidiEvent* record = eventPools.readBegin(); record < eventPools.readEnd(); ++record) {
        const uint32_t stamp = static_cast<uint32_t>(record->timestamp);
        // After 512 rendered samples, stamp 600 is stored as 88 for the next block. It goes
        // directly to storeEvent, since queueMidiEvent could add the latency a second time.
        if (stamp >= rendered) storeEvent(*record, static_cast<int32_t>(stamp - rendered));
    }
    if (QV_ProcessBlock* block = hooks.processBlock())
        std::atomic_ref<uint32_t>(block->chunkUnits).store(0, std::memory_order_relaxed);
    if (iQV_ExternalEventQueue* queue = externalQueue.load(std::memory_order_acquire)) queue->processEvents(rendered, 0);
}
