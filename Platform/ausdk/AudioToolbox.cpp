/*
 * Implements the host-side C calls on top of AUBase: creating and disposing units, forwarding
 * render, property, parameter and MIDI calls, and telling listeners about changes. A change made
 * off the render thread goes through the listener registry to each matching listener, which is
 * called at once or batched on its run loop. A change made on a render thread is parked in a fixed
 * ring instead, and the next AUParameterSet or AUEventListenerNotify from another thread, or a
 * direct AUListenerDeliverPending, passes it on. Property changes reach listeners through a hook
 * registered with the unit itself.
 */
#include "Platform/ausdk/AudioToolbox.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/ausdk/AUMIDIBase.h"

using Platform::CoreFoundation::RunLoop;

// One listener, allocated by registerListener and freed by AUListenerDispose. Each create call
// sets just one of the two procedures, and that choice decides which events callListener passes
// on.
struct AUListenerBase {
    struct Registration {
        void* object;
        AudioUnitEvent event;
    };
    using Key = std::tuple<AudioUnit, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
    struct Pending {
        void* object;
        AudioUnitEvent event;
        AudioUnitParameterValue value;
    };

    AUParameterListenerProc parameterProc = nullptr;
    AUEventListenerProc eventProc = nullptr;
    void* refCon = nullptr;
    RunLoop* loop = nullptr;
    double interval = 0;
    std::vector<Registration> registrations;
    // Holds the latest event per key since the last flush, so a burst of 0.1, 0.2, 0.3 on one
    // parameter is delivered as 0.3 alone.
    std::map<Key, Pending> pending;
    // Zero means that no flush is scheduled.
    RunLoop::TimerId timer = 0;
};

