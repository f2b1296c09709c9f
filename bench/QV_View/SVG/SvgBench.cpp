// The SVG parser on a theme-sized document, painting an SVG graphic, and the curve thumbnail's round trip on every
// curve edit.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/Projects/Talvin3/Oscillator/CurveBenchSupport.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/SvgLayers.h"
#include "QV_View/SVG/UnoSpline_SVG.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace SvgBenches {

namespace {

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

// 20 layers of a knob: gradients, strokes and curved outlines.
std::string twentyLayerDocument() {
    std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\"><defs><radialGradient id=\"g\">"
        "<stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"1\" stop-color=\"#246\"/></radialGradient></defs>";
    for (int i = 0; i < 20; ++i) {
        const std::string r = std::to_string(120 - i * 5);
        text += "<g id=\"layer" + std::to_string(i) + "\"><circle cx=\"128\" cy=\"128\" r=\"" + r + "\" fill=\"" +
                (i % 2 ? "url(#g)" : "#3a3a3a") + "\" stroke=\"#ccc\" stroke-width=\"1.5\"/>"
                "<path d=\"M128,20 C160,40 200,80 236,128 L220,140 Q180,90 128,40 Z\" fill=\"#f80\" "
                "transform=\"rotate(" + std::to_string(i * 18) + " 128 128)\"/></g>";
    }
    return text + "</svg>";
}

// About 100 KB: groups with transforms, gradients, basic shapes, arcs and long path data.
std::string themeDocument() {
    std::string text =
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 512 512\"><defs><linearGradient id=\"shine\"><stop offset=\"0\" stop-color=\"#fff\"/>"
        "<stop offset=\"1\" stop-color=\"steelblue\"/></linearGradient></defs>";
    int i = 0;
    while (text.size() < 100000) {
        text += "<g id=\"layer" + std::to_string(i % 20) + "\" transform=\"rotate(" + std::to_string(i) +
                " 256 256)\" style=\"stroke:#333;stroke-width:2\">";
        text += "<path fill=\"url(#shine)\" d=\"M10,10 C20,30 40,30 50,10 S80,-10 90,10 Q100,20 110,10 T130,10 "
                "A20 15 30 0 1 170,40 l10.5-3.25 h5 v-7.5 z\"/>";
        text += "<rect x=\"20\" y=\"30\" width=\"40\" height=\"20\" rx=\"4\"/><circle cx=\"256\" cy=\"256\" r=\"" +
                std::to_string(10 + i % 50) + "\"/><polygon points=\"1,2 30,4 20,40 5,25\"/></g>";
        ++i;
    }
    return text + "</svg>";
}

void BM_ParseTheme100KB(benchmark::State& state) {
    const std::string text = themeDocument();
    for (auto _ : state) {
        SvgImage image = Svg::parse(text);
        benchmark::DoNotOptimize(image.shapes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseTheme100KB)->Unit(benchmark::kMillisecond);

void BM_PaintTwentyLayers256(benchmark::State& state) {
    QV_View_SVG svg(twentyLayerDocument());
    BenchContext context;
    context.setSize(256, 256);
    const QV_Rect rect{0, 0, 256, 256};
    for (auto _ : state) {
        context.clear();
        svg.paintInRect(&context, &rect, 0.5f);
        benchmark::DoNotOptimize(context.getPixels());
    }
}
BENCHMARK(BM_PaintTwentyLayers256)->Unit(benchmark::kMillisecond);

// What every curve edit costs the thumbnail: export at size 20, reload the graphic from the text, paint it.
void BM_CurveThumbnailRoundTrip(benchmark::State& state) {
    UnoSpline::Array curve = benchCurve(int(state.range(0)), 0.3f);
    QV_View_SVG thumbnail(UnoSpline::exportSVG(curve, false, false, 20, 2));
    BenchContext context;
    context.setSize(20, 20);
    const QV_Rect rect{0, 0, 20, 20};
    for (auto _ : state) {
        thumbnail.reloadFromText(UnoSpline::exportSVG(curve, false, false, 20, 2));
        context.clear();
        thumbnail.paintInRect(&context, &rect, 0.0f);
        benchmark::DoNotOptimize(context.getPixels());
    }
}
BENCHMARK(BM_CurveThumbnailRoundTrip)->Arg(8)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace SvgBenches
