/*
 * Renders each filter over the same drawn picture and compares the pane's offscreen pixels with a
 * stored reference image. The template function builds host, pane and filter anew for each scale,
 * then lets the test's callback set the parameters just before painting. Both scales share one
 * name, so a changed result shows up per scale.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/QV_View/Controls/Filters/FilterControlFixtures.h"
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"
#include "QV_View/Controls/Filters/QV_View_Shadow.h"
#include "support/GoldenImage.h"

namespace FilterGoldenTests {

namespace {

constexpr int kGoldenWidth = 60, kGoldenHeight = 44;

// Paints the filter over the test picture in its pane's offscreen context, at scale 1 and 2, and compares both.
template <typename Filter>
void expectFilterGolden(const char* name, const std::function<void(Filter&, FilterViewMan&)>& setUp) {
    for (int scale : {1, 2}) {
        FilterViewMan host;
        // The pane goes on the heap so that it can be deleted before the local host: pane and
        // filter were given the host's address, and the filter may hold a colour that the host
        // owns.
        auto* pane = new FilterPane(&host, {0, 0, float(kGoldenWidth), float(kGoldenHeight)});
        auto* filter = new Filter(&host, {8, 6, 30, 20});
        pane->addControl(filter, QV_ViewControl::kAllLayers, false);
        goLive(*pane);
        drawTestPicture(pane->offscreen, kGoldenWidth, kGoldenHeight, scale);
        setUp(*filter, host);
        filter->paintInRect(screenContext(), {0, 0, float(kGoldenWidth), float(kGoldenHeight)}, true, true, false);
        EXPECT_TRUE(GoldenImage::matchesReference(pane->offscreen, "filters", name, scale, 0)) << name << scale;
        delete pane;
    }
}

}  // namespace

TEST(FilterGolden, Standard) {
    // The filter type has to be spelled out, since it cannot be deduced from a lambda through
    // std::function.
    expectFilterGolden<QV_View_StandardFilter>("standard", [](QV_View_StandardFilter& f, FilterViewMan& host) {
        f.contrast = 0.3f;
        f.gamma = 0.8f;
        f.gauss = 2.0f;
        f.noise = 0.4f;
        f.hue = 0.1f;
        f.setColour(host.add("tint", 0x4080FF60u), 0);
        f.alpha = 0.9f;
    });
}

TEST(FilterGolden, Bump) {
    expectFilterGolden<QV_View_BumpFilter>("bump", [](QV_View_BumpFilter& f, FilterViewMan&) { f.shade = 0.8f; });
}

TEST(FilterGolden, PNoise) {
    expectFilterGolden<QV_View_PNoise>("pnoise", [](QV_View_PNoise& f, FilterViewMan&) {
        f.octaves = 4;
        f.zoomX = 4.0f;
        f.zoomY = 3.0f;
    });
}

TEST(FilterGolden, Shadow) {
    expectFilterGolden<QV_View_Shadow>("shadow", [](QV_View_Shadow& f, FilterViewMan& host) {
        f.setColour(host.add("warm", 0xFFE0A0FFu), 0);
        // Alpha and blur keep their initial values, so the picture holds the drop shadow as well
        // as the relief.
        f.highLight = 1.0f;
        f.shade = 1.0f;
        f.depth = 0.6f;
        f.softness = 0.3f;
    });
}

}  // namespace FilterGoldenTests
