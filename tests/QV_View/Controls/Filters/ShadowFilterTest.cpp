/*
 * Runs the shadow filter on a 24 x 24 pane holding a 6 x 6 square and checks both pixels and log
 * lines. The rig owns host and pane; a test draws the square, sets the filter's fields, paints,
 * then reads the same offscreen pixels back. Setting alpha to 0 switches the drop shadow off,
 * which lets the relief made by highlight, shade and depth be tested alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/QV_View/Controls/Filters/FilterControlFixtures.h"
#include "QV_View/Controls/Filters/QV_View_Shadow.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

namespace ShadowFilterTests {

namespace {

constexpr QV_Rect kShadowPane{0, 0, 24, 24};

// The host is declared first because the pane and the filter are constructed with its address. The
// destructor's body deletes the pane while the host still exists.
struct ShadowRig {
    FilterViewMan host;
    FilterPane* pane = new FilterPane(&host, kShadowPane);
    QV_View_Shadow* shadow = new QV_View_Shadow(&host, {2, 2, 10, 10});
    ShadowRig() {
        pane->addControl(shadow, QV_ViewControl::kAllLayers, false);
        goLive(*pane);
        // Clears the ground to the pane's size; the square must be drawn afterwards.
        fillContext(pane->offscreen, 24, 24);
    }
    ~ShadowRig() { delete pane; }
    SoftwareContext& pixels() { return pane->offscreen; }
    void square(Rgba colour = {40, 80, 120, 255}) {
        for (int y = 8; y < 14; ++y)
            for (int x = 8; x < 14; ++x) putPixel(pixels(), x, y, colour);
    }
    void paint() { shadow->paintInRect(screenContext(), kShadowPane, true, true, false); }
    // The pixels whose alpha the pass raised from 0.
    std::vector<std::pair<int, int>> shadowed() {
        // The square's own area is left out whatever its alpha, so the result holds only what
        // appeared around it, provided the ground was clear.
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (pixelAt(pixels(), x, y)[3] != 0 && !(x >= 8 && x < 14 && y >= 8 && y < 14)) out.push_back({x, y});
        return out;
    }
};

}  // namespace

TEST(ShadowFilter, DropShadowOffset) {
    // The offset is distance * sin(angle) across and distance * cos(angle) down, in whole pixels:
    // 45 degrees and 3 give 2.12, so 2 and 2. The log shows the offsets negated.
    const struct {
        float angle, distance;
        int dx, dy;  // of the shadow against the square
    } cases[] = {{45, 3, 2, 2}, {0, 3, 0, 3}, {90, 3, 3, 0}};
    for (const auto& c : cases) {
        ShadowRig rig;
        rig.square();
        rig.shadow->angle = c.angle;
        rig.shadow->distance = c.distance;
        rig.shadow->blur = 0.0f;  // d = 1: the mask stays sharp, scaled by alpha⁴
        rig.shadow->alpha = 1.0f;
        LogCapture log;
        rig.paint();
        EXPECT_TRUE(log.contains("painting Shadow " + std::to_string(-c.dx) + " " + std::to_string(-c.dy)))
            << log.text();
        for (auto [x, y] : rig.shadowed()) {
            EXPECT_TRUE(x - c.dx >= 8 && x - c.dx < 14 && y - c.dy >= 8 && y - c.dy < 14)
                << c.angle << ": " << x << "," << y;
            EXPECT_EQ(pixelAt(rig.pixels(), x, y), (Rgba{0, 0, 0, 254}));  // (255 * 255 + 127) >> 8
        }
        // Shadow hidden under the square does not count. At offset 2, 2 the overlap is 4 * 4,
        // leaving 36 - 16 = 20 pixels; at 0, 3 it is 6 * 3, leaving 18.
        EXPECT_EQ(int(rig.shadowed().size()), 36 - (6 - c.dx) * (6 - c.dy)) << c.angle;
    }
}

TEST(ShadowFilter, InitialSettingsDrawOnlyTheDropShadow) {
    ShadowRig rig;
    rig.square();
    LogCapture log;
    rig.paint();
    EXPECT_FALSE(log.contains("done painting Highlight"));
    // The mask covers the whole pane, not just the filter's own 10 x 10 bounds.
    EXPECT_TRUE(log.contains("done painting Shadow 24 24"));
    EXPECT_EQ(pixelAt(rig.pixels(), 10, 10), (Rgba{40, 80, 120, 255})) << "the opaque square keeps its pixels";
    EXPECT_FALSE(rig.shadowed().empty());
    EXPECT_EQ(rig.shadow->getMaskWidth(), 24);
    EXPECT_EQ(rig.shadow->getMaskHeight(), 24);
}

TEST(ShadowFilter, PassesThatAddNothing) {
    const struct {
        const char* what;
        std::function<void(QV_View_Shadow&)> set;
    } cases[] = {
        {"blur 1", [](QV_View_Shadow& s) { s.blur = 1.0f; }},
        {"alpha 0", [](QV_View_Shadow& s) { s.alpha = 0.0f; }},
    };
    for (const auto& c : cases) {
        ShadowRig rig;
        // The square is half covered, so a shadow beneath it would show through and change its
        // pixels too.
        rig.square({20, 20, 20, 128});
        c.set(*rig.shadow);
        rig.paint();
        EXPECT_TRUE(rig.shadowed().empty()) << c.what;
        EXPECT_EQ(pixelAt(rig.pixels(), 8, 8), (Rgba{20, 20, 20, 128})) << c.what;
    }
    ShadowRig opaque;
    fillContext(opaque.pixels(), 24, 24, {1, 2, 3, 255});
    opaque.paint();
    // The bytes 1, 2, 3, 255 read as one little-endian word, with alpha on top. A fully opaque
    // picture leaves no room for a shadow underneath.
    EXPECT_EQ(opaque.pixels().countPixels(0xFF030201u), 24 * 24);
}

TEST(ShadowFilter, HighlightNeedsAWholeStrength) {
    // A soft square (alpha 200) whose top-left edge faces the light; depth makes the relief lag behind the alpha.
    auto lit = [](float strength, bool withColour) {
        // Kept on the heap because pane and filter hold the address of the host inside the rig,
        // which therefore must not move.
        auto rig = std::make_unique<ShadowRig>();
        rig->square({50, 50, 50, 200});
        if (withColour) rig->host.add("white", 0xFFFFFFFFu);
        rig->shadow->alpha = 0.0f;
        rig->shadow->depth = 1.0f;
        rig->shadow->highLight = strength;
        rig->paint();
        return rig;
    };
    // The temporary rig lives until the end of this statement, so its pixels may be read here but
    // not kept by reference.
    EXPECT_LE(pixelAt(lit(0.5f, true)->pixels(), 8, 8)[0], 50) << "0.5 counts as 0";
    auto one = lit(1.0f, true);
    EXPECT_GT(pixelAt(one->pixels(), 8, 8)[0], 100);
    EXPECT_LE(pixelAt(one->pixels(), 8, 8)[0], 200) << "colours stay under alpha";

    LogCapture log;
    // Without the colour named white the highlight is skipped and the square keeps its bytes.
    auto none = lit(1.0f, false);
    EXPECT_TRUE(log.contains("highlight skipped"));
    EXPECT_EQ(pixelAt(none->pixels(), 8, 8), (Rgba{50, 50, 50, 200}));
}

TEST(ShadowFilter, ShadeDarkensTheFarEdge) {
    ShadowRig rig;
    rig.square({200, 200, 200, 255});
    rig.shadow->alpha = 0.0f;
    rig.shadow->depth = 1.0f;
    rig.shadow->shade = 2.0f;
    LogCapture log;
    rig.paint();
    // Shade alone also runs the relief pass, which logs itself as Highlight, and it runs once.
    EXPECT_EQ(log.count("done painting Highlight"), 1u);
    EXPECT_TRUE(log.contains("h/v "));
    // (13,13) is the square's bottom-right pixel, opposite the lit corner at (8,8).
    EXPECT_LT(pixelAt(rig.pixels(), 13, 13)[0], 150);
}

TEST(ShadowFilter, NoPixelsIsLogged) {
    FilterViewMan host;
    QV_View_Shadow shadow(&host, {});
    SoftwareContext bare;
    LogCapture log;
    // Called directly, since paintInRect would need a pane to supply a context.
    shadow.paintShadow(&bare);
    EXPECT_TRUE(log.contains("QV_View_Shadow::paintShadow without OffScreenContext"));
}

}  // namespace ShadowFilterTests