namespace {

std::mutex listenerRegistryMutex;  // main thread only; the render thread never takes it
std::vector<AUListenerBase*>& listenerRegistry() {
    static std::vector<AUListenerBase*> listeners;
    return listeners;
}

// Property events match on unit and property id, leaving scope and element out; other events
// compare parameter, scope and element.
bool sameListenerTarget(const AudioUnitEvent& a, const AudioUnitEvent& b) {
    if (a.mEventType != b.mEventType || a.mParameter.mAudioUnit != b.mParameter.mAudioUnit) return false;
    if (a.mEventType == kAudioUnitEvent_PropertyChange) return a.mPropertyID == b.mPropertyID;
    return a.mParameter.mParameterID == b.mParameter.mParameterID && a.mParameter.mScope == b.mParameter.mScope &&
           a.mParameter.mElement == b.mParameter.mElement;
}

void callListener(AUListenerBase* listener, void* object, const AudioUnitEvent& event, AudioUnitParameterValue value) {
    // An event procedure gets events of any type. A parameter procedure receives only the
    // parameter and its value, so it is called for value changes and nothing else.
    if (listener->eventProc)
        listener->eventProc(listener->refCon, object, &event, 0, value);
    else if (listener->parameterProc && event.mEventType == kAudioUnitEvent_ParameterValueChange)
        listener->parameterProc(listener->refCon, object, &event.mParameter, value);
}

void flushListener(AUListenerBase* listener) {
    // Cleared before the callbacks run, so that a change made inside one can schedule the next
    // flush.
    listener->timer = 0;
    // The entries are moved out because a callback may cause another delivery to this listener,
    // which would alter the map during the loop.
    auto pending = std::move(listener->pending);
    listener->pending.clear();
    for (const auto& [key, p] : pending) callListener(listener, p.object, p.event, p.value);
}

void deliverToListener(AUListenerBase* listener, void* object, const AudioUnitEvent& event, AudioUnitParameterValue value) {
    // Without a run loop or a positive interval the callback runs right here, on the calling
    // thread.
    if (!listener->loop || listener->interval <= 0) {
        callListener(listener, object, event, value);
        return;
    }
    const AudioUnitParameter& p = event.mParameter;
    listener->pending[{p.mAudioUnit, p.mParameterID, p.mScope, p.mElement, event.mEventType, event.mPropertyID}] = {
        object, event, value};
    // A flush already scheduled is not moved, so the first change sets the deadline: with an
    // interval of 0.05, changes at 0, 0.02 and 0.04 give one flush at about 0.05.
    if (!listener->timer) listener->timer = listener->loop->addTimer(listener->interval, 0, [listener] { flushListener(listener); });
}

// Tells the listeners registered for the event, except the sender.
void notifyParameterListeners(AUParameterListenerRef sender, void* senderObject, const AudioUnitEvent& event,
            AudioUnitParameterValue value) {
    std::vector<std::pair<AUListenerBase*, void*>> targets;
    {
        // The lock covers only the collecting. Callbacks run after its release because they may
        // add or remove registrations, which takes this same non-recursive mutex and would
        // deadlock.
        std::lock_guard<std::mutex> lock(listenerRegistryMutex);
        // Only the exact pair of sender and object is left out; another object on the sending
        // listener is still told, and a null sender excludes nobody. The sender pointer is
        // compared but never followed.
        for (AUListenerBase* listener : listenerRegistry())
            for (const auto& r : listener->registrations)
                if (sameListenerTarget(r.event, event) && !(listener == sender && r.object == senderObject))
                    targets.emplace_back(listener, r.object);
    }
    for (const auto& [listener, object] : targets) deliverToListener(listener, object, event, value);
}

// Parameter notifications from render threads: claimed slots, each published by its ready flag.
struct Parked {
    std::atomic<bool> ready{false};
    AUParameterListenerRef sender;
    void* senderObject;
    AudioUnitParameter parameter;
    AudioUnitParameterValue value;
};
// Keep this a power of two: the slot index then runs on without a jump when the 32-bit counters
// wrap from 0xFFFFFFFF to 0, going from slot 1023 to slot 0.
constexpr uint32_t kParkedRoom = 1024;
std::array<Parked, kParkedRoom> parked;
// Both counters only count up, and their difference is the number of claimed slots. Head 1030 and
// tail 10 mean 1020 in use and 4 free, with 1030 % 1024 = 6 as the next slot.
std::atomic<uint32_t> parkedHead{0};
std::atomic<uint32_t> parkedTail{0};

// Takes no mutex and allocates nothing, as a render thread requires. Several threads may park at
// once, since each claims its own slot by advancing the head.
void parkNotification(AUParameterListenerRef sender, void* senderObject, const AudioUnitParameter& parameter,
          AudioUnitParameterValue value) {
    uint32_t head = parkedHead.load(std::memory_order_relaxed);
    // A failed exchange reloads head, so the room is checked again for the new position.
    do {
        // Only the notification is lost; AUParameterSet has already passed the value to the unit.
        if (head - parkedTail.load(std::memory_order_acquire) >= kParkedRoom) return;  // full: dropped
    } while (!parkedHead.compare_exchange_weak(head, head + 1, std::memory_order_acq_rel));
    Parked& slot = parked[head % kParkedRoom];
    slot.sender = sender;
    slot.senderObject = senderObject;
    slot.parameter = parameter;
    slot.value = value;
    // The release store makes the fields written above visible to a reader that sees the flag set.
    slot.ready.store(true, std::memory_order_release);
}

AudioUnitEvent parameterChangeEvent(const AudioUnitParameter& parameter) {
    AudioUnitEvent event;
    event.mEventType = kAudioUnitEvent_ParameterValueChange;
    event.mParameter = parameter;
    return event;
}

// The unit calls this with a pair from propertyHooks as refCon. Delivery goes straight to that
// pair's listener and not through the registry, so the sender exclusion of
// notifyParameterListeners plays no part.
void propertyListenerTrampoline(void* refCon, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                        AudioUnitElement element) {
    auto* registration = static_cast<std::pair<AUListenerBase*, void*>*>(refCon);
    AudioUnitEvent event;
    event.mEventType = kAudioUnitEvent_PropertyChange;
    event.mParameter = {unit, 0, scope, element};
    event.mPropertyID = id;
    deliverToListener(registration->first, registration->second, event, 0);
}

// Property registrations keep their (listener, object) pair at a stable address for the unit's listener.
std::vector<std::unique_ptr<std::pair<AUListenerBase*, void*>>>& propertyHooks() {
    static std::vector<std::unique_ptr<std::pair<AUListenerBase*, void*>>> hooks;
    return hooks;
}

}  // namespace

