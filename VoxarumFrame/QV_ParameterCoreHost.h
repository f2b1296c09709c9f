#pragma once
// What the parameter core asks of the audio manager of its instance, beyond what every module may ask. The
// audio manager implements it; tests give the core a small stand-in.

#include <cstdint>

#include "VoxarumFrame/QV_AudioManServices.h"

struct QV_ProcessDescription;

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
    virtual const QV_ProcessDescription* getPluginInfo() = 0;
    // False for hosts that lay out channels themselves; the core then picks a stereo layout.
    virtual bool getHostLayoutFlag() = 0;
    // The number behind an engine preference; false when the store has no such key.
    virtual bool getPreferenceNumber(const char* key, int32_t* number) = 0;
    virtual QV_CoreDisplayValues* getCoreDisplayValues() = 0;
    // Meter levels of channel i, 0 to 1; negative while unused.
    virtual float getLevelMeterA(int32_t channel) const = 0;
    virtual float getLevelMeterB(int32_t channel) const = 0;

    // The MIDI-learn commands of the core's "MidiC" parameter.
    virtual void setSelection(int32_t parameter) = 0;
    virtual void addToSelection(int32_t parameter) = 0;
    virtual void removeMidiAssignments(int32_t parameter) = 0;
    virtual void clearMidiAssignments() = 0;
    // Asks for the modulation routing to be rebuilt before the next render.
    virtual void renewModulationRouting() = 0;
    // Lets the product adjust flags, ranges and defaults once every record is in the table.
    virtual void configureParameters() = 0;
};
