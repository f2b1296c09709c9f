#pragma once
// The plug-in's description as the audio manager hands it out. Only the fields the framework's lower layers
// read are here; the audio manager completes the record.
#include <cstdint>

struct QV_ProcessDescription {
    char name[32] = {};          // product name
    char manufacturer[32] = {};  // maker's name, used in folder names
    char main[32] = {};          // main product name
    char sub[32] = {};           // sub-product name: folder, store and preference-file names
    uint32_t channelsPerBusMax = 0;
    uint32_t Version = 0;
    bool isSynth = false;
    bool hasModSources = false;
};