// ---- Instances and host calls

OSStatus AudioComponentInstanceNew(AudioComponentFactoryFunction factory, const AudioComponentDescription& description,
                                   AudioUnit* unit) {
    if (!factory || !unit) return kAudioUnitErr_InvalidPropertyValue;
    auto* plugin = static_cast<AudioComponentPlugInInterface*>(factory());
    auto* component = new AudioComponentInstanceRecord{description, nullptr};
    // Open has to store the new unit in the component record, which starts with a null one. An
    // error or a unit still null undoes both the plug-in and the record.
    const OSStatus status = plugin->Open(plugin, component);
    if (status != noErr || !component->unit) {
        plugin->Close(plugin);
        delete component;
        *unit = nullptr;
        return status != noErr ? status : kAudioUnitErr_FailedInitialization;
    }
    // Kept for AudioComponentInstanceDispose, which has only the unit to start from.
    component->unit->SetPlugInRecord(plugin);
    *unit = component->unit;
    return noErr;
}

OSStatus AudioComponentInstanceDispose(AudioUnit unit) {
    if (!unit) return kAudioUnitErr_InvalidElement;
    // Both records are fetched while the unit can still be asked; after Close it is not used
    // again. Cleanup runs before Close, and the component record is freed last.
    AudioComponentInstance component = unit->GetComponentInstance();
    auto* plugin = static_cast<AudioComponentPlugInInterface*>(unit->PlugInRecord());
    unit->DoCleanup();
    plugin->Close(plugin);
    delete component;
    return noErr;
}

OSStatus AudioUnitInitialize(AudioUnit unit) { return unit->DoInitialize(); }
OSStatus AudioUnitUninitialize(AudioUnit unit) {
    unit->DoCleanup();
    return noErr;
}
OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element) {
    return unit->DoReset(scope, element);
}

OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time, uint32_t bus,
                         uint32_t frames, AudioBufferList* data) {
    // The unit takes these as references, so null has to be stopped here.
    if (!flags || !time || !data) return kAudioUnitErr_InvalidPropertyValue;
    return unit->DoRender(*flags, *time, bus, frames, *data);
}

OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, uint32_t* size, bool* writable) {
    return unit->DispatchGetPropertyInfo(id, scope, element, size, writable);
}

OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* data, uint32_t* size) {
    if (!size) return kAudioUnitErr_InvalidPropertyValue;
    uint32_t needed = 0;
    // DispatchGetProperty is given no length, so the size must be known before it may write into
    // the caller's memory.
    OSStatus status = unit->DispatchGetPropertyInfo(id, scope, element, &needed, nullptr);
    if (status != noErr) return status;
    // Null data asks for the size alone.
    if (!data) {
        *size = needed;
        return noErr;
    }
    if (*size >= needed) {
        status = unit->DispatchGetProperty(id, scope, element, data);
        if (status == noErr) *size = needed;
        return status;
    }
    // Too little room: the answer goes to scratch and is cut to the caller's size.
    std::vector<uint8_t> scratch(needed);
    // With 16 bytes of room for a 40-byte value, the unit writes 40 bytes to scratch, 16 are
    // copied and *size stays 16.
    status = unit->DispatchGetProperty(id, scope, element, scratch.data());
    if (status == noErr) std::memcpy(data, scratch.data(), *size);
    return status;
}

OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              const void* data, uint32_t size) {
    return unit->DispatchSetProperty(id, scope, element, data, size);
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* value) {
    if (!value) return kAudioUnitErr_InvalidPropertyValue;
    return unit->DispatchGetParameter(id, scope, element, *value);
}

OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value, uint32_t offset) {
    return unit->DispatchSetParameter(id, scope, element, value, offset);
}

