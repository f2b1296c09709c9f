/*
 * Checks the scrollbar's arithmetic, pointer and wheel handling, timed visibility and drawing.
 * Most tests build a bar, call it as a view would, and compare both the returned flag and the
 * resulting position, since some calls report true while the position stays put. Time comes from a
 * settable clock and drawing goes to a software context, either compared with reference images or
 * recorded as text lines. The numbers lean on one geometry, in which a viewport of 103 leaves V =
 * 100 and a track of 98.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "support/GoldenImage.h"

namespace ScrollbarTests {

namespace scrollbar_test {

// A vertical bar whose viewport and bar rectangle are 103 high: V = 100, a track of 98; length 1000, step 7, so
// M = 900. The handle starts at y 3 and is 10 long at position 0.
QV_Scrollbar makeBar(float position, int32_t visibility = QV_Scrollbar::kIfRequired) {
    // The order of the three calls matters: a position is limited to M, and M comes from the
    // viewport and the content length. Set first, the position would be limited against a bar that
    // has no content yet. The step of 7 also applies, so a start value that is not a multiple of 7
    // does not come back unchanged.
    QV_Scrollbar bar(QV_Scrollbar::kVertical, visibility, QV_Scrollbar::kNextToView, QV_Scrollbar::kRounded);
    bar.setBounds({0, 0, 200, 103}, {200, 0, 16, 103}, 7.0f);
    bar.setContentLength(1000.0f);
    bar.setPosition(position);
    return bar;
}

// Shared by the tests that install fakeClock and kept between them, so such a test sets it before
// it builds its bar.
int64_t fakeNow = 0;
int64_t fakeClock() { return fakeNow; }
// The fake clock counts in nanoseconds, so a millisecond is a million ticks.
constexpr int64_t kMillisecond = 1000000;

// Records the fills a bar asks for, then paints them.
class ScrollbarRecordingContext : public SoftwareContext {
public:
    void fillRect(const QV_Rect& rect) override {
        calls.push_back("rect " + text(rect.x) + " " + text(rect.y) + " " + text(rect.w) + " " + text(rect.h));
        SoftwareContext::fillRect(rect);
    }
    void strokeRect(const QV_Rect& rect, float width) override {
        // The line width is not part of the text, so a changed frame width passes the comparison
        // of calls.
        calls.push_back("frame " + text(rect.x) + " " + text(rect.y) + " " + text(rect.w) + " " + text(rect.h));
        SoftwareContext::strokeRect(rect, width);
    }
    void fillArc(const vecT<float>& centre, float inner, float outer, float start, float end) override {
        // A non-zero inner radius adds a word that no expected list contains, so a ring drawn in
        // place of a solid half disc fails the comparison.
        calls.push_back("arc " + text(centre.x) + " " + text(centre.y) + " r" + text(outer) + " " + text(start) + ".." +
                        text(end) + (inner == 0.0f ? "" : " inner"));
        SoftwareContext::fillArc(centre, inner, outer, start, end);
    }
    static std::string text(float value) {
        std::string s = std::to_string(value);
        // to_string writes six decimals, so 2.5 arrives as 2.500000 and 98 as 98.000000. Stripping
        // zeros stops at the decimal point at the latest, which keeps the zeros of a whole number
        // such as 100; the point left at the end goes in the next step.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
    std::vector<std::string> calls;
};

}  // namespace scrollbar_test

using namespace scrollbar_test;

TEST(Scrollbar, PositionArithmetic) {
    // Positions round to multiples of 7: 100 becomes 98. A page moves by V and then rounds, so 497
    // - 100 = 397 becomes 57 * 7 = 399. A wheel notch adds one step. Shrinking the content to 850
    // pulls 798 back to 752, which is 850 less the track's 98 and is not rounded.
    struct Case {
        const char* what;
        float start;
        std::function<bool(QV_Scrollbar&)> act;
        // What the call reports, which is not the same as whether the bar moved: a page or a wheel
        // notch at the start gives true and leaves 0.
        bool result;
        float position;
    } cases[] = {
        {"set near the end lands on M", 0, [](QV_Scrollbar& b) { b.setPosition(898); return true; }, true, 900},
        {"set below 0", 301, [](QV_Scrollbar& b) { b.setPosition(-5); return true; }, true, 0},
        {"set rounds to the step", 0, [](QV_Scrollbar& b) { b.setPosition(100); return true; }, true, 98},
        {"page below the handle", 0, [](QV_Scrollbar& b) { bool h; return b.mouseDown({208, 50}, h); }, true, 98},
        {"page above the handle", 497, [](QV_Scrollbar& b) { bool h; return b.mouseDown({208, 20}, h); }, true, 399},
        {"page at the start", 0, [](QV_Scrollbar& b) { bool h; return b.mouseDown({208, 2.6f}, h); }, true, 0},
        {"press beside the track", 0, [](QV_Scrollbar& b) { bool h; return b.mouseDown({201, 50}, h); }, false, 0},
        {"drag ends where it began", 203, [](QV_Scrollbar& b) {
             // At 203 the handle covers y 23.3 to 33.3, so the press at 30 grabs it. Drag and
             // release at the same point report false because the position does not change, and
             // the release ends the drag.
             bool hit = false;
             b.mouseDown({208, 30}, hit);
             return hit && b.isDragging() && !b.mouseDrag({208, 30}) && !b.mouseUp({208, 30}) && !b.isDragging();
         }, true, 203},
        {"drag by 10 moves 100, rounded", 0, [](QV_Scrollbar& b) {
             // One pixel of drag is worth length / V = 10 units, so 10 pixels ask for 100 and the
             // step makes it 98. The release at the same point finds nothing left to change and
             // reports false.
             bool hit = false;
             b.mouseDown({208, 5}, hit);
             return hit && b.mouseDrag({208, 15}) && !b.mouseUp({208, 15});
         }, true, 98},
        {"drag far past the end", 0, [](QV_Scrollbar& b) {
             bool hit = false;
             // There is no mouseDrag in between: the release itself applies the last movement. Its
             // 495 pixels ask for 4950, which is cut to M.
             b.mouseDown({208, 5}, hit);
             return b.mouseUp({208, 500});
         }, true, 900},
        {"wheel at the start", 0, [](QV_Scrollbar& b) { return b.mouseWheel(0, 1, false, false); }, true, 0},
        {"wheel down, unrounded", 0, [](QV_Scrollbar& b) { return b.mouseWheel(0, -1, false, false); }, true, 7},
        {"shrink below the track", 49, [](QV_Scrollbar& b) { b.setContentLength(90); return true; }, true, 0},
        {"shrink near the end", 798, [](QV_Scrollbar& b) { b.setContentLength(850); return true; }, true, 752},
        {"negative length reads as 0", 0, [](QV_Scrollbar& b) {
             b.setContentLength(-40);
             return b.getContentLength() == 0 && !b.isScrollable();
         }, true, 0},
        {"a step of 0 keeps the earlier step", 0, [](QV_Scrollbar& b) {
             // Neither the 0 given with the bounds nor a step as small as 0.0005 replaces the 7
             // from makeBar, so 100 still rounds to 98.
             b.setBounds({0, 0, 200, 103}, {200, 0, 16, 103}, 0.0f);
             b.setStep(0.0005f);
             b.setPosition(100);
             return b.getStep() == 7.0f;
         }, true, 98},
    };
    for (const Case& c : cases) {
        QV_Scrollbar bar = makeBar(c.start);
        // The start has to be a position the bar can hold, here a multiple of 7 within M;
        // otherwise the case would test something other than its text says.
        ASSERT_EQ(bar.getPosition(), c.start) << c.what;
        EXPECT_EQ(c.act(bar), c.result) << c.what;
        EXPECT_EQ(bar.getPosition(), c.position) << c.what;
    }

    // Geometry: the track is the bar inset by 2.5; the handle follows the position; a content 100 times V gives a
    // handle of V / 100.
    QV_Scrollbar bar = makeBar(497);
    EXPECT_EQ(bar.getTrack().h, 98.0f);
    // The offset is position * V / length, 497 * 100 / 1000 = 49.7, counted from the handle's
    // start at 3.
    EXPECT_FLOAT_EQ(bar.getHandle().y, 3.0f + 49.7f);
    EXPECT_FLOAT_EQ(bar.getHandle().h, 10.0f);
    bar.setContentLength(10000);
    // The handle length is V * V / length, 100 * 100 / 10000 = 1, so at this ratio no minimum
    // length steps in.
    EXPECT_FLOAT_EQ(bar.getHandle().h, 1.0f);
}

TEST(Scrollbar, NothingToScrollTakesNoPressOrWheel) {
    // Any time but 0 will do: a wheel time recorded by mistake would then differ from the 0
    // expected below.
    fakeNow = 7 * 1000 * kMillisecond;
    struct Case {
        float length;
        float viewportHeight;
    } cases[] = {{0, 103}, {50, 103}, {100, 103}, {103, 103}, {1000, 3}, {1000, 2}};
    // Content up to the full viewport height of 103 does not scroll, although V is only 100.
    // Viewports of 3 and 2 leave V at zero or less, and there even a length of 1000 gives nothing
    // to scroll.
    for (const Case& c : cases) {
        QV_Scrollbar bar(QV_Scrollbar::kVertical, QV_Scrollbar::kAlways, 0, 1);
        bar.setClock(&fakeClock);
        bar.setBounds({0, 0, 200, c.viewportHeight}, {200, 0, 16, 103}, 7.0f);
        bar.setContentLength(c.length);
        // Starts as true so that the check below proves the press writes false into it, rather
        // than leaving it alone.
        bool hit = true;
        EXPECT_FALSE(bar.mouseDown({208, 5}, hit)) << c.length;
        EXPECT_FALSE(hit) << c.length;
        EXPECT_FALSE(bar.mouseDown({208, 60}, hit)) << c.length;
        EXPECT_FALSE(bar.mouseWheel(0, -1, false, false)) << c.length;
        EXPECT_EQ(bar.getLastWheelTime(), 0) << c.length;
        EXPECT_EQ(bar.getPosition(), 0.0f) << c.length;
        // No press was taken, so a release elsewhere has no drag to finish.
        EXPECT_FALSE(bar.mouseUp({208, 90})) << c.length;
    }
    // Without any step the position is taken as it comes.
    QV_Scrollbar unstepped(QV_Scrollbar::kVertical, QV_Scrollbar::kAlways, 0, 1);
    // Unlike the earlier case there is no previous step to keep here, so the 0 leaves the bar
    // without rounding.
    unstepped.setBounds({0, 0, 200, 103}, {200, 0, 16, 103}, 0.0f);
    unstepped.setContentLength(1000);
    unstepped.setPosition(12.5f);
    EXPECT_EQ(unstepped.getPosition(), 12.5f);
}

TEST(Scrollbar, HorizontalWheelTakesTheAxisTheViewManagerChose) {
    // With twoDimensional the bar uses dx, otherwise dy, even though it lies horizontally. A notch
    // is worth 7 and negative movement goes forward: dx -1 gives 98 + 7 = 105, dy -3 gives 98 + 21
    // = 119. Inverting flips the sign, giving 91 and 77.
    struct Case {
        int dx, dy;
        bool invert, twoDimensional;
        float position;
    } cases[] = {{-1, -3, false, true, 105}, {-1, -3, false, false, 119}, {-1, -3, true, false, 77},
                 {-1, -3, true, true, 91}};
    for (const Case& c : cases) {
        QV_Scrollbar bar(QV_Scrollbar::kHorizontal, QV_Scrollbar::kIfRequired, 0, 1);
        bar.setBounds({0, 0, 103, 200}, {0, 200, 103, 16}, 7.0f);
        bar.setContentLength(1000);
        bar.setPosition(98);
        ASSERT_EQ(bar.getPosition(), 98.0f);
        EXPECT_TRUE(bar.mouseWheel(c.dx, c.dy, c.invert, c.twoDimensional));
        EXPECT_EQ(bar.getPosition(), c.position) << c.invert << c.twoDimensional;
    }
}

TEST(Scrollbar, OnScrollVisibilityFollowsTheClock) {
    fakeNow = 5 * 1000 * kMillisecond;
    QV_Scrollbar bar(QV_Scrollbar::kVertical, QV_Scrollbar::kOnScroll, 1, 1);
    bar.setClock(&fakeClock);
    bar.setBounds({0, 0, 200, 103}, {200, 0, 16, 103}, 7.0f);
    bar.setContentLength(1000);
    // Before the first wheel event there is nothing to show, so the state does not change.
    EXPECT_FALSE(bar.updateFade());
    const int64_t t = fakeNow;
    EXPECT_TRUE(bar.mouseWheel(0, 1, false, false));  // at the start, still recorded
    EXPECT_EQ(bar.getLastWheelTime(), t);
    // One bar passes through all ticks, so their order matters: changed compares with the tick
    // before. The bar is still shown at exactly 300 ms after the wheel and is hidden at 301, and
    // each of the two changes is reported once.
    struct Tick {
        int64_t at;
        bool changed;
        bool shown;
    } ticks[] = {{t, true, true},
                 {t, false, true},
                 {t + 300 * kMillisecond, false, true},
                 {t + 301 * kMillisecond, true, false},
                 {t + 302 * kMillisecond, false, false}};
    for (const Tick& tick : ticks) {
        fakeNow = tick.at;
        EXPECT_EQ(bar.updateFade(), tick.changed) << (tick.at - t) / kMillisecond;
        EXPECT_EQ(bar.isShown(), tick.shown) << (tick.at - t) / kMillisecond;
    }
}

TEST(Scrollbar, RoundedBarsAreCappedByHalfDiscs) {
    QV_Colour colour(nullptr, "handle", 0x3070C0FFu);
    ScrollbarRecordingContext c;
    c.setSize(60, 60);
    fillRoundedBar(c, &colour, {10, 20, 40, 10}, true, true);
    fillRoundedBar(c, &colour, {10, 5, 10, 50}, true, false);
    fillRoundedBar(c, &colour, {1, 1, 4, 4}, false, false);
    // The radius is half the thickness, 10 / 2 = 5, and the discs are centred on the two ends of
    // the rectangle, at 15 and 15 + 26 = 41. The angles are in degrees, with 0 pointing up and
    // growing clockwise, so 180..360 is the left half and -90..90 the upper one. Without rounding
    // a single rectangle remains.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"rect 15 20 26 10", "arc 15 25 r5 180..360", "arc 41 25 r5 0..180",
                                                 "rect 10 10 10 36", "arc 15 10 r5 -90..90", "arc 15 46 r5 90..270",
                                                 "rect 1 1 4 4"}));
}

TEST(Scrollbar, Pictures) {
    QV_Colour background(nullptr, "Scroll Background", 0x202830FFu);
    QV_Colour frame(nullptr, "Scroll Frame", 0x8090A0FFu);
    QV_Colour handle(nullptr, "Scroll Handle", 0xE0A040FFu);
    struct Picture {
        const char* name;
        int width, height;
        std::function<void(QV_Context&)> paint;
    } pictures[] = {
        {"vertical-rounded-always", 16, 103,
         [&](QV_Context& c) {
             QV_Scrollbar bar(QV_Scrollbar::kVertical, QV_Scrollbar::kAlways, 0, QV_Scrollbar::kRounded);
             bar.setBounds({0, 0, 100, 103}, {0, 0, 16, 103}, 1.0f);
             bar.setContentLength(400);
             bar.setPosition(100);
             bar.draw(c, &background, &frame, &handle);
         }},
        {"horizontal-rounded-handle", 50, 20,
         [&](QV_Context& c) { fillRoundedBar(c, &handle, {5, 5, 40, 10}, true, true); }},
        {"if-required-short-content", 16, 103,
         [&](QV_Context& c) {
             QV_Scrollbar bar(QV_Scrollbar::kVertical, QV_Scrollbar::kIfRequired, 0, QV_Scrollbar::kRounded);
             bar.setBounds({0, 0, 100, 103}, {0, 0, 16, 103}, 1.0f);
             bar.setContentLength(102);
             bar.draw(c, &background, &frame, &handle);
         }},
    };
    for (const Picture& p : pictures)
        for (int scale : {1, 2}) {
            SoftwareContext c;
            // The last two arguments are in device pixels, so they grow with the scale just as the
            // buffer size does, while the painting code keeps its unscaled coordinates.
            c.setScale(float(scale), float(p.width * scale), float(p.height * scale));
            c.setSize(p.width * scale, p.height * scale);
            p.paint(c);
            EXPECT_TRUE(GoldenImage::matchesReference(c, "controls", std::string("scrollbar-") + p.name, scale, 0))
                << p.name << " @" << scale << "x";
        }

    // Track and frame, but no handle, for a content between V and the viewport; nothing at all up to V.
    for (float length : {102.0f, 100.0f}) {
        // A new recorder for each length, so the calls of one do not count towards the other.
        ScrollbarRecordingContext c;
        c.setSize(16, 103);
        QV_Scrollbar bar(QV_Scrollbar::kVertical, QV_Scrollbar::kIfRequired, 0, QV_Scrollbar::kRounded);
        bar.setBounds({0, 0, 100, 103}, {0, 0, 16, 103}, 1.0f);
        bar.setContentLength(length);
        bar.draw(c, &background, &frame, &handle);
        // The track is the bar inset by 2.5 on each side: 16 - 5 = 11 wide and 103 - 5 = 98 high.
        // A length of 102 is above V but within the viewport of 103, so no handle follows.
        EXPECT_EQ(c.calls, length > 100 ? (std::vector<std::string>{"rect 2.5 2.5 11 98", "frame 2.5 2.5 11 98"})
                                        : std::vector<std::string>{})
            << length;
        bar.draw(c, &background, &frame, nullptr);  // no handle colour: nothing
        // The recorder still holds the calls of the first draw, so an unchanged count means the
        // second one added none.
        EXPECT_EQ(c.calls.size(), length > 100 ? 2u : 0u);
    }
}

}  // namespace ScrollbarTests
