#pragma once
// What the transfer tests share: WAV files written by the product's own writer, and a spline editor whose view
// manager lets drops through unless a test blocks its preset database.
#include <cmath>
#include <string>
#include <vector>

#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

namespace TransferFixtures {

// A mono 32-bit float WAV of the samples (the count must be a multiple of `frame`).
inline bool writeWav(const std::string& path, const std::vector<float>& samples, uint32_t frame = 1000) {
    QV_WaveFileReference reference;
    reference.samplesPerFrame = frame;
    reference.frameCount = uint32_t(samples.size()) / frame;
    reference.totalSamples = uint32_t(samples.size());
    return QV_WavLoader::writeWaveFile(path.c_str(), reference, "test", samples.data());
}

// One cycle of a sine, n samples, at the amplitude.
inline std::vector<float> sineCycle(int n, float amplitude = 1.0f) {
    std::vector<float> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) samples[size_t(i)] = amplitude * std::sin(6.28318530718f * float(i) / float(n));
    return samples;
}

class DropViewMan : public SplineEditorFixtures::SplineViewMan {
public:
    using SplineViewMan::SplineViewMan;
    bool presetListDatabaseReady(ModulePresetList*) override { return databaseReady; }
    bool databaseReady = true;
};

using TransferEditor = SplineEditorFixtures::BasicSplineEditor<DropViewMan>;

}  // namespace TransferFixtures
