// Pictures of panes at GUI scale 1 and 2: a rounded pane with its highlight frame, an offscreen pane whose
// surface group is multiplied onto its image, and a pane in edit mode with its layer decoration.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "QV_View/Controls/Panes/QV_View_Surface.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Panes/PaneFixture.h"
#include "tests/QV_View/Drawing/PixelFixtures.h"

namespace PaneGoldenTests {

using PaneEditor = PaneFixture::Editor;

namespace {

// Measured in unscaled units. The panes at {4, 4, 112, 40} end at 116 and 44, which leaves a
// margin of 4 on every side.
constexpr QV_Rect kPicture{0, 0, 120, 48};

struct PaneGoldenScene {
    PaneEditor editor;
    // Holding the colours by pointer keeps their addresses fixed while the vector grows. They are
    // declared after the editor, so they are destroyed while its host still exists.
    std::vector<std::unique_ptr<QV_Colour>> colours;

    QV_Colour* colour(uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(&editor.host, "golden", rgba));
        return colours.back().get();
    }
    // Slots 0, 1 and 2 take background, border and back highlight. A highlight of 0 means none,
    // and slot 2 is then left alone.
    void setColours(QV_View_Pane* pane, uint32_t background, uint32_t border, uint32_t backHighlight = 0) {
        pane->QV_ViewControl::setColour(colour(background), 0);
        pane->QV_ViewControl::setColour(colour(border), 1);
        if (backHighlight != 0) pane->QV_ViewControl::setColour(colour(backHighlight), 2);
    }
};

void roundedWithHighlight(PaneGoldenScene& scene) {
    auto* pane = static_cast<QV_View_Pane*>(QV_View_Pane::createRounded(&scene.editor.host, {4, 4, 112, 40}));
    // This pane does not come from makePane, so it has to be handed to the editor's list, taken
    // out of edit mode and made visible here. The test paints the first pane in that list.
    scene.editor.owned.emplace_back(pane);
    pane->setEditMode(false);
    pane->setVisible(true, QV_ViewControl::kAllLayers, false);
    scene.setColours(pane, 0x3A4048FFu, 0x9098A0FFu, 0xE08A2CFFu);
    pane->setProperty("layer", 1, "Env");
    pane->receiveMessage(nullptr, QV_ControlMessage::kNameSelected, 1, const_cast<char*>("Layer 1"));
    // Confirms that the message did highlight the pane, so the picture is known to include the
    // frame.
    ASSERT_TRUE(pane->isHighlighted());
}

void offscreenMultiplyGroup(PaneGoldenScene& scene) {
    QV_View_Pane* pane = scene.editor.makePane({4, 4, 112, 40});
    pane->useOffscreen = true;
    scene.setColours(pane, 0xC8C8C8FFu, 0x202020FFu);
    // Added before the surface, this probe belongs to the pane's own image, and the one added
    // after the surface belongs to the multiplied group. They overlap at x 24 to 40 and y 16 to
    // 32, where both colours count. Over the plain background the red channel becomes 200 * 240 /
    // 255, about 188.
    scene.editor.addProbe(pane, QV_ViewControl::kAllLayers, {8, 8, 32, 24}, 0x4080F0FFu);
    auto* surface = new QV_View_Surface(&scene.editor.host, {4, 4, 112, 40});
    surface->compositing = QV_View_Surface::kOffscreenBuffer;
    surface->blendMode = 2;  // "multiply"
    surface->setEditMode(false);
    pane->addControl(surface, QV_ViewControl::kAllLayers, false);
    scene.editor.addProbe(pane, QV_ViewControl::kAllLayers, {24, 16, 32, 24}, 0xF0C040FFu);
}

void editModeDecoration(PaneGoldenScene& scene) {
    QV_View_Pane* pane = scene.editor.makePane({4, 4, 112, 40}, 2);
    pane->setName("Main");
    scene.setColours(pane, 0xF0F0E8FFu, 0x606060FFu);
    pane->selectLayer(1);
    // makePane turns edit mode off, so it is switched on again here, after layer 1 has been
    // selected for the decoration to show.
    pane->setEditMode(true);
}

}  // namespace

TEST(PaneGolden, RoundedHighlightOffscreenMultiplyAndEditDecorationAtBothScales) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const struct {
        const char* name;
        std::function<void(PaneGoldenScene&)> build;
    } cases[] = {{"rounded-highlight", roundedWithHighlight},
                 {"offscreen-multiply", offscreenMultiplyGroup},
                 {"edit-decoration", editModeDecoration}};
    for (const auto& c : cases)
        for (int scale : {1, 2}) {
            // A new scene for each case and scale keeps images made at one scale out of the other.
            // The GUI scale is set before the panes are built and painted.
            PaneGoldenScene scene;
            scene.editor.host.setGUIScale(float(scale));
            c.build(scene);
            // The painting below uses the first owned pane, so a builder that added none has to
            // stop the test here.
            ASSERT_FALSE(scene.editor.owned.empty()) << c.name;
            const int w = int(kPicture.w) * scale, h = int(kPicture.h) * scale;
            QV_CG_Context screen(w, h);
            // Drawing stays in units of 120 by 48 while the context has 240 by 96 pixels at scale
            // 2. The pixel checked at the end is therefore the same point, (60, 40), at both
            // scales, inside the pane's lower edge at 44.
            screen.setScale(float(scale), float(w), float(h));
            screen.setFont(&font);
            screen.setTextAntialiasing(true);
            // Twice: a cached offscreen pane must show the same picture as on its first drawing.
            for (int pass = 0; pass < 2; ++pass) {
                // The backdrop is filled again on each pass, so the second picture does not build
                // on the first. The comparison with the reference uses the result of the second
                // pass.
                screen.setColour(0x101010FFu);
                screen.fillRect(kPicture);
                scene.editor.owned.front()->paintInRect(&screen, kPicture, true, true, false);
            }
            EXPECT_TRUE(GoldenImage::matchesReference(screen, "panes", c.name, scale)) << c.name << " @" << scale;
            // Never black where the pane lies.
            EXPECT_NE(pixelAt(screen, w / 2, h - 8 * scale), (Rgba{0x10, 0x10, 0x10, 255})) << c.name;
        }
}

}  // namespace PaneGoldenTests
