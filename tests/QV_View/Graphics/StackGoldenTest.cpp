// A graphic stack of two folders, one with a multiply image, under an HSV filter, at GUI scale 1 and 2.
#include <gtest/gtest.h>

#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackFilters.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Graphics/StackFixtures.h"

namespace StackGoldenTests {

// Renders nested folders, a colour filter and two blend modes together and compares the pixels
// with the stored reference for each scale. The order of the add calls matters, because an earlier
// child lies above a later one.
TEST(StackGolden, TwoFoldersMultiplyAndHSV) {
    for (int scale : {1, 2}) {
        StackViewMan host;
        host.setGUIScale(float(scale));
        auto* stack = new QV_View_StackGraphic(&host, 0);
        host.addGraphic(stack);
        auto* root = new QV_View_StackFolder();
        stack->addElement(root);
        const auto image = [&](QV_View_StackFolder* folder, QV_Graphic* graphic, QV_Rect r, int mode) {
            host.addGraphic(graphic);
            auto* e = new QV_View_StackImage();
            // The null rect leaves the placing to the bounds assigned next.
            e->setGraphic(graphic, nullptr);
            e->getBounds() = r;
            e->setBlendMode(mode);
            folder->add(e);
        };
        auto* hsv = new QV_View_StackHSV(&host, 0);
        hsv->hue = 60;
        hsv->saturation = -20;
        // The filter is the root's first child, so it works on both folders, which are added after
        // it.
        image(root, hsv, {0, 0, 64, 48}, 1);
        auto* upper = new QV_View_StackFolder();
        auto* lower = new QV_View_StackFolder();
        upper->setOpacity(70);
        root->add(upper);
        root->add(lower);
        image(upper, new SolidGraphic(&host, "veil", 0x40C0FFFFu), {20, 10, 36, 30}, 2);
        image(lower, new SolidGraphic(&host, "ground", 0xE08030FFu), {4, 4, 40, 32}, 1);
        image(lower, new SolidGraphic(&host, "spot", 0x30A050C0u), {30, 20, 30, 24}, 1);
        const QV_Rect rect{0, 0, 64, 48};
        stack->setSize(rect);
        SoftwareContext target;
        // The target grows with the scale, to 128 by 96 pixels at scale 2, while the stack's own
        // rect stays 64 by 48.
        target.setScale(float(scale), float(64 * scale), float(48 * scale));
        target.setSize(64 * scale, 48 * scale);
        target.clear();
        stack->paint(&target, &rect, 0, 0, 0, 0, 1);
        EXPECT_TRUE(GoldenImage::matchesReference(target, "stacks", "two-folders", scale)) << scale;
    }
}

}  // namespace StackGoldenTests
