// The preset formats of the plug-in's own editor (the product skin, offscreen, in a VST 2 host) over a real preset
// library: the format chosen in the patch saver is the one a saved preset is written in, and the one the preset
// list's "Convert to" entry names and writes.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "Platform/AppKit/AlertPanel.h"
#include "Platform/AppKit/PopupMenu.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Linux/QV_DialogResponder.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "Vst2OffscreenEditor.h"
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

struct EditorInAVst2Host : Vst2OffscreenEditor {
    void SetUp() override {
        Vst2OffscreenEditor::SetUp();
        ASSERT_TRUE(openEditor());
        ASSERT_NE(named("PatchSaver"), nullptr) << "the product skin did not load";
        AK::alertAnswerQueue().clear();
    }
    void TearDown() override {
        library.detach();
        Vst2OffscreenEditor::TearDown();
        AK::alertAnswerQueue().clear();
    }

    bool attachLibrary() { return library.attach(editor().getViewInterface()->findModulePresetList("Presets"), root()); }
    // The saver's options menu, opened with a right click, answered with the format.
    void chooseFormat(const char* format) {
        AK::headlessMenuChooser().queuePath(format);
        clickOn(*named("PatchSaver"), 3);
    }

    ProductEditor::TestPresetLibrary library{{"Bass Drive"}};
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
