#pragma once
// What the audio manager asks of its parameter core ("PCore: Core") while it engages, loads preferences, looks
// parameters up, writes and reads state and renders. The parameter core implements it (QV_EngineParameterCore);
// tests give the audio manager cores of their own.

#include <cstdint>

using QV_ValueName = char[32];

class CustomParamTable;
struct QV_ModSourceName;
class QV_AudioObject;
struct QV_ParameterInfo;
struct QV_ProcessBlock;

class QV_ParameterCoreAccess {
public:
    virtual ~QV_ParameterCoreAccess() = default;

    // Overrides return the core as a module of the tree (the audio manager adds it first).
    virtual QV_AudioObject* coreModule() = 0;
    // Overrides build their parameter table once the modules are numbered and the module table is filled.
    virtual void buildParameterTable(QV_ProcessBlock* processBlock) = 0;
    // Overrides keep the process block for their bound fields.
    virtual void setProcessBlock(QV_ProcessBlock* processBlock) = 0;
    // Overrides finish their set-up after the display kinds are set.
    virtual void completeSetUp() = 0;

    // Overrides return the number of parameters, or of automatable ones.
    virtual int32_t getParameterCount(bool automatable) = 0;
    // Overrides return the record of the parameter, null for an unknown index.
    virtual QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) = 0;
    // Overrides return how many value texts they know for the parameter's name (0: none).
    virtual int32_t getValueTextCount(int32_t index) = 0;
    virtual float getParameterValue(int32_t index, bool automatable) = 0;
    virtual void setParameterValue(int32_t index, bool automatable, float value) = 0;
    // Overrides return where the parameter's current float value lives, null when unknown.
    virtual float* getValueAddress(int32_t index) = 0;

    // Overrides publish their parameters through the table (not owned).
    virtual void usePublishedTable(CustomParamTable* table) = 0;
    // Overrides mark loads of "default.kfp" (1 during the load, 0 after).
    virtual void setLoadSwitch(int32_t value) = 0;
    // Overrides clear the flag that marks an instance still starting up.
    virtual void clearStartupFlag() = 0;

    // Overrides point `list` at the value texts of the parameter (parameter numbering) and return their count.
    virtual int32_t getValueTextList(int32_t index, const QV_ValueName** list) { return 0; }
    // Overrides return the modulation-source table and its count; null before the table exists.
    virtual const QV_ModSourceName* getModSourceNames(int32_t* count) {
        *count = 0;
        return nullptr;
    }
    // Overrides return the MIDI controller number (0 = none) of controller source `which` (0 = control A ... 3).
    virtual int32_t getControllerNumber(int32_t which) { return 0; }
    // Overrides return the object that writes values and state for this core (usually the core itself); null: a
    // core without state, whose state operations below are never called.
    virtual QV_ParameterCoreAccess* parameterInterface() { return nullptr; }

    // The parameter interface. Overrides set the value (parameter numbering) and hand it on to the owning module.
    virtual void setValue(int32_t index, float value, float sampleRate) {}
    // Overrides set a parameter's binary data (length 0: its whole capacity).
    virtual void setComplex(int32_t index, const void* data, int32_t length) {}
    // Overrides return the patch text of the whole instance and its length; valid until the next state call.
    // Throwing is allowed: every caller at the plug-in boundary catches.
    virtual const char* writeState(int32_t* outLength, bool flag, void* extra) {
        *outLength = 0;
        return nullptr;
    }
    // Overrides read a state text (NUL-terminated at text[length]); a bad text leaves the state as it was.
    virtual void readState(const char* text, int32_t length, uint8_t flag) {}
    // Overrides give back the memory the state texts were built and unpacked in (the text of writeState is then
    // no longer valid); the next writeState or readState takes new memory.
    virtual void releaseStateText() {}
    // Overrides return every value as a compact record list (ended by a zero size word, not counted in the
    // length), or null with length 0.
    virtual const uint8_t* getValueSnapshot(int32_t* outLength) {
        *outLength = 0;
        return nullptr;
    }
    // Overrides set every parameter a snapshot names.
    virtual void applySnapshot(const uint8_t* snapshot) {}

    // Render side (audio thread). Overrides set a parameter by id at once (a queued parameter event).
    virtual void setParam(int32_t id, int32_t flags, float value, float extra) {}
    // Start of a block, or audio stopping: overrides apply the changes other threads left for the audio thread.
    virtual void applyDeferredChanges() {}
    // Block end: overrides count the block's samples towards their watch interval and report changed meters.
    virtual void pollWatchedMeters(int32_t samples) {}
    // Load report: overrides keep the stop watch's load for their "CPU" parameter.
    virtual void setCpuLoad(float load) {}
};
