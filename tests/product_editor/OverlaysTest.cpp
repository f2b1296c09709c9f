// The overlays of the product's editor as a user reaches them from the header: each opens and closes from its
// button, MIDI learn arms the engine for a clicked knob, and the preferences' editor size scales the whole editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"

namespace {

using namespace ProductEditor;

// A click in the middle of a rectangle given in window points at scale 1.
std::string overlayClickAt(const QV_Rect& r, const char* press = "press") {
    std::ostringstream script;
    const double x = std::floor(r.x + r.w / 2), y = std::floor(r.y + r.h / 2);
    script << press << " " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 2\n";
    return script.str();
}

bool overlayShown(const EditorHarness::Harness& harness, const char* name) {
    QV_ViewControl* control = controlNamed(harness, name);
    return control && control->isVisible(true);
}

TEST(ProductEditorOverlays, TheOverlaysNamesResolveToControlsOfTheirType) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    const struct {
        const char* name;
        const char* type;
        const char* binding;  // the first port's parameter, or null for none
    } expected[] = {
        {"BrowseButton", "Button On-Off", "LayMem:LayMem3"},
        {"MidiLearnButton", "Button On-Off", "LayMem:LayMem4"},
        {"PreferencesButton", "Button On-Off", "LayMem:LayMem5"},
        {"PresetBrowserOVL", "Pane", nullptr},
        {"PresetBrowser", "PresetBrowser", nullptr},
        {"_PresetManagerStack", "Layout-Stack", nullptr},
        {"_PresetSelectorStack", "Layout-Stack", nullptr},
        {"_PresetInspectorStack", "Layout-Stack", nullptr},
        {"_PresetManagerFrameStack", "Layout-Stack", nullptr},
        {"_TagFilterFrameStack", "Layout-Stack", nullptr},
        {"_DisplayRootStack", "Layout-Stack", nullptr},
        {"_PresetManagerView", "PresetManager", nullptr},
        {"_PresetSelectorView", "PresetSelector", nullptr},
        {"_DirectoryButton", "Button On-Off", nullptr},
        {"_SearchButton", "Button On-Off", nullptr},
        {"_ViewMenuButtonPS", "Button On-Off", nullptr},
        {"_ViewMenuButtonPI", "Button On-Off", nullptr},
        {"_ShowJunkButton", "Button On-Off", nullptr},
        {"_RestoreButton", "Button On-Off", nullptr},
        {"_RestoreLabel", "Label", nullptr},
        {"_DisplayPathLabel", "Label", nullptr},
        {"_SearchTextInput", "TextInput", nullptr},
        {"_DatabaseUpdateIndicator", "StateButton", nullptr},
        {"TagPane", "Pane", nullptr},
        {"TagCategories", "PresetTagger", "PCore:MetaCat"},
        {"TagFeatures", "PresetTagger", "PCore:MetaF"},
        {"TagCharacter", "PresetTagger", "PCore:MetaCha"},
        {"MidiLearnPane", "MidiLearnPane", nullptr},
        {"MidiAssignTable", "MidiAssignMenu", nullptr},
        {"PreferencesOVL", "Pane", nullptr},
        {"PreferencesMenu", "PreferencesMenu", nullptr},
        {"PreferencesMenuInfo", "Label", nullptr},
        {"ThemeSizeSwitch", "GSwitch", "PCore:GFile"},
    };
    expectControlsOfTypeAndBinding(*opened.harness, expected);
}

TEST(ProductEditorOverlays, EachHeaderButtonOpensAndClosesItsOverlay) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    const struct {
        const char* button;
        const char* overlay;
    } cases[] = {{"BrowseButton", "PresetBrowserOVL"},
                 {"MidiLearnButton", "MidiLearnPane"},
                 {"PreferencesButton", "PreferencesOVL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QV_ViewControl* button = controlNamed(harness, c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(overlayShown(harness, c.overlay)) << "hidden when the editor opens";
        EXPECT_EQ(harness.run(overlayClickAt(button->getBounds())), "");
        EXPECT_TRUE(overlayShown(harness, c.overlay));
        EXPECT_EQ(harness.run(overlayClickAt(button->getBounds())), "");
        EXPECT_FALSE(overlayShown(harness, c.overlay));
        // A second round: the button follows the pane, not a count of clicks.
        EXPECT_EQ(harness.run(overlayClickAt(button->getBounds())), "");
        EXPECT_TRUE(overlayShown(harness, c.overlay));
        EXPECT_EQ(harness.run(overlayClickAt(button->getBounds())), "");
        EXPECT_FALSE(overlayShown(harness, c.overlay));
    }
    // The tag pane comes and goes through the patch saver's menu, which offers it while a library is ready.
    TestPresetLibrary library({"Bass Drive"});
    ASSERT_TRUE(library.attach(harness));
    QV_ViewControl* saver = controlNamed(harness, "PatchSaver");
    ASSERT_NE(saver, nullptr);
    EXPECT_FALSE(overlayShown(harness, "TagPane"));
    EXPECT_EQ(harness.run("menu \"Tag this Patch\"\n" + overlayClickAt(saver->getBounds(), "rpress")), "");
    EXPECT_TRUE(overlayShown(harness, "TagPane"));
    EXPECT_EQ(harness.run("menu \"Close Tags\"\n" + overlayClickAt(saver->getBounds(), "rpress")), "");
    EXPECT_FALSE(overlayShown(harness, "TagPane"));
}

