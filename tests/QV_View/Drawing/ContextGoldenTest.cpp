#include <gtest/gtest.h>

#include <functional>

#include "QV_View/Drawing/QV_StrokeOutliner.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/GoldenImage.h"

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
    ViewManStandIn viewMan;
    QV_Colour gradient(&viewMan, "GRADIENT");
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
