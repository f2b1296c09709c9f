// The edit mode's inspector as its user sees it: the tool key shows the pane over the product's page, with its
// rows in their own colours and their texts readable, and hides it again; the pictures at both scales.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "product_editor/ProductEditorRig.h"
#include "support/GoldenImage.h"

namespace {

using namespace ProductEditor;

OpenedEditor openInspectorEditor(int scale) {
    EditorHarness::HarnessOptions options = productOptions({}, true);
    options.scale = scale;
    OpenedEditor opened = openProductEditor(options);
    if (!opened.harness) return opened;
    // The editing keys belong to an instance made for editing, as the developer's build makes it.
    QV_ProcessDescription editing = *opened.harness->host()->getProcessDescription();
    editing.editorEnabled = true;
    opened.harness->host()->setProcessDescription(&editing);
    return opened;
}

std::string clickInspectorTarget(const QV_Rect& bounds, int scale) {
    const std::string at = std::to_string(int((bounds.x + bounds.w / 2) * float(scale))) + " " +
                           std::to_string(int((bounds.y + bounds.h / 2) * float(scale)));
    return "press " + at + "\nrelease " + at + "\ntick 2\n";
}

struct InspectorPixels {
    int total = 0;
    int paneColoured = 0;  // the pane's own dark grey
    int black = 0;
    int bright = 0;  // the row texts
};

// What the picture shows inside a control's bounds (GUI units) at the scale.
InspectorPixels pixelsIn(const EditorHarness::Picture& picture, const QV_Rect& bounds, int scale) {
    InspectorPixels counted;
    const int x0 = int(bounds.x) * scale, y0 = int(bounds.y) * scale;
    const int x1 = std::min(picture.width, int(bounds.x + bounds.w) * scale);
    const int y1 = std::min(picture.height, int(bounds.y + bounds.h) * scale);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            ++counted.total;
            const auto near = [](int value, int wanted) { return std::abs(value - wanted) <= 12; };
            if (near(p[0], 0x1b) && near(p[1], 0x1e) && near(p[2], 0x23)) ++counted.paneColoured;
            if (p[0] < 4 && p[1] < 4 && p[2] < 4) ++counted.black;
            if (p[0] > 160 && p[1] > 160 && p[2] > 160) ++counted.bright;
        }
    return counted;
}

TEST(ProductEditModeInspector, TheToolKeyShowsThePaneOverThePageWithReadableRowsAndHidesIt) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("@" + std::to_string(scale) + "x");
        OpenedEditor opened = openInspectorEditor(scale);
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        QV_ViewControl* knob = inspectedKnob(harness);
        QV_ViewControl* inspector = controlNamed(harness, "*i*Inspector");
        QV_ViewControl* nameRow = controlNamed(harness, "*i*CtrlName");
        ASSERT_TRUE(knob && inspector && nameRow);
        const InspectorPixels before = pixelsIn(harness.picture(), inspector->getBounds(), scale);

        ASSERT_EQ(harness.run("key i\ntick 2\n" + clickInspectorTarget(knob->getBounds(), scale)), "");
        ASSERT_TRUE(inspector->isVisible(true));
        EXPECT_GE(harness.host()->findOverlay(inspector), 0) << "the shown inspector is not drawn on top";
        const EditorHarness::Picture shown = harness.picture();
        const InspectorPixels pane = pixelsIn(shown, inspector->getBounds(), scale);
        EXPECT_GT(pane.paneColoured, pane.total / 2) << "the inspector's area does not show the pane";
        EXPECT_LT(pane.black, pane.total / 20) << "the inspector's area is black";
        // The clicked knob's name, light on the row's dark field.
        const InspectorPixels name = pixelsIn(shown, nameRow->getBounds(), scale);
        EXPECT_GT(name.bright, 10 * scale * scale) << "the name row shows no text";
        EXPECT_TRUE(GoldenImage::matchesReference(shown.rgba, shown.width, shown.height, "product-editor",
                                                  "edit-mode-inspector", scale));

        // The same key hides it: the page shows there again.
        ASSERT_EQ(harness.run("key i\ntick 2"), "");
        EXPECT_FALSE(inspector->isVisible(true));
        const InspectorPixels hidden = pixelsIn(harness.picture(), inspector->getBounds(), scale);
        EXPECT_EQ(hidden.paneColoured, before.paneColoured);
    }
}

}  // namespace
