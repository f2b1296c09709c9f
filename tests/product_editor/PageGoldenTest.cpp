// Pictures of the product's editor with each complete page on show, at GUI scale 1 and 2, on the default patch
// and the default theme. A page joins this list once every part of it is laid out.
#include <gtest/gtest.h>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "product_editor/ProductEditorRig.h"
#include "support/GoldenImage.h"

namespace {

using namespace ProductEditor;

TEST(ProductEditorGolden, CompletePagesAtBothScales) {
    for (const int scale : {1, 2}) {
        for (const char* page : {"VOICE", "FX"}) {
            EditorHarness::HarnessOptions options = productOptions();
            options.scale = scale;
            OpenedEditor opened = openProductEditor(options);
            ASSERT_TRUE(opened.harness) << opened.error;
            auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(*opened.harness, "PageTabs"));
            ASSERT_NE(tabs, nullptr);
            ASSERT_TRUE(tabs->selectLayerByName(page)) << page;
            opened.harness->tick(2);
            const EditorHarness::Picture picture = opened.harness->picture();
            EXPECT_EQ(picture.width, 1200 * scale);
            EXPECT_EQ(picture.height, 600 * scale);
            EXPECT_TRUE(GoldenImage::matchesReference(picture.rgba, picture.width, picture.height, "product-editor",
                                                      std::string(page) + "-page", scale))
                << page << " @" << scale << "x";
        }
    }
}

}  // namespace
