#pragma once
// What the spline editor's wave import hands the analysis: its fixed settings, the user's choices brought into
// range, and the guard that turns any failure of the import into one log line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"

namespace WavetableAnalysis::WaveImport {

inline constexpr uint32_t kMaxFrames = 32;
inline constexpr uint32_t kSpectrumLength = 1024;
inline constexpr double kAlignRatio = 0.04;
inline constexpr uint32_t kFallbackSampleRate = 44100;

// The file's rate, or 44100 when the file gives less than 1.
uint32_t analysisSampleRate(double fileRate);
// The user's frame count clamped to 2..16.
uint32_t frameCount(int requested);
// 256 shifted left by the user's size choice, clamped to 256..2048.
uint32_t frameLength(int sizeChoice);
// The user's selection mode, 0 when outside 0..4.
uint32_t selectionMode(int mode);

// Analyses one channel of a file's samples with the import's settings. A sound longer than the analysis takes
// is refused before any copy is made.
std::unique_ptr<AudioToWavetable> analyse(const float* samples, size_t count, double fileRate,
                                          const AnalysisProgress& progress = {});

// Runs the whole import; any exception is caught and logged as "this crashes". False when it failed.
bool runGuarded(const std::function<void()>& import);

}  // namespace WavetableAnalysis::WaveImport
