/*
 * Redraws panes that keep an offscreen image into a real pixel context, and checks how often the
 * children are painted as well as the colour that reaches the screen. The paint counts tell
 * whether a child came from the kept image, and the pixels tell whether the result is the same
 * either way. Children are added in drawing order, so the position of a surface or filter among
 * them decides which of the others can be kept.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Panes/QV_View_Surface.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Panes/PaneFixture.h"
#include "tests/QV_View/Drawing/PixelFixtures.h"

namespace PaneDrawingTests {

using PaneEditor = PaneFixture::Editor;
using PaneFixture::Probe;

namespace {

constexpr uint32_t kFilterFlag = 0x8000;
constexpr QV_Rect kArea{0, 0, 20, 20};

struct Scene {
    PaneEditor editor;
    QV_View_Pane* pane = editor.makePane(kArea);
    QV_CG_Context screen{20, 20};

    // The paint counts in these tests depend on the pane keeping an image, so every scene turns it
    // on.
    Scene() { pane->useOffscreen = true; }
    // One redraw of the whole area onto a cleared screen.
    void paint() {
        // Clearing first means that a pixel found afterwards was put there by this redraw and not
        // by an earlier one.
        screen.clear();
        pane->paintInRect(&screen, kArea, true, true, false);
    }
    QV_View_Surface* addSurface(int32_t compositing, int32_t blendMode) {
        auto* surface = new QV_View_Surface(&editor.host, kArea);
        surface->compositing = compositing;
        surface->blendMode = blendMode;
        surface->setEditMode(false);
        pane->addControl(surface, QV_ViewControl::kAllLayers, false);
        return surface;
    }
    Probe* addProbe(uint32_t rgba, uint32_t objectFlags = 0) {
        return editor.addProbe(pane, QV_ViewControl::kAllLayers, kArea, rgba, objectFlags);
    }
};

}  // namespace

TEST(PaneDrawing, ChildPaintsPerRedrawFollowCachingSurfacesAndFilters) {
    enum Kind { Child, Filter, Live, Group };
    struct Case {
        const char* what;
        std::vector<Kind> children;
        std::vector<int> paintsAfterThreeRedraws;  // per child that is not a surface
    };
    // Three redraws paint a kept child once and a live one three times. A live surface or a filter
    // makes the children after it repaint each time, while those before it, and the filter itself,
    // stay at one. An offscreen group keeps the children on both sides of its surface at one.
    // Surfaces have no count of their own in the lists.
    const Case cases[] = {
        {"cached", {Child, Child}, {1, 1}},
        {"live drawing after the first", {Child, Live, Child}, {1, 3}},
        {"filter in the middle", {Child, Filter, Child}, {1, 1, 3}},
        {"offscreen group", {Child, Group, Child}, {1, 1}},
    };
    for (const Case& c : cases) {
        Scene scene;
        std::vector<Probe*> probes;
        for (Kind kind : c.children) {
            if (kind == Live) scene.addSurface(QV_View_Surface::kLiveDrawing, 1);
            if (kind == Group) scene.addSurface(QV_View_Surface::kOffscreenBuffer, 1);
            if (kind == Child) probes.push_back(scene.addProbe(0xFF0000FFu));
            // The filter's colour is fully transparent, so it leaves the red that the pixel check
            // expects.
            if (kind == Filter) probes.push_back(scene.addProbe(0x00000000u, kFilterFlag));
        }
        for (int i = 0; i < 3; ++i) scene.paint();
        std::vector<int> paints;
        for (Probe* probe : probes) paints.push_back(probe->paints);
        EXPECT_EQ(paints, c.paintsAfterThreeRedraws) << c.what;
        // Whatever was cached, the screen shows the children every time.
        EXPECT_EQ(pixelAt(scene.screen, 5, 5), (Rgba{255, 0, 0, 255})) << c.what;
    }
}

TEST(PaneDrawing, AnOffscreenBufferSurfaceMultipliesItsGroupOntoThePaneImage) {
    Scene scene;
    scene.addProbe(0x808080FFu);
    scene.addSurface(QV_View_Surface::kOffscreenBuffer, 2);  // "multiply"
    scene.addProbe(0xFF0000FFu);
    scene.paint();
    const Rgba first = pixelAt(scene.screen, 5, 5);
    // Multiplying the grey by the red gives 128 * 255 / 255 = 128 in the red channel and 128 * 0 /
    // 255 = 0 in green. The tolerance covers rounding; the second redraw must then match the first
    // exactly.
    EXPECT_NEAR(first[0], 128, 2);
    EXPECT_EQ(first[1], 0);
    scene.paint();
    EXPECT_EQ(pixelAt(scene.screen, 5, 5), first);
}

TEST(PaneDrawing, EditModeAndNoChildrenAndZLayers) {
    {
        Scene scene;
        Probe* child = scene.addProbe(0xFF0000FFu);
        // In edit mode nothing is kept: each redraw paints the child again and the image stays
        // marked invalid.
        scene.pane->setEditMode(true);
        scene.paint();
        scene.paint();
        EXPECT_EQ(child->paints, 2);
        EXPECT_FALSE(scene.pane->offscreenValid);
    }
    {
        Scene scene;
        QV_Colour green(&scene.editor.host, "green", 0x00FF00FFu);
        // The qualified name calls the base control's setColour directly. Slot 0 is the
        // background, which fills a pane that has no children.
        scene.pane->QV_ViewControl::setColour(&green, 0);
        scene.paint();
        EXPECT_EQ(pixelAt(scene.screen, 5, 5), (Rgba{0, 255, 0, 255}));
        // The colour is declared after the scene and so is destroyed before it. Emptying the slot
        // keeps the pane from outliving a colour it was given.
        scene.pane->QV_ViewControl::setColour(nullptr, 0);
    }
    {
        Scene scene;
        Probe* child = scene.addProbe(0xFF0000FFu);
        // On a draw layer other than 0 the normal paint only registers the pane as an overlay, and
        // its children are painted by drawAsOverlay. Going back to 0 takes effect on the next
        // paint, which removes the registration.
        scene.pane->setDrawLayer(5);
        scene.paint();
        EXPECT_EQ(child->paints, 0);
        EXPECT_GE(scene.editor.host.getOverlayIndex(scene.pane), 0);
        scene.pane->drawAsOverlay(&scene.screen);
        EXPECT_EQ(child->paints, 1);
        EXPECT_EQ(pixelAt(scene.screen, 5, 5), (Rgba{255, 0, 0, 255}));
        scene.pane->setDrawLayer(0);
        scene.paint();
        EXPECT_LT(scene.editor.host.getOverlayIndex(scene.pane), 0);
    }
}

TEST(PaneDrawing, TheOffscreenImageIsMadeAtTheGuiScale) {
    Scene scene;
    // Set before the first paint, so the image is created at this scale: 20 units * 2 = 40 pixels.
    scene.editor.host.setGUIScale(2.0f);
    scene.addProbe(0xFF0000FFu);
    scene.paint();
    QV_Context* image = scene.pane->getOffscreenContext();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelWidth(), 40);
    EXPECT_EQ(image->getScale(), 2.0f);
    // Composited onto a scale-2 screen it covers the pane's whole area in device pixels.
    QV_CG_Context screen(40, 40);
    screen.setScale(2.0f, 40, 40);
    screen.clear();
    scene.pane->paintInRect(&screen, kArea, true, true, false);
    // Device pixel 38 is unit 19, inside the last unit of the 20-wide area, so an image drawn at
    // half size would miss it.
    EXPECT_EQ(pixelAt(screen, 38, 38), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(screen, 1, 1), (Rgba{255, 0, 0, 255}));
}

}  // namespace PaneDrawingTests
