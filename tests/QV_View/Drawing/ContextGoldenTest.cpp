#include <gtest/gtest.h>

#include <functional>

#include "QV_View/Drawing/QV_StrokeOutliner.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/GoldenImage.h"

namespace ContextGoldenTests {

namespace {

using Scene = std::function<void(QV_Context&)>;

// Renders the scene at scale 1 (w x h) and scale 2 (2w x 2h) and compares both with their references. The
// arithmetic is integer after the coverage, so the pictures must match exactly.
void expectGolden(const char* name, int width, int height, const Scene& scene) {
    for (int scale : {1, 2}) {
        SoftwareContext c;
        c.setScale(float(scale), float(width * scale), float(height * scale));
        c.setSize(width * scale, height * scale);
        scene(c);
        EXPECT_TRUE(GoldenImage::matchesReference(c, "context", name, scale, 0)) << name << " @" << scale << "x";
    }
}

void fillOutline(QV_Context& c, std::vector<vec2> path, bool closed, float width, int cap, int join) {
    QV_StrokeStyle style;
    style.capStyle = cap;
    style.joinStyle = join;
    style.miterFactor = 3.0f;
    std::vector<vec2> out;
    QV_StrokeOutliner::outlinePolyline(style, path.data(), int(path.size()), out, closed, width);
    c.fillPath(out);
}

}  // namespace

TEST(ContextGolden, FilledCircle) {
    expectGolden("filled-circle", 48, 48, [](QV_Context& c) {
        c.setColour(0x3366CCFFu);
        c.fillCircle({24, 24}, 17.5f);
    });
}

TEST(ContextGolden, Arcs) {
    expectGolden("arcs", 64, 64, [](QV_Context& c) {
        c.setColour(0xE07020FFu);
        c.fillArc({32, 32}, 14, 26, -45, 200);
        c.setColour(0x20A060C0u);
        c.fillArc({32, 32}, 0, 10, 30, 120);
    });
}

TEST(ContextGolden, GradientRectangle) {
    ViewManStandIn host;
    QV_Colour gradient(&host, "GRADIENT");
    gradient.setRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    auto* blue = new QV_Colour(nullptr, "element", 0x0000FFFFu);
    blue->setLocation(1.0f);
    blue->setElement(true);
    gradient.add(blue);
    expectGolden("gradient-rectangle", 40, 40, [&gradient](QV_Context& c) {
        c.setColour(&gradient);
        c.fillRect({4.5f, 3, 31, 34});
    });
}

TEST(ContextGolden, CapsAndJoins) {
    expectGolden("caps-and-joins", 96, 72, [](QV_Context& c) {
        const std::vector<vec2> zigzag{{10, 20}, {30, 8}, {50, 20}, {70, 6}};
        c.setColour(0x202020FFu);
        for (int style = 0; style < 3; ++style) {
            std::vector<vec2> path = zigzag;
            for (auto& p : path) p.y += float(style) * 22;
            fillOutline(c, path, false, 7, style, style);
        }
        c.setColour(0xC03030FFu);
        c.drawLine({82, 8}, {88, 64}, 3);
    });
}

TEST(ContextGolden, FrameWithAHole) {
    expectGolden("frame-with-hole", 40, 40, [](QV_Context& c) {
        c.setColour(0x8040C0FFu);
        c.strokeRect({6, 6, 28, 28}, 5);
        c.setColour(0x40C040FFu);
        c.strokeCircle({20, 20}, 7, 2);
    });
}

// Fills whose edges are all upright take their own way through the rasteriser: rows between an edge's ends repeat
// the row above. Opaque underneath, so every pixel is compared exactly; edges at quarter pixels, thinner than a
// row, left of and across the clip, a frame, a gradient and a staircase of two sub-paths.
TEST(ContextGolden, UprightFills) {
    ViewManStandIn host;
    QV_Colour gradient(&host, "GRADIENT");
    gradient.setRGBA(0.9f, 0.8f, 0.1f, 1.0f);
    auto* end = new QV_Colour(nullptr, "element", 0x1040C080u);
    end->setLocation(1.0f);
    end->setElement(true);
    gradient.add(end);
    expectGolden("upright-fills", 64, 48, [&gradient](QV_Context& c) {
        c.setColour(0x202428FFu);
        c.fillRect({0, 0, 64, 48});
        c.setColour(0xE0603080u);
        c.fillRect({2.25f, 1.5f, 20.5f, 14.75f});
        c.fillRect({10.75f, 6.25f, 17.0f, 0.4f});
        c.setColour(0x40C0E0FFu);
        c.strokeRect({4.5f, 19.25f, 22.0f, 10.5f}, 1.5f);
        c.saveState();
        c.setClipRect({30.5f, 3.25f, 20.0f, 20.0f});
        c.setColour(0x80F080C0u);
        c.fillRect({24.0f, 8.75f, 40.0f, 5.5f});
        c.fillRect({40.25f, 0.0f, 3.5f, 48.0f});
        c.setColour(0xF0F0F0FFu);
        c.fillRect({20.0f, 18.5f, 9.75f, 3.0f});
        c.restoreState();
        c.setColour(&gradient);
        c.fillRect({33.5f, 26.25f, 26.0f, 18.0f});
        c.setColour(0xC040A0D0u);
        std::vector<vec2> stairs{{3.25f, 33.0f}, {3.25f, 46.5f}, {9.75f, 46.5f}, {9.75f, 41.2f},
                                 {15.5f, 41.2f}, {15.5f, 36.75f}, {21.0f, 36.75f}, {21.0f, 33.0f},
                                 QV_Geometry::kSeparator,
                                 {24.0f, 34.5f}, {24.0f, 45.0f}, {29.25f, 45.0f}, {29.25f, 34.5f}};
        c.fillPath(stairs);
    });
}

}  // namespace ContextGoldenTests
