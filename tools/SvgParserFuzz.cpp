// libFuzzer entry for the SVG parser and what the editor does with its result (layers, curve import). The seed
// corpus is tests/QV_View/svg-corpus; the tests replay it and mutations of it under the sanitizers.
// Build: CC=clang CXX=clang++ cmake -S . -B build/fuzz -DVOXARUM_FUZZ=ON && cmake --build build/fuzz --target
// svg_parser_fuzz, then build/fuzz/tools/svg_parser_fuzz tests/QV_View/svg-corpus

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/SvgLayers.h"
#include "QV_View/SVG/UnoSpline_SVG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SvgLayers layers =
        SvgLayers::fromImage(Svg::parse(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!layers.layers.empty()) UnoSpline::fromSVGLayers(layers);
    return 0;
}
