/*
 * Draws through QV_CG_Context into a recording and compares the recorded calls, kept as short
 * strings such as "moveTo 0 100", with the expected ones. RecordedHost joins the two at a chosen
 * scale. Input y runs down from the top and recorded y runs up from the bottom, so an input y
 * appears as 100 minus y times the scale. Other tests measure text with real fonts, read back the
 * pixels of a bitmap layer, or use a context without a target, where the log and standard error
 * tell what happened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/CoreGraphics/RecordingContext.h"
#include "Platform/CoreText/Font.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/LogCapture.h"
#include "support/TestFonts.h"

namespace CGContextTests {

namespace CG = Platform::CoreGraphics;

namespace {

// A host-form context drawing into a recording at scale s, with a view 100 points high.
struct RecordedHost {
    // Declared before the context, which draws into it by pointer, so that it is destroyed after
    // the context.
    CG::RecordingContext recording;
    QV_CG_Context context{nullptr, nullptr, nullptr};
    // The height passed with the recording stays 100 at any scale, and y is flipped about it: at
    // scale 2 an input y of 10 lands on 100 - 20 = 80.
    explicit RecordedHost(float scale = 1.0f) {
        context.setCGContextRef(&recording, 100.0f, scale);
        context.setScale(scale, 400.0f * scale, 100.0f * scale);
    }
    CG::Rect device(const QV_Rect& r) {
        CG::Rect out;
        context.toDeviceRect(r, &out);
        return out;
    }
};

// %g drops trailing zeros and keeps six significant digits, so small float errors, as in 100 -
// 10.4f, don't upset the comparison.
std::string text(const CG::Rect& r) {
    char out[96];
    std::snprintf(out, sizeof out, "%g %g %g %g", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return out;
}

}  // namespace

TEST(CGContext, BlendIndicesMapToThePlatformModes) {
    RecordedHost host;
    // Indices 0 and 1 share mode 0, and 2 to 8 map to one less than themselves. 9 and 10 leave
    // that pattern, and the tested indices outside the range fall back to 0.
    const std::pair<int, int> table[] = {{0, 0}, {1, 0},  {2, 1},  {3, 2},  {4, 3},  {5, 4},  {6, 5},  {7, 6},
                                         {8, 7}, {9, 10}, {10, 14}, {11, 0}, {12, 0}, {13, 0}, {-1, 0}, {99, 0}};
    for (auto [index, platform] : table) {
        host.context.applyBlendMode(index);
        EXPECT_EQ(host.recording.calls.back(), "blend " + std::to_string(platform)) << index;
    }
}

TEST(CGContext, DeviceRectanglesPointsAndSubPaths) {
    RecordedHost one;
    // At scale 1 the fractions are kept: y is 100 - 0.4 - 10 = 89.6.
    EXPECT_EQ(text(one.device({0.4f, 0.4f, 10, 10})), text({{0.4f, 100 - 10.4f}, {10, 10}}));
    RecordedHost two(2.0f);
    // At scale 2 the edges are rounded to whole pixels: x 0.8 becomes 1, and y 100 - 0.8 - 20 =
    // 79.2 becomes 79.
    EXPECT_EQ(text(two.device({0.4f, 0.4f, 10, 10})), "1 79 20 20");
    two.context.setDeviceOffset(3, 4);
    CG::Point p;
    two.context.toDevicePoint({1.5f, 2}, &p);
    // Point and offset add up in device units: 1.5 * 2 + 3 = 6 across, and 2 * 2 + 4 = 8 down from
    // 100.
    EXPECT_EQ(p.x, 6.0);
    EXPECT_EQ(p.y, 100.0 - 4 - 4);

    // Two sub-paths fill as one path; a point with one coordinate at -10000 is an ordinary point.
    const vecT<float> points[] = {{0, 0}, {10, 0}, {10, 10}, {-10000, -10000}, {20, 20}, {-10000, 30}, {30, 20}};
    // The fourth point, with both coordinates at -10000, separates two runs of three. Each run
    // gives one moveTo, two lineTo and a close, and a single fillPath covers both.
    one.context.fillPath(points, 7);
    EXPECT_EQ(one.recording.count("moveTo"), 2);
    EXPECT_EQ(one.recording.count("lineTo"), 4);
    EXPECT_EQ(one.recording.count("close"), 2);
    EXPECT_EQ(one.recording.count("fillPath"), 1);
    EXPECT_EQ(one.recording.count("save"), one.recording.count("restore"));

    one.recording.calls.clear();
    std::vector<vec2> twoPoints = {{0, 0}, {5, 5}};
    // Two points enclose no area, so nothing is recorded, not even a save.
    one.context.fillPath(twoPoints);
    EXPECT_TRUE(one.recording.calls.empty());

    // A path longer than the old fixed buffer is drawn whole.
    std::vector<vecT<float>> many;
    for (int i = 0; i < 5000; ++i) many.push_back({float(i % 100), float(i / 100)});
    // The first of the 5000 points becomes the moveTo, which leaves 4999 lines. The recording was
    // cleared above, so the count holds only this path.
    one.context.strokePath(many.data(), int(many.size()), false, 1.0f);
    EXPECT_EQ(one.recording.count("lineTo"), 4999);
}

TEST(CGContext, GradientsRunDownThePathBoxWithAtMost32Stops) {
    ViewManStandIn viewMan;
    QV_Colour gradient(&viewMan, "GRADIENT");
    // Places 39 elements from 0.025 to 0.975, more than the 32 stops the recorded gradient may
    // have.
    for (int i = 1; i < 40; ++i) {
        auto* element = new QV_Colour(nullptr, "element", 0x102030FFu);
        element->setLocation(float(i) / 40.0f);
        element->setElement(true);
        gradient.add(element);
    }
    RecordedHost host;
    host.context.setColour(&gradient);
    host.context.fillRect({10, 20, 30, 40});
    // From the top edge of the box (y up: 100 - 20) to its bottom edge, the last colour carried on.
    EXPECT_EQ(host.recording.last("gradient"), "gradient 32 10 80 10 40 1");
    // The gradient takes the place of the plain fill. Its end in the string above is the bottom
    // edge: 100 - (20 + 40) = 40.
    EXPECT_EQ(host.recording.count("fillRect"), 0);

    host.recording.calls.clear();
    const vecT<float> line[] = {{0, 0}, {10, 10}};
    // A gradient can't be stroked directly: the line is turned into its outline, the outline
    // becomes the clip, and the gradient is painted through it. The outline needs the line width,
    // so that must be set before strokedPath.
    host.context.strokePath(line, 2, false, 2.0f);
    const std::vector<std::string> expected = {"blend 0",       "save",  "beginPath", "moveTo 0 100", "lineTo 10 90",
                                               "lineWidth 2",   "strokedPath", "save",  "clip"};
    // Stops the test before begin() + 9 below could run past the end of a shorter recording.
    ASSERT_GE(host.recording.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(host.recording.calls.begin(), host.recording.calls.begin() + 9), expected);
    EXPECT_EQ(host.recording.count("gradient 32"), 1);
}

TEST(CGContext, SplinesBecomeCurvesWithoutTheDeviceOffset) {
    RecordedHost host(2.0f);
    // None of the coordinates expected below contains this offset; with it, the first point would
    // not be at x 0.
    host.context.setDeviceOffset(7, 7);
    std::vector<SplineSegment> splines = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                                          {{4, 0}, {4, 1}, {4, 2}, {0, 0}},  // starts away from the previous end
                                          {{-10000, -10000}, {}, {}, {}},
                                          {{10, 10}, {11, 10}, {12, 10}, {13, 10}}};
    // The second segment starts at (4, 0) while the first ended at (3, 0), so a line to 8 100
    // bridges the gap. The segment starting at -10000 in both coordinates ends the sub-path. The
    // first sub-path is already back at its start and is only closed; the second ends at (13, 10)
    // and gets a line to 20 80 first.
    host.context.fillSplines(splines);
    const std::vector<std::string> path = {"beginPath",
                                           "moveTo 0 100",
                                           "curveTo 2 100 4 100 6 100",
                                           "lineTo 8 100",
                                           "curveTo 8 98 8 96 0 100",
                                           "close",
                                           "moveTo 20 80",
                                           "curveTo 22 80 24 80 26 80",
                                           "lineTo 20 80",
                                           "close",
                                           "fillPath"};
    // State calls recorded before the path are skipped. If there is no beginPath, the distance is
    // 0 and the next assertion stops the test.
    const auto begin = std::find(host.recording.calls.begin(), host.recording.calls.end(), "beginPath");
    ASSERT_GE(host.recording.calls.end() - begin, ptrdiff_t(path.size()));
    EXPECT_EQ(std::vector<std::string>(begin, begin + ptrdiff_t(path.size())), path);

    // Strokes take the width as their miter limit.
    host.context.strokeSplines(splines, false, 1.5f);
    // The miter limit is the width as given, 1.5, whereas the line width is scaled: 1.5 * 2 = 3.
    EXPECT_EQ(host.recording.last("miterLimit"), "miterLimit 1.5");
    EXPECT_EQ(host.recording.last("lineWidth"), "lineWidth 3");
    // Both closes stem from the fill above; the open stroke added none.
    EXPECT_EQ(host.recording.count("close"), 2);
}

TEST(CGContext, ArcsRunClockwiseFromStraightUp) {
    // Uses a fresh recording for each call and returns the arc calls joined by semicolons together
    // with the number of fills.
    const auto arcsOf = [](float inner, float start, float end) {
        RecordedHost host;
        host.context.fillArc({50, 50}, inner, 20, start, end);
        std::string arcs;
        for (const std::string& call : host.recording.calls)
            if (call.rfind("arc", 0) == 0) arcs += call + ";";
        return std::make_pair(arcs, host.recording.count("fillPath"));
    };
    // 350 to 10 and -10 to 10 name the same 20 degrees around straight up, so they must give
    // identical calls.
    const auto wrapped = arcsOf(5, 350, 10);
    EXPECT_EQ(wrapped, arcsOf(5, -10, 10));
    // Outer arc from pi/2 - 350 degrees to pi/2 - 10 degrees, clockwise; the inner one back counter-clockwise.
    EXPECT_EQ(wrapped.first, "arc 50 50 20 -4.5379 1.3963 1;arc 50 50 5 1.3963 -4.5379 0;");
    // The two ends are a full turn apart and so point the same way; this counts as an empty arc,
    // with neither an arc nor a fill recorded.
    EXPECT_EQ(arcsOf(5, -90, 270), std::make_pair(std::string(), 0));
    EXPECT_EQ(arcsOf(0, 0, 45).first, "arc 50 50 20 1.5708 0.7854 1;");  // a pie slice: no inner arc
}

TEST(CGContext, TextAlignsOnTheDeviceRectangleAndFallsBack) {
    RecordedHost host;
    QV_Font dejaVu("DejaVuSans", kDejaVuSansPath);
    host.context.setFont(&dejaVu);
    host.context.setFontSize(12);
    ASSERT_NE(dejaVu.getPlatformFont(), nullptr);
    EXPECT_EQ(host.context.measureText(""), 0.0f);
    // The width depends on the font file, so the expected positions below are computed from it
    // rather than written as numbers.
    const float w = host.context.measureText("Hello");
    ASSERT_GT(w, 0.0f);

    // (d.w - w) / 2 = 25.5 rounds away from zero.
    const QV_Rect rect{10, 20, w + 51, 30};
    const CG::Rect d = host.device(rect);
    host.context.drawText("Hello", &rect, 1, 0);
    char expected[64];
    // With y running up, the top edge is origin plus height, and the text is placed one font size
    // of 12 below it. The rectangle is 51 wider than the text, and half of that rounds to the 26
    // used here.
    std::snprintf(expected, sizeof expected, "text %g %g", d.origin.x + 26, d.origin.y + d.size.height - 12);
    // Only the beginning of the recorded call is compared; whatever follows the position is left
    // open.
    EXPECT_EQ(host.recording.last("text").rfind(expected, 0), 0u) << host.recording.last("text");
    EXPECT_EQ(host.recording.count("save"), host.recording.count("restore"));

    struct Case {
        int h, v;
        double x, y;
    };
    const QV_Rect box{0, 0, 101, 40};
    const CG::Rect b = host.device(box);
    // The first case is left and middle: (40 - 12) / 2 = 14 above the bottom edge. The second is
    // right-aligned, with the text width rounded down, and its vertical value 7 behaves like 0,
    // the top.
    for (const Case& c : {Case{0, 1, b.origin.x, b.origin.y + (40 - 12) / 2.0},
                          Case{2, 7, b.origin.x + 101 - std::floor(w), b.origin.y + 40 - 12}}) {
        host.context.drawText("Hello", &box, c.h, c.v);
        std::snprintf(expected, sizeof expected, "text %g %g", c.x, c.y);
        EXPECT_EQ(host.recording.last("text").rfind(expected, 0), 0u) << host.recording.last("text");
    }

    // A font FreeType cannot open: no platform font, the text measures with fontconfig's "Lucida Grande".
    LogCapture log;
    QV_Font missing("Missing", "/nonexistent/Missing.ttf");
    host.context.setFont(&missing);
    EXPECT_EQ(missing.getPlatformFont(), nullptr);
    EXPECT_TRUE(log.contains("ERROR: FontProvider == NULL"));
    const float fallbackWidth = host.context.measureText("Hello");
    EXPECT_TRUE(log.contains("failed to create CT front 'Missing'"));
    // Opens the file fontconfig picks for the fallback name directly; equal widths show that the
    // missing font was measured with that same face.
    QV_Font matched("Matched", Platform::CoreText::matchFontFile("Lucida Grande").value_or(""));
    host.context.setFont(&matched);
    EXPECT_EQ(host.context.measureText("Hello"), fallbackWidth);
    // The fonts are declared after the host and so are destroyed before it. This makes the context
    // let go of the last one first.
    host.context.setFont(nullptr);
}

TEST(CGContext, ShadowsBlitsAndResizing) {
    RecordedHost host;
    host.context.setShadow(false);
    EXPECT_TRUE(host.recording.calls.empty());
    host.context.setShadow(true);
    // Switching the shadow on twice saves the state once; a second save would be left without its
    // restore.
    host.context.setShadow(true);
    EXPECT_EQ(host.recording.count("save"), 1);
    EXPECT_EQ(host.recording.last("shadow"), "shadow 3 -3 3 0 0 0 0.75");
    host.context.setShadow(false);
    EXPECT_EQ(host.recording.count("restore"), 1);

    // A bitmap context drawn into the host form takes the host's blend mode, whatever mode is asked for.
    QV_CG_Context bitmap(10, 10);
    ASSERT_NE(bitmap.getCGContext(), nullptr);
    // Index 3 is mode 2 in the table above. The 2 passed to drawInto would have given mode 1, so
    // the recorded "blend 2" can only come from the host.
    host.context.setBlendMode(3);
    host.recording.calls.clear();
    const QV_Rect where{1, 2, 10, 10};
    bitmap.drawInto(&host.context, &where, 2);
    EXPECT_EQ(host.recording.calls.front(), "blend 2");  // screen
    // The y of 88 is 100 - 2 - 10, the lower edge of the target rectangle.
    EXPECT_EQ(host.recording.last("image"), "image 1 88 10 10 10x10");

    // The same size keeps the layer; a new one makes a new layer with the origin applied again.
    bitmap.setOrigin(2, 0);
    CG::Context* layer = bitmap.getCGContext();
    bitmap.setSize(10, 10);
    EXPECT_EQ(bitmap.getCGContext(), layer);
    bitmap.setSize(12, 10);
    // A new layer may be given the address of the old one, so a comparison with layer would prove
    // nothing here. The old pointer must not be used after the resize.
    EXPECT_NE(bitmap.getCGContext(), nullptr);
    EXPECT_EQ(bitmap.getOrigin().x, 2.0f);
    auto dot = std::make_shared<CG::Image>();
    dot->width = dot->height = 1;
    dot->pixels = {255, 255, 255, 255};
    bitmap.drawCGImage(dot, {0, 0, 1, 1});
    // The index is (row * width + column) * 4, plus 3 for alpha. The origin of 2 moves the dot
    // from column 0 to column 2, so column 2 is opaque and column 0 stays clear.
    EXPECT_EQ(bitmap.getPixels()[(0 * 12 + 2) * 4 + 3], 255);
    EXPECT_EQ(bitmap.getPixels()[(0 * 12 + 0) * 4 + 3], 0);
}

TEST(CGContext, WithoutAContextOperationsLogAndDrawNothing) {
    // Without a platform context the view height and scale still have usable defaults, 100 and 1.
    QV_CG_Context host(nullptr, nullptr, nullptr);
    EXPECT_FALSE(host.hasTarget());
    EXPECT_EQ(host.getViewHeight(), 100.0f);
    EXPECT_EQ(host.getBackingScale(), 1.0f);
    LogCapture log;
    const vecT<float> points[] = {{0, 0}, {4, 0}, {4, 4}};
    host.fillPath(points, 3);
    host.drawLine({0, 0}, {4, 4}, 1);
    host.strokePath(points, 3, false, 1);
    host.strokeRect({0, 0, 4, 4}, 1);
    host.fillRect({0, 0, 4, 4});
    host.fillArc({5, 5}, 0, 4, 0, 90);
    host.setFontSize(10);
    host.setClipRect({0, 0, 4, 4});
    host.saveState();
    host.restoreState();
    host.drawCGImage(nullptr, {0, 0, 1, 1});
    host.setCGContextRef(nullptr, 50, 2);
    // Each refused call names itself in the log, so one capture can cover the whole list. A new
    // operation needs both a call above and its name here.
    for (const char* name : {"fillPath", "drawLine", "strokePath", "strokeRect", "fillRect", "fillArc", "setFontSize",
                             "setClipRect", "saveState", "restoreState", "drawCGImage", "setCGContextRef"})
        EXPECT_TRUE(log.contains(std::string("NULL - ") + name)) << name;

    // Bitmap layers that cannot be made say so on standard error.
    uint8_t pixels[16] = {};
    testing::internal::CaptureStderr();
    // Missing pixel memory and a zero width fail with different messages; the third call shows
    // that the same buffer works at 2 by 2, which needs 2 * 2 * 4 = 16 bytes.
    EXPECT_EQ(QV_CG_Context::MyCreateBitmapContext(2, 2, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory not allocated!");
    testing::internal::CaptureStderr();
    EXPECT_EQ(QV_CG_Context::MyCreateBitmapContext(0, 2, pixels), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Context not created!");
    EXPECT_NE(QV_CG_Context::MyCreateBitmapContext(2, 2, pixels), nullptr);

    // The hooks: a begin hook's context becomes the target, the end hook gets it back.
    static CG::RecordingContext hooked;
    // Static, so that the two lambdas can reach it without a capture; a capturing lambda would not
    // convert to a plain function pointer.
    static void* endedWith = nullptr;
    int user = 0;
    QV_CG_Context withHooks([](QV_CG_Context*, void*, void*) -> CG::Context* { return &hooked; },
                            [](CG::Context* context, void*, void*) { endedWith = context; }, &user);
    withHooks.beginDraw(nullptr);
    EXPECT_TRUE(withHooks.hasTarget());
    // endDraw hands the begin hook's context on to the end hook, which is where a hook pair can
    // release what it made.
    withHooks.endDraw(nullptr);
    EXPECT_EQ(endedWith, &hooked);
}

}  // namespace CGContextTests
