#pragma once
// The records the data graph reads from its ports, as the engine and patches publish them (little-endian byte
// layouts), and their checked reading: every read stays inside the size the parameter declares.
#include <cstddef>
#include <cstdint>

namespace QV_DataGraphRecord {

inline constexpr int kMaxGraphs = 4;
inline constexpr int kNameSize = 32;
inline constexpr int kTitleSize = 128;
// Byte offsets of the header fields.
inline constexpr size_t kNumGraphs = 0;
inline constexpr size_t kSamplesPerGraph = 4;
inline constexpr size_t kSampleRate = 12;
inline constexpr size_t kNames = 16;
inline constexpr size_t kZeroLines = 144;
inline constexpr size_t kScales = 160;
inline constexpr size_t kValidCounts = 176;
inline constexpr size_t kAxisParameters = 208;
inline constexpr size_t kTitle = 224;
inline constexpr size_t kKinds = 352;
inline constexpr size_t kOutlineForms = 368;
inline constexpr size_t kSamples = 384;
// A graph whose first sample is this is empty.
inline constexpr float kEmptyMark = -10000.0f;
// Kinds of a graph.
inline constexpr int32_t kKindPlain = 0;
inline constexpr int32_t kKindLogFrequency = 3;
inline constexpr int32_t kKindPartials = 5;
// Outline form: even samples one trace, odd samples the other.
inline constexpr int32_t kOutlineTwoTraces = 4;

// The header of one record after checking, samples not copied.
struct Header {
    int32_t numGraphs = 0;       // 1 to 4
    int32_t samplesPerGraph = 0;  // cut so that every graph's samples lie inside the record
    float sampleRate = 0.0f;
    char names[kMaxGraphs][kNameSize] = {};
    float zeroLine[kMaxGraphs] = {};
    float scale[kMaxGraphs] = {};
    float validCount[kMaxGraphs] = {};
    float axisParameters[4] = {};
    char title[kTitleSize] = {};
    int32_t kind[kMaxGraphs] = {};
    int32_t outlineForm[kMaxGraphs] = {};
    int32_t declaredSamples = 0;  // before cutting
};

// Reads the header of a record of `size` bytes. False (logged) for a record too short for its header or one
// declaring no graph; the graph count is limited to 4 and the samples per graph cut (logged) to what the record
// holds. Names and title always end in a NUL inside their fields.
bool readHeader(const void* record, size_t size, Header& out);
// Copies graph g's samplesPerGraph samples into `out`; the header must come from readHeader.
void readSamples(const void* record, const Header& header, int graph, float* out);

}  // namespace QV_DataGraphRecord

namespace QV_SpectrumRecord {

inline constexpr size_t kSize = 32840;
inline constexpr size_t kNumValues = 0;
inline constexpr size_t kSampleRate = 4;
inline constexpr size_t kData = 8;
inline constexpr int kMaxValues = 8192;
inline constexpr size_t kName = 32776;
inline constexpr int kNameSize = 64;

}  // namespace QV_SpectrumRecord
