// Golden images of every shape type at scale 1 and 2, painted by the software context.
#include <gtest/gtest.h>

#include <functional>

#include "QV_View/Controls/Shapes/QV_CaptionRect.h"
#include "QV_View/Controls/Shapes/QV_CellShape.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeRotateTri.h"
#include "QV_View/Controls/Shapes/QV_ShapeStar.h"
#include "QV_View/Controls/Shapes/QV_ShapeTickRing.h"
#include "QV_View/Controls/Shapes/QV_StrokeTestShapes.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/Shapes/ShapeFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace ShapeGoldenTests {

using ScriptFixture::ScriptEditor;

namespace {

using ShapeScene = std::function<void(QV_Context&, const QV_Rect&)>;

// The shapes' colours, a two-stop gradient among them.
struct Palette {
    // The gradient element names its parent, so it comes after the colour it extends. The editor
    // owns all of these colours; a palette therefore has to be declared before the shapes that use
    // it.
    Palette() {
        editor.load("COLOUR name='orange' rgba='e08a2cff'\nCOLOUR name='blue' rgba='2c6ae0ff'\n"
                    "COLOUR name='green' rgba='3cb04aff'\nCOLOUR name='light' rgba='e8e8e8ff'\n"
                    "COLOUR name='dark' rgba='303030ff'\n"
                    "COLOUR name='ramp' rgba='ff2020ff' location='0'\n"
                    "COL_ELEMENT name='rampEnd' parent='ramp' rgba='2020ffff' location='1'\n");
    }
    QV_Colour* operator[](const char* name) { return editor.host.findColour(name); }
    QV_ViewMan* host() { return &editor.host; }
    ScriptEditor editor;
};

// Paints the scene into a width x height rectangle at scale 1 and 2 and compares both with their references.
void expectShapeGolden(const char* name, int width, int height, const ShapeScene& scene) {
    // The scene runs once for each scale, so it must paint the same picture both times. A shape
    // captured from outside may not carry over state that alters its second paint.
    for (int scale : {1, 2}) {
        SoftwareContext c;
        c.setScale(float(scale), float(width * scale), float(height * scale));
        c.setSize(width * scale, height * scale);
        // The rectangle stays in unscaled units while the pixel buffer grows with the scale, so
        // any enlargement has to come from the context.
        scene(c, {0, 0, float(width), float(height)});
        // A mismatch at scale 1 does not stop the loop, so scale 2 is compared as well.
        EXPECT_TRUE(GoldenImage::matchesReference(c, "shapes", name, scale, 0)) << name << " @" << scale << "x";
    }
}

TEST(ShapeGolden, CircleAlongItsValueAndAsRing) {
    Palette palette;
    QV_ShapeCirc circle(palette.host(), 0);
    const char* const colours[4] = {"orange", "blue", "green", "light"};
    for (int i = 0; i < 4; ++i) circle.setColour(i, palette[colours[i]]);
    // With the defaults the inner and outer radii are equal and the arc has no thickness. Fixing
    // the inner one at 0.3 gives 19.2 on a 64 square, while the outer one still moves from 25.6 to
    // 28.8 along the value.
    circle.innerMin = 0.3f;
    circle.innerMax = 0.3f;
    // Each value has a reference image of its own. The lambda copies v through an initialiser
    // because C++17 does not let it capture a structured binding directly.
    for (const auto& [name, v] : {std::pair{"circle-v0", 0.0f}, std::pair{"circle-v05", 0.5f}, std::pair{"circle-v1", 1.0f}})
        expectShapeGolden(name, 64, 64, [&circle, v = v](QV_Context& c, const QV_Rect& r) {
            circle.paintShape(&c, r, nullptr, nullptr, v, 1.0f);
        });
    // The ring uses slots 0 and 1 only, so the outer ring shows the gradient and the inner one
    // stays blue. The Min radii of 0.3 and the default 0.4 leave room for both.
    circle.shapeOption = 1;
    circle.angleMin = 135.0f;
    circle.setColour(0, palette["ramp"]);
    expectShapeGolden("circle-ring", 64, 64, [&circle](QV_Context& c, const QV_Rect& r) {
        circle.paintShape(&c, r, nullptr, nullptr, 0.7f, 1.0f);
    });
}

TEST(ShapeGolden, TriangleAndTickRing) {
    Palette palette;
    QV_ShapeRotateTri triangle(palette.host(), 0);
    triangle.setColour(0, palette["orange"]);
    // The value 0.3 turns the pointer to -150 + 0.3 * 300 = -60 degrees, away from the axes, so
    // its edges are slanted.
    expectShapeGolden("triangle", 64, 64, [&triangle](QV_Context& c, const QV_Rect& r) {
        triangle.paintShape(&c, r, nullptr, nullptr, 0.3f, 1.0f);
    });
    QV_ShapeTickRing ring(palette.host(), 0);
    ring.setColour(0, palette["ramp"]);
    // Seven main ticks and one division in each of the six gaps make 13 bars, 25 degrees apart,
    // coloured along the ramp from red to blue. The divisions have 90 % of the main length and 60
    // % of the main width.
    ring.numTicks = 7.0f;
    ring.numDivs = 1.0f;
    ring.divLen = 90.0f;
    ring.divWidth = 60.0f;
    ring.tickWidth = 6.0f;
    expectShapeGolden("tick-ring", 64, 64, [&ring](QV_Context& c, const QV_Rect& r) {
        ring.paintShape(&c, r, nullptr, nullptr, 0.0f, 1.0f);
    });
}

TEST(ShapeGolden, BowedStarWithOutline) {
    Palette palette;
    QV_ShapeStar star(palette.host(), 0);
    star.setColour(0, palette["blue"]);
    star.setColour(1, palette["light"]);
    star.cornerRadius = 12.0f;
    star.edgeBow = 40.0f;
    star.outlineWidth = 1.5f;
    star.maxAngle = -90.0f;
    expectShapeGolden("star", 64, 64, [&star](QV_Context& c, const QV_Rect& r) {
        // The inset of 4 leaves a 56 x 56 rectangle with a margin round it, so any paint beyond
        // the shape's bounds shows up in the image.
        star.paintShape(&c, {r.x + 4, r.y + 4, r.w - 8, r.h - 8}, nullptr, nullptr, 1.0f, 1.0f);
    });
}

TEST(ShapeGolden, RectanglesAndHexagon) {
    Palette palette;
    QV_RoundRect box(palette.host(), 0);
    box.setColour(0, palette["green"]);
    box.setColour(1, palette["dark"]);
    box.border = 0.12f;
    box.radius = 0.12f;
    expectShapeGolden("rounded-rect-half", 64, 64, [&box](QV_Context& c, const QV_Rect& r) {
        // Half opacity is painted onto an empty context, so the reference also holds how the faded
        // fill and border overlap.
        box.paintShape(&c, {r.x + 4, r.y + 8, r.w - 8, r.h - 16}, nullptr, nullptr, 0.0f, 0.5f);
    });
    SoftwareContext blank;
    blank.setScale(1.0f, 64.0f, 64.0f);
    blank.setSize(64, 64);
    // At zero opacity a pixel count is enough and no reference image is needed.
    box.paintShape(&blank, {0, 0, 64, 64}, nullptr, nullptr, 0.0f, 0.0f);
    EXPECT_EQ(blank.countNonZero(), 0);

    QV_CaptionRect panel(palette.host(), 0);
    // The slots are, in order, the body, the caption band, the top-left half of the frame and its
    // bottom-right half; four different colours make a swap visible.
    panel.setColour(0, palette["dark"]);
    panel.setColour(1, palette["orange"]);
    panel.setColour(2, palette["light"]);
    panel.setColour(3, palette["blue"]);
    panel.border = 0.08f;
    expectShapeGolden("captioned-rect", 64, 64, [&panel](QV_Context& c, const QV_Rect& r) {
        panel.paintShape(&c, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, nullptr, nullptr, 0.0f, 1.0f);
    });

    QV_ShapeHexaRect hexagon(palette.host(), 0);
    hexagon.setColour(0, palette["blue"]);
    hexagon.hexOut = 25.0f;
    expectShapeGolden("hexarect", 64, 64, [&hexagon](QV_Context& c, const QV_Rect& r) {
        // The hexagon gets a wide 60 x 40 rectangle, so a mix-up of width and height would change
        // the image.
        hexagon.paintShape(&c, {r.x + 2, r.y + 12, r.w - 4, r.h - 24}, nullptr, nullptr, 0.0f, 1.0f);
    });
}

TEST(ShapeGolden, StrokeTestShapes) {
    Palette palette;
    QV_RingTest ring(palette.host(), 0);
    ring.setColour(0, palette["light"]);
    ring.radius = 20.0f;
    ring.lineWidth = 3.5f;
    expectShapeGolden("ring-test", 64, 64, [&ring](QV_Context& c, const QV_Rect& r) {
        ring.paintShape(&c, r, nullptr, nullptr, 0.0f, 1.0f);
    });
    QV_MiterTest miter(palette.host(), 0);
    miter.setColour(0, palette["blue"]);
    // The points form a zigzag with three sharp bends. Each side goes 15 across and 45 up or down,
    // so the angle at a bend is about 37 degrees, narrow enough for the joins to stand out at this
    // line width.
    const float xs[5] = {20, 35, 50, 65, 80}, ys[5] = {70, 25, 70, 25, 70};
    for (int i = 0; i < 5; ++i) {
        miter.x[i] = xs[i];
        miter.y[i] = ys[i];
    }
    miter.lineWidth = 6.0f;
    expectShapeGolden("miter-test", 64, 64, [&miter](QV_Context& c, const QV_Rect& r) {
        miter.paintShape(&c, r, nullptr, nullptr, 0.0f, 1.0f);
    });
}

TEST(ShapeGolden, CellShapeAfterThreePaints) {
    expectShapeGolden("cell-shape", 256, 256, [](QV_Context& c, const QV_Rect& r) {
        // The random generator and the countdown are shared beyond a single shape. Both are reset
        // before the cells are built, inside the scene, so that scale 1 and scale 2 start alike
        // and earlier tests cannot change the picture.
        QV_FastRandom::reset();
        QV_CellShape::resetSharedCountdown();
        QV_CellShape cells(nullptr, 0);
        cells.radius1 = 3.0f;
        cells.radius2 = 4.0f;
        // The paints go onto the same context one after another, and the reference holds the
        // result of exactly three; another number of paints needs a new image.
        for (int paint = 0; paint < 3; ++paint) cells.paintShape(&c, r, nullptr, nullptr, 0.0f, 1.0f);
    });
}

}  // namespace

}  // namespace ShapeGoldenTests
