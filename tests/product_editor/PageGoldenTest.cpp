// Pictures of the product's editor with each complete page on show, at GUI scale 1 and 2, on the default patch
// and the default theme, and in the Light theme at scale 1. A page joins this list once every part of it is laid
// out.
#include <gtest/gtest.h>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "product_editor/ProductEditorRig.h"
#include "support/GoldenImage.h"

namespace {

using namespace ProductEditor;

// Long enough for the header to come out of its start-up quiet and show the product's title, as a musician sees it.
constexpr int kPageSettleTicks = 12;

TEST(ProductEditorGolden, CompletePagesAtBothScalesAndInBothThemes) {
    const struct {
        const char* theme;
        int scale;
    } looks[] = {{"", 1}, {"", 2}, {"Light", 1}};
    for (const auto& look : looks) {
        const int scale = look.scale;
        const std::string suffix = *look.theme ? std::string("-") + look.theme : std::string();
        for (const char* page : {"VOICE", "FX"}) {
            EditorHarness::HarnessOptions options = productOptions(look.theme);
            options.scale = scale;
            OpenedEditor opened = openProductEditor(options);
            ASSERT_TRUE(opened.harness) << opened.error;
            auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(*opened.harness, "PageTabs"));
            ASSERT_NE(tabs, nullptr);
            ASSERT_TRUE(tabs->selectLayerByName(page)) << page;
            opened.harness->tick(kPageSettleTicks);
            const EditorHarness::Picture picture = opened.harness->picture();
            EXPECT_EQ(picture.width, 1200 * scale);
            EXPECT_EQ(picture.height, 600 * scale);
            EXPECT_TRUE(GoldenImage::matchesReference(picture.rgba, picture.width, picture.height, "product-editor",
                                                      std::string(page) + "-page" + suffix, scale))
                << page << suffix << " @" << scale << "x";
        }
    }
}

}  // namespace
