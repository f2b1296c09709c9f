/*
 * Follows clipboard content into a curve and then checks how curves are pasted, thinned, merged
 * and sampled. The classification test hands pasteCurveText a fake clipboard and, in some cases, a
 * fake handler, then reads from both which path the content took. The remaining tests call the
 * editing functions directly on curves built by line(), whose selectAll argument sets the
 * selection flags that decide what these functions may change.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Paste.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "support/LogCapture.h"

namespace {

using namespace UnoSpline;

// A kind without an entry yields nullopt, so a case that fills one kind leaves the clipboard empty
// for the others.
struct FakeClipboard : PasteClipboard {
    std::map<int, std::string> paths, strings;
    // Mutable because curveFromSVG is const in the interface and still has to count its calls.
    mutable int svgReads = 0;
    std::optional<std::string> getPath(int kind) const override {
        auto it = paths.find(kind);
        return it == paths.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> getString(int kind) const override {
        auto it = strings.find(kind);
        return it == strings.end() ? std::nullopt : std::optional(it->second);
    }
    // Ignores the text and returns a fixed curve. It needs two points, since a paste of a single
    // point is refused.
    std::optional<Array> curveFromSVG(const std::string&) const override {
        ++svgReads;
        Array curve;
        Point p;
        addPoint(curve, p, -1);
        p.XY = {1.0f, 1.0f};
        addPoint(curve, p, -1);
        return curve;
    }
};

// Keeps the last call as a prefix naming the entry point plus its argument; took stays empty if
// nothing was called. In both returns the comma operator stores the text first and then yields
// true, so the handler reports success.
struct FakeHandler : UNO_Edit_KRM_Handler {
    std::string took;
    bool runScript(const char* text, Array&) override { return took = std::string("script:") + text, true; }
    bool loadWave(const char* path, Array&) override { return took = std::string("wave:") + path, true; }
};

Array line(std::initializer_list<vecT<float>> points, bool selectAll) {
    Array curve;
    for (vecT<float> xy : points) {
        Point p;
        p.XY = xy;
        const int i = addPoint(curve, p, -1);
        // The flag goes to the slot that addPoint returned, as that function decides where the
        // point lands.
        curve.Points[i].setFlag(PointFlag::selected, selectAll);
    }
    // Numbered after the last insertion, so that indexUnsorted matches the final slots.
    for (int i = 0; i < curve.count; ++i) curve.Points[i].indexUnsorted = int16_t(i);
    return curve;
}

// Coordinates are the hex bits of floats: 3F800000 is 1.0, so the curve runs from (0, 0) to (1,
// 1).
const std::string kTwoPoints = "// vost Bezier Curve\n// Version 1.0\nCurve ID = 1 MorphType = 'Crossfade'\n"
                               "PX XY = '0/0'\nPX XY = '3F800000/3F800000'\n";

TEST(CurvePasteTest, Classification) {
    struct Case {
        const char* what;
        int kind;
        std::string content;
        bool withHandler;
        bool result;
        const char* handlerTook;  // "" when the handler was not asked
        int svgReads;
    };
    const std::string svg = "<?xml version=\"1.0\"?><svg version=\"1.1\"></svg>";
    // Curve text goes to the handler if there is one and is parsed directly otherwise. The two
    // FitCurve rows differ in the character after the word: a blank reaches the handler, a tab
    // gets the text rejected.
    const Case cases[] = {
        {"a WAV path goes to the handler", PasteClipboard::kWavAudio, "/x/a.wav", true, true, "wave:/x/a.wav", 0},
        {"a WAV path without handler is ignored", PasteClipboard::kWavAudio, "/x/a.wav", false, false, "", 0},
        {"module script to the handler", PasteClipboard::kKRMScript, "Wave Value='1'", true, true,
         "script:Wave Value='1'", 0},
        {"curve text as module script", PasteClipboard::kKRMScript, kTwoPoints, false, true, "", 0},
        {"SVG image", PasteClipboard::kSVGImage, svg, false, true, "", 1},
        {"SVG image without its version marks", PasteClipboard::kSVGImage, "<svg></svg>", false, false, "", 0},
        {"SVG as text", PasteClipboard::kText, svg, true, true, "", 1},
        {"curve text", PasteClipboard::kText, kTwoPoints, false, true, "", 0},
        {"curve text to the handler", PasteClipboard::kText, kTwoPoints, true, true, "script:// vost", 0},
        {"only the first header line", PasteClipboard::kText, "// vost Bezier Curve\nCurve ID = 1\n", false, false,
         "", 0},
        {"a fitting script", PasteClipboard::kText, "FitCurve MaxPoints=4", true, true, "script:FitCurve", 0},
        {"FitCurve without a blank", PasteClipboard::kText, "FitCurve\tMaxPoints=4", true, false, "", 0},
        {"a single point pastes nothing", PasteClipboard::kText,
         "// vost Bezier Curve\n// Version 1.0\nCurve ID = 1\nPX XY = '0/0'\n", false, false, "", 0},
    };
    for (const Case& c : cases) {
        // Clipboard, handler, target and log are new for each case, so no count or record carries
        // over.
        FakeClipboard clipboard;
        (c.kind == PasteClipboard::kWavAudio ? clipboard.paths : clipboard.strings)[c.kind] = c.content;
        FakeHandler handler;
        Array target = line({{0, 0}, {1, 0}}, false);
        LogCapture log;
        EXPECT_EQ(c.result, pasteCurveText(clipboard, target, c.withHandler ? &handler : nullptr)) << c.what;
        // A result of 0 means took begins with the expected text. An empty expectation matches at
        // 0 whatever took holds, which is why the next line checks for an empty record separately.
        EXPECT_EQ(0u, handler.took.find(c.handlerTook)) << c.what << ": " << handler.took;
        if (c.handlerTook[0] == 0) { EXPECT_EQ("", handler.took) << c.what; }
        EXPECT_EQ(c.svgReads, clipboard.svgReads) << c.what;
        // The log message belongs to text that nothing recognised. The single point is excluded
        // because it arrives as valid curve text and fails for its size, without that message.
        const bool rejectedText = c.kind == PasteClipboard::kText && !c.result && c.handlerTook[0] == 0 &&
                                  std::string(c.what) != "a single point pastes nothing";
        EXPECT_EQ(rejectedText, log.contains("Pasted Text looks like neither .svg nor .krm")) << c.what;
    }
}

// With nothing selected the source replaces the whole curve, squeezed into the old x range 0.2 to
// 0.6. Its middle lands at 0.2 + 0.5 * 0.4 = 0.4, while y is taken over unscaled.
TEST(CurvePasteTest, WholeCurveKeepsTheTargetExtent) {
    Array target = line({{0.2f, 0}, {0.5f, 0.3f}, {0.6f, 0}}, false);
    const Array source = line({{0, 0}, {0.5f, 1}, {1, 0}}, false);
    pasteIntoSelection(target, source, true);
    ASSERT_EQ(3, target.count);
    EXPECT_FLOAT_EQ(0.2f, target.Points[0].XY.x);
    EXPECT_FLOAT_EQ(0.4f, target.Points[1].XY.x);
    EXPECT_FLOAT_EQ(1.0f, target.Points[1].XY.y);
    EXPECT_FLOAT_EQ(0.6f, target.Points[2].XY.x);
}

// Points 1 and 2 span x 0.25 to 0.5, so the source's middle lands at 0.25 + 0.5 * 0.25 = 0.375.
TEST(CurvePasteTest, SelectedSpanTakesTheSource) {
    Array target = line({{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1, 0}}, false);
    target.Points[1].setFlag(PointFlag::selected, true);
    target.Points[2].setFlag(PointFlag::selected, true);
    const Array source = line({{0, 0}, {0.5f, 1}, {1, 0}}, false);
    pasteIntoSelection(target, source, true);
    // The target is flat at 0, so a peak of 1 can come from the source alone. Searching for it
    // avoids relying on a point count or index after the paste.
    float peak = -1.0f, peakX = -1.0f;
    for (int i = 0; i < target.count; ++i)
        if (target.Points[i].XY.y > peak) peak = target.Points[i].XY.y, peakX = target.Points[i].XY.x;
    EXPECT_FLOAT_EQ(1.0f, peak);
    EXPECT_FLOAT_EQ(0.375f, peakX) << "the source's middle lands in the middle of the span";
    EXPECT_FLOAT_EQ(0.0f, target.Points[0].XY.x);
    EXPECT_FLOAT_EQ(1.0f, target.Points[target.count - 1].XY.x);
}

TEST(CurvePasteTest, Reduction) {
    // A straight line of evenly spaced selected points keeps only its ends.
    Array straight = line({{0, 0}, {0.125f, 0.125f}, {0.25f, 0.25f}, {0.375f, 0.375f}, {0.5f, 0.5f}}, true);
    // The return value counts removed points: the three inner ones go and two of five remain.
    EXPECT_EQ(3, reducePass(straight, false, 0.01f));
    ASSERT_EQ(2, straight.count);
    EXPECT_EQ(0.5f, straight.Points[1].XY.x);
    Array viaAll = line({{0, 0}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 1.5f}, {1, 2}}, true);
    EXPECT_EQ(3, reducePoints(viaAll));
    EXPECT_EQ(2, viaAll.count);

    // A zigzag has nothing to remove, whatever the tolerance.
    Array zigzag = line({{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, 1}, {1, 0}}, true);
    EXPECT_EQ(0, reducePoints(zigzag));
    EXPECT_EQ(5, zigzag.count);

    // An isolated pass takes a selected point between unselected ones; unselected points stay.
    Array isolated = line({{0, 0}, {0.5f, 0.5f}, {1, 1}}, false);
    isolated.Points[1].setFlag(PointFlag::selected, true);
    EXPECT_EQ(1, reducePass(isolated, true, 0.001f));
    EXPECT_EQ(2, isolated.count);
    // The middle point lies exactly on the line, yet it stays because it is not selected.
    Array unselected = line({{0, 0}, {0.5f, 0.5f}, {1, 1}}, false);
    EXPECT_EQ(0, reducePass(unselected, false, 0.4f));
    // The isolated pass leaves a selected point alone when its neighbours are selected too, even
    // on a straight line.
    Array selectedNeighbours = line({{0, 0}, {0.5f, 0.5f}, {1, 1}}, true);
    EXPECT_EQ(0, reducePass(selectedNeighbours, true, 0.4f));
}

TEST(CurvePasteTest, MergingClosePoints) {
    struct Case {
        const char* what;
        Array curve;
        int removed;
        int count;
        vecT<float> merged;  // position of point `at` afterwards
        int at;
    };
    // Points 1 and 2 are 0.005 apart, within the distance of 0.01, but one unselected partner is
    // enough to prevent the merge.
    Array unselected = line({{0, 0}, {0.5f, 0.5f}, {0.505f, 0.5f}, {1, 0}}, true);
    unselected.Points[2].setFlag(PointFlag::selected, false);
    const Case cases[] = {
        {"two close points meet at their mean", line({{0, 0}, {0.5f, 0.4f}, {0.505f, 0.405f}, {1, 0}}, true), 1, 3,
         {0.5025f, 0.4025f}, 1},
        {"an unselected point stays", unselected, 0, 4, {0.505f, 0.5f}, 2},
        {"the first point keeps its x", line({{0, 0}, {0.004f, 0.002f}, {1, 0}}, true), 1, 2, {0, 0.001f}, 0},
        {"the last point stays the end", line({{0, 0}, {0.996f, 0.398f}, {1, 0.4f}}, true), 1, 2, {0.998f, 0.399f}, 1},
    };
    // Copied by value, since merging changes the curve in place and the table is const.
    for (Case c : cases) {
        EXPECT_EQ(c.removed, mergeNearbyPoints(c.curve, 0.01f)) << c.what;
        ASSERT_EQ(c.count, c.curve.count) << c.what;
        EXPECT_FLOAT_EQ(c.merged.x, c.curve.Points[c.at].XY.x) << c.what;
        EXPECT_FLOAT_EQ(c.merged.y, c.curve.Points[c.at].XY.y) << c.what;
    }
}

TEST(CurvePasteTest, SegmentSamples) {
    Point a, b;
    b.XY = {1.0f, 2.0f};
    std::vector<vecT<float>> samples;
    sampleSegment(samples, a, b);
    // Fatal on mismatch, so front() and back() are not called on an empty vector. The 511 samples
    // include both ends.
    ASSERT_EQ(511u, samples.size());
    EXPECT_EQ(a.XY, samples.front());
    EXPECT_EQ(b.XY, samples.back());
    EXPECT_FLOAT_EQ(1.0f / 512.0f, samples[1].x) << "straight handles move evenly";
    // Samples are appended. The start b is already the last entry, so this call adds 510: 511 +
    // 510 = 1021.
    sampleSegment(samples, b, a);
    EXPECT_EQ(1021u, samples.size()) << "no second start point";
}

}  // namespace
