#pragma once
// Releasing platform objects. The platform layers hand out their objects (timers, run-loop sources and the
// like) as pointers to ReleasableObject; the framework gives them back through release() when done.

namespace Platform::CoreFoundation {

class ReleasableObject {
public:
    ReleasableObject(const ReleasableObject&) = delete;
    ReleasableObject& operator=(const ReleasableObject&) = delete;

protected:
    ReleasableObject() = default;
    virtual ~ReleasableObject() = default;

private:
    friend void release(const void* object);
};

// Ends an object a layer handed out; `object` is the ReleasableObject pointer the layer returned, not null.
void release(const void* object);

}  // namespace Platform::CoreFoundation
