// Pictures of the product's editor with the OSC and MOD pages on show in both themes, on the default patch,
// once the curve selector strips hold every preview and their animation has settled.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "product_editor/ProductEditorRig.h"
#include "support/GoldenImage.h"

namespace {

using namespace ProductEditor;

// One preview per sixth tick for the oscillator's sixteen curves, then the strip's animation settles.
constexpr int kSettleTicks = 16 * 6 + 24;

::testing::AssertionResult pageMatches(const char* page, const std::string& theme, int scale) {
    EditorHarness::HarnessOptions options = productOptions(theme);
    options.scale = scale;
    OpenedEditor opened = openProductEditor(options);
    if (!opened.harness) return ::testing::AssertionFailure() << opened.error;
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(*opened.harness, "PageTabs"));
    if (!tabs || !tabs->selectLayerByName(page)) return ::testing::AssertionFailure() << "no tab " << page;
    opened.harness->tick(kSettleTicks);
    const EditorHarness::Picture picture = opened.harness->picture();
    if (picture.width != 1200 * scale || picture.height != 600 * scale)
        return ::testing::AssertionFailure() << "picture of " << picture.width << " x " << picture.height;
    const std::string name = std::string(page) + "-page" + (theme.empty() ? "" : "-" + theme);
    return GoldenImage::matchesReference(picture.rgba, picture.width, picture.height, "product-editor", name, scale);
}

TEST(ProductEditorCurveGolden, OscPageInBothThemes) {
    EXPECT_TRUE(pageMatches("OSC", "", 1));
    EXPECT_TRUE(pageMatches("OSC", "", 2));
    EXPECT_TRUE(pageMatches("OSC", "Light", 1));
}

TEST(ProductEditorCurveGolden, ModPageInBothThemes) {
    EXPECT_TRUE(pageMatches("MOD", "", 1));
    EXPECT_TRUE(pageMatches("MOD", "", 2));
    EXPECT_TRUE(pageMatches("MOD", "Light", 1));
}

}  // namespace
