#pragma once
// The wavetable the spline editor exports: the active curves, in the order of their positions, morphed into 101
// frames of 2048 samples, and the name of the file it goes into. Works on copies; writes nothing to disk.
#include <boost/filesystem/path.hpp>

#include <ctime>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace SplineExport {

inline constexpr int kFrameSize = 2048;
inline constexpr int kFrameCount = 101;
inline constexpr size_t kTableSamples = size_t(kFrameSize) * kFrameCount;

// One active curve: its record number (for the log), its position 0..100 and the curve as the engine holds it.
struct PlacedCurve {
    int index = 0;
    float position = 0.0f;
    UnoSpline::Array curve;
};

// Fills `table` (kTableSamples values) from the curves in position order: the first curve up to its frame, each
// pair of neighbours morphed by the first one's morph logic over the frames between them, the last curve from its
// frame on. Positions are taken as 0..100; an unknown morph type crossfades; of two curves on one frame the later
// one wins. Nothing is written for an empty list.
void renderWavetable(const std::vector<PlacedCurve>& order, float* table);

// One frame of a curve: 2048 samples of 2 y - 1 over x 0..1.
void sampleCurve(const UnoSpline::Array& curve, float* frame);

// "CurveWavetable 03-03-2025 14-05-09.wav" for that local time.
std::string fileNameFor(const std::tm& local);
// The name in the folder that no file has yet: the plain name, else " 2", " 3" ... before ".wav".
boost::filesystem::path freePathFor(const boost::filesystem::path& folder, const std::tm& local);

}  // namespace SplineExport
