// The product's locale "en": its sources build into an archive without a problem, the editor reads its texts,
// and every dialog the code opens is in it with the inputs and the buttons its caller reads back.
#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Dialogs/QV_DialogParse.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "product_editor/ProductEditorRig.h"
#include "support/TempFolder.h"

namespace {

using namespace ProductEditor;
namespace fs = std::filesystem;

const fs::path kLocaleSource = fs::path(PINDRA3_PRODUCT_SKIN_DIR) / "Locale" / "en";

std::string localeSourceText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a caller of a dialog reads back: the inputs by tag and the action it acts on.
struct DialogUse {
    const char* name;
    std::vector<std::string> inputs;
    const char* action;
    // Texts the caller hands in by tag (a label's "Title", a field's "Name"), which must have a control to show.
    std::vector<std::string> shownTags;
};

const std::vector<DialogUse>& dialogUses() {
    static const std::vector<DialogUse> uses = {
        {"QV_View.TextInput", {"Name"}, "OK", {}},
        {"QV_View_Label.edit", {"Name"}, "Edit", {"Title"}},
        {"QV_View_Label.editLong", {"Name"}, "Edit", {"Title"}},
        {"QV_View_PresetManager.newFolder", {"Name"}, "Create", {}},
        {"QV_View_PresetManager.renameFolder", {"Name"}, "Rename", {"Title"}},
        {"QV_View_PresetSelector.rename", {"Name"}, "Rename", {}},
        {"QV_View_PresetSaver.saveKFPPatch", {"Name", "Author", "Description", "Usage"}, "Save", {}},
        {"QV_View_PresetSaver.saveNativePatch", {"Name"}, "Save", {}},
        {"QV_View_PresetSaver.saveModule", {"Name"}, "Save", {"Title"}},
        {"QV_PresetFolder.newAuthor", {"Name"}, "Create", {}},
        {"QV_PresetFolder.newBank", {"Name"}, "Create", {}},
        {"QV_Locale.report", {}, "OK", {"Report"}},
    };
    return uses;
}

void walkDialogControls(const QV_Dialog::ControlDescription& control,
          const std::function<void(const QV_Dialog::ControlDescription&)>& visit) {
    visit(control);
    for (const QV_Dialog::ControlDescription& child : control.children) walkDialogControls(child, visit);
}

TEST(ProductLocale, BuildsFromItsSourcesWithoutAProblem) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    TempFolder target;
    QV_Locale locale;
    locale.create(opened.harness->host());
    std::vector<std::string> problems;
    QV_Locale_Private::Reference reference;
    EXPECT_TRUE(locale.impl()->createLocaleFiles(boost::filesystem::path(kLocaleSource.string()),
                                                     boost::filesystem::path(target.path()), problems, reference));
    std::string listed;
    for (const std::string& problem : problems) listed += problem + "\n";
    EXPECT_EQ(listed, "");
    EXPECT_TRUE(fs::exists(fs::path(target.path()) / "en.krl-locale"));

    // Menus and alerts name the file manager as this desktop does; the common table leaves those keys to the
    // platform file (a key in both would be dropped from the platform file as a duplicate).
    const nlohmann::json common = nlohmann::json::parse(localeSourceText(kLocaleSource / "strings" / "strings.json"));
    const nlohmann::json platformTexts = nlohmann::json::parse(localeSourceText(kLocaleSource / "strings_linux.json"));
    for (const auto& [key, text] : platformTexts.items()) EXPECT_FALSE(common.contains(key)) << key;
}

TEST(ProductLocale, TheEditorShowsItsTextsAndItsPlatformNames) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_Linux_ViewMan& host = *opened.harness->host();
    opened.harness->clearLog();
    EXPECT_EQ(host.getLocaleString("Show in Finder"), "Show in File Manager");
    EXPECT_EQ(host.getLocaleString("Move to Trash"), "Move to Trash");
    EXPECT_EQ(host.getLocaleString("Save {name} settings"), "Save {name} settings");
    EXPECT_EQ(opened.harness->log().find("is not in string table"), std::string::npos) << opened.harness->log();
    EXPECT_EQ(opened.output.find("Installation Error"), std::string::npos) << opened.output;
}

// Every dialog name in the code's sources is one this test knows how its caller uses, so a new dialog cannot
// come without its description.
TEST(ProductLocale, KnowsEveryDialogTheCodeOpens) {
    std::set<std::string> known;
    for (const DialogUse& use : dialogUses()) known.insert(use.name);
    const std::regex dialogName(R"re("(QV_[A-Za-z_]+\.[A-Za-z]+)")re");
    std::set<std::string> inCode;
    for (const char* tree : {"QV_View", "QV_Files", "VoxarumFrame", "Projects"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(PINDRA3_PRODUCT_SKIN_DIR).parent_path() / tree)) {
            if (entry.path().extension() != ".cpp") continue;
            const std::string text = localeSourceText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), dialogName), end; it != end; ++it)
                inCode.insert((*it)[1]);
        }
    }
    EXPECT_EQ(inCode.size(), known.size());
    for (const std::string& name : inCode) EXPECT_TRUE(known.count(name)) << name << " has no entry here";
}

