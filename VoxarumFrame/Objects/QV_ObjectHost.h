#pragma once
// The registry of one instance's live objects. It delivers framework messages synchronously, in
// registration order, to every registered object whose mask matches. Not thread-safe: registration and
// broadcasts of one host stay on one thread at a time.

#include <cstdint>

class QV_Object;

struct QV_ObjectEntry {
    QV_Object* object;
    int32_t mask;  // the object's flags when it registered
};

class QV_ObjectHost {
public:
    static constexpr int kNameSize = 32;

    explicit QV_ObjectHost(int32_t capacity);
    QV_ObjectHost(const QV_ObjectHost&) = delete;
    QV_ObjectHost& operator=(const QV_ObjectHost&) = delete;
    // Overrides must let the base run: it tells every remaining object that the host is going away.
    virtual ~QV_ObjectHost();

    // Overrides must append the object with its current flags as mask and return the new count.
    virtual int registerObject(QV_Object* object);
    // Overrides must drop the object's entry (if any) and always clear the object's host.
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