OSStatus MusicDeviceMIDIEvent(AudioUnit unit, uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset) {
    // Casts sideways between two bases of one object, as in AUMIDIEffectBase. The result is null
    // for a unit without MIDI input and for a null unit.
    auto* midi = dynamic_cast<ausdk::AUMIDIBase*>(unit);
    return midi ? midi->MIDIEvent(status, data1, data2, offset) : kAudioUnitErr_InvalidProperty;
}

OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                      void* refCon) {
    unit->AddPropertyListener(id, proc, refCon);
    return noErr;
}

OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID id,
                                                     AudioUnitPropertyListenerProc proc, void* refCon) {
    unit->RemovePropertyListenerWithUserData(id, proc, refCon);
    return noErr;
}

// ---- Listeners

namespace {

// The caller sets the procedure after this returns. The listener is already in the registry by
// then, but it has no registrations, so nothing can be delivered to it in between.
AUListenerBase* registerListener(void* refCon, RunLoop* runLoop, float interval) {
    auto* l = new AUListenerBase;
    l->refCon = refCon;
    l->loop = runLoop;
    l->interval = interval;
    std::lock_guard<std::mutex> lock(listenerRegistryMutex);
    listenerRegistry().push_back(l);
    return l;
}

}  // namespace

OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, RunLoop* runLoop, const void*, float interval,
                          AUParameterListenerRef* listener) {
    if (!proc || !listener) return kAudioUnitErr_InvalidPropertyValue;
    *listener = registerListener(refCon, runLoop, interval);
    (*listener)->parameterProc = proc;
    return noErr;
}

// The unnamed arguments are ignored, including the float before interval; interval alone controls
// batching.
OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* refCon, RunLoop* runLoop, const void*, float,
                               float interval, AUParameterListenerRef* listener) {
    if (!proc || !listener) return kAudioUnitErr_InvalidPropertyValue;
    *listener = registerListener(refCon, runLoop, interval);
    (*listener)->eventProc = proc;
    return noErr;
}

// Call this while the units of its property registrations still exist, because removing those
// calls into the unit. Events waiting for a flush are discarded with the listener.
OSStatus AUListenerDispose(AUParameterListenerRef listener) {
    if (!listener) return kAudioUnitErr_InvalidPropertyValue;
    // Loops over a copy because the removal erases from the original. The removal also takes the
    // registry mutex, so the mutex must not be held here.
    for (const auto& r : std::vector(listener->registrations))
        if (r.event.mEventType == kAudioUnitEvent_PropertyChange) AUEventListenerRemoveEventType(listener, r.object, &r.event);
    {
        std::lock_guard<std::mutex> lock(listenerRegistryMutex);
        std::erase(listenerRegistry(), listener);
    }
    // The timer's callback holds the bare listener pointer, so it has to be removed before the
    // delete.
    if (listener->timer && listener->loop) listener->loop->removeTimer(listener->timer);
    delete listener;
    return noErr;
}

OSStatus AUEventListenerAddEventType(AUParameterListenerRef listener, void* object, const AudioUnitEvent* event) {
    if (!listener || !event || !event->mParameter.mAudioUnit) return kAudioUnitErr_InvalidPropertyValue;
    // A property event is recorded twice: the hook brings the unit's own changes, while the
    // registration below serves AUEventListenerNotify and tells AUListenerDispose what to unhook.
    if (event->mEventType == kAudioUnitEvent_PropertyChange) {
        auto& hooks = propertyHooks();
        hooks.push_back(std::make_unique<std::pair<AUListenerBase*, void*>>(listener, object));
        event->mParameter.mAudioUnit->AddPropertyListener(event->mPropertyID, &propertyListenerTrampoline, hooks.back().get());
    }
    std::lock_guard<std::mutex> lock(listenerRegistryMutex);
    listener->registrations.push_back({object, *event});
    return noErr;
}

