/*
 * Checks the pane that shows and edits the facts and tags of the current preset. The rig creates
 * engine texts for the metadata, connects three of them to the inspector's ports and lets it
 * initialize; tests then load a preset, refresh, and read labels, header buttons, menus or the
 * log. Tag edits go into the library and from there back to the engine as a text, while a rename
 * changes the file on disk. The last test adds a browser and a tag filter, which must both take
 * over a search made by the inspector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/Formats/QV_PresetFormats.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "support/LogCapture.h"
#include "tests/QV_View/PresetBrowser/PresetBrowserRig.h"

namespace PresetInspectorTests {

namespace {

using Texts = std::vector<std::string>;

// An inspector bound to the engine's meta texts, over the browser's vocabulary.
struct InspectorRig : PresetBrowserRig::Rig {
    TextControlFixtures::RecordingTextContext context;
    QV_View_PresetInspector* inspector = nullptr;
    QV_ParameterInfo* categoryText = nullptr;

    // The texts are created before the inspector, so it finds them. Author and bank default to
    // empty, the case that shows placeholders.
    explicit InspectorRig(const std::string& author = "", const std::string& bank = "") {
        editor.host.drawContext = &context;
        editor.engine.addText("PCore", 900, "MetaA", 256, author);
        editor.engine.addText("PCore", 901, "MetaB", 256, bank);
        editor.engine.addText("PCore", 902, "MetaD", 256, "A warm pad");
        editor.engine.addText("PCore", 903, "MetaH", 256, "");
        categoryText = editor.engine.addText("PCore", 904, "MetaCat", 256, "");
        editor.engine.addText("PCore", 905, "MetaF", 256, "Poly");
        editor.engine.addText("PCore", 906, "MetaCha", 256, "");
        inspector = editor.make<QV_View_PresetInspector>("PresetInspector", {0, 0, 300, 600});
        // The ids given to addText also index the engine's parameters, so the three ports get 904
        // MetaCat, 905 MetaF and 906 MetaCha. The order of the ids must match the order of the
        // ports.
        for (int port = 0; port < 3; ++port)
            inspector->connectParameterPort(QV_View_PresetInspector::kCategoryPort + port,
                                            &editor.engine.parameters[904 + port]);
        inspector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }
    void refresh() {
        inspector->receiveMessage(nullptr, QV_Message_PresetChanged, 0, nullptr);
        inspector->layoutPass();
    }
    static std::string text(QV_View_Label* label) { return label ? label->getText() : "<none>"; }
    // The buttons sit two levels down: the header's first child is a container whose children are
    // walked one by one. Children of other classes are skipped, and a missing header or container
    // gives an empty list.
    static Texts buttons(QV_View_Header* header) {
        Texts out;
        QV_ViewControl* flow = header ? header->getFirstChildControl() : nullptr;
        for (QV_ViewControl* c = flow ? flow->getFirstChildControl() : nullptr; c; c = c->getNextControl())
            if (auto* b = dynamic_cast<QV_StateButton::Control*>(c)) out.push_back(b->text);
        return out;
    }
};

}  // namespace

TEST(PresetInspector, ShowsThePresetTheSelectionOrTheFileFacts) {
    const struct {
        const char* name;
        bool twoSelected;
        const char* format;  // stored format of the loaded preset
        Texts expected;      // name, path, author (or "-" hidden), bank
    } cases[] = {
        {"a native preset without author or bank", false, ".kfp", {"P00", "/Local", "by [no Author]", "in [no Bank]"}},
        {"two selected presets", true, ".kfp", {"[Multiple Selection]", "", "-", "-"}},
        {"a preset of another format", false, ".nksf", {"P00", "/Local", "-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own rig, because a changed database row or selection would carry over
        // into the next case.
        InspectorRig rig;
        const int64_t id = rig.loadPreset(0);
        // Changes just the format column; the file on disk is untouched, so the inspector has to
        // take the format from the library. refresh() below makes it look again.
        QV_Sqlite::execute(rig.library->getSqliteDatabase(),
                           ("UPDATE main.presets SET format=" +
                            std::to_string(QV_Presets::getFormatFromExtension(c.format)) +
                            " WHERE presetID=" + std::to_string(id) + ";")
                               .c_str());
        if (c.twoSelected) rig.list->addToSelection(rig.list->getItem(1), 0);
        rig.refresh();
        // Turns a hidden or missing label into "-", so hidden differs from visible but empty. Name
        // and path are read without it, hence the empty path expected for a multiple selection.
        const auto shown = [](QV_View_Label* label) {
            return label && label->isVisible(true) ? InspectorRig::text(label) : std::string("-");
        };
        EXPECT_EQ((Texts{InspectorRig::text(rig.inspector->getNameLabel()), InspectorRig::text(rig.inspector->getPathLabel()),
                         shown(rig.inspector->getAuthorLabel()), shown(rig.inspector->getBankLabel())}),
                  c.expected);
    }

    InspectorRig named("Ann", "Pads");
    named.loadPreset(0);
    named.refresh();
    EXPECT_EQ(InspectorRig::text(named.inspector->getAuthorLabel()), "by Ann");
    EXPECT_EQ(InspectorRig::text(named.inspector->getBankLabel()), "in Pads");
    EXPECT_EQ(InspectorRig::buttons(named.inspector->getFeaturesHeader()), Texts{"Poly"});
}

TEST(PresetInspector, ShowTagsOffHidesTheCategoriesOnly) {
    InspectorRig rig;
    rig.loadPreset(0);
    rig.refresh();
    ASSERT_NE(rig.inspector->getCategoriesHeader(), nullptr);
    // The switch is a toggle, so it is first brought to on, whatever its initial position; the
    // toggle further down then surely means off.
    if (!rig.list->isTagInspectorShown()) rig.list->toggleTagInspector();
    rig.inspector->receiveMessage(nullptr, QV_Message_TagInspectorSwitched, 0, nullptr);
    EXPECT_TRUE(rig.inspector->getCategoriesHeader()->isVisible(true));
    rig.list->toggleTagInspector();
    rig.inspector->receiveMessage(nullptr, QV_Message_TagInspectorSwitched, 0, nullptr);
    EXPECT_FALSE(rig.inspector->getCategoriesHeader()->isVisible(true));
    EXPECT_TRUE(rig.inspector->getFeaturesHeader()->isVisible(true));
    EXPECT_TRUE(rig.inspector->getCharacterHeader()->isVisible(true));
}

// A rename reads editBuffer when the end-of-input message arrives with kRenameEdit. An empty or
// unchanged name gives one kind of log line; a slash, a bare "." or ".." or a control character
// gives another that quotes the name. P00.kfp must survive them all.
TEST(PresetInspector, RenameRefusesEmptySameAndUnsafeNames) {
    InspectorRig rig;
    rig.loadPreset(0);
    // Each refusal is told in the log, not on the standard output.
    const std::string unchanged = "no new name given - current preset rename discarded\n";
    const struct {
        const char* name;
        std::string logged;
    } refusals[] = {
        {"", unchanged}, {"P00", unchanged}, {"../P9", "preset name refused: '../P9'\n"},
        {"a/b", "preset name refused: 'a/b'\n"}, {".", "preset name refused: '.'\n"},
        {"..", "preset name refused: '..'\n"}, {"tab\tname", "preset name refused: 'tab\tname'\n"},
    };
    for (const auto& refused : refusals) {
        std::snprintf(rig.inspector->editBuffer, sizeof rig.inspector->editBuffer, "%s", refused.name);
        // Lives for one round, so each comparison sees the log of a single refusal.
        LogCapture log;
        rig.inspector->receiveMessage(nullptr, QV_ControlMessage::kTextInputEnded,
                                      QV_View_PresetInspector::kRenameEdit, nullptr);
        EXPECT_TRUE(boost::filesystem::exists(rig.local / "P00.kfp")) << refused.name;
        EXPECT_EQ(log.text(), refused.logged) << refused.name;
    }
    {
        // An edit kind one above the rename must be reported and not taken for a rename, although
        // the buffer still holds the last refused name.
        LogCapture log;
        rig.inspector->receiveMessage(nullptr, QV_ControlMessage::kTextInputEnded,
                                      QV_View_PresetInspector::kRenameEdit + 1, nullptr);
        EXPECT_EQ(log.text(), "unsupported meta data type for text input.\n");
    }
    std::snprintf(rig.inspector->editBuffer, sizeof rig.inspector->editBuffer, "%s", "Warm");
    rig.inspector->receiveMessage(nullptr, QV_ControlMessage::kTextInputEnded,
                                  QV_View_PresetInspector::kRenameEdit, nullptr);
    EXPECT_TRUE(boost::filesystem::exists(rig.local / "Warm.kfp"));
}

TEST(PresetInspectorMenus, GroupTitleAndSubGroupMenus) {
    InspectorRig rig;
    rig.loadPreset(0);
    rig.refresh();
    rig.editor.host.pick = "";
    rig.inspector->menuDelegate_performMenu(rig.inspector->getCategoriesHeader(), {5, 5}, 2);
    const Texts shown = rig.editor.host.texts();
    // rfind with position 0 can match at the start of the string alone, so this counts entries
    // beginning with the words, whatever follows them.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& t) { return t.rfind("Remove Tag", 0) == 0; }),
              0) << "a group title has no tag to remove";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Bass (0)"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Lead (0)"), shown.end());
}

// Two category tags are set in turn, Saw in Lead and then B2 in Bass. The final text must name
// both although the second edit concerned B2 alone, so it has to be built from the preset's tags
// in the library.
TEST(PresetInspectorMenus, TickingACategoryTagRewritesTheCategoryTextFromTheLibrary) {
    InspectorRig rig;
    const int64_t id = rig.loadPreset(0);
    rig.refresh();
    rig.editor.host.pick = "Saw";
    // The header keeps its group's id as user data. It is the same group as the literal 4 further
    // down, which the rig's tag table gives as the parent of Lead.
    rig.inspector->menuForTag({5, 5}, 2, "", std::nullopt, rig.inspector->getCategoriesHeader()
                                                                ->getUserDataAs<int64_t>("TagGroupID"));
    EXPECT_TRUE(rig.presetHasTag(id, 21001));
    // Drops what the first edit sent, so the text found at the end stems from the later steps.
    rig.editor.engine.sentTexts.clear();
    rig.editor.host.pick = "B2";
    rig.inspector->menuForTag({5, 5}, 2, "", std::nullopt, 4);
    rig.inspector->layoutPass();
    EXPECT_TRUE(rig.presetHasTag(id, 20002));
    // An echo of the engine during the edit drops the pending write-back; the write itself does not depend on it.
    rig.inspector->syncTagGroupToEngine(20002);
    const auto& sent = rig.editor.engine.sentTexts;
    // 904 is the category text MetaCat; each tag is written with its sub-group in front, joined by
    // a comma and a space.
    const std::pair<int32_t, std::string> rewritten{904, "Bass:B2, Lead:Saw"};
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), rewritten) << "the names of every category tag of the preset, from the library";
}

TEST(PresetInspectorMenus, CreateSearchFromTagsSelectsANewSearchThatTheBrowserAdopts) {
    InspectorRig rig;
    // A search is selected as a folder, so the history must be part of the tree before the
    // inspector makes one.
    rig.list->getRootFolder()
        ->addChild(std::make_unique<PresetSearchFolder>(rig.library->getSearchHistory(), PresetSearchFolder::kSearchHistory))
        ->rebuildChildren();
    auto* browser = rig.editor.make<QV_View_PresetBrowser>("PresetBrowser", {0, 0, 10, 10});
    auto* filter = rig.editor.make<QV_View_TagFilter>("TagFilter", {0, 0, 300, 300}, browser);
    // The browser looks the filter up by this name, so it is set before the browser's own
    // initialization below.
    filter->setName("_TagFilterView");
    filter->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    browser->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    const int64_t id = rig.loadPreset(0);
    rig.list->setTagForPreset(id, 21001, 0);
    rig.list->setTagForPreset(id, 40001, 0);
    rig.refresh();
    rig.inspector->handleCreateSearchFromTags();
    const auto search = browser->getCurrentSearch();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->tagsIncluded, (std::vector<int64_t>{21001, 40001}));
    EXPECT_TRUE(browser->isSearchAdopted());
    EXPECT_EQ(rig.list->getSelectedFolder()->getSearchItem(), search.get());
    EXPECT_EQ(filter->getExpandedSubGroup(), std::optional<int64_t>(8)) << "the first group is the sub-group Lead";
    EXPECT_EQ(filter->getSelectedTags(), (std::vector<int64_t>{21001, 40001}));
}

}  // namespace PresetInspectorTests
