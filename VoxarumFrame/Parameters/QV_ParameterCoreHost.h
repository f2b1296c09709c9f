#pragma once
// Everything the parameter core asks of the engine of its instance: what every module may ask, the host's
// identity and preferences, the display values, and what the core's state code (compact state, binary chunks,
// patch text, keywords and object paths) needs to write and read a patch. The audio manager answers through
// QV_AudioManCoreAdapter; tests give the core a small stand-in.
//
// Threads: the state operations run on the thread that loads or saves state (the main thread).

#include <cstdint>

#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"

class QV_PresetAdapter;
struct QV_ModuleInfo;
struct QV_ProcessDescription;

using QV_ValueName = char[32];

// Display values the audio manager keeps current and the core's own parameters point at.
struct QV_CoreDisplayValues {
    static constexpr int kModuleGroupsSize = 512;

    float midiActivity = 0;
    float channelMeter = 0;
    float inputVU = 0;
    float inputPeak = 0;
    float outputVU = 0;
    float outputPeak = 0;
    char moduleGroups[kModuleGroupsSize] = {};
    int32_t editorWidth = 0;
    int32_t editorHeight = 0;
};

class QV_ParameterCoreHost : public QV_AudioManServices {
public:
    // Host callback codes the core sends.
    static constexpr uint32_t kHostParameterChanged = 1;
    static constexpr uint32_t kHostPatchNameChanged = 2;
    static constexpr uint32_t kHostControllerChanged = 8;

    virtual const char* getHostName() = 0;
    // The plug-in interface: "AU MIDIEffect", "AU MusicDevice", "CLAP", "VST2", "VST3" or "AAX".
    virtual const char* getPluginAPI() = 0;
    // The plug-in's description (product name, version number).
    virtual const QV_ProcessDescription* getPluginInfo() = 0;
    // False for hosts that lay out channels themselves; the core then picks a stereo layout.
    virtual bool getHostLayoutFlag() = 0;
    // The number behind an engine preference; false when the store has no such key.
    virtual bool getPreferenceNumber(const char* key, int32_t* number) = 0;
    // The value last recorded for an override setting (0 when never set).
    virtual int32_t getPreferenceFlag(int32_t kind) = 0;
    virtual QV_CoreDisplayValues* getCoreDisplayValues() = 0;
    // Meter levels of channel i, 0 to 1; negative while unused.
    virtual float getLevelMeterA(int32_t channel) const = 0;
    virtual float getLevelMeterB(int32_t channel) const = 0;

    // The MIDI-learn commands of the core's "MidiC" parameter and the request to rebuild the modulation routing
    // before the next render. An engine without MIDI learn or routing leaves them as they are: nothing happens.
    virtual void setSelection(int32_t parameter) {}
    virtual void addToSelection(int32_t parameter) {}
    virtual void removeMidiAssignments(int32_t parameter) {}
    virtual void clearMidiAssignments() {}
    virtual void renewModulationRouting() {}
    // True when a change made on the calling thread must leave its effect on the modules to the audio thread
    // (audio runs on another thread). A core without an engine changes its modules at once.
    virtual bool changesWaitForAudioThread() { return false; }
    // Lets the product adjust flags, ranges and defaults once every record is in the table.
    virtual void configureParameters() = 0;

    // Modules and parameters as the state code sees them. The ids with a module info record are 0 to
    // getModuleCount() - 1; records and objects are null for an id outside.
    virtual int32_t getModuleCount() = 0;
    virtual QV_ModuleInfo* getModuleInfo(int32_t moduleId) = 0;
    virtual QV_AudioObject* getModuleById(int32_t moduleId) = 0;
    // The id of a module's parameter by short names, -1 when there is none.
    virtual int32_t findParameterId(const char* moduleShortName, const char* parameterShortName) = 0;
    // The parameter's binary data (capacity: the record's maxValue), null when it has none.
    virtual void* getParameterValueComplex(int32_t id) = 0;
    // Points `list` at the value texts of a list parameter and returns their count; null list: none.
    virtual int32_t getParameterValueStrings(int32_t id, const QV_ValueName** list) = 0;
    // The patch version of the process block (the "#Vers" line).
    virtual int32_t getBlockPatchVersion() = 0;
    virtual void setBlockPatchVersion(int32_t version) = 0;

    // What the patch text reader needs besides: import adapters and the feature tags of the sound.
    // The adapter for a foreign product, null when there is none.
    virtual QV_PresetAdapter* findPresetAdapter(const char* product) = 0;
    // The value of the "Auto Tag Features" preference item ("" when there is none).
    virtual const char* autoTagFeaturesSetting() = 0;
    // Feature tags of the current sound in a QV_ALLOCATE block the caller frees; null without a feature tagger.
    virtual char* getAutoTagFeatures() { return nullptr; }
    // The debug switches of directive lines; an engine without a receiver ignores them.
    virtual void debugCommand(int32_t kind, int32_t value) {}
};
