#pragma once
// What the audio-unit instrument and effect share: the engine they own, the host callback, the parameter id
// rule and the parameter operations, MIDI translation, musical time, the private properties and the host state.
// Each class holds one QV_AUWrapper over itself and hands these calls to it; property and state operations
// answer kNotHandled where the class's own SDK base must answer.
//
// Threads: as the owning class's operations (render and MIDI on the render thread, the rest on the main thread).

#include <cstdint>

#include "Platform/ausdk/AUBase.h"

class Pindra3_AudioMan;
struct QV_ParameterInfo;
struct QV_ProcessBlock;
struct QV_ProcessDescription;

class QV_AUWrapper {
public:
    static constexpr OSStatus kNotHandled = INT32_MIN;
    // Parameter ids from this number address the engine's full list.
    static constexpr AudioUnitParameterID kFullListOffset = 10000;
    static constexpr AudioUnitPropertyID kParameterDataProperty = 200000;
    static constexpr AudioUnitPropertyID kParameterRecordProperty = 300000;
    static constexpr uint32_t kIndexedPropertyCount = 100000;
    enum Private : AudioUnitPropertyID {
        k_ZeroProperty = 1000,
        k_AudioMan = 100000,
        k_ParamInfoList = 100001,
        k_ModuleList = 100002,
        k_ValueString = 100003,
        k_ProcessDescription = 100004,
        k_State = 100006,
        k_ProcessID = 100007,
        k_AlternativeValueString = 100008,
    };
    // The value-text request of properties 100003 and 100008.
    static constexpr uint32_t kValueRequestSize = 308;
    static constexpr uint32_t kValueRequestKind = 4;
    static constexpr uint32_t kValueRequestValue = 8;
    static constexpr uint32_t kValueRequestAnswer = 12;
    static constexpr uint32_t kValueRequestFlags = 300;
    static constexpr uint32_t kValueRequestConverter = 304;

    using EngineFactory = Pindra3_AudioMan* (*)(uint32_t pluginId);
    // Which engine the wrappers create (tests substitute a recording engine); null restores the product's.
    static void setEngineFactory(EngineFactory factory);

    QV_AUWrapper(ausdk::AUBase& unit, bool instrument);
    QV_AUWrapper(const QV_AUWrapper&) = delete;
    QV_AUWrapper& operator=(const QV_AUWrapper&) = delete;

    // Construction steps from the engine to the pushed parameters; `apiName` is reported to the engine.
    void createEngine(const char* apiName, void (*trampoline)(uint32_t, uint32_t, void*), void* self);
    // Destruction: the engine member is cleared before the engine goes.
    void destroyEngine(const char* deleting, const char* deleted);
    Pindra3_AudioMan* engine() const { return engine_; }
    // An initialised unit may be rendered from then on: tells the engine so when initialising succeeded.
    OSStatus audioStarts(OSStatus initialized);
    void audioStops();
    QV_ProcessDescription* description() const;
    int32_t channelsPerBusMax() const;
    int32_t inputBusses() const;
    int32_t outputBusses() const;
    double secondsSinceCreation() const;
    void stampCreation();
    // Moves the creation time into the past (a host restoring long after it created the instance).
    void backdateCreation(double seconds) { creationTicks_ -= uint64_t(seconds * 1e9); }

    // The engine's host callback.
    void hostCallback(uint32_t type, uint32_t value);
    void announcePresentPreset(const char* name);

    // Parameters.
    QV_ParameterInfo* resolve(AudioUnitParameterID id, int32_t& index, bool& automatable) const;
    OSStatus getParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count);
    OSStatus getParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info);
    OSStatus getParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* strings);
    OSStatus getParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue& value);
    OSStatus setParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, uint32_t offset);

    // MIDI (shared rows of the translation table).
    void queueNoteOn(uint32_t channel, float pitch, float velocity, uint32_t offset);
    void queueNoteOff(uint32_t channel, uint32_t note, uint32_t offset);
    void pitchWheel(uint8_t channel, uint8_t low, uint8_t high, uint32_t offset);
    void channelPressure(uint8_t channel, uint8_t value, uint32_t offset);
    void polyPressure(uint8_t channel, uint8_t key, uint8_t value, uint32_t offset);
    void programChange(uint8_t channel, uint8_t program);
    void allNotesOffEvent();

    // Render-side services.
    void writeSampleRate();
    // Tempo, signature, position and (withCycle) the host's cycle into the process block.
    void writeMusicalTime(QV_ProcessBlock& block, uint32_t frames, bool withCycle);
    double latencySeconds() const;

    // Properties and state.
    OSStatus getPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                             bool& writable);
    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data);
    OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t size);
    OSStatus saveState(OSStatus baseStatus, CFPropertyListRef* out);
    OSStatus restoreState(CFPropertyListRef state);

private:
    void answerValueRequest(AudioUnitPropertyID id, uint8_t* request);
    uint32_t parameterDataSize(int32_t index) const;

    ausdk::AUBase& unit_;
    const bool instrument_;
    Pindra3_AudioMan* engine_ = nullptr;
    const char* preparedState_ = nullptr;
    int32_t preparedLength_ = 0;
    int32_t statePrepared_ = 0;
    uint64_t creationTicks_ = 0;
};