TEST(ProductEditorOverlays, OverlayButtonsLeaveThePatchAlone) {
    // The overlays are editor state: opening them writes the layer memories, never a parameter of a patch.
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    QV_ViewControl* button = controlNamed(harness, "BrowseButton");
    ASSERT_NE(button, nullptr);
    const QV_ParameterPort* port = button->getPort(0);
    ASSERT_TRUE(port && port->parameter);
    EXPECT_EQ(parameterKey(*harness.engine(), *port->parameter), "LayMem:LayMem3");
    EXPECT_EQ(harness.run(overlayClickAt(button->getBounds())), "");
    EXPECT_EQ(harness.parameterValue("LayMem:LayMem3").value_or(-1), 1.0f);
    EXPECT_EQ(harness.run(overlayClickAt(button->getBounds())), "");
    EXPECT_EQ(harness.parameterValue("LayMem:LayMem3").value_or(-1), 0.0f);
}

// The pair the editor last sent to the engine's MIDI-learn command parameter.
std::pair<int32_t, int32_t> learnCommand(const EditorHarness::Harness& harness) {
    QV_View_Interface* view = harness.host()->getViewInterface();
    const QV_ParameterInfo* info = view->findParameter("PCore", "MidiC");
    const auto* pair = info ? static_cast<const int32_t*>(view->getParameterValue(info->ParamID)) : nullptr;
    return pair ? std::pair{pair[0], pair[1]} : std::pair{-99, -99};
}

TEST(ProductEditorOverlays, MidiLearnArmsTheClickedKnob) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    // The FX page, through the tabs, then learning.
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    ASSERT_NE(tabs, nullptr);
    tabs->layoutButtons();
    ASSERT_EQ(tabs->buttonRects.size(), 4u);
    EXPECT_EQ(harness.run(overlayClickAt(tabs->buttonRects[3])), "");
    EXPECT_EQ(harness.run(overlayClickAt(controlNamed(harness, "MidiLearnButton")->getBounds())), "");
    ASSERT_TRUE(overlayShown(harness, "MidiLearnPane"));

    QV_ViewControl* knob = controlNamed(harness, "DelayMix");
    ASSERT_TRUE(knob && knob->getPort(0) && knob->getPort(0)->parameter);
    const int32_t id = knob->getPort(0)->parameter->ParamID;
    const float before = harness.parameterValue("Delay:Mix").value_or(-1);
    EXPECT_EQ(harness.run(overlayClickAt(knob->getBounds())), "");
    EXPECT_EQ(learnCommand(harness), std::pair(id, 1)) << "the knob's parameter is armed";
    EXPECT_EQ(harness.parameterValue("Delay:Mix").value_or(-2), before) << "learning does not turn the knob";
    // A click beside every control ends the learning of that knob.
    EXPECT_EQ(harness.run(overlayClickAt({620, 400, 2, 2})), "");
    EXPECT_EQ(learnCommand(harness), std::pair(-1, 1));
    // Closing the overlay gives the knob back to the mouse.
    EXPECT_EQ(harness.run(overlayClickAt(controlNamed(harness, "MidiLearnButton")->getBounds())), "");
    EXPECT_FALSE(overlayShown(harness, "MidiLearnPane"));
}

TEST(ProductEditorOverlays, PreferencesEditorSize200ScalesTheWholeEditor) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    EXPECT_EQ(harness.run(overlayClickAt(controlNamed(harness, "PreferencesButton")->getBounds())), "");
    auto* table = dynamic_cast<QV_View_PreferencesMenu*>(controlNamed(harness, "PreferencesMenu"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible(true));
    const QV_View_PreferencesMenu::ValueCell* sizeCell = nullptr;
    for (const auto& cell : table->getValueCells())
        if (cell.entry && std::strcmp(cell.entry->key, "DefaultUISize") == 0) sizeCell = &cell;
    ASSERT_NE(sizeCell, nullptr) << "the editor size is one of the table's rows";
    const QV_Rect& at = table->getBounds();
    const QV_Rect cell{at.x + sizeCell->rect.x, at.y + sizeCell->rect.y, sizeCell->rect.w, sizeCell->rect.h};
    EXPECT_EQ(harness.run("menu \"200%\"\n" + overlayClickAt(cell)), "");
    EXPECT_FLOAT_EQ(harness.host()->getGUIScale(), 2.0f);
    EXPECT_EQ(harness.host()->getPreferenceText("AllViews", "DefaultUISize", 0, "", 1), "200%");

    // The header's preset buttons (previous, next, browse), drawn at scale 2 into the window's top rows, are what
    // an editor opened at scale 2 shows there. Their neighbours may differ: the info display holds the chosen
    // value's hint, undo is lit by the change.
    harness.tick(2);
    const EditorHarness::Picture scaled = harness.picture();
    opened.harness.reset();  // one editor at a time
    EditorHarness::HarnessOptions options = productOptions();
    options.scale = 2;
    OpenedEditor reference = openProductEditor(options);
    ASSERT_TRUE(reference.harness) << reference.error;
    const EditorHarness::Picture expected = reference.harness->picture();
    ASSERT_GE(expected.width, scaled.width);
    // Edges may round a shade apart; a picture at another scale differs almost everywhere.
    int differing = 0, pixels = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 630; x < std::min(scaled.width, 810); ++x, ++pixels) {
            bool differs = false;
            for (int c = 0; c < 4; ++c) {
                const int a = scaled.rgba[size_t((y * scaled.width + x) * 4 + c)];
                const int b = expected.rgba[size_t((y * expected.width + x) * 4 + c)];
                differs = differs || std::abs(a - b) > 24;
            }
            if (differs) ++differing;
        }
    EXPECT_LT(differing * 100, pixels) << differing << " of " << pixels << " pixels differ";
}

}  // namespace
