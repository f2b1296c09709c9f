// Pictures of the product's editor with each overlay open, at GUI scale 1 and 2, on the default patch and the
// default theme: the preset browser over a test library in directory and in search mode, the tag pane, MIDI learn
// and the preferences.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"
#include "support/GoldenImage.h"

namespace {

using namespace ProductEditor;

// A click in the middle of a control, in window points at the editor's scale.
std::string goldenClickOn(const EditorHarness::Harness& harness, const char* name, int scale,
                          const char* press = "press") {
    QV_ViewControl* control = controlNamed(harness, name);
    if (!control) return "# no control " + std::string(name) + "\n";
    const QV_Rect& r = control->getBounds();
    std::ostringstream script;
    const double x = std::floor((r.x + r.w / 2) * scale), y = std::floor((r.y + r.h / 2) * scale);
    script << press << " " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 3\n";
    return script.str();
}

struct GoldenOverlay {
    const char* picture;
    const char* shownPane;
    // What a user does to open it, at the editor's scale.
    std::function<std::string(const EditorHarness::Harness&, int)> open;
};

TEST(ProductEditorOverlayGolden, EveryOverlayAtBothScales) {
    const GoldenOverlay overlays[] = {
        {"browser-directory", "PresetBrowserOVL",
         [](const EditorHarness::Harness& h, int s) { return goldenClickOn(h, "BrowseButton", s); }},
        {"browser-search", "PresetBrowserOVL",
         [](const EditorHarness::Harness& h, int s) {
             return goldenClickOn(h, "BrowseButton", s) + goldenClickOn(h, "_SearchButton", s);
         }},
        {"tag-pane", "TagPane",
         [](const EditorHarness::Harness& h, int s) {
             return "menu \"Tag this Patch\"\n" + goldenClickOn(h, "PatchSaver", s, "rpress");
         }},
        {"midi-learn", "MidiLearnPane",
         [](const EditorHarness::Harness& h, int s) { return goldenClickOn(h, "MidiLearnButton", s); }},
        {"preferences", "PreferencesOVL",
         [](const EditorHarness::Harness& h, int s) { return goldenClickOn(h, "PreferencesButton", s); }},
    };
    for (const int scale : {1, 2}) {
        for (const GoldenOverlay& overlay : overlays) {
            SCOPED_TRACE(std::string(overlay.picture) + " @" + std::to_string(scale) + "x");
            EditorHarness::HarnessOptions options = productOptions();
            options.scale = scale;
            OpenedEditor opened = openProductEditor(options);
            ASSERT_TRUE(opened.harness) << opened.error;
            TestPresetLibrary library({"Bass Drive", "Glass Pad", "Pluck Lead", "Warm Strings"});
            ASSERT_TRUE(library.attach(*opened.harness));
            EXPECT_EQ(opened.harness->run(overlay.open(*opened.harness, scale)), "");
            QV_ViewControl* pane = controlNamed(*opened.harness, overlay.shownPane);
            ASSERT_TRUE(pane && pane->isVisible(true));
            opened.harness->tick(2);
            const EditorHarness::Picture picture = wholePicture(*opened.harness);
            EXPECT_EQ(picture.width, 1200 * scale);
            EXPECT_EQ(picture.height, 600 * scale);
            EXPECT_TRUE(GoldenImage::matchesReference(picture.rgba, picture.width, picture.height, "product-editor",
                                                      overlay.picture, scale));
            library.detach();
        }
    }
}

}  // namespace
