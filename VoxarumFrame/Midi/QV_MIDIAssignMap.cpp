/*
 * Keeps the assignment tables under a lock and hands readers whole copies of them without one. An
 * Edit locks the map; its destructor calls publish, which fills whichever of two copies is not
 * current and then switches current_ to it. A Snapshot counts itself in readers_ on the current
 * copy until it is destroyed, which keeps publish off that copy. A publish that may not wait sets
 * pending_, and a later Snapshot or Edit makes up for it. The remove methods open their own Edit,
 * so calling them under another would lock the mutex twice.
 */
#include <cstring>
#include <functional>
#include <thread>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

// One published copy of the working tables. Readers announce themselves in readers_[buffer] before they touch a
// copy and check afterwards that it is still the current one; a publisher writes only the other copy, and only
// once nobody announced on it. Both sides use sequentially consistent operations, so either the publisher sees
// the reader's announcement or the reader sees the new current copy and backs off.
struct MidiAssignMap::Published {
    MidiAssignRecord assigns[kRecordSlots];
    int32_t numberOfAssigns = 0;
    MidiAssignPage pages[kPageSlots];
    int32_t numberOfPages = 0;
};

MidiAssignMap::MidiAssignMap()
    : assigns_(static_cast<MidiAssignRecord*>(QV_ALLOCATE(sizeof(MidiAssignRecord) * kRecordSlots))),
      pages_(static_cast<MidiAssignPage*>(QV_ALLOCATE(sizeof(MidiAssignPage) * kPageSlots))),
      published_(new Published[2]) {
    QV_ASSERT(assigns_ && pages_, "MIDI assignment tables allocated");
    // All-zero bytes make empty records and pages, since their members default to 0. The published
    // copies start with counts of 0, so a Snapshot before the first Edit finds empty tables.
    std::memset(static_cast<void*>(assigns_), 0, sizeof(MidiAssignRecord) * kRecordSlots);
    std::memset(static_cast<void*>(pages_), 0, sizeof(MidiAssignPage) * kPageSlots);
}

MidiAssignMap::~MidiAssignMap() {
    QV_FREE(assigns_);
    QV_FREE(pages_);
}

void MidiAssignMap::setNumberOfMIDIassigns(int count) {
    if (static_cast<unsigned>(count) > unsigned(kMaxAssigns)) {
        QV_STD::printMessage("error: MidiAssignMap::setNumberOfMIDIassigns, number of assigns is limited to 1024");
        count = kMaxAssigns;
    }
    numberOfAssigns_.store(count, std::memory_order_release);
}

// The result points into the working table, where a later removal can move another record into
// that slot. Modes 6 and 7 act on the last touched parameter and not on the id in the record,
// hence their exclusion.
MidiAssignRecord* MidiAssignMap::findAssign(int parameterId) {
    const int count = getNumberOfMIDIassigns();
    for (int i = 0; i < count; ++i) {
        if (assigns_[i].parameterId == parameterId && assigns_[i].mode != 6 && assigns_[i].mode != 7)
            return &assigns_[i];
    }
    return nullptr;
}

void MidiAssignMap::addAssign(const MidiAssignRecord& record) {
    const int count = getNumberOfMIDIassigns();
    if (count >= kMaxAssigns) {
        QV_STD::printMessage("error: too many midi assigns. cannot set any more!");
        return;
    }
    // Written before the count is raised with release order, so a reader that sees the new count
    // also finds the record.
    assigns_[count] = record;
    numberOfAssigns_.store(count + 1, std::memory_order_release);
}

// Needs the map's lock and an index below the count. With 5 records and index 2, the records at 3
// and 4 move to 2 and 3, slot 4 is cleared and the count becomes 4.
void MidiAssignMap::removeSlot(int index) {
    const int count = getNumberOfMIDIassigns();
    std::memmove(static_cast<void*>(&assigns_[index]), &assigns_[index + 1],
                 sizeof(MidiAssignRecord) * size_t(count - index - 1));
    assigns_[count - 1] = MidiAssignRecord{};
    numberOfAssigns_.store(count - 1, std::memory_order_release);
}

