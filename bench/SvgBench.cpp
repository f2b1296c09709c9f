// The SVG parser on a theme-sized document, and the curve thumbnail's text round trip on every curve edit.

#include <benchmark/benchmark.h>

#include <string>

#include "CurveBenchSupport.h"
#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/SvgLayers.h"
#include "QV_View/SVG/UnoSpline_SVG.h"

namespace {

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

// Export at thumbnail size, parse, build the layers (painting follows once the drawing context exists).
void BM_CurveThumbnailText(benchmark::State& state) {
    UnoSpline::Array curve = benchCurve(int(state.range(0)), 0.3f);
    for (auto _ : state) {
        const std::string text = UnoSpline::exportSVG(curve, false, false, 20, 2);
        SvgLayers layers = SvgLayers::fromImage(Svg::parse(text));
        benchmark::DoNotOptimize(layers.layers.data());
    }
}
BENCHMARK(BM_CurveThumbnailText)->Arg(8)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
