#pragma once
// Constant tables of the guide-following spectral effects, built when the program loads.

namespace Y3_OscFX_GuideTables {

constexpr int kDecibelEntries = 102;         // 0..100 dB below full level, plus a guard for interpolation
constexpr int kOctaveFractionEntries = 265;  // log2(1 + i/256); entries 0..256 are read
constexpr int kGuidePoints = 2048;
constexpr int kLowpassGuides = 3;

// Entry i = 10^((i - 100)/20) for i = 0..100, entry 101 = 1.
const float* decibelTable();
// Entry i = log2(1 + i/256).
const float* octaveFractionTable();
// Three guide waves for the internal lowpass: a shelf, a resonant peak and a band around point 256.
const float* lowpassGuideTable();

// Gain of a guide level (0..1, linear in amplitude between whole decibels): 1 passes, 0.5 is -50 dB, 0 is
// -100 dB. Levels outside 0..1 are limited to it and NaN counts as 0, so the table is never read out of range.
float guideDecibelGain(float level);

// The guide (kGuidePoints values) read at point p with linear interpolation; p is limited to 0..kGuidePoints - 1
// (NaN counts as 0).
float guideLevelAt(const float* guide, double p);

}  // namespace Y3_OscFX_GuideTables