void MidiAssignMap::removeAssign(int parameterId) {
    Edit edit(*this);
    // After a removal the next record sits in slot i, so i stays and the count is read again.
    for (int i = 0; i < getNumberOfMIDIassigns();) {
        if (assigns_[i].parameterId == parameterId) removeSlot(i);
        else ++i;
    }
}

void MidiAssignMap::removeAssignAt(const MidiAssignRecord* record) {
    Edit edit(*this);
    const int count = getNumberOfMIDIassigns();
    for (int i = 0; i < count; ++i) {
        // Compares slot addresses and not contents, so null or a pointer outside the counted
        // records removes nothing.
        if (std::equal_to<const MidiAssignRecord*>()(&assigns_[i], record)) {
            removeSlot(i);
            return;
        }
    }
}

bool MidiAssignMap::publish(bool mayWait) {
    const int target = 1 - current_.load();
    while (readers_[target].load() != 0) {
        if (!mayWait) {
            pending_.store(true);
            return false;
        }
        std::this_thread::yield();
    }
    Published& copy = published_[target];
    const int count = getNumberOfMIDIassigns();
    std::memcpy(static_cast<void*>(copy.assigns), assigns_, sizeof(MidiAssignRecord) * size_t(count));
    copy.numberOfAssigns = count;
    std::memcpy(static_cast<void*>(copy.pages), pages_, sizeof(MidiAssignPage) * kPageSlots);
    copy.numberOfPages = numberOfPages_;
    // The switch comes after both tables and counts are complete; made earlier, a new Snapshot
    // could read a half-filled copy.
    current_.store(target);
    pending_.store(false);
    return true;
}

void MidiAssignMap::publishIfPending() {
    // The flag is just a hint and may be seen late, because the tables are read under the lock. A
    // refused try-lock leaves it set for the next Snapshot.
    if (!pending_.load(std::memory_order_relaxed)) return;
    std::unique_lock<std::mutex> lock(lock_, std::try_to_lock);
    if (lock.owns_lock()) publish(false);
}

MidiAssignMap::Edit::Edit(MidiAssignMap& map) : map_(map), lock_(map.lock_), mayWait_(true) {}

MidiAssignMap::Edit::Edit(MidiAssignMap& map, std::try_to_lock_t)
    : map_(map), lock_(map.lock_, std::try_to_lock), mayWait_(false) {}

MidiAssignMap::Edit::~Edit() {
    // The body runs before lock_ is destroyed, so the tables are published while still locked.
    if (lock_.owns_lock()) map_.publish(mayWait_);
}

MidiAssignMap::Snapshot::Snapshot(MidiAssignMap& map) : map_(map) {
    map_.publishIfPending();
    for (;;) {
        // If a publisher switches between this load and the increment, the reader is counted on a
        // copy that may soon be overwritten, so it takes the count back and starts over.
        const int buffer = map_.current_.load();
        map_.readers_[buffer].fetch_add(1);
        if (map_.current_.load() == buffer) {
            buffer_ = buffer;
            return;
        }
        map_.readers_[buffer].fetch_sub(1);
    }
}

MidiAssignMap::Snapshot::~Snapshot() { map_.readers_[buffer_].fetch_sub(1); }

const MidiAssignRecord* MidiAssignMap::Snapshot::assigns() const { return map_.published_[buffer_].assigns; }
int MidiAssignMap::Snapshot::numberOfAssigns() const { return map_.published_[buffer_].numberOfAssigns; }
const MidiAssignPage* MidiAssignMap::Snapshot::pages() const { return map_.published_[buffer_].pages; }
int MidiAssignMap::Snapshot::numberOfPages() const { return map_.published_[buffer_].numberOfPages; }
