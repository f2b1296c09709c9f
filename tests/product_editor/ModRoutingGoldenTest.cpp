// The picture of the MOD page's matrix after two sources were dragged onto the oscillator's pitch knob: two
// routed rows and the empty one offered for the next routing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "product_editor/ModRoutingRig.h"
#include "product_editor/ProductEditorRig.h"
#include "support/GoldenImage.h"

namespace {

using namespace ProductEditor;
using namespace ModRouting;

TEST(ProductEditorModRoutingGolden, TheMatrixWithTwoRoutings) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    ASSERT_EQ(routeTwoSourcesToPitch(harness), "");
    ASSERT_TRUE(showPage(harness, "MOD"));
    harness.tick(3);
    settleAnimations(harness);

    const EditorHarness::Picture picture = harness.picture();
    QV_ViewControl* pane = controlNamed(harness, "ModRoutingPane");
    ASSERT_NE(pane, nullptr);
    const QV_Rect& region = pane->getBounds();
    const int x0 = int(region.x), y0 = int(region.y), w = int(region.w), h = int(region.h);
    ASSERT_LE(x0 + w, picture.width);
    ASSERT_LE(y0 + h, picture.height);
    std::vector<uint8_t> crop(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&crop[size_t(y) * size_t(w) * 4],
                    &picture.rgba[(size_t(y0 + y) * size_t(picture.width) + size_t(x0)) * 4], size_t(w) * 4);
    EXPECT_TRUE(GoldenImage::matchesReference(crop, w, h, "product-editor", "mod-matrix-two-routings", 1));
}

}  // namespace
