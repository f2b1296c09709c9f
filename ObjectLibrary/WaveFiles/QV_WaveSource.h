#pragma once
// A file that yields wavetable frames: a module file run in a loader of its own, or a WAV file cut into frames
// whose size the file name gives. `data` points into whichever of the two holds the frames.

#include <cstdint>
#include <string>

#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"

struct QV_WaveSource {
    const float* data = nullptr;
    uint32_t totalSamples = 0;
    uint32_t checksum = 0;
    uint32_t samplesPerFrame = 0;
    uint32_t frameCount = 0;
    int32_t depth = 0;  // how deeply this source is nested in Imports
    QV_WavFile wavFile;
    QV_WavLoader loader;
    char name[256] = {};  // display name
    std::string path;
};
