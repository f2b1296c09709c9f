// A repaint of part of an overlay of the product's editor leaves the same pixels as a paint of the whole: the
// window repaints only what controls invalidated, so a text or frame drawn past what its control repaints, or
// clipped differently from the fills around it, shows cut at the edge of a repainted area where no whole paint
// shows it. The overlays hold the editor's densest texts and frames (the preferences' groups and rows, the
// browser's columns); the OSC page its slanted and curved shapes (the spline editor's curve, the zoom slider's
// wedge, the icons), whose antialiased edges shade differently where a repaint cuts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>

#include "QV_View/Controls/Keyboards/QV_KeyboardControl.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "product_editor/ModRoutingRig.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"

namespace {

using namespace ProductEditor;

std::string repaintClickOn(const EditorHarness::Harness& harness, const char* name, int scale) {
    QV_ViewControl* control = controlNamed(harness, name);
    if (!control) return "# no control " + std::string(name) + "\n";
    const QV_Rect& r = control->getBounds();
    std::ostringstream script;
    const double x = std::floor((r.x + r.w / 2) * scale), y = std::floor((r.y + r.h / 2) * scale);
    script << "press " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 3\n";
    return script.str();
}

// Where two pictures differ: the count of pixels and the first one, in window pixels.
struct PictureDifference {
    int pixels = 0;
    int firstX = -1, firstY = -1;
};

// Inside an area (window pixels).
PictureDifference differenceOf(const EditorHarness::Picture& a, const EditorHarness::Picture& b, const QV_Rect& area) {
    PictureDifference found;
    if (a.width != b.width || a.height != b.height) {
        found.pixels = -1;
        return found;
    }
    const int x0 = std::max(0, int(area.x)), y0 = std::max(0, int(area.y));
    const int x1 = std::min(a.width, int(area.x + area.w)), y1 = std::min(a.height, int(area.y + area.h));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            bool same = true;
            for (int channel = 0; channel < 4; ++channel)
                same = same && std::abs(int(a.rgba[at + size_t(channel)]) - int(b.rgba[at + size_t(channel)])) <= 1;
            if (same) continue;
            if (found.pixels++ == 0) {
                found.firstX = x;
                found.firstY = y;
            }
        }
    return found;
}

// The window repainted tile by tile, each tile on its own as a control's invalidation would have it; the tiles
// are of odd sizes, so their edges cut through texts at every offset the pictures hold.
void repaintInTiles(EditorHarness::Harness& harness, int tileWidth, int tileHeight, int offset) {
    const EditorHarness::Picture size = harness.picture();
    for (int y = -offset; y < size.height; y += tileHeight)
        for (int x = -offset; x < size.width; x += tileWidth) {
            QV_Rect tile{float(std::max(0, x)), float(std::max(0, y)), float(tileWidth), float(tileHeight)};
            harness.view()->flippedUpdateRegion(tile);
            harness.display();
        }
}

TEST(ProductEditorRepaint, APartialRepaintOfAnOverlayLeavesWhatAWholePaintLeaves) {
    // With no button the page itself is compared over the whole window: the spline editor, its zoom slider and
    // the icons of the OSC page; on the MOD page the matrix's rack, which sizes itself against its pane and so
    // must stay inside it, or the repaints that skip the pane skip the rack too. One editor per scale goes through
    // them all, each overlay closed again before the next.
    const struct {
        const char* name;
        const char* page;    // the tab shown first
        const char* button;  // the header button that opens it, or none for the page alone
        const char* pane;
    } areas[] = {{"preset browser", "OSC", "BrowseButton", "PresetBrowserOVL"},
                 {"preferences", "OSC", "PreferencesButton", "PreferencesOVL"},
                 {"OSC page", "OSC", nullptr, nullptr},
                 {"MOD page", "MOD", nullptr, nullptr},
                 {"VOICE page", "VOICE", nullptr, nullptr},
                 {"FX page", "FX", nullptr, nullptr}};
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(std::to_string(scale) + "x");
        EditorHarness::HarnessOptions options = productOptions();
        options.scale = scale;
        OpenedEditor opened = openProductEditor(options);
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        TestPresetLibrary library({"Bass Drive", "Glass Pad"});
        ASSERT_TRUE(library.attach(harness));
        ASSERT_NE(rootOf(harness), nullptr);
        for (const auto& area : areas) {
            SCOPED_TRACE(area.name);
            ASSERT_TRUE(ModRouting::showPage(harness, area.page));
            QV_Rect b = rootOf(harness)->getBounds();
            if (area.button) {
                EXPECT_EQ(harness.run(repaintClickOn(harness, area.button, scale)), "");
                QV_ViewControl* pane = controlNamed(harness, area.pane);
                ASSERT_TRUE(pane && pane->isVisible(true));
                b = pane->getBounds();
            }
            const QV_Rect compared{b.x * float(scale), b.y * float(scale), b.w * float(scale), b.h * float(scale)};
            harness.tick(2);
            const EditorHarness::Picture whole = wholePicture(harness);
            for (const auto& [w, h, offset] : {std::tuple{97, 23, 0}, std::tuple{61, 37, 13}}) {
                repaintInTiles(harness, w, h, offset);
                const PictureDifference difference = differenceOf(whole, harness.picture(), compared);
                EXPECT_EQ(difference.pixels, 0) << "tiles " << w << " x " << h << " from -" << offset
                                                << ": first at " << difference.firstX << ", " << difference.firstY;
            }
            if (area.button) {
                EXPECT_EQ(harness.run(repaintClickOn(harness, area.button, scale)), "");
                QV_ViewControl* pane = controlNamed(harness, area.pane);
                ASSERT_TRUE(pane && !pane->isVisible(true)) << "the second click did not close it";
            }
        }
        library.detach();
    }
}

// The VOICE page's keyboard is a picture of some sixty filled and stroked keys: it is rendered once for the
// editor's scale and drawn from there at every repaint, whole or in part, and the page looks as it did.
TEST(ProductEditorRepaint, TheKeyboardsPictureIsRenderedOncePerScaleNotAtEveryRepaint) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        EditorHarness::HarnessOptions options = productOptions();
        options.scale = scale;
        OpenedEditor opened = openProductEditor(options);
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
        ASSERT_TRUE(tabs && tabs->selectLayerByName("VOICE"));
        harness.tick(2);
        auto* keyboard = dynamic_cast<QV_KeyboardControl*>(controlNamed(harness, "VoiceKeyboard"));
        ASSERT_NE(keyboard, nullptr);
        const EditorHarness::Picture first = wholePicture(harness);
        EXPECT_EQ(keyboard->getPicture().getRenderCount(), 1);
        const EditorHarness::Picture again = wholePicture(harness);
        // A repaint of a part of the keyboard only.
        const QV_Rect keys = keyboard->getBounds();
        QV_Rect part{float(scale) * (keys.x + 100), float(scale) * (keys.y + 40), 157, 83};
        harness.view()->flippedUpdateRegion(part);
        harness.display();
        EXPECT_EQ(keyboard->getPicture().getRenderCount(), 1) << "the picture was rendered again";
        const QV_Rect whole{0, 0, float(first.width), float(first.height)};
        EXPECT_EQ(differenceOf(first, again, whole).pixels, 0);
        EXPECT_EQ(differenceOf(first, harness.picture(), whole).pixels, 0);
    }
}

}  // namespace
