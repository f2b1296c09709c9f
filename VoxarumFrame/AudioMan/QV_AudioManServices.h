#pragma once
// What modules and circuits ask of the audio manager of their instance. The audio manager implements it;
// tests give modules a small stand-in.

#include <cstdint>

#include "VoxarumFrame/Product/QV_HostCodes.h"

struct QV_ParameterInfo;
struct QV_ProcessBlock;
class QV_CircuitObject;
class QV_AudioObject;

class QV_AudioManServices {
public:
    virtual ~QV_AudioManServices() = default;

    // Overrides return the instance's process block; null before engage.
    virtual QV_ProcessBlock* getProcessBlock() = 0;
    // Overrides set a parameter (automatable numbering when the flag is set) and hand it on to its module.
    virtual void setParameterValue(int32_t index, bool automatable, float value) = 0;
    // Overrides return the parameter's current value, 0 for an unknown index.
    virtual float getParameterValue(int32_t index, bool automatable) = 0;
    // Overrides return the instance's record of the parameter, null for an unknown index.
    virtual QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) = 0;
    // Overrides return the parameter index of a module's local parameter, -1 when there is none.
    virtual int32_t findParameterIndex(int32_t moduleIndex, int32_t indexInModule) = 0;
    // Overrides return where the parameter core keeps the parameter's current float value, null when unknown.
    virtual float* getParameterValueAddress(int32_t index) = 0;
    // Overrides pass the code and value to the host callback (code 1: a parameter changed, value: its id).
    virtual void callHost(uint32_t code, uint32_t value) = 0;
    // Overrides return the instance's next pseudo-random number between the bounds.
    virtual float getRandomInRange(float minimum, float maximum) = 0;
    // Overrides apply a changed routing value of a circuit to the module graph.
    virtual void routingChanged(QV_CircuitObject* circuit, int32_t routingIndex, int32_t value) = 0;
    // Overrides return the module with that module index, null when there is none.
    virtual QV_AudioObject* getModule(int32_t moduleIndex) { return nullptr; }
    // Overrides return the published name of a modulation source, null when there is none.
    virtual const char* getModSourceName(int32_t sourceIndex) { return nullptr; }
    // Overrides answer whether the instance's audio runs (from the host's resume to its suspend): while it does,
    // the render may read any module's memory, which nothing may then free.
    virtual bool isAudioRunning() { return false; }
    // Overrides answer whether the calling thread renders the instance while its audio runs: work there must
    // neither wait nor meet fresh memory.
    virtual bool onRunningAudioThread() { return false; }
};
