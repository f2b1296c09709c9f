#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
QV_ObjectEntry* allocateEntries(int32_t capacity) {
    if (capacity <= 0) return nullptr;
    const size_t bytes = static_cast<size_t>(capacity) * sizeof(QV_ObjectEntry);
    auto* entries = static_cast<QV_ObjectEntry*>(QV_ALLOCATE(bytes));
    if (entries) std::memset(entries, 0, bytes);
    return entries;
}
}  // namespace

QV_ObjectRegistry::QV_ObjectRegistry(int32_t initialCapacity) {
    entries = allocateEntries(initialCapacity);
    capacity = entries ? initialCapacity : 0;
    setName("ObjectRegistry");
}

QV_ObjectRegistry::~QV_ObjectRegistry() {
    int32_t i = 0;
    while (i < count) {
        QV_Object* object = entries[i].object;
        object->receiveMessage(nullptr, QV_Message_HostGoingAway, 0, this);
        // An override that swallowed the message must still not keep a pointer to a dead registry.
        if (object->registry == this) object->registry = nullptr;
        QV_STD::printMessage("Object still alive while shutting down: %s", object->getName());
        // A receiver that unregistered itself has had the last entry moved into its place: visit that next.
        if (i < count && entries[i].object == object) ++i;
    }
    count = 0;
    if (entries) QV_FREE(entries);
    entries = nullptr;
}

int32_t QV_ObjectRegistry::grownCapacity(int32_t current) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    if (current < 0) current = 0;
    int32_t step;
    if (current <= 99) step = 10;
    else if (current <= 999) step = 100;
    else if (current <= 9999) step = 1000;
    else if (current <= 99999) step = 10000;
    else step = current;  // beyond the fixed steps, double so that growth stays geometric
    return current > kMax - step ? kMax : current + step;
}

bool QV_ObjectRegistry::reserveForNextEntry() {
    if (count < capacity - 1) return true;
    // The note goes to standard output on purpose: it asks the developer for a larger initial size.
    std::printf("Number of Objects exceeded %d. Please increase initial size in QV_Host!\n", capacity);
    std::fflush(stdout);
    const int32_t newCapacity = grownCapacity(capacity);
    if (newCapacity <= count + 1) return false;
    QV_ObjectEntry* grown = allocateEntries(newCapacity);
    if (!grown) return false;
    if (count > 0) std::memcpy(grown, entries, static_cast<size_t>(count) * sizeof(QV_ObjectEntry));
    if (entries) QV_FREE(entries);
    entries = grown;
    capacity = newCapacity;
    return true;
}

int QV_ObjectRegistry::registerObject(QV_Object* object) {
    if (!object) return count;
    if (!reserveForNextEntry()) {
        QV_STD::printMessage("ERROR QV_ObjectRegistry::registerObject %s is full, %s not registered", name,
                             object->getName());
        object->registry = nullptr;
        return count;
    }
    entries[count] = QV_ObjectEntry{object, static_cast<int32_t>(object->flags)};
    return ++count;
}

void QV_ObjectRegistry::unregisterObject(QV_Object* object) {
    if (!object) return;
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].object != object) continue;
        --count;
        entries[i] = entries[count];
        entries[count] = QV_ObjectEntry{nullptr, 0};
        break;
    }
    object->registry = nullptr;
}

int QV_ObjectRegistry::broadcast(QV_Object* sender, uint32_t mask, uint32_t type, int32_t argument, void* data) {
    // Receivers may register or unregister objects while we walk: index and count are re-read each time.
    for (int32_t i = 0; i < count; ++i) {
        const QV_ObjectEntry entry = entries[i];
        if (mask != 0 && (static_cast<uint32_t>(entry.mask) & mask) == 0) continue;
        if (entry.object == sender) continue;
        entry.object->receiveMessage(sender, type, argument, data);
    }
    return count;
}

void QV_ObjectRegistry::setName(const char* text) {
    std::memset(name, 0, sizeof name);
    if (text) std::strncpy(name, text, sizeof name - 1);
}