OSStatus AUEventListenerRemoveEventType(AUParameterListenerRef listener, void* object, const AudioUnitEvent* event) {
    if (!listener || !event) return kAudioUnitErr_InvalidPropertyValue;
    if (event->mEventType == kAudioUnitEvent_PropertyChange) {
        auto& hooks = propertyHooks();
        for (auto it = hooks.begin(); it != hooks.end(); ++it) {
            if ((*it)->first != listener || (*it)->second != object) continue;
            event->mParameter.mAudioUnit->RemovePropertyListenerWithUserData(event->mPropertyID, &propertyListenerTrampoline,
                                                                            it->get());
            hooks.erase(it);
            break;
        }
    }
    std::lock_guard<std::mutex> lock(listenerRegistryMutex);
    std::erase_if(listener->registrations,
                  [&](const AUListenerBase::Registration& r) { return r.object == object && sameListenerTarget(r.event, *event); });
    return noErr;
}

OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter) {
    if (!parameter) return kAudioUnitErr_InvalidPropertyValue;
    const AudioUnitEvent event = parameterChangeEvent(*parameter);
    return AUEventListenerAddEventType(listener, object, &event);
}

OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter) {
    if (!parameter) return kAudioUnitErr_InvalidPropertyValue;
    // Builds the same event as AUListenerAddParameter, so that sameListenerTarget finds the
    // registration. A parameter added twice for one object is dropped by a single call.
    const AudioUnitEvent event = parameterChangeEvent(*parameter);
    return AUEventListenerRemoveEventType(listener, object, &event);
}

OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void* sendingObject, const AudioUnitParameter* parameter,
                        AudioUnitParameterValue value, uint32_t offset) {
    if (!parameter || !parameter->mAudioUnit) return kAudioUnitErr_InvalidPropertyValue;
    const OSStatus status = parameter->mAudioUnit->DispatchSetParameter(parameter->mParameterID, parameter->mScope,
                                                                        parameter->mElement, value, offset);
    // Listeners may run arbitrary code and finding them takes the registry mutex, so neither
    // happens on a render thread; the change waits in the ring.
    if (ausdk::AUBase::InRenderThread()) {
        parkNotification(sendingListener, sendingObject, *parameter, value);
        return status;
    }
    // Parked changes were made earlier, so they go out first and listeners see this value last.
    AUListenerDeliverPending();
    notifyParameterListeners(sendingListener, sendingObject, parameterChangeEvent(*parameter), value);
    return status;
}

// Must run on one thread at a time: the tail is advanced by a plain store, which allows for many
// writers but a single reader.
void AUListenerDeliverPending() {
    uint32_t tail = parkedTail.load(std::memory_order_relaxed);
    while (tail != parkedHead.load(std::memory_order_acquire)) {
        Parked& slot = parked[tail % kParkedRoom];
        // Slots behind this one wait even when they are ready, which keeps notifications in the
        // order they were claimed.
        if (!slot.ready.load(std::memory_order_acquire)) break;  // claimed, not yet written
        const AUParameterListenerRef sender = slot.sender;
        void* senderObject = slot.senderObject;
        const AudioUnitParameter parameter = slot.parameter;
        const AudioUnitParameterValue value = slot.value;
        // Lowered before the tail is released, so a writer that sees the new tail finds the flag
        // down and the slot cannot pass as ready before it is rewritten.
        slot.ready.store(false, std::memory_order_relaxed);
        // From here on a writer may claim the slot again, which is why its fields were copied out
        // first.
        parkedTail.store(++tail, std::memory_order_release);
        notifyParameterListeners(sender, senderObject, parameterChangeEvent(parameter), value);
    }
}

OSStatus AUEventListenerNotify(AUParameterListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event) {
    if (!event || !event->mParameter.mAudioUnit) return kAudioUnitErr_InvalidPropertyValue;
    AUListenerDeliverPending();
    AudioUnitParameterValue value = 0;
    // The event carries no value, so the current one is read from the unit; other event types are
    // delivered with 0.
    if (event->mEventType == kAudioUnitEvent_ParameterValueChange)
        event->mParameter.mAudioUnit->DispatchGetParameter(event->mParameter.mParameterID, event->mParameter.mScope,
                                                           event->mParameter.mElement, value);
    notifyParameterListeners(sendingListener, sendingObject, *event, value);
    return noErr;
}
