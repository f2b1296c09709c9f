#pragma once
// Writes interleaved stereo 32-bit float samples as a WAV file (IEEE float, little-endian).

#include <cstdint>
#include <string>
#include <vector>

// False when the file could not be written completely.
bool writeStereoFloatWav(const std::string& path, const std::vector<float>& interleaved, uint32_t sampleRate);
