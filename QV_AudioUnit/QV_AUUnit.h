/*
 * Adapts an Audio Unit SDK base class to the shared wrapper, so that one set of overrides serves
 * different bases. Property and parameter description calls ask the wrapper first and fall through
 * to SDKBase when it answers kNotHandled. Parameter values go straight to the wrapper, which calls
 * the SDK base itself where needed. MIDI overrides hand their bytes to the wrapper and report
 * success. The wrapper is a member that refers back to this object, so both have the same
 * lifetime.
 */
#pragma once
// The operations the instrument and the effect answer alike, over either SDK base: properties, parameters and
// state go to the shared wrapper first and to the SDK base where it does not answer; the MIDI rows both
// classes share become engine events.

#include <utility>

#include "QV_AudioUnit/QV_AUWrapper.h"

template <class SDKBase>
class QV_AUUnit : public SDKBase {
public:
    // SDKBase is constructed before the member au, so the wrapper receives a reference to a
    // finished base. It should not call overrides of a derived class at that point.
    template <class... Args>
    explicit QV_AUUnit(bool instrument, Args&&... args) : SDKBase(std::forward<Args>(args)...), au(*this, instrument) {}

    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                             bool& writable) override {
        const OSStatus status = au.getPropertyInfo(id, scope, element, size, writable);
        // Any status other than kNotHandled is final, errors included: a refused parameter id is
        // returned as it is and not retried in the base.
        return handled(status) ? status : SDKBase::GetPropertyInfo(id, scope, element, size, writable);
    }
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override {
        const OSStatus status = au.getProperty(id, scope, element, data);
        return handled(status) ? status : SDKBase::GetProperty(id, scope, element, data);
    }
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t size) override {
        const OSStatus status = au.setProperty(id, scope, element, data, size);
        return handled(status) ? status : SDKBase::SetProperty(id, scope, element, data, size);
    }
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue& value) override {
        return au.getParameter(id, scope, element, value);
    }
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, uint32_t offset) override {
        return au.setParameter(id, scope, element, value, offset);
    }
    OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count) override {
        const OSStatus status = au.getParameterList(scope, list, count);
        return handled(status) ? status : SDKBase::GetParameterList(scope, list, count);
    }
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override {
        const OSStatus status = au.getParameterInfo(scope, id, info);
        return handled(status) ? status : SDKBase::GetParameterInfo(scope, id, info);
    }
    OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* strings) override {
        const OSStatus status = au.getParameterValueStrings(scope, id, strings);
        return handled(status) ? status : SDKBase::GetParameterValueStrings(scope, id, strings);
    }
    // Rendering stops with the unit's resources: parameter changes reach the modules at once again.
    void Cleanup() override {
        // The engine is told before the SDK base releases its render resources.
        au.audioStops();
        SDKBase::Cleanup();
    }
    // The base's SaveState runs first, as an argument, so the dictionary is already in out when
    // the wrapper is entered with the base's status.
    OSStatus SaveState(CFPropertyListRef* out) override { return au.saveState(SDKBase::SaveState(out), out); }
    OSStatus RestoreState(CFPropertyListRef state) override { return au.restoreState(state); }
    // No factory presets are offered.
    OSStatus GetPresets(CFArrayRef* out) const override { return kAudioUnitErr_InvalidProperty; }
    // The tail is given in seconds and goes together with SupportsTail returning true.
    double GetTailTime() override { return 4.0; }
    bool SupportsTail() override { return true; }
    bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) override { return true; }

    OSStatus HandlePitchWheel(uint8_t channel, uint8_t low, uint8_t high, uint32_t offset) override {
        // The wrapper drops the event when there is no engine, and the host still gets noErr.
        au.pitchWheel(channel, low, high, offset);
        return noErr;
    }
    OSStatus HandleChannelPressure(uint8_t channel, uint8_t value, uint32_t offset) override {
        au.channelPressure(channel, value, offset);
        return noErr;
    }
    // This call carries no sample offset, so the change cannot be placed inside a block.
    OSStatus HandleProgramChange(uint8_t channel, uint8_t program) override {
        au.programChange(channel, program);
        return noErr;
    }
    OSStatus HandlePolyPressure(uint8_t channel, uint8_t key, uint8_t value, uint32_t offset) override {
        au.polyPressure(channel, key, value, offset);
        return noErr;
    }

    Pindra3_AudioMan* engine() const { return au.engine(); }
    QV_AUWrapper& wrapper() { return au; }

protected:
    // Tells "not mine" apart from real errors; the fall-through above depends on kNotHandled not
    // being used as an ordinary result.
    static bool handled(OSStatus status) { return status != QV_AUWrapper::kNotHandled; }

    QV_AUWrapper au;
};
