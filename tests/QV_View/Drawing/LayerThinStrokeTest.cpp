// Thin open polylines drawn through the host form onto a cairo layer: the thin stroker's shades stay those of the
// line alone whatever rows a repaint clips to, stay close to cairo's own stroke, and lines it is not made for are
// still cairo's.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Platform/CoreGraphics/CairoContext.h"
#include "QV_View/Drawing/QV_CG_Context.h"

namespace {

namespace CG = Platform::CoreGraphics;
using V = vecT<float>;

constexpr int kWidth = 120, kHeight = 60;

std::vector<V> wave(int count) {
    std::vector<V> points;
    for (int i = 0; i < count; ++i) {
        const float x = 4.0f + 112.0f * float(i) / float(count - 1);
        points.push_back({x, 30.0f + 20.0f * std::sin(x * 0.09f)});
    }
    return points;
}

// The polyline stroked through the host form at the GUI scale onto a fresh layer that `clip` has clipped.
std::vector<uint8_t> stroked(int scale, const std::vector<V>& points, bool closed, float width,
                             const std::function<void(CG::CairoContext&)>& clip) {
    auto layer = CG::CairoContext::createOffscreen(kWidth * scale, kHeight * scale);
    if (!layer) return {};
    clip(*layer);
    QV_CG_Context host(nullptr, nullptr, nullptr);
    host.setCGContextRef(layer.get(), float(kHeight * scale), 1.0f);
    host.setScale(float(scale), float(kWidth * scale), float(kHeight * scale));
    host.setColour(1.0f, 0.5f, 0.25f, 0.6f);
    host.strokePath(points.data(), int(points.size()), closed, width);
    return layer->rgbaPixels();
}

void noClip(CG::CairoContext&) {}

// The polyline stroked by cairo itself, as the host form hands strokes to the layer.
std::vector<uint8_t> cairoStroked(int scale, const std::vector<V>& points, bool closed, float width) {
    auto layer = CG::CairoContext::createOffscreen(kWidth * scale, kHeight * scale);
    if (!layer) return {};
    layer->setStrokeColor({1.0, 0.5, 0.25, double(0.6f)});  // the host form hands on single precision
    layer->setLineJoin(CG::LineJoin::Miter);
    layer->setLineWidth(double(width) * scale);
    layer->setMiterLimit(3.0);
    layer->beginPath();
    for (size_t i = 0; i < points.size(); ++i) {
        // In single precision, as the host form works the points out.
        const CG::Point p{double(points[i].x * float(scale)),
                          double(float(kHeight * scale) - points[i].y * float(scale))};
        if (i == 0) layer->moveTo(p);
        else layer->addLineTo(p);
    }
    if (closed) layer->closeSubpath();
    layer->strokePath();
    return layer->rgbaPixels();
}

std::array<double, 4> channelSums(const std::vector<uint8_t>& rgba) {
    std::array<double, 4> sums{};
    for (size_t i = 0; i < rgba.size(); ++i) sums[i % 4] += rgba[i];
    return sums;
}

}  // namespace

TEST(LayerThinStroke, AWaveShadesEachPixelAsAWholePaintDoesWhateverRowsARepaintIsClippedTo) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const std::vector<uint8_t> whole = stroked(scale, wave(60), false, 1.5f, noClip);
        for (const auto& [top, bottom] : {std::array<int, 2>{0, 13}, {13, 31}, {31, 60}, {22, 23}}) {
            const int rowTop = top * scale, rowBottom = bottom * scale;
            const std::vector<uint8_t> part = stroked(scale, wave(60), false, 1.5f, [&](CG::CairoContext& layer) {
                layer.clipToRect({{0.0, double(kHeight * scale - rowBottom)},
                                  {double(kWidth * scale), double(rowBottom - rowTop)}});
            });
            int wrong = 0, outside = 0;
            for (size_t i = 0; i < whole.size(); ++i) {
                const int row = int(i / 4) / (kWidth * scale);
                if (row >= rowTop && row < rowBottom) wrong += part[i] != whole[i];
                else outside += part[i] != 0;
            }
            EXPECT_EQ(wrong, 0) << "rows " << top << ".." << bottom;
            EXPECT_EQ(outside, 0) << "rows " << top << ".." << bottom;
        }
    }
}

TEST(LayerThinStroke, LongThinOpenLinesComeCloseToCairosStrokeAndOtherLinesAreCairos) {
    struct Case {
        const char* name;
        std::vector<V> points;
        bool closed;
        float width;
        bool thin;
    };
    const std::vector<V> zigzag = {{10, 10}, {60, 12}, {12, 14}, {62, 16}, {14, 18}, {64, 20}, {16, 22}, {66, 24}};
    const Case cases[] = {
        {"long wave", wave(60), false, 1.0f, true},
        {"wave a pen and a half wide", wave(40), false, 1.5f, true},
        {"few points", wave(6), false, 1.0f, false},
        {"closed", wave(40), true, 1.0f, false},
        {"wide", wave(40), false, 4.0f, false},
        {"turning back", zigzag, false, 1.0f, false},
    };
    for (const Case& c : cases) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " @" + std::to_string(scale) + "x");
            const std::vector<uint8_t> drawn = stroked(scale, c.points, c.closed, c.width, noClip);
            const std::vector<uint8_t> cairos = cairoStroked(scale, c.points, c.closed, c.width);
            ASSERT_EQ(drawn.size(), cairos.size());
            if (!c.thin || c.width * float(scale) > 3.0f) {
                EXPECT_TRUE(drawn == cairos);
                continue;
            }
            // The same colour over the same area: every channel's total within a few percent, a swapped channel
            // or a misplaced line far off.
            const std::array<double, 4> ours = channelSums(drawn), theirs = channelSums(cairos);
            for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(ours[k], theirs[k], 0.04 * theirs[k] + 255.0) << "channel " << k;
            int far = 0;
            for (size_t i = 3; i < drawn.size(); i += 4) far += std::abs(int(drawn[i]) - int(cairos[i])) > 110;
            EXPECT_EQ(far, 0);
        }
    }
}
