/*
 * These tests check a software drawing context through what a caller can see: its getters, its
 * pixels, the fill count, the recorded text lines and the log. Every test builds its own contexts,
 * so no state passes from one to the next. A test that reads pixels calls setSize first, because a
 * new context has no pixel buffer. State such as scale, clip, origin and colour is set before
 * drawing, and the result is then counted or compared with a second context.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/LogCapture.h"

namespace ContextTests {

namespace {

// Takes the pointer that getClipRect returns and reads through it without a null check. The
// expectations are not fatal, so one wrong field still lets the others be reported.
void expectRect(const QV_Rect* r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r->x, x);
    EXPECT_FLOAT_EQ(r->y, y);
    EXPECT_FLOAT_EQ(r->w, w);
    EXPECT_FLOAT_EQ(r->h, h);
}

}  // namespace

TEST(Context, FreshStateAndBlendMode) {
    SoftwareContext c;
    EXPECT_FLOAT_EQ(c.getScale(), 1.0f);
    EXPECT_EQ(c.getBlendMode(), 1);
    expectRect(c.getClipRect(), 0, 0, 0, 0);
    EXPECT_EQ(c.getPixels(), nullptr);
    EXPECT_FLOAT_EQ(c.getFontSize(), 9.0f);
    EXPECT_FLOAT_EQ(c.getSimplifyTolerance(), 0.125f);
    EXPECT_STREQ(c.getName(), "Context");
    EXPECT_GE(c.getPathBuffer()->capacity(), 4000u);
    EXPECT_EQ(c.getFilledPixelCount(), 0);
    c.setBlendMode(3);
    // Zero is ignored as a blend mode, so the 3 set just before stays.
    c.setBlendMode(0);
    EXPECT_EQ(c.getBlendMode(), 3);
    // The clip is kept in user units: 100 x 50 pixels at scale 2 give 50 x 25.
    c.setScale(2.0f, 100.0f, 50.0f);
    expectRect(c.getClipRect(), 0, 0, 50, 25);
}

TEST(Context, BufferOnlyGrowsAndKeepsItsPixels) {
    SoftwareContext c;
    c.setSize(100, 50);
    uint8_t* first = c.getPixels();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(c.countNonZero(), 0);
    // A marker byte, which later shows whether a resize kept the buffer or brought a cleared one.
    first[0] = 7;
    // 50 x 100 needs the same 5000 pixels as 100 x 50, so the buffer stays where it is and only
    // the row length and the clip change.
    c.setSize(50, 100);
    EXPECT_EQ(c.getPixels(), first);
    EXPECT_EQ(c.getPixels()[0], 7);
    EXPECT_EQ(c.getRowLength(), 50);
    expectRect(c.getClipRect(), 0, 0, 50, 100);
    // 101 x 50 needs 5050 pixels, more than the 5000 held. The larger buffer starts out cleared,
    // so the marker is gone. The pixels are fetched again here, since the old pointer must not be
    // used after growth.
    c.setSize(101, 50);
    EXPECT_EQ(c.getPixels()[0], 0);
    EXPECT_EQ(c.countNonZero(), 0);
    EXPECT_EQ(c.getPixelWidth(), 101);
}

TEST(Context, ColourForms) {
    SoftwareContext c;
    // The packed form is red, green, blue, alpha from the highest byte down, so 0x80 in the lowest
    // byte is an alpha of 128/255.
    c.setColour(0x00FF0080u);
    QV_Colour* current = c.getCurrentColour();
    EXPECT_FLOAT_EQ(current->getRed(), 0.0f);
    EXPECT_FLOAT_EQ(current->getGreen(), 1.0f);
    EXPECT_FLOAT_EQ(current->getBlue(), 0.0f);
    EXPECT_FLOAT_EQ(current->getAlpha(), 128.0f / 255.0f);
    // A null colour is accepted and leaves an opaque colour without green, not the green set
    // before.
    c.setColour(static_cast<QV_Colour*>(nullptr));
    EXPECT_FLOAT_EQ(c.getCurrentColour()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(c.getCurrentColour()->getGreen(), 0.0f);

    // A colour object that is not temporary is painted through itself, so gradients keep their elements.
    ViewManStandIn host;
    QV_Colour named(&host, "named", 0x11223344u);
    c.setColour(&named);
    EXPECT_EQ(c.getCurrentColour(), &named);

    // The tint takes over the hue and the grey supplies the strength: 0.866 is the square root of
    // 3 x 0.5 x 0.5, the length of the grey's RGB vector, and it lands on red alone because the
    // tint is pure red.
    QV_Colour grey;
    grey.setRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    QV_Colour tint;
    tint.setRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    c.setTint(&tint);
    QV_Colour* tinted = c.getTintedColour(&grey);
    EXPECT_NEAR(tinted->getRed(), 0.866f, 1e-3);
    EXPECT_FLOAT_EQ(tinted->getGreen(), 0.0f);
    EXPECT_FLOAT_EQ(tinted->getBlue(), 0.0f);
    // The tint object is changed without a second setTint, and the context still sees it, so it
    // works from the caller's object, which must stay alive while in use. At tint alpha 0 the grey
    // comes back unchanged.
    tint.setRGBA(1.0f, 0.0f, 0.0f, 0.0f);
    tinted = c.getTintedColour(&grey);
    EXPECT_FLOAT_EQ(tinted->getRed(), 0.5f);
    EXPECT_FLOAT_EQ(tinted->getGreen(), 0.5f);
}

// setClipRect can only shrink the current clip, as it intersects with it; saveState and
// restoreState bring the wider clip back.
TEST(Context, ClipIntersectionAndStack) {
    SoftwareContext c;
    c.setScale(1.0f, 100.0f, 100.0f);
    c.setClipRect({10, 10, 50, 50});
    expectRect(c.getClipRect(), 10, 10, 50, 50);
    c.saveState();
    // The current clip ends at x = 10 + 50 = 60, exactly where this one starts, so the width left
    // is 0 while y and height stay those of the overlap.
    c.setClipRect({60, 20, 10, 10});  // touches the right edge
    expectRect(c.getClipRect(), 60, 20, 0, 10);
    c.restoreState();
    expectRect(c.getClipRect(), 10, 10, 50, 50);
    c.setClipRect({200, 200, 5, 5});  // disjoint: empty, x and y kept
    expectRect(c.getClipRect(), 10, 10, 0, 0);

    // Restoring with nothing saved clips everything away until the clip is set again.
    c.setSize(20, 20);
    c.restoreState();
    expectRect(c.getClipRect(), 0, 0, 0, 0);
    c.fillRect({0, 0, 10, 10});
    EXPECT_EQ(c.countNonZero(), 0);
    // Unlike setClipRect, this does not intersect with the current clip. An intersection with the
    // empty clip would stay empty, and the fill below would still draw nothing.
    c.replaceClipRect({0, 0, 20, 20});
    c.fillRect({0, 0, 10, 10});
    EXPECT_EQ(c.countNonZero(), 100);

    // Saves beyond the stack are counted, so the restores still balance.
    for (int i = 0; i < 9; ++i) {
        // Each saved clip has its own x, so the final rectangle tells which save the last restore
        // went back to: x = 0 is the first of the nine.
        c.replaceClipRect({float(i), 0, 5, 5});
        c.saveState();
    }
    for (int i = 0; i < 9; ++i) c.restoreState();
    expectRect(c.getClipRect(), 0, 0, 5, 5);
}

// Shapes too small to matter are dropped before the rasteriser. The fill counter is checked
// instead of the pixels, because a shape may be handed on and still leave no mark.
TEST(Context, ShapeThresholds) {
    struct Case {
        const char* what;
        void (*draw)(SoftwareContext&);
        bool draws;
    };
    // The cases bracket the limits: a line's length between 0.1 and 0.3, a rectangle's width
    // between 0.05 and 0.2 and its height between 0.005 and 0.02. Width and height thus have
    // different limits.
    const Case cases[] = {
        {"line 0.1 long", [](SoftwareContext& c) { c.drawLine({5, 5}, {5.1f, 5}, 2); }, false},
        {"line 0.3 long", [](SoftwareContext& c) { c.drawLine({5, 5}, {5.3f, 5}, 2); }, true},
        {"rect 0.05 wide", [](SoftwareContext& c) { c.fillRect({5, 5, 0.05f, 4}); }, false},
        {"rect 0.005 high", [](SoftwareContext& c) { c.fillRect({5, 5, 4, 0.005f}); }, false},
        {"rect 0.2 x 0.02", [](SoftwareContext& c) { c.fillRect({5, 5, 0.2f, 0.02f}); }, true},
    };
    for (const Case& k : cases) {
        // A new context for each case keeps the fills of earlier cases out of the count.
        SoftwareContext c;
        c.setSize(20, 20);
        c.setColour(0xFFFFFFFFu);
        k.draw(c);
        // The thin rectangle reaches the rasteriser, whose simplification may then drop it.
        EXPECT_EQ(c.fillCalls > 0, k.draws) << k.what;
    }
}

TEST(Context, StrokeRectWiderThanTheRectFillsTheGrownRect) {
    SoftwareContext c;
    c.setSize(20, 20);
    c.setColour(0xFFFFFFFFu);
    c.strokeRect({5, 5, 4, 2}, 4);
    // Half the line width, 2, is added on each side: 4 + 4 = 8 wide and 2 + 4 = 6 high, starting
    // at 5 - 2 = 3. The stroke covers the whole inside, so there is no hole to subtract.
    EXPECT_EQ(c.countPixels(0xFFFFFFFFu), 8 * 6);
    EXPECT_EQ(c.pixel(3, 3), 0xFFFFFFFFu);
}

// The path buffer holds the points of the latest shape only, so its size after each call is that
// shape's point count. Circles run from 4 points for a tiny radius to 256 for a large one, and
// even a one-degree arc gets 16.
TEST(Context, CircleAndArcPointCounts) {
    SoftwareContext c;
    c.setSize(100, 100);
    c.fillCircle({50, 50}, 0.5f);
    EXPECT_EQ(c.getPathBuffer()->size(), 4u);
    c.fillCircle({50, 50}, 100);
    EXPECT_EQ(c.getPathBuffer()->size(), 256u);
    c.fillArc({50, 50}, 10, 20, 0, 90);
    EXPECT_EQ(c.getPathBuffer()->size(), 120u);
    c.fillArc({50, 50}, 1, 2, 0, 1);
    EXPECT_EQ(c.getPathBuffer()->size(), 16u);

    // A full-turn arc with inner radius 0 has to give the same bytes as the circle of that radius,
    // although the two build their outlines separately.
    SoftwareContext arc, circle;
    for (SoftwareContext* k : {&arc, &circle}) {
        k->setSize(64, 64);
        k->setColour(0xFF0000FFu);
    }
    arc.fillArc({32, 32}, 0, 20, 0, 360);
    circle.fillCircle({32, 32}, 20);
    // Two blank buffers would also compare equal, so the circle must have drawn something first.
    ASSERT_GT(circle.countNonZero(), 0);
    EXPECT_EQ(std::memcmp(arc.getPixels(), circle.getPixels(), 64 * 64 * 4), 0);
}

TEST(Context, TextBlockBreaksHardAt127Characters) {
    SoftwareContext c;
    c.setScale(1, 1000, 1000);
    const std::string text(300, 'x');
    const QV_Rect rect{0, 0, 1000, 100};
    // 300 characters split into 127 + 127 + 46. The returned height is the three lines at 10 each,
    // and the clip is as before once the call returns.
    const float height = c.drawTextBlock(text.c_str(), &rect, 0, 10);
    ASSERT_EQ(c.drawnLines.size(), 3u);
    EXPECT_EQ(c.drawnLines[0].size(), 127u);
    EXPECT_EQ(c.drawnLines[1].size(), 127u);
    EXPECT_EQ(c.drawnLines[2].size(), 46u);
    EXPECT_FLOAT_EQ(height, 30.0f);
    expectRect(c.getClipRect(), 0, 0, 1000, 1000);

    // Recorded lines pile up across calls, so they are cleared before the second block. There the
    // break falls between words and the space at the break is not drawn.
    c.drawnLines.clear();
    const QV_Rect narrow{0, 0, 9, 100};
    c.drawTextBlock("one two three\nfour", &narrow, 0, 10);
    EXPECT_EQ(c.drawnLines, (std::vector<std::string>{"one two", "three", "four"}));
}

TEST(Context, AbbreviationsStayBounded) {
    SoftwareContext c;
    EXPECT_STREQ(c.abbreviateMiddle("short", 100), "short");
    const std::string longText(400, 'a');
    // Even with a generous width the result stays below 256 characters, so a 400-character text is
    // cut for its length alone.
    const char* shortened = c.abbreviateMiddle(longText.c_str(), 1000);
    EXPECT_LT(std::strlen(shortened), 256u);
    shortened = c.abbreviateMiddle(longText.c_str(), 50);
    EXPECT_LE(std::strlen(shortened), 51u);
    EXPECT_NE(std::strstr(shortened, "..."), nullptr);
    // Nothing fits: the loop stops once nothing is left to drop.
    EXPECT_EQ(c.abbreviateFront("abcdef", -100), "...");
    // Four leading characters give way to the three dots, so 12 characters become 11 and the end
    // of the text survives.
    EXPECT_EQ(c.abbreviateFront("abcdefghijkl", 3), "...efghijkl");
}

TEST(Context, RegistriesIgnoreTheOverflow) {
    SoftwareContext c;
    // One more than each registry holds: 32 lights and 256 primitives.
    QV_ViewLight lights[33];
    QV_ViewPrimitive primitives[257];
    for (auto& light : lights) c.addLight(&light);
    for (auto& primitive : primitives) c.addPrimitive(&primitive);
    EXPECT_EQ(c.getNumLights(), 32);
    // The last slot still holds its own light, so the 33rd was dropped and did not overwrite it.
    EXPECT_EQ(c.getLight(31), &lights[31]);
    EXPECT_EQ(c.getNumPrimitives(), 256);
    c.clearLights();
    c.clearPrimitives();
    EXPECT_EQ(c.getNumLights(), 0);
    EXPECT_EQ(c.getNumPrimitives(), 0);
}

TEST(Context, RegistriesAnswerNothingOutsideTheirEntries) {
    SoftwareContext c;
    QV_ViewLight light;
    QV_ViewPrimitive primitive;
    c.addLight(&light);
    c.addPrimitive(&primitive);
    EXPECT_EQ(c.getLight(0), &light);
    EXPECT_EQ(c.getPrimitive(0), &primitive);
    // With one entry stored, 1 is the first index past the count though still within capacity; 32
    // and 256 are the capacities themselves.
    for (int index : {-1, 1, 32, 256, 100000}) {
        EXPECT_EQ(c.getLight(index), nullptr) << index;
        EXPECT_EQ(c.getPrimitive(index), nullptr) << index;
    }
    // Cleared entries are gone, not stale.
    c.clearLights();
    c.clearPrimitives();
    EXPECT_EQ(c.getLight(0), nullptr);
    EXPECT_EQ(c.getPrimitive(0), nullptr);
}

TEST(Context, FailuresAreLogged) {
    // Set up before the context, so that it catches messages from every call below.
    LogCapture log;
    SoftwareContext c;
    std::vector<vec2> path{{0, 0}, {5, 0}, {5, 5}};
    // No setSize has been made, so there is no buffer to paint into and the call ends in the log
    // message.
    c.fillPath(path);
    EXPECT_TRUE(log.contains("Context should override void QV_Context::fillPath( std::vector<vec2>&inPath )"));

    // A default-constructed colour is temporary, and adding an element makes it a gradient. The
    // context refuses that pairing with a log message.
    QV_Colour temporaryGradient;
    auto* element = new QV_Colour(nullptr, "element", 0xFF0000FFu);
    element->setElement(true);
    temporaryGradient.add(element);
    c.setColour(&temporaryGradient);
    EXPECT_TRUE(log.contains("temporary colour is gradient, can't paint gradient..."));

    c.setSize(10, 10);
    // The separator starts a second sub-path of just two points, which encloses no area. It is
    // logged along with its points, and the triangle before it is still painted.
    std::vector<vec2> malformed{{1, 1}, {8, 1}, {8, 8}, QV_Geometry::kSeparator, {2, 2}, {3, 2}};
    c.setSimplifyTolerance(0);
    c.fillPath(malformed);
    EXPECT_TRUE(log.contains("fillPath 2 hasMalFormedSubPath"));
    EXPECT_TRUE(log.contains("3.0000000 2.0000000"));
    EXPECT_GT(c.countNonZero(), 0);
}

// Lines, strokes and fills whose points lie outside the clip but whose outlines reach into it must still draw
// there: inside the clip a clipped context shows what an unclipped one does (up to the rounding of the clip's
// own edge), outside it nothing.
TEST(Context, PrimitivesBesideTheClipDrawWhatReachesIntoIt) {
    constexpr float kLeft = 20, kTop = 20, kWidth = 40, kHeight = 30;
    // The origin is added to drawn coordinates but not to the clip rectangle, so l, t, r and b
    // come to 17, 22, 57 and 52. A non-zero origin exposes any clip test that forgets to add it.
    constexpr vec2 kOrigin{3, -2};
    // In user units: the clip's edges less the origin.
    constexpr float l = kLeft - kOrigin.x, t = kTop - kOrigin.y, r = l + kWidth, b = t + kHeight;
    struct Case {
        const char* what;
        void (*draw)(SoftwareContext&);
        bool reachesIn;
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers; they can
    // read l, t, r and b only because those are constexpr. Distances are chosen against half the
    // line width: the line above lies 1.5 outside with a half width of 2, so 0.5 reaches in, while
    // the line on the left gets in by just 0.1.
    const Case cases[] = {
        {"line above", [](SoftwareContext& c) { c.drawLine({l + 5, t - 1.5f}, {r - 5, t - 1.5f}, 4); }, true},
        {"line left", [](SoftwareContext& c) { c.drawLine({l - 1.9f, t + 5}, {l - 1.9f, b - 5}, 4); }, true},
        {"line right", [](SoftwareContext& c) { c.drawLine({r + 1.5f, t + 5}, {r + 1.5f, b - 5}, 4); }, true},
        {"line below", [](SoftwareContext& c) { c.drawLine({l + 5, b + 1.5f}, {r - 5, b + 1.5f}, 4); }, true},
        {"slanted line past a corner",
         [](SoftwareContext& c) { c.drawLine({l - 6, t + 4}, {l + 4, t - 6}, 3); }, true},
        {"miter of a sharp corner",
         [](SoftwareContext& c) {
             // Arms 60 degrees apart: the cut miter reaches three quarters of a width past the corner, a bevel
             // only a quarter.
             const vec2 points[3] = {{l + 6.23f, t - 12.5f}, {l + 12, t - 2.5f}, {l + 17.77f, t - 12.5f}};
             // The corner lies 2.5 above the clip. At width 4 the miter reaches 3 past it, so 0.5
             // enters the clip, whereas a bevel would reach 1 and stay outside.
             c.strokePath(points, 3, false, 4);
         },
         true},
        {"frame around the clip",
         [](SoftwareContext& c) { c.strokeRect({l - 1, t - 1, kWidth + 2, kHeight + 2}, 3); }, true},
        {"triangle tip", [](SoftwareContext& c) {
             // Only the tip lies inside, by 0.3; the other two points are 10 to the right of the
             // clip.
             const vec2 points[3] = {{r + 10, t + 5}, {r - 0.3f, t + 10}, {r + 10, t + 15}};
             c.fillPath(points, 3);
         },
         true},
        {"line far left", [](SoftwareContext& c) { c.drawLine({l - 30, t + 5}, {l - 10, b - 5}, 4); }, false},
        {"fill far below", [](SoftwareContext& c) { c.fillRect({l, b + 6, 10, 10}); }, false},
    };
    for (const float scale : {1.0f, 2.0f}) {
        const int w = int(100 * scale), h = int(100 * scale);
        // The clip's edges fall on whole pixels at both scales, for example x from 40 to 120 at
        // scale 2, so each pixel is clearly inside or outside.
        const int x0 = int(kLeft * scale), y0 = int(kTop * scale);
        const int x1 = int((kLeft + kWidth) * scale), y1 = int((kTop + kHeight) * scale);
        for (const Case& k : cases) {
            SoftwareContext clipped, whole;
            for (SoftwareContext* c : {&clipped, &whole}) {
                c->setScale(scale, float(w), float(h));
                c->setSize(w, h);
                c->setOrigin(kOrigin.x, kOrigin.y);
                c->setColour(0xFFFFFFFFu);
            }
            // Has to follow setScale and setSize, as both reset the clip to the full area. This is
            // the only difference between the two contexts.
            clipped.setClipRect({kLeft, kTop, kWidth, kHeight});
            k.draw(clipped);
            k.draw(whole);
            int inside = 0, outside = 0, differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = clipped.pixel(x, y), q = whole.pixel(x, y);
                    if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                        outside += p != 0;
                        continue;
                    }
                    // Counted on the unclipped picture, so that reachesIn checks the case itself:
                    // a shape that never entered the clip would otherwise match trivially.
                    inside += q != 0;
                    // Compares the four bytes one by one and allows a difference of 1 in each. The
                    // shift binds tighter than the mask, so each byte is moved down before it is
                    // masked.
                    for (int channel = 0; channel < 32; channel += 8)
                        differing += std::abs(int(p >> channel & 255u) - int(q >> channel & 255u)) > 1;
                }
            EXPECT_EQ(outside, 0) << k.what << " at scale " << scale;
            EXPECT_EQ(differing, 0) << k.what << " at scale " << scale;
            EXPECT_EQ(inside > 0, k.reachesIn) << k.what << " at scale " << scale;
        }
    }
}

}  // namespace ContextTests
