// The EQ views' costs: the six band shapes over 101 points, one draw of the spline EQ at 600 x 300 and GUI scale
// 2 with four bands, and one draw of the generic EQ with eight bands from a five-frame artwork at scale 2.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/EQ/QV_EQBandShapes.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_View.h"
#include "QV_View/Controls/EQ/QV_View_SplineEQ.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "QV_View/SVG/QV_View_SVG.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace EQViewsBenches {

namespace {

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

void BM_BandShapes(benchmark::State& state) {
    std::vector<vecT<float>> points(101);
    const QV_EQBandShapes::Target target{points.data(), 101, false};
    float position = 10.0f;
    for (auto _ : state) {
        for (vecT<float>& p : points) p.y = 0.0f;
        QV_EQBandShapes::addPeak(target, position, 12.0f, 30.0f);
        QV_EQBandShapes::addLowShelf(target, position, 12.0f, 30.0f);
        QV_EQBandShapes::addHighShelf(target, position, 12.0f, 30.0f);
        QV_EQBandShapes::addLowPass(target, position, 12.0f, 30.0f);
        QV_EQBandShapes::addHighPass(target, position, 12.0f, 30.0f);
        QV_EQBandShapes::addBandPass(target, position, 12.0f, 30.0f);
        position = position > 90.0f ? 10.0f : position + 1.0f;
        benchmark::DoNotOptimize(points.data());
    }
    // One item per band shape.
    state.SetItemsProcessed(int64_t(state.iterations()) * 6);
}
BENCHMARK(BM_BandShapes);

std::vector<std::unique_ptr<QV_Colour>> colourAll(QV_ViewControl& view) {
    std::vector<std::unique_ptr<QV_Colour>> colours;
    for (int i = 0; i < view.getNumColours(); ++i) {
        colours.push_back(std::make_unique<QV_Colour>(nullptr, "c", 0x40A0E080u + uint32_t(i) * 0x01020300u));
        view.setColour(colours.back().get(), i);
    }
    return colours;
}

void BM_SplineEQDraw(benchmark::State& state) {
    QV_View_SplineEQ view(nullptr, {0, 0, 600, 300});
    auto colours = colourAll(view);
    const float values[][2] = {{0, 12}, {8, 6}, {9, -6}, {10, 3}, {11, -9}, {16, 50}, {17, 80}};
    for (const auto& v : values) view.setParameterValue(int(v[0]), &v[1]);
    BenchContext context;
    context.setScale(2.0f, 1200.0f, 600.0f);
    context.setSize(1200, 600);
    for (auto _ : state) {
        view.draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SplineEQDraw)->Unit(benchmark::kMicrosecond);

std::string bellFrame(int k) {
    const int a = 10 + 8 * k, b = 30 + 4 * k;
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><path d=\"M0 100 C" +
           std::to_string(a) + " 100 " + std::to_string(b) + " 0 50 0 C" + std::to_string(100 - b) + " 0 " +
           std::to_string(100 - a) + " 100 100 100\"/></svg>";
}

void BM_GenericEQDraw8Bands(benchmark::State& state) {
    // Scale 2 of the 221 x 117 reference size, drawn at GUI scale 2.
    QV_View_GenericEQ_View view(nullptr, {0, 0, 442, 234});
    auto colours = colourAll(view);
    std::vector<std::unique_ptr<QV_MultiFrameGraphic>> artwork;
    for (int slot = 1; slot <= 4; ++slot) {
        artwork.push_back(std::make_unique<QV_MultiFrameGraphic>(nullptr));
        for (int k = 0; k < 5; ++k) {
            auto* frame = new QV_View_SVG(bellFrame(k));
            frame->setName(("f" + std::to_string(k)).c_str());
            artwork.back()->add(frame);
        }
        view.setGraphic(artwork.back().get(), slot);
    }
    EqDescription description;
    description.bandCount = 8;
    description.moduleName = "EQ";
    description.filterTypeMapper = [](int value) { return unsigned(value); };
    QV_EqDescriptionRegistry::add(&description);
    const EqDescription* address = &description;
    view.setParameterValue(QV_View_GenericEQ_View::kDescriptionPort, &address);
    // Engine types: peaks, shelves, a band pass, low and high passes.
    const float types[8] = {5, 3, 3, 2, 3, 6, 1, 0};
    for (int b = 0; b < 8; ++b) {
        const float frequency = 8.0f + 12.0f * float(b), gain = float(b % 3) * 6.0f - 6.0f, q = float(b) * 12.0f;
        view.setParameterValue(QV_View_GenericEQ_View::kFilterTypePort + b, &types[b]);
        view.setParameterValue(QV_View_GenericEQ_View::kFreqPort + b, &frequency);
        view.setParameterValue(QV_View_GenericEQ_View::kGainPort + b, &gain);
        view.setParameterValue(QV_View_GenericEQ_View::kQPort + b, &q);
        view.setParameterValue(QV_View_GenericEQ_View::kFreqMPort + b, &frequency);
        view.setParameterValue(QV_View_GenericEQ_View::kGainMPort + b, &gain);
        view.setParameterValue(QV_View_GenericEQ_View::kQMPort + b, &q);
    }
    BenchContext context;
    context.setScale(2.0f, 884.0f, 468.0f);
    context.setSize(884, 468);
    view.draw(&context);  // loads the frame lists once
    for (auto _ : state) {
        view.draw(&context);
        benchmark::ClobberMemory();
    }
    QV_EqDescriptionRegistry::remove(&description);
}
BENCHMARK(BM_GenericEQDraw8Bands)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace EQViewsBenches

