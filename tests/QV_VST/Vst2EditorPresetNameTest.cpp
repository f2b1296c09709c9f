// The loaded preset's name in the plug-in's own editor (the product skin, offscreen, in a VST 2 host) after what
// rebuilds, resizes or reopens the editor while the engine plays on: the header paints the name of the preset
// loaded, and the preset inspector names it too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AppKit/PopupMenu.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "Vst2OffscreenEditor.h"
#include "Vst2TestSupport.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"

namespace Vst2EditorPresetNameTests {

namespace {

namespace AK = Platform::AppKit;

// Two seconds of the host's 60 Hz idle calls: longer than the header shows an edit's information.
constexpr int kHeaderRestFrames = 120;

struct PresetNameInAVst2Editor : Vst2OffscreenEditor {
    void TearDown() override {
        library.detach();
        Vst2OffscreenEditor::TearDown();
    }

    void openEditor() {
        ASSERT_TRUE(Vst2OffscreenEditor::openEditor());
        ASSERT_NE(named("PresetInfo"), nullptr) << "the product skin did not load";
    }
    void clickOn(const char* name) {
        QV_ViewControl* control = named(name);
        ASSERT_TRUE(control && control->isVisible(true)) << name << " is not shown";
        Vst2OffscreenEditor::clickOn(*control);
    }
    // The preset clicked in the browser, which stays open; the test's library is the one of the editor shown.
    void loadFromTheBrowser(const std::string& preset) {
        if (ModulePresetList* list = editor().getViewInterface()->findModulePresetList("Presets");
            list != library.list) {
            ASSERT_TRUE(library.attach(list, root()));
            idleFrames(2);
        }
        if (auto* shown = named("_PresetSelectorView"); !shown || !shown->isVisible(true)) clickOn("BrowseButton");
        auto* selector = dynamic_cast<QV_View_PresetSelector*>(named("_PresetSelectorView"));
        ASSERT_TRUE(selector && selector->isVisible(true)) << "the browser did not open";
        const std::optional<vecT<float>> row = ProductEditor::pointOfPreset(*selector, preset);
        ASSERT_TRUE(row) << "the browser lists no " << preset;
        click(row->x, row->y);
    }
    // An entry of the theme and size switch's menu, the switch shown by opening the preferences.
    void chooseInTheThemeAndSizeSwitch(const std::string& entry) {
        if (auto* switcher = named("ThemeSizeSwitch"); !switcher || !switcher->isVisible(true))
            clickOn("PreferencesButton");
        AK::headlessMenuChooser().queuePath(entry);
        clickOn("ThemeSizeSwitch");
        ASSERT_EQ(AK::headlessMenuChooser().pendingAnswers(), 0u) << "the switch showed no menu";
        idleFrames(3);
    }
    // The texts the header paints in its name field.
    std::vector<std::string> headerTexts() {
        QV_ViewControl* header = named("PresetInfo");
        if (!header || !root()) return {};
        const QV_Rect whole = root()->getBounds();
        ProductEditor::PlacedTextRecorder recorder(int(whole.w), int(whole.h));
        recorder.setUpdateRect(whole);
        recorder.setClipRect(whole);
        root()->paintInRect(&recorder, whole, true, true, true);
        return recorder.textsWithin(header->getBounds());
    }
    std::string inspectorName() {
        auto* inspector = dynamic_cast<QV_View_PresetInspector*>(named("PresetInspector"));
        QV_View_Label* label = inspector ? inspector->getNameLabel() : nullptr;
        return label && label->getText() ? label->getText() : "";
    }

    ProductEditor::TestPresetLibrary library{{"Drawbar Organ", "Glass Bell"}};
};

TEST_F(PresetNameInAVst2Editor, TheHeaderAndTheInspectorNameTheLoadedPresetAfterTheEditorChanges) {
    using Step = std::function<void(PresetNameInAVst2Editor&, int)>;
    const struct {
        const char* gesture;
        Step step;  // the gesture, its first or its second time
    } gestures[] = {
        {"theme switch",
         [](PresetNameInAVst2Editor& t, int n) {
             const std::string theme = n == 0 ? "Light" : "Dark";
             t.chooseInTheThemeAndSizeSwitch(theme);
             const QV_ThemeRecord* shown = t.editor().getViewMan()->findCurrentTheme();
             ASSERT_TRUE(shown && shown->name == theme) << "the editor did not switch to " << theme;
         }},
        {"size change",
         [](PresetNameInAVst2Editor& t, int n) {
             t.chooseInTheThemeAndSizeSwitch(n == 0 ? "150% - 1800 x 900" : "100% - 1200 x 600");
             ASSERT_FLOAT_EQ(t.editor().getViewMan()->getGUIScale(), n == 0 ? 1.5f : 1.0f);
         }},
        {"close and reopen",
         [](PresetNameInAVst2Editor& t, int) {
             t.library.detach();
             t.instance->host.closeEditor(t.instance->effect);
             t.openEditor();
         }},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.gesture);
        instance = std::make_unique<Vst2Instance>();
        openEditor();
        int n = 0;
        for (const char* preset : {"Drawbar Organ", "Glass Bell"}) {
            SCOPED_TRACE(preset);
            loadFromTheBrowser(preset);
            ASSERT_EQ(headerTexts(), std::vector<std::string>{preset}) << "the load did not name the preset";
            g.step(*this, n++);
            if (HasFatalFailure()) return;
            // At rest: what a gesture's click showed in the header has had its time.
            idleFrames(kHeaderRestFrames);
            EXPECT_EQ(headerTexts(), std::vector<std::string>{preset});
            EXPECT_EQ(inspectorName(), preset);
        }
        library.detach();
        instance->host.closeEditor(instance->effect);
    }
}

}  // namespace

}  // namespace Vst2EditorPresetNameTests
