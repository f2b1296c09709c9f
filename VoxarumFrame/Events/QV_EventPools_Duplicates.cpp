// Hosts and wrappers sometimes send one note twice (a layered controller, a merged MIDI port). A note that is
// switched on, off and on again within a few milliseconds would steal and retrigger voices, so such repeated
// on/off pairs are taken out of the block before delivery.
#include "VoxarumFrame/Events/QV_EventPools.h"

#include <algorithm>

#include "VoxarumFrame/Base/QV_STD.h"

namespace {

inline bool isNoteRecord(const QV_MidiEvent& event) { return event.type == QVET_Note; }

inline bool sameNote(const QV_MidiEvent& a, const QV_MidiEvent& b) {
    return isNoteRecord(b) && a.id == b.id && a.field1 == b.field1;
}

}  // namespace

void QV_EventPools::removeDuplicateNotes() {
    int32_t onCount = 0;
    int32_t offCount = 0;
    for (QV_MidiEvent* p = readStart; p < readStop; ++p) {
        if (!isNoteRecord(*p)) continue;
        const bool noteOn = p->field2 > 0.0f;
        if (noteOn) ++onCount;
        else ++offCount;
        if (!noteOn || p + 1 == readStop) continue;

        int32_t ons = 0;
        int32_t offs = 0;
        for (QV_MidiEvent* q = p + 1; q < readStop; ++q) {
            if (sameNote(*p, *q)) {
                if (q->field2 > 0.0f) ++ons;
                else ++offs;
            }
            if (static_cast<uint32_t>(q->timestamp) - static_cast<uint32_t>(p->timestamp) > kDuplicateWindow) break;
        }
        if (ons < 1 || offs < 2) continue;

        const int32_t pairs = std::min(ons, offs);
        QV_STD::printMessage("Removing %d duplicate NoteOn/Offs", pairs);
        int32_t onsLeft = pairs;
        int32_t offsLeft = pairs;
        for (QV_MidiEvent* q = p + 1; q < readStop && (onsLeft > 0 || offsLeft > 0); ++q) {
            if (!sameNote(*p, *q)) continue;
            if (q->field2 > 0.0f) {
                if (onsLeft == 0) continue;
                --onsLeft;
                --onCount;
            } else if (q->field2 == 0.0f && offsLeft > 0) {
                --offsLeft;
                --offCount;
            } else {
                continue;
            }
            q->type = QVET_RemovedDuplicate;
        }
    }
    if (onCount > 16) QV_STD::printMessage("totalNoteOns %d - totalNoteOffs %d", onCount, offCount);
}
