// The names the editor and its users look for, each a control of the expected type with the expected binding;
// the header's tabs reach every page.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

// Each row of the table is one control looked up by name in a freshly opened editor. The harness
// is asserted first because the call at the end dereferences it.
TEST(ProductEditorNames, ResolveToControlsOfTheirTypeAndBinding) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    struct Expected {
        const char* name;
        const char* type;
        const char* binding;  // the first port's parameter, or null for none
    };
    // The type strings are compared as text, so they must match the controls' own spelling, spaces
    // and hyphen included. One type can occur with and without a binding: UndoButton and MpeStatus
    // are both "Button On-Off", but only the second names a parameter.
    const Expected expected[] = {
        {"MainPane", "Pane", nullptr},
        {"HeaderPane", "Pane", nullptr},
        {"PagePane", "Pane", nullptr},
        {"PageTabs", "LayerSelector", nullptr},
        {"PresetInfo", "InfoDisplay", nullptr},
        {"PrevPreset", "Button On-Off", nullptr},
        {"NextPreset", "Button On-Off", nullptr},
        {"PatchSaver", "PresetSaver", nullptr},
        {"UndoButton", "Button On-Off", nullptr},
        {"RedoButton", "Button On-Off", nullptr},
        {"HelpButton", "Button On-Off", nullptr},
        {"MasterVolume", "Knob", "Mix1:Vol"},
        {"OscWave", "UnoSplineWave", "OSC1:CurveMD"},
        {"OscPalette", "Palette", nullptr},
        {"OscZoom", "RangeSlider", nullptr},
        {"OscPlot", "DataGraph", "OSC1:WvPlot"},
        {"OscFX1Type", "Display", "Osc1FX1:FX"},
        {"OscFX2Type", "Display", "Osc1FX2:FX"},
        {"EnvAttack", "Knob", "Env1:Attack"},
        {"Lfo2Wave", "Display", "LFO2:Wave"},
        {"MsegWave", "UnoSplineWave", "MSEG1:CurveMD"},
        {"MsegPalette", "Palette", nullptr},
        {"VoiceTrsp", "Display", "VCC:Trsp"},
        {"VoiceKeyboard", "KeyboardV2", nullptr},
        {"MpeStatus", "Button On-Off", "MPE:Status"},
        {"DelayMix", "Knob", "Delay:Mix"},
        {"ReverbMix", "Knob", "Reverb:Mix"},
    };
    expectControlsOfTypeAndBinding(*opened.harness, expected);
}

// A press in the middle of a control's rectangle (window points at scale 1).
std::string pressAt(const QV_Rect& r) {
    std::ostringstream script;
    // Rounding down gives whole points, which the stream prints without a decimal part: x = 10 and
    // w = 25 give 22.5, written as 22.
    const double x = std::floor(r.x + r.w / 2), y = std::floor(r.y + r.h / 2);
    script << "press " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 2\n";
    return script.str();
}

TEST(ProductEditorNames, EveryPageIsReachedFromTheTabs) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(*opened.harness, "PageTabs"));
    QV_ViewControl* pages = controlNamed(*opened.harness, "PagePane");
    ASSERT_TRUE(tabs && pages);
    // The loops below index four-entry arrays by layer, so a different page count must stop the
    // test here.
    ASSERT_EQ(pages->getNumLayers(), 4);
    EXPECT_EQ(pages->getCurrentLayer(), 0);
    // The index is the layer number, so this order has to match the order of the tabs and of the
    // pane's layers.
    const char* pageOfLayer[] = {"OscPage", "ModPage", "VoicePage", "FxPage"};
    // The rectangles are read straight from the selector, so they are laid out before their count
    // is checked and they are pressed.
    tabs->layoutButtons();
    ASSERT_EQ(tabs->buttonRects.size(), 4u);
    // The pane starts on layer 0, so 0 comes last: every press, 0 to 3 to 1 to 2 to 0, has to
    // change the page, and none passes merely because its page was already showing.
    for (int layer : {3, 1, 2, 0}) {
        EXPECT_EQ(opened.harness->run(pressAt(tabs->buttonRects[size_t(layer)])), "");
        EXPECT_EQ(pages->getCurrentLayer(), layer);
        // All four pages are checked after each press, so a page that stays visible beneath the
        // chosen one fails too.
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(controlNamed(*opened.harness, pageOfLayer[other])->isVisible(true), other == layer)
                << pageOfLayer[other] << " while layer " << layer << " is chosen";
    }
}

}  // namespace
