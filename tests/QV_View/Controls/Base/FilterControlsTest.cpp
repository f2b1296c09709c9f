/*
 * Runs four filter controls on small software pictures and judges them by the pixels they leave,
 * with the log showing that a pass started and finished. FilterRig puts one filter in a live pane
 * whose offscreen context holds the picture; paint() passes the screen context, and the checks
 * then read that offscreen context. The noise tests also call applyNoise directly on the context.
 * The last test sends changed values through property text into fresh controls of the same type.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "tests/QV_View/Controls/Filters/FilterControlFixtures.h"
#include "tests/QV_View/Input/PropertyLineFixtures.h"
#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Filters/QV_PerlinNoise.h"
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"
#include "QV_View/Controls/Filters/QV_View_Shadow.h"
#include "support/LogCapture.h"

namespace FilterControlsTests {

namespace {

// Pictures drawn for comparison must be 60 by 44 as well, since sameBytes sets them against the
// pane's whole offscreen context.
constexpr QV_Rect kFilterPane{0, 0, 60, 44};

// A pane holding one filter, its offscreen context showing the test picture.
template <typename Filter>
struct FilterRig {
    // The host has to stay the first member: members are initialised in declaration order, and its
    // address goes into both the pane and the filter.
    FilterViewMan host;
    FilterPane* pane = new FilterPane(&host, kFilterPane);
    Filter* filter = new Filter(&host, {4, 4, 20, 10});
    FilterRig() {
        pane->addControl(filter, QV_ViewControl::kAllLayers, false);
        goLive(*pane);
        drawTestPicture(pane->offscreen, int(kFilterPane.w), int(kFilterPane.h), 1);
    }
    // Deletes only the pane, because the filter was handed over by addControl. The destructor body
    // runs before members are destroyed, so the host still exists while the pane goes.
    ~FilterRig() { delete pane; }
    SoftwareContext& pixels() { return pane->offscreen; }
    void paint() { filter->paintInRect(screenContext(), kFilterPane, true, true, false); }
};

// Feeds saved property text back into a control. The regex captures name and value and passes over
// the id, so name='depth' id='7' value='0.5' becomes setProperty("depth", 0, "0.5"). Text that
// does not match is skipped, and a quote inside a value would end it early.
void readProperties(QV_ViewControl& control, const std::string& lines) {
    const std::regex line("name='([^']*)' id='[^']*' value='([^']*)'");
    for (std::sregex_iterator it(lines.begin(), lines.end(), line), end; it != end; ++it)
        control.setProperty((*it)[1].str().c_str(), 0, (*it)[2].str().c_str());
}

}  // namespace

TEST(FilterControls, RegistryCreatesEveryType) {
    FilterViewMan host;
    for (const char* type : {"StandardFilter", "BumpFilter", "Shadow", "PNoise"}) {
        QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(type);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->create, nullptr) << type;
        std::unique_ptr<QV_ViewControl> control(record->create(&host, {0, 0, 128, 32}));
        auto* filter = dynamic_cast<QV_ViewFilterControl*>(control.get());
        ASSERT_NE(filter, nullptr);
        EXPECT_STREQ(filter->getTypeName(), type);
        // rfind with start position 0 can match only at the front, so this is a prefix test: the
        // name must be the type name, a space, then whatever follows.
        EXPECT_EQ(std::string(filter->getName()).rfind(std::string(type) + " ", 0), 0u) << filter->getName();
        EXPECT_NE(filter->getFlags() & 0x8000u, 0u);
    }
}

TEST(FilterControls, StandardFilterRoad) {
    {
        FilterRig<QV_View_StandardFilter> rig;
        SoftwareContext before;
        drawTestPicture(before, 60, 44, 1);
        LogCapture log;
        rig.paint();
        EXPECT_TRUE(sameBytes(rig.pixels(), before)) << "initial values change nothing";
        EXPECT_TRUE(log.contains("start standard") && log.contains("finish standard"));

        // The gamma stays at 0.5 through the next three paints. Edit mode and a clip beyond the 60
        // by 44 pane must each suppress it; the last paint then changes the picture, which proves
        // that the setting was effective all along.
        rig.filter->gamma = 0.5f;
        rig.filter->setEditMode(true);
        rig.paint();
        EXPECT_TRUE(sameBytes(rig.pixels(), before)) << "edit mode";
        rig.filter->setEditMode(false);
        rig.filter->paintInRect(screenContext(), {100, 100, 5, 5}, true, true, false);
        EXPECT_TRUE(sameBytes(rig.pixels(), before)) << "outside the clip";
        rig.paint();
        EXPECT_FALSE(sameBytes(rig.pixels(), before));
    }
    {
        FilterViewMan host;
        SoftwareContext bare;  // neither the given context nor the pane's has pixels
        FilterPane empty(&host, kFilterPane);
        auto* orphan = new QV_View_StandardFilter(&host, {0, 0, 5, 5});
        empty.addControl(orphan, QV_ViewControl::kAllLayers, false);
        goLive(empty);
        LogCapture log;
        orphan->paintInRect(&bare, kFilterPane, true, true, false);
        EXPECT_TRUE(log.contains("Standard on NULL"));
    }
}

// A passed context that has the pane's size is filtered in place, and the pane's own picture must
// stay as it was. Compare the rig's paint(), where the result lands in the pane.
TEST(FilterControls, StandardFilterUsesAGivenContextOfThePaneSize) {
    FilterRig<QV_View_StandardFilter> rig;
    rig.filter->alpha = 0.5f;
    SoftwareContext given, untouched;
    drawTestPicture(given, 60, 44, 1);
    drawTestPicture(untouched, 60, 44, 1);
    rig.filter->paintInRect(&given, kFilterPane, true, true, false);
    EXPECT_FALSE(sameBytes(given, untouched));
    EXPECT_TRUE(sameBytes(rig.pixels(), untouched));
}

TEST(FilterControls, NoiseSeedFollowsTheFiltersOwnPosition) {
    auto noisy = [](QV_Rect bounds) {
        // The rig lives on the heap because its pane and filter keep the address of its host
        // member. Copying the rig would also delete the same pane twice.
        auto rig = std::make_unique<FilterRig<QV_View_StandardFilter>>();
        rig->filter->setBounds(bounds);
        rig->filter->noise = 0.9f;
        rig->paint();
        return rig;
    };
    auto a = noisy({4, 4, 20, 10}), b = noisy({4, 4, 20, 10}), c = noisy({5, 4, 20, 10});
    EXPECT_TRUE(sameBytes(a->pixels(), b->pixels()));
    EXPECT_FALSE(sameBytes(a->pixels(), c->pixels()));
}

TEST(FilterControls, OverlayHonoursItsBlendMode) {
    const struct {
        int mode;
        // The "multiply" row agrees with products divided by 256 and cut: 51 * 128 / 256 = 25.5
        // gives 25, and alpha 255 * 255 / 256 gives 254. On transparent ground every product is 0,
        // so the corner stays empty.
        Rgba expected;  // over the opaque square's (51, 102, 204, 255)
        Rgba corner;    // over the transparent ground
    } cases[] = {
        {1, {128, 128, 128, 255}, {128, 128, 128, 255}},  // "normal" paints over
        {2, {25, 51, 102, 254}, {0, 0, 0, 0}},            // "multiply" darkens
    };
    for (const auto& c : cases) {
        FilterRig<QV_View_StandardFilter> rig;
        rig.filter->setColour(rig.host.add("grey", 0x808080FFu), 0);
        rig.filter->blendMode = c.mode;
        rig.paint();
        EXPECT_EQ(pixelAt(rig.pixels(), 10, 10), c.expected) << c.mode;
        // (59, 43) is the last pixel of the pane, far outside the filter's own 20 by 10 bounds, so
        // the overlay has to reach the whole picture.
        EXPECT_EQ(pixelAt(rig.pixels(), 59, 43), c.corner) << c.mode;
    }
}

TEST(FilterControls, BumpLightsTheTopLeftAndShadesTheBottomRight) {
    FilterRig<QV_View_BumpFilter> rig;
    fillContext(rig.pixels(), 60, 44);
    // The opaque square covers 10 to 29 both ways, which makes (10, 10) and (29, 29) its outermost
    // corners and (15, 15) flat interior.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) putPixel(rig.pixels(), x, y, {128, 128, 128, 255});
    putPixel(rig.pixels(), 20, 20, {100, 100, 100, 255});
    LogCapture log;
    rig.paint();
    EXPECT_TRUE(log.contains("start bump") && log.contains("finish bump"));
    EXPECT_EQ(pixelAt(rig.pixels(), 15, 15), (Rgba{127, 127, 127, 254})) << "flat interior only scales by 255/256";
    // A lone darker pixel must get the same scaling as the rest and no relief. Rounded as (v * 255
    // + 127) >> 8, 100 gives 25627 >> 8 = 100, while 128 gives 32767 >> 8 = 127.
    EXPECT_EQ(pixelAt(rig.pixels(), 20, 20), (Rgba{100, 100, 100, 254}));
    EXPECT_EQ(pixelAt(rig.pixels(), 5, 5), (Rgba{0, 0, 0, 0}));
    EXPECT_GT(pixelAt(rig.pixels(), 10, 10)[0], pixelAt(rig.pixels(), 15, 15)[0]) << "top-left edge brightens";
    EXPECT_LT(pixelAt(rig.pixels(), 29, 29)[0], pixelAt(rig.pixels(), 15, 15)[0]) << "bottom-right edge darkens";
}

TEST(FilterControls, PerlinNoise) {
    const QV_PerlinNoise::Tables a = QV_PerlinNoise::buildTables(), b = QV_PerlinNoise::buildTables();
    // Two separate builds must agree, and so must the shared tables, so the noise pattern is
    // repeatable.
    EXPECT_EQ(a.permutation, b.permutation);
    EXPECT_EQ(a.gradient, b.gradient);
    EXPECT_EQ(a.permutation, QV_PerlinNoise::tables().permutation);

    {
        FilterRig<QV_View_PNoise> rig;
        fillContext(rig.pixels(), 60, 44, {0, 0, 0, 255});
        // One transparent hole in the opaque ground: noise must leave it empty, which is why the
        // loop below checks it apart and keeps it out of the extremes.
        putPixel(rig.pixels(), 3, 3, {0, 0, 0, 0});
        rig.filter->parentBounds = false;
        LogCapture log;
        rig.paint();
        EXPECT_TRUE(log.contains("start perlin") && log.contains("finish perlin"));
        // Starting from the opposite ends lets the first pixel set both values. The limits below
        // then demand a spread of at least 216 - 39 = 177 levels.
        int darkest = 255, brightest = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 60; ++x) {
                const Rgba px = pixelAt(rig.pixels(), x, y);
                if (x == 3 && y == 3) {
                    EXPECT_EQ(px, (Rgba{0, 0, 0, 0}));
                    continue;
                }
                EXPECT_EQ(px[0], px[2]);
                darkest = std::min<int>(darkest, px[0]);
                brightest = std::max<int>(brightest, px[0]);
            }
        EXPECT_LT(darkest, 40);
        EXPECT_GT(brightest, 215);
    }
    {
        // No octaves: every sum is 0, the range is empty and the noise is black.
        FilterRig<QV_View_PNoise> rig;
        // The ground is 9, not 0, so pixels that the noise skipped would not be counted as black.
        fillContext(rig.pixels(), 8, 8, {9, 9, 9, 255});
        rig.filter->octaves = 0;
        rig.filter->applyNoise(&rig.pixels());
        // countPixels takes alpha in the top byte, so this is opaque black on all 8 * 8 pixels.
        // The host's colours carry alpha in the low byte, as 0x808080FF above.
        EXPECT_EQ(rig.pixels().countPixels(0xFF000000u), 64);
    }
    {
        FilterRig<QV_View_PNoise> rig;
        auto* gradient = rig.host.add("red", 0xFF0000FFu);
        rig.filter->setColour(gradient, 0);
        fillContext(rig.pixels(), 8, 8, {9, 9, 9, 255});
        rig.filter->applyNoise(&rig.pixels());
        EXPECT_EQ(rig.pixels().countPixels(0xFE0000FEu), 64);  // (255 * 255 + 127) >> 8 = 254
    }
}

// Values still at their initial setting are not written, as the last check shows. A reloaded
// control therefore matches only if writer and reader agree on the initial values; otherwise a
// skipped line would leave the wrong one.
TEST(FilterControls, MendedDefaultsSurviveSaveAndReload) {
    FilterViewMan host;
    QV_View_StandardFilter standard(&host, {});
    standard.blendMode = 0;
    QV_View_BumpFilter bump(&host, {});
    bump.highLight = 0.5f;
    bump.shade = 0.5f;
    QV_View_Shadow shadow(&host, {});
    shadow.inside = true;
    shadow.depth = 0.5f;
    shadow.softness = 0.5f;

    QV_View_StandardFilter standard2(&host, {});
    readProperties(standard2, writePropertyLines(standard));
    EXPECT_EQ(standard2.blendMode, 0);
    QV_View_BumpFilter bump2(&host, {});
    readProperties(bump2, writePropertyLines(bump));
    EXPECT_FLOAT_EQ(bump2.highLight, 0.5f);
    EXPECT_FLOAT_EQ(bump2.shade, 0.5f);
    QV_View_Shadow shadow2(&host, {});
    readProperties(shadow2, writePropertyLines(shadow));
    EXPECT_TRUE(shadow2.inside);
    EXPECT_FLOAT_EQ(shadow2.depth, 0.5f);
    EXPECT_FLOAT_EQ(shadow2.softness, 0.5f);

    // Initial values write nothing but the blend mode's name table entry when changed.
    QV_View_StandardFilter fresh(&host, {});
    EXPECT_EQ(writePropertyLines(fresh), "");
}

}  // namespace FilterControlsTests
