/*
 * Turns an untyped byte record into a Header, then copies one graph's samples out on request.
 * readHeader does the checking: it rejects what it cannot use and lowers the graph and sample
 * counts until they fit the record. readSamples takes no size and relies on those counts, so it
 * needs the same record that readHeader accepted. No state is kept between calls.
 */
#include "QV_View/DataGraph/QV_DataGraphRecords.h"

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_DataGraphRecord {

namespace {

// Copying through memcpy lets a field sit at an offset that is not aligned for T.
template <typename T>
T readAt(const uint8_t* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Copies a text field, ending it inside the field whatever the record holds.
void copyText(char* out, const uint8_t* field, size_t size) {
    // The search stops at size - 1, which leaves one byte for the NUL even when the field is full.
    const size_t length = strnlen(reinterpret_cast<const char*>(field), size - 1);
    std::memcpy(out, field, length);
    out[length] = 0;
}

}  // namespace

bool readHeader(const void* record, size_t size, Header& out) {
    out = Header{};
    if (!record || size < kSamples) {
        QV_STD::printMessage("DataGraph record of %d bytes has no room for its header", int(size));
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(record);
    const int32_t graphs = readAt<int32_t>(bytes, kNumGraphs);
    if (graphs < 1) {
        QV_STD::printMessage("DataGraph record declares %d graphs", int(graphs));
        return false;
    }
    out.numGraphs = graphs > kMaxGraphs ? kMaxGraphs : graphs;
    out.declaredSamples = readAt<int32_t>(bytes, kSamplesPerGraph);
    int64_t samples = out.declaredSamples < 0 ? 0 : out.declaredSamples;
    // Samples start after the header at 4 bytes each. A record of 1184 bytes with 2 graphs leaves
    // 800 / 8 = 100 per graph.
    const int64_t room = int64_t(size - kSamples) / (4 * int64_t(out.numGraphs));
    if (samples > room) {
        QV_STD::printMessage("DataGraph record holds %d samples per graph, not %d", int(room), int(samples));
        samples = room;
    }
    out.samplesPerGraph = int32_t(samples);
    out.sampleRate = readAt<float>(bytes, kSampleRate);
    for (int g = 0; g < kMaxGraphs; ++g) {
        copyText(out.names[g], bytes + kNames + size_t(g) * kNameSize, kNameSize);
        out.zeroLine[g] = readAt<float>(bytes, kZeroLines + 4 * size_t(g));
        out.scale[g] = readAt<float>(bytes, kScales + 4 * size_t(g));
        out.validCount[g] = float(readAt<uint64_t>(bytes, kValidCounts + 8 * size_t(g)));
        out.axisParameters[g] = readAt<float>(bytes, kAxisParameters + 4 * size_t(g));
        out.kind[g] = readAt<int32_t>(bytes, kKinds + 4 * size_t(g));
        out.outlineForm[g] = readAt<int32_t>(bytes, kOutlineForms + 4 * size_t(g));
    }
    copyText(out.title, bytes + kTitle, kTitleSize);
    return true;
}

void readSamples(const void* record, const Header& header, int graph, float* out) {
    // A graph index outside the header's count, or a header without samples, leaves `out`
    // untouched.
    if (graph < 0 || graph >= header.numGraphs || header.samplesPerGraph <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(record);
    std::memcpy(out, bytes + kSamples + size_t(graph) * size_t(header.samplesPerGraph) * 4,
                size_t(header.samplesPerGraph) * 4);
}

}  // namespace QV_DataGraphRecord