TEST(ProductLocale, HoldsEveryDialogWithTheInputsAndButtonsItsCallerReads) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_Locale* locale = opened.harness->host()->getLocale();
    ASSERT_NE(locale, nullptr);
    std::unique_ptr<QV_FileArchive::Reader> reader = locale->getReader();
    ASSERT_TRUE(reader);
    const QV_Dialog::Translator translator = [](const std::string& key) { return key; };
    for (const DialogUse& use : dialogUses()) {
        SCOPED_TRACE(use.name);
        std::optional<QV_FileView::Buffer> data = reader->loadFile(std::string("dialogs/") + use.name + ".json");
        ASSERT_TRUE(data && data->size() > 0);
        const auto* bytes = reinterpret_cast<const char*>(data->data());
        const nlohmann::json json = nlohmann::json::parse(bytes, bytes + data->size(), nullptr, true, false);
        QV_Dialog::Values values;
        for (const std::string& input : use.inputs) values[input + "Text"] = "typed " + input;
        for (const std::string& tag : use.shownTags) values[tag + "Text"] = "shown " + tag;
        const QV_Dialog::DialogDescription dialog = QV_Dialog::parseDescription(json, use.name, values, translator);
        EXPECT_EQ(dialog.type, QV_Dialog::Type::Dialog);
        EXPECT_FALSE(dialog.text.empty());

        std::set<std::string> inputs, shown, actions;
        std::string defaultAction;
        walkDialogControls(dialog.root, [&](const QV_Dialog::ControlDescription& control) {
            const bool input = control.type == QV_Dialog::ControlType::TextInput ||
                               control.type == QV_Dialog::ControlType::MultilineTextInput;
            if (input && control.tag) {
                inputs.insert(*control.tag);
                EXPECT_EQ(control.text.value_or(""), "typed " + *control.tag) << "the caller's text is not shown";
            }
            if (!input && control.tag && control.text && *control.text == "shown " + *control.tag)
                shown.insert(*control.tag);
            if (control.type == QV_Dialog::ControlType::Button && control.action) {
                actions.insert(*control.action);
                if (control.isDefault()) defaultAction = *control.action;
            }
        });
        EXPECT_EQ(inputs, std::set<std::string>(use.inputs.begin(), use.inputs.end()));
        EXPECT_EQ(shown, std::set<std::string>(use.shownTags.begin(), use.shownTags.end()));
        EXPECT_TRUE(actions.count(use.action));
        EXPECT_EQ(defaultAction, use.action) << "Return must answer what the caller acts on";
        if (!use.inputs.empty()) {
            EXPECT_TRUE(actions.count("Cancel"));
        }
    }
}

// A dialog that cannot be shown (its description is not in the locale) answers nothing and leaves the editor as it
// was: nothing modal stays behind, and the next click reaches its control.
TEST(ProductLocale, ADialogThatCannotBeShownLeavesTheEditorUsable) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    QV_Linux_ViewMan& host = *harness.host();
    harness.clearLog();
    bool answered = false;
    host.runDialog("QV_View_PresetSaver.saveSomethingElse", {{"NameText", "Bass"}},
                      [&answered](const std::string&, const std::map<std::string, std::string>&) { answered = true; });
    EXPECT_NE(harness.log().find("ERROR(showDialog): Can't find 'dialogs/QV_View_PresetSaver.saveSomethingElse.json'"),
              std::string::npos)
        << harness.log();
    EXPECT_EQ(QV_Dialog::openDialog(&host), nullptr);
    EXPECT_FALSE(host.isModal());
    EXPECT_FALSE(answered);
    // The master volume (at its top) still turns down with a click and a drag.
    QV_ViewControl* knob = controlNamed(harness, "MasterVolume");
    ASSERT_NE(knob, nullptr);
    const float before = knob->getValue(0);
    const QV_Rect b = knob->getBounds();
    const int x = int(b.x + b.w / 2), y = int(b.y + b.h / 2);
    EXPECT_EQ(harness.run("press " + std::to_string(x) + " " + std::to_string(y) + "\ndrag " + std::to_string(x) + " " +
                          std::to_string(y + 20) + "\nrelease " + std::to_string(x) + " " + std::to_string(y + 20) +
                          "\ntick 2\n"),
              "");
    EXPECT_NE(knob->getValue(0), before);
    EXPECT_FALSE(answered);
}

}  // namespace
