// The preset formats of the plug-in's own editor (the product skin, offscreen, in a VST 2 host) over a real preset
// library: the format chosen in the patch saver is the one a saved preset is written in, and the one the preset
// list's "Convert to" entry names and writes.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "EditorHarness/SkinRoot.h"
#include "Platform/AppKit/AlertPanel.h"
#include "Platform/AppKit/InputEvent.h"
#include "Platform/AppKit/PopupMenu.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Linux/QV_DialogResponder.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "Vst2TestSupport.h"
#include "product_editor/TestPresetLibrary.h"
#include "support/LogCapture.h"

namespace {

namespace fs = boost::filesystem;
namespace AK = Platform::AppKit;

std::string fileText(const fs::path& path) {
    std::ifstream in(path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What each format writes: the host's program file for "native", the patch text for the others, with the
// modulator reference table only in the extended form.
struct Format {
    const char* name;
    const char* extension;
    float patchFormat;  // the value "PCore" "PForm" takes
};
constexpr Format kFormats[] = {{"native", ".fxp", 0}, {"kfp extended", ".kfp", 2}, {"kfp", ".kfp", 1}};

std::string whatIsWrong(const Format& format, const std::string& text) {
    if (text.empty()) return "nothing written";
    if (std::string(format.extension) == ".fxp") return text.rfind("CcnK", 0) == 0 ? "" : "not a program file";
    if (text.find("#cm=") == std::string::npos) return "not a patch text";
    const bool extended = text.find("Modulator Reference Table") != std::string::npos;
    if (extended != (std::string(format.name) == "kfp extended"))
        return extended ? "extended where plain was chosen" : "plain where extended was chosen";
    return "";
}

struct EditorInAVst2Host : ::testing::Test {
    using RunLoop = Platform::CoreFoundation::RunLoop;
    EditorInAVst2Host() : loop([this] { return now; }), current(loop) {}

    void SetUp() override {
        QV_PluginDefinitions::clear();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
        {
            Vst2Instance describing;
            std::string error;
            skin = EditorHarness::SkinRoot::make(PINDRA3_PRODUCT_SKIN_DIR, *describing.engine().getPluginInfo(),
                                                 error);
            ASSERT_TRUE(skin) << error;
        }
        instance = std::make_unique<Vst2Instance>();
        // No window from the host: the editor runs offscreen.
        ASSERT_TRUE(instance->host.openEditor(instance->effect, 0));
        idleFrames(30);
        ASSERT_NE(named("PatchSaver"), nullptr) << "the product skin did not load";
        AK::headlessMenuChooser().clear();
        AK::alertAnswerQueue().clear();
    }
    void TearDown() override {
        library.detach();
        if (instance) instance->host.closeEditor(instance->effect);
        instance.reset();
        AK::headlessMenuChooser().clear();
        AK::alertAnswerQueue().clear();
    }

    QV_VST_Editor& editor() { return *static_cast<QV_VST_Editor*>(instance->plugin().getEditor()); }
    QV_ViewControl* named(const char* name) {
        QV_ViewControl* root = editor().getViewMan()->getRootViewControl();
        return root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
    }
    bool attachLibrary() {
        return library.attach(editor().getViewInterface()->findModulePresetList("Presets"),
                              editor().getViewMan()->getRootViewControl());
    }
    void idleFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            now += std::chrono::microseconds(16667);
            instance->host.idleEditor(instance->effect);
        }
    }
    // A press and release of that button at the point, as the window system delivers them, well apart in time.
    void click(float x, float y, int button = 1) {
        eventTime += 1.0;
        for (AK::EventKind kind : {AK::EventKind::ButtonPress, AK::EventKind::ButtonRelease}) {
            AK::InputEvent event;
            event.kind = kind;
            event.x = x;
            event.y = y;
            event.button = button;
            event.time = eventTime;
            editor().getView()->handleEvent(event);
        }
        idleFrames(3);
    }
    void clickOn(QV_ViewControl& control, int button = 1) {
        const QV_Rect& r = control.getBounds();
        click(std::floor(r.x + r.w / 2), std::floor(r.y + r.h / 2), button);
    }
    // The saver's options menu, opened with a right click, answered with the format.
    void chooseFormat(const char* format) {
        AK::headlessMenuChooser().queuePath(format);
        clickOn(*named("PatchSaver"), 3);
    }

    RunLoop::TimePoint now{};
    RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
    std::unique_ptr<EditorHarness::SkinRoot> skin;
    std::unique_ptr<Vst2Instance> instance;
    ProductEditor::TestPresetLibrary library{{"Bass Drive"}};
    double eventTime = 0.0;
};

TEST_F(EditorInAVst2Host, TheSaverWritesThePresetInTheFormatChosenInIt) {
    ASSERT_TRUE(attachLibrary());
    idleFrames(2);
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        chooseFormat(format.name);
        EXPECT_EQ(AK::headlessMenuChooser().pendingAnswers(), 0u) << "the saver showed no menu";
        const QV_ParameterInfo* patchFormat = instance->engine().findParameter("PCore", "PForm");
        ASSERT_NE(patchFormat, nullptr);
        ASSERT_EQ(instance->engine().getParameterValue(patchFormat->ParamID, false), format.patchFormat);

        clickOn(*named("PatchSaver"));
        const std::string name = std::string("Saved ") + format.name;
        using Responder = QV_Dialog::Responder;
        ASSERT_TRUE(Responder::apply(*editor().getViewMan(), Responder::setText("Name", name)));
        ASSERT_TRUE(Responder::apply(*editor().getViewMan(), Responder::press("Save")));
        idleFrames(3);
        EXPECT_EQ(whatIsWrong(format, fileText(library.local / (name + format.extension))), "")
            << "in " << library.local;
    }
}

TEST_F(EditorInAVst2Host, ConvertNamesTheFormatChosenInTheSaverAndWritesIt) {
    ASSERT_TRUE(attachLibrary());
    idleFrames(2);
    clickOn(*named("BrowseButton"));
    auto* selector = dynamic_cast<QV_View_PresetSelector*>(named("_PresetSelectorView"));
    ASSERT_TRUE(selector && selector->isVisible(true)) << "the browser did not open";
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        chooseFormat(format.name);
        const std::optional<vecT<float>> row = ProductEditor::pointOfPreset(*selector, "Bass Drive");
        ASSERT_TRUE(row) << "the browser lists the library's preset";

        LogCapture log;
        const std::string entry = std::string("Convert to ") + format.name;
        AK::headlessMenuChooser().queuePath(entry);
        // Converting into the preset's own file asks first.
        AK::alertAnswerQueue().queueTitle("Replace");
        click(row->x, row->y, 3);
        EXPECT_FALSE(log.contains("Popup menu dismissed")) << "the row's menu has no \"" << entry << "\"";
        EXPECT_EQ(whatIsWrong(format, fileText(library.local / (std::string("Bass Drive") + format.extension))), "")
            << "in " << library.local;
        AK::alertAnswerQueue().clear();
    }
}

}  // namespace
