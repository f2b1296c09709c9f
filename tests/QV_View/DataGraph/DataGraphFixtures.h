#pragma once
// A data graph over a table engine whose record parameters the tests fill byte by byte, and a context that notes
// the texts drawn with their boxes besides the strokes.
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QV_View/DataGraph/QV_DataGraphRecords.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"

namespace DataGraphFixture {

// The engine's parameters, all made before any control binds (bindings keep pointers into the table).
enum Param : int {
    kWavePlot = 0,   // one graph of 2048 samples, 8584 bytes
    kScope,          // 512 level bytes
    kSpectrum,       // the analyser's record
    kSmallSpectrum,  // a binary block of the wrong size
    kPoints,         // 4 pairs
    kScopeSource,    // a list of 4 named values
    kBigPlot,        // room for 4 graphs of 8192 samples
    kShortPlot,      // room for the header and 4 samples
};

// A data graph record built field by field.
class GraphRecord {
public:
    GraphRecord(int graphs, int samples, size_t size = 0) {
        bytes.assign(size ? size : QV_DataGraphRecord::kSamples + size_t(graphs) * size_t(samples) * 4, 0);
        put<int32_t>(QV_DataGraphRecord::kNumGraphs, graphs);
        put<int32_t>(QV_DataGraphRecord::kSamplesPerGraph, samples);
        put<float>(QV_DataGraphRecord::kSampleRate, 44100.0f);
        for (int g = 0; g < 4; ++g) {
            zeroLine(g, 0.5f);
            put<float>(QV_DataGraphRecord::kScales + 4 * size_t(g), 1.0f);
            put<uint64_t>(QV_DataGraphRecord::kValidCounts + 8 * size_t(g), uint64_t(samples));
        }
        samples_ = samples;
    }
    template <typename T>
    void put(size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    void sample(int graph, int k, float v) { put<float>(QV_DataGraphRecord::kSamples + 4 * (size_t(graph) * size_t(samples_) + size_t(k)), v); }
    void fill(int graph, float (*f)(int k, int n)) {
        for (int k = 0; k < samples_; ++k) sample(graph, k, f(k, samples_));
    }
    void kind(int graph, int32_t k) { put<int32_t>(QV_DataGraphRecord::kKinds + 4 * size_t(graph), k); }
    void outlineForm(int graph, int32_t f) { put<int32_t>(QV_DataGraphRecord::kOutlineForms + 4 * size_t(graph), f); }
    void zeroLine(int graph, float z) { put<float>(QV_DataGraphRecord::kZeroLines + 4 * size_t(graph), z); }
    void scale(int graph, float s) { put<float>(QV_DataGraphRecord::kScales + 4 * size_t(graph), s); }
    void validCount(int graph, uint64_t n) { put<uint64_t>(QV_DataGraphRecord::kValidCounts + 8 * size_t(graph), n); }
    void axis(int i, float v) { put<float>(QV_DataGraphRecord::kAxisParameters + 4 * size_t(i), v); }
    void name(int graph, const char* text) {
        std::strncpy(reinterpret_cast<char*>(bytes.data()) + QV_DataGraphRecord::kNames + 32 * size_t(graph), text, 31);
    }
    void title(const char* text) {
        std::strncpy(reinterpret_cast<char*>(bytes.data()) + QV_DataGraphRecord::kTitle, text, 127);
    }

    std::vector<uint8_t> bytes;

private:
    int samples_ = 0;
};

// A spectrum record of N values at a sample rate; every bin's real part `level`.
inline std::vector<uint8_t> spectrumRecord(int32_t values, float rate, float level = 1.0f, const char* name = "") {
    std::vector<uint8_t> bytes(QV_SpectrumRecord::kSize, 0);
    std::memcpy(bytes.data() + QV_SpectrumRecord::kNumValues, &values, 4);
    std::memcpy(bytes.data() + QV_SpectrumRecord::kSampleRate, &rate, 4);
    for (int i = 0; i < values / 2 && i < 4096; ++i) std::memcpy(bytes.data() + QV_SpectrumRecord::kData + 4 * size_t(i), &level, 4);
    std::strncpy(reinterpret_cast<char*>(bytes.data()) + QV_SpectrumRecord::kName, name, 63);
    return bytes;
}

// The table engine with parameters whose value can be withheld, as when the engine has published none yet.
class RecordEngine : public ViewInterfaceFixture::TableInterface {
public:
    void* getParameterValue(int32_t index) override {
        return withheld.count(index) ? nullptr : TableInterface::getParameterValue(index);
    }
    std::set<int32_t> withheld;
};

struct Rig {
    explicit Rig(const char* product = "Pindra3") {
        const int module = engine.addModule({"OSC1"}, "Oscillator 1");
        engine.add(module, {"WvPlot"}, 260, 0, 8584, "Wave Plot");
        engine.add(module, {"Scope"}, 260, 0, 512, "Scope Levels");
        engine.add(module, {"Spec"}, 4, 0, 32840, "Spectrum");
        engine.add(module, {"Small"}, 4, 0, 16384, "Small Block");
        engine.add(module, {"Pts"}, 1796, 0, 8, "Points");
        engine.add(module, {"Src"}, 0, 0, 3, "Scope Source");
        engine.add(module, {"Big"}, 260, 0, float(384 + 4 * 4 * 8192), "Big Plot");
        engine.add(module, {"Short"}, 260, 0, 400, "Short Plot");
        // A point-data parameter's maximum counts floats, not bytes.
        engine.texts[kPoints].resize(8 * sizeof(float) + 1);
        engine.publishModules();
        host = std::make_unique<ViewInterfaceFixture::RecordingViewMan>(&engine);
        QV_ProcessDescription description;
        std::strncpy(description.sub, product, sizeof description.sub - 1);
        host->setProcessDescription(&description);
    }
    std::unique_ptr<QV_View_DataGraph> graph(const QV_Rect& bounds = {0, 0, 128, 128}) {
        return std::make_unique<QV_View_DataGraph>(host.get(), bounds);
    }
    QV_ParameterInfo* param(int index) { return engine.getParameterInfo(index, false); }
    // The parameter's value becomes the bytes (cut to its size).
    void publish(int index, const std::vector<uint8_t>& bytes) {
        std::vector<char>& value = engine.texts[size_t(index)];
        std::fill(value.begin(), value.end(), 0);
        std::memcpy(value.data(), bytes.data(), std::min(bytes.size(), value.size()));
    }
    void publishFloats(int index, const std::vector<float>& values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        publish(index, bytes);
    }

    RecordEngine engine;
    std::unique_ptr<ViewInterfaceFixture::RecordingViewMan> host;
};

// The points of graph g.
inline std::vector<vecT<float>> graphPoints(const QV_View_DataGraph& graph, int g) {
    const auto first = graph.points.begin() + graph.pathStart[g];
    return {first, first + graph.numPoints[g]};
}

// Notes every text drawn, with its box and alignment, besides the strokes and lines.
class TextRecordingContext : public RecordingContext {
public:
    struct Text {
        std::string text;
        QV_Rect box;
        int hAlign;
        int vAlign;
    };
    using RecordingContext::RecordingContext;
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        texts.push_back({text, rect ? *rect : QV_Rect{}, hAlign, vAlign});
        RecordingContext::drawText(text, rect, hAlign, vAlign);
    }
    std::vector<std::string> textsOnly() const {
        std::vector<std::string> out;
        for (const Text& t : texts) out.push_back(t.text);
        return out;
    }
    std::vector<Text> texts;
};

}  // namespace DataGraphFixture
