/*
 * Stores timed note-ons and note-offs in two doubly linked lists laid over one fixed node array.
 * putEvent frees finished event nodes, writes a note-on into a free one, and hands a note-off to
 * storeNoteOff, which weighs it against held notes and stored events first. Event nodes are
 * rewritten in place, so list order says nothing about time.
 */
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

void note_scheduler::Node::clear() {
    key = -1;
    velocity = 0;
    time = -1;
    state = -1;
    values[0] = values[1] = values[2] = -1;
}

note_scheduler::note_scheduler() {
    // The lists must be linked before reset, which walks them from their heads.
    chain(heldList, 0, kHeldNodes);
    chain(eventList, kHeldNodes, kEventNodes);
    reset();
}

void note_scheduler::chain(List& list, int32_t first, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Node& n = nodes[first + i];
        n.previous = i > 0 ? &nodes[first + i - 1] : nullptr;
        n.next = i + 1 < count ? &nodes[first + i + 1] : nullptr;
    }
    list.head = &nodes[first];
    list.tail = &nodes[first + count - 1];
}

void note_scheduler::findTail(List& list, int32_t limit, const char* cycleText) {
    Node* n = list.head;
    int32_t steps = 0;
    while (n && n->next) {
        // An intact list of 64 nodes needs 63 steps, so a limit of 65 is reached only when the
        // links form a loop.
        if (++steps >= limit) {
            QV_STD::printMessage("%s", cycleText);
            break;
        }
        n = n->next;
    }
    list.tail = n;
}

void note_scheduler::reset() {
    timeOffset = 0;
    for (int32_t i = 0; i < kHeldNodes + kEventNodes; ++i) nodes[i].clear();
    if (heldList.head) heldList.head->previous = nullptr;
    if (heldList.tail) heldList.tail->next = nullptr;
    if (eventList.head) eventList.head->previous = nullptr;
    if (eventList.tail) eventList.tail->next = nullptr;
    findTail(eventList, kEventNodes + 1, "circular queue - tweak for thread safety");
    findTail(heldList, kHeldNodes + 1, "circular, again! -");
    pedalState = 0;
    std::memset(heldKeyCounts, 0, sizeof heldKeyCounts);
    std::memset(noteOnCounts, 0, sizeof noteOnCounts);
    lastTime = 0;
}

void note_scheduler::setMaxVoices(int32_t voices) {
    maxVoices = voices >= 1 && voices <= kMaxVoices ? voices : kMaxVoices;
}

void note_scheduler::setPedal(bool down, int32_t) { pedalState = down ? 1 : 2; }

// Sweeps the whole event pool without stopping at the first free node, so that finished nodes are
// freed on the way. The result is the free node with the highest index, or null when the pool is
// full.
note_scheduler::Node* note_scheduler::recycleEventNodes() {
    Node* slot = nullptr;
    for (int32_t i = kHeldNodes; i < kHeldNodes + kEventNodes; ++i) {
        Node& n = nodes[i];
        if (n.state == 0) n.clear();
        if (n.key == -1) slot = &n;
    }
    return slot;
}

void note_scheduler::moveToHeldHead(Node* n) {
    // Clearing leaves the links alone, so the node can still be unhooked below.
    n->clear();
    if (n == heldList.head) return;
    if (n->previous) n->previous->next = n->next;
    if (n->next) n->next->previous = n->previous;
    if (n == heldList.tail) heldList.tail = n->previous;
    if (n == heldList.head) {
        QV_STD::printMessage("self referencing insert_before...\n");
        return;
    }
    n->previous = nullptr;
    n->next = heldList.head;
    if (heldList.head) heldList.head->previous = n;
    heldList.head = n;
}

bool note_scheduler::eventListHasKey(int32_t key) const {
    for (Node* n = eventList.head; n; n = n->next)
        if (n->key == key) return true;
    return false;
}

void note_scheduler::putEvent(int32_t key, int32_t velocity, int32_t time, int32_t a, int32_t b, int32_t c) {
    if (time < lastTime)
        QV_STD::printMessage("note_scheduler::putEvent lastTimeSlice %d > inTimeStamp %d", lastTime, time);
    lastTime = time;
    // Keys index the count tables; the voice circuit never passes others.
    if (key < 0 || key > 127) return;
    busy = 1;
    Node* slot = recycleEventNodes();
    int32_t t = time + timeOffset;
    if (velocity != 0) {
        // The count is a byte and stops at 255 instead of wrapping to 0.
        if (noteOnCounts[key] < 255) ++noteOnCounts[key];
        // The new node is built completely before it is assigned, so the slot keeps its own
        // neighbours.
        if (slot) *slot = Node{key, velocity, t, -1, {a, b, c}, slot->next, slot->previous};
    } else {
        if (noteOnCounts[key] > 0) --noteOnCounts[key];
        storeNoteOff(key, t, a, b, c, slot);
    }
    busy = 0;
}

void note_scheduler::storeNoteOff(int32_t key, int32_t t, int32_t a, int32_t b, int32_t c, Node* slot) {
    int32_t heldCount = 0;
    Node* held = nullptr;
    for (Node* n = heldList.head; n; n = n->next) {
        if (n->key != key) continue;
        ++heldCount;
        if (!held && n->state == -1) held = n;
    }

    // offs starts at 1 for the note-off being stored. With one stored note-on and nothing held,
    // the first note-off gives 1 against 1 and is kept, while a second gives 2 against 1 and is
    // dropped.
    int32_t offs = 1, ons = 0;
    Node* latestOn = nullptr;
    for (Node* n = eventList.head; n; n = n->next) {
        if (n->key != key || n->time > t) continue;
        if (n->velocity == 0) {
            ++offs;
        } else {
            ++ons;
            if (!latestOn || n->time > latestOn->time) latestOn = n;
        }
    }
    // A note-on at 1000 with its note-off at 1050 gets the note-off moved to 1128.
    if (latestOn && t - latestOn->time < kMinimumNoteSamples) t = latestOn->time + kMinimumNoteSamples;

    // A note already held is freed at once and needs no event node.
    if (held) {
        moveToHeldHead(held);
        if (heldKeyCounts[key] > 0) --heldKeyCounts[key];
        return;
    }
    bool known = heldCount > 0 || eventListHasKey(key);
    if (!known || offs > ons + heldCount) return;

    auto take = [&](Node* n) { *n = Node{key, 0, t, -1, {a, b, c}, n->next, n->previous}; };
    if (slot) {
        take(slot);
        return;
    }
    // With the pool full, the matching note-on is dropped together with its note-off, so no note
    // is left without an end.
    if (latestOn) {
        latestOn->clear();
        return;
    }
    // No stored note-on belongs to this key, so another key's note-on gives up its node: losing a
    // note-on costs one note, losing a note-off leaves one without an end.
    for (Node* n = eventList.head; n; n = n->next) {
        if (n->key != -1 && n->velocity != 0) {
            take(n);
            return;
        }
    }
    // Here the pool holds nothing but note-offs. A held note whose note-off is waiting is ended
    // now, and that note-off's node takes the new one.
    for (Node* h = heldList.head; h; h = h->next) {
        if (h->key == -1) continue;
        for (Node* e = eventList.head; e; e = e->next) {
            if (e->key != h->key) continue;
            moveToHeldHead(h);
            take(e);
            return;
        }
    }
    QV_STD::printMessage("You have to play slower for me!");
}
