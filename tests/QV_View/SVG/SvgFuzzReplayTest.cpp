// Replays the parser's fuzz corpus, and deterministic mutations of it, under the sanitizers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/SvgLayers.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "support/LogCapture.h"

namespace SvgFuzzReplayTests {

namespace {

void parseEverything(const std::string& text) {
    const SvgImage image = Svg::parse(text);
    for (const SvgShape& shape : image.shapes) {
        EXPECT_LE(shape.id.size(), Svg::kMaxIdLength);
        // A path is a start point plus three points for each cubic segment, all as x and y: 2 + 6n
        // floats. Two segments give 14, and 14 % 6 is 2.
        for (const SvgPath& path : shape.paths) EXPECT_EQ(path.pts.size() % 6, 2u);
    }
    const SvgLayers layers = SvgLayers::fromImage(image);
    if (!layers.layers.empty()) UnoSpline::fromSVGLayers(layers);
}

std::string mutate(std::string text, std::mt19937& random) {
    static const std::string kPieces[] = {"<", ">", "/>", "\"", "'", "=", "&", ";", "#", "-", ".", "e", "1", "0",
                                          " ", "<g>", "</g>", "<path d='", "M", "A", "Z", "url(#", "<!--"};
    const int edits = 1 + int(random() % 4);
    // A cut at position 0 empties the text, and the loop must then stop, because the modulo by its
    // size would divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = random() % text.size();
        switch (random() % 4) {
            case 0: text[at] = char(random()); break;
            // Erasing past the end is allowed: std::string clamps the length.
            case 1: text.erase(at, 1 + random() % 8); break;
            case 2: text.insert(at, kPieces[random() % std::size(kPieces)]); break;
            default: text.resize(at); break;
        }
    }
    return text;
}

TEST(SvgFuzzReplay, CorpusAndMutationsParseWithoutFaults) {
    LogCapture quiet;
    // The fixed seed repeats the same draws in each run. One generator serves all files, so a new
    // corpus file shifts the mutations of those visited after it.
    std::mt19937 random(20261213);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SVG_CORPUS_DIR)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        parseEverything(text);
        // Each mutation starts from a fresh copy of the file, so edits do not pile up beyond four.
        for (int i = 0; i < 300; ++i) parseEverything(mutate(text, random));
        ++files;
    }
    // Without this, an empty corpus folder would pass unnoticed.
    EXPECT_GE(files, 10);
}

}  // namespace

}  // namespace SvgFuzzReplayTests
