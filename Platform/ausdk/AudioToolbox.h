#pragma once
// The host's side of the audio-unit layer: component instances from a plug-in's factory, the calls a host makes
// on an audio unit, and the parameter-listener service (AUParameterSet, AUListener*, AUEventListener*).
//
// Listener notifications run on the main thread. A listener made with a run loop and an interval above 0
// coalesces: it receives the latest value of each parameter once per interval from a timer of that loop;
// otherwise notifications are synchronous. AUParameterSet called while a unit renders (on the render thread)
// only sets the value and parks the notification; the main thread delivers it at its next listener call or
// AUListenerDeliverPending.

#include "Platform/ausdk/AUBase.h"

namespace Platform::CoreFoundation {
class RunLoop;
}

// The record a plug-in's factory returns; Open constructs the unit for the instance, Close destroys it.
struct AudioComponentPlugInInterface {
    OSStatus (*Open)(void* self, AudioComponentInstance instance);
    OSStatus (*Close)(void* self);
    void* (*Lookup)(int16_t selector);
    void* reserved;
};
using AudioComponentFactoryFunction = void* (*)();

namespace ausdk {

// The factory record with room for one unit of class T.
template <class T>
struct AUPlugInFactory {
    struct Instance {
        AudioComponentPlugInInterface interface;
        alignas(T) unsigned char room[sizeof(T)];
        T* object;
    };
    static OSStatus Open(void* self, AudioComponentInstance component) {
        auto* instance = static_cast<Instance*>(self);
        try {
            instance->object = new (instance->room) T(component);
        } catch (const AUException& e) {
            return e.status;
        } catch (...) {
            return kAudioUnitErr_FailedInitialization;
        }
        component->unit = instance->object;
        return noErr;
    }
    static OSStatus Close(void* self) {
        auto* instance = static_cast<Instance*>(self);
        if (instance->object) instance->object->~T();
        delete instance;
        return noErr;
    }
    static void* Lookup(int16_t) { return nullptr; }
    static void* Factory() { return new Instance{{&Open, &Close, &Lookup, nullptr}, {}, nullptr}; }
};

}  // namespace ausdk

// ---- Instances and host calls
OSStatus AudioComponentInstanceNew(AudioComponentFactoryFunction factory, const AudioComponentDescription& description,
                                   AudioUnit* unit);
OSStatus AudioComponentInstanceDispose(AudioUnit unit);
OSStatus AudioUnitInitialize(AudioUnit unit);
OSStatus AudioUnitUninitialize(AudioUnit unit);
OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element);
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time, uint32_t bus,
                         uint32_t frames, AudioBufferList* data);
OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, uint32_t* size, bool* writable);
// `size` in: the room at `data`; out: the bytes written.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* data, uint32_t* size);
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              const void* data, uint32_t size);
OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* value);
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value, uint32_t offset);
OSStatus MusicDeviceMIDIEvent(AudioUnit unit, uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset);
OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                      void* refCon);
OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID id,
                                                     AudioUnitPropertyListenerProc proc, void* refCon);

// ---- Parameter listeners
struct AudioUnitParameter {
    AudioUnit mAudioUnit = nullptr;
    AudioUnitParameterID mParameterID = 0;
    AudioUnitScope mScope = 0;
    AudioUnitElement mElement = 0;
};
using AUParameterListenerRef = struct AUListenerBase*;
using AUParameterListenerProc = void (*)(void* refCon, void* object, const AudioUnitParameter* parameter,
                                         AudioUnitParameterValue value);

OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, Platform::CoreFoundation::RunLoop* runLoop,
                          const void* runLoopMode, float interval, AUParameterListenerRef* listener);
OSStatus AUListenerDispose(AUParameterListenerRef listener);
OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter);
OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter);
// Sets the value on the unit and tells every listener of that parameter except the sender.
OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void* sendingObject, const AudioUnitParameter* parameter,
                        AudioUnitParameterValue value, uint32_t offset);
// Delivers notifications parked by render-thread calls (main thread).
void AUListenerDeliverPending();

// Events: parameter value changes and property changes, for one listener proc.
enum AudioUnitEventType : uint32_t {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};
struct AudioUnitEvent {
    AudioUnitEventType mEventType = kAudioUnitEvent_ParameterValueChange;
    AudioUnitParameter mParameter;  // parameter events
    AudioUnitPropertyID mPropertyID = 0;  // property events (unit, scope and element in mParameter)
};
using AUEventListenerProc = void (*)(void* refCon, void* object, const AudioUnitEvent* event, uint64_t hostTime,
                                     AudioUnitParameterValue value);
OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* refCon, Platform::CoreFoundation::RunLoop* runLoop,
                               const void* runLoopMode, float granularity, float interval,
                               AUParameterListenerRef* listener);
OSStatus AUEventListenerAddEventType(AUParameterListenerRef listener, void* object, const AudioUnitEvent* event);
OSStatus AUEventListenerRemoveEventType(AUParameterListenerRef listener, void* object, const AudioUnitEvent* event);
// Tells every listener of that event except the sender (parameter events: the unit's current value).
OSStatus AUEventListenerNotify(AUParameterListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event);
