#pragma once
// The plug-in's description (the plug-in information record) as the audio manager hands it out: its names,
// channel counts, the latency reported to the host and whether it is an instrument.
#include <cstdint>

struct QV_ProcessDescription {
    char name[32] = {};          // display name
    char manufacturer[32] = {};  // maker's name, used in folder names
    char main[32] = {};          // component (main product) name
    char sub[32] = {};           // product name: folder, store and preference-file names
    uint32_t channelsPerBusMax = 0;
    uint32_t Version = 0;        // major * 65536 + minor * 256 + patch
    bool isSynth = false;        // the plug-in definition marks an instrument
    bool hasModSources = false;
    int32_t category = 0;
    int32_t mainInputChannels = 0;
    int32_t secondInputCount = 0;
    int32_t mainOutputChannels = 0;
    int32_t secondOutputCount = 0;
    int32_t reportedLatency = 0;  // samples, as last given to the host
    bool isInstrument = false;    // second instrument flag, set together with isSynth
    // Busses the plug-in interfaces announce, of channelsPerBusMax channels each: input busses (main input and
    // second inputs) and output busses.
    int32_t inputBusses = 0;
    int32_t outputBusses = 1;
    bool stored = false;          // a host restored a state while the instance started up
    bool editorEnabled = false;   // the editor offers its built-in GUI editing keys
    // The module whose parameter "Vers" switches between version modes; empty for a product without them. The
    // editor's info display binds that parameter when it becomes visible.
    char versionModule[32] = {};
};
