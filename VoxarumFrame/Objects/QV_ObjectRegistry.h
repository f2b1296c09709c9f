#pragma once
// The registry of one instance's live objects. It delivers framework messages synchronously, in
// registration order, to every registered object whose mask matches. Not thread-safe: registration and
// broadcasts of one registry stay on one thread at a time.

#include <cstdint>

class QV_Object;

struct QV_ObjectEntry {
    QV_Object* object;
    int32_t mask;  // the object's flags when it registered
};

class QV_ObjectRegistry {
public:
    static constexpr int kNameSize = 32;

    explicit QV_ObjectRegistry(int32_t capacity);
    QV_ObjectRegistry(const QV_ObjectRegistry&) = delete;
    QV_ObjectRegistry& operator=(const QV_ObjectRegistry&) = delete;
    // Overrides must let the base run: it tells every remaining object that the registry is going away.
    virtual ~QV_ObjectRegistry();

    // Overrides must append the object with its current flags as mask and return the new count.
    virtual int registerObject(QV_Object* object);
    // Overrides must drop the object's entry (if any) and always clear the object's registry.
    virtual void unregisterObject(QV_Object* object);
    // Overrides must deliver to every matching entry except the sender, re-reading the count after each
    // delivery, and return the count.
    virtual int broadcast(QV_Object* sender, uint32_t mask, uint32_t type, int32_t argument, void* data);

    // The capacity after one growth step from the given one (always larger, saturating at the int32 limit).
    static int32_t grownCapacity(int32_t capacity);

    void setName(const char* text);
    const char* getName() const { return name; }
    int32_t getCount() const { return count; }
    int32_t getCapacity() const { return capacity; }
    const QV_ObjectEntry& entryAt(int32_t index) const { return entries[index]; }

protected:
    // Makes room for one more entry while keeping one spare; false when the registry cannot grow.
    bool reserveForNextEntry();

    QV_ObjectEntry* entries = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    char name[kNameSize] = {};
};
