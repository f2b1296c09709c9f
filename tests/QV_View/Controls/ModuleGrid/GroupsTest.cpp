/*
 * Drives the module groups control through its sub views and through the 512-byte block in which
 * the engine keeps its groups. Selections and clicks go in at one end; the tests then compare the
 * groups, the visible items, the delegate's requests and the stored CBOR document. Blocks built by
 * hand go the other way, through setParameterValue, to show what the control accepts and that
 * refused data leaves its groups empty. The scene has to add its views before connectSubViews, and
 * reading the last document needs at least one stored block.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Groups.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/support/LogCapture.h"

namespace GroupsTests {

using namespace GridFixtures;
using json = nlohmann::json;

namespace {

using GroupsControl = QV_View_Groups::Control;
using StoredGroup = QV_View_Groups::Group;

// The control is bound to this id and the engine files the sent blocks under it, so both uses must
// agree or stored() would find nothing.
constexpr int32_t kGroupsBlockId = 950;

// Keeps the selection requests in order, an empty list included, because a request for no modules
// is a result of its own.
struct GroupsSelectionRecorder : QV_View_Groups::SelectionDelegate {
    void selectModules(const std::vector<std::string>& names) override { asked.push_back(names); }
    void groupsChanged() override { ++changed; }
    std::vector<std::vector<std::string>> asked;
    int changed = 0;
};

// A groups control whose four group views and temporary view each hold a button and a name field.
struct GroupsScene : GridScene {
    GroupsControl* groups = nullptr;
    GroupsSelectionRecorder delegate;

    // The order in which the views are added matters: the helpers below find them by position, 0
    // to 3 for the groups and 4 for the temporary entry.
    GroupsScene() {
        groups = editor.make<GroupsControl>("Groups", {300, 0, 200, 300});
        editor.engine.emptyByte = 0;
        bind(groups, 0, kGroupsBlockId, QV_ParamStyle::k_binary, 512);
        for (const char* name : {"Group1 view", "Group2 view", "Group3 view", "Group4 view", "GroupTmp view"}) {
            auto* view = new TableControl(&editor.host, {0, 0, 100, 20});
            view->setName(name);
            auto* button = new QV_View_Button(&editor.host, {0, 0, 20, 20});
            // The first six characters turn "Group1 view" into "Group1", but cut "GroupTmp view"
            // to "GroupT", which is therefore replaced by the full prefix.
            button->setName((std::string(name, 6) == "GroupT" ? std::string("GroupTmp") : std::string(name, 6)) + " button");
            view->addControl(button, QV_ViewControl::kAllLayers, false);
            auto* field = new QV_View_TextInput(&editor.host, {20, 0, 80, 20});
            field->setName((std::string(name, 6) == "GroupT" ? std::string("GroupTmp") : std::string(name, 6)) + " name");
            view->addControl(field, QV_ViewControl::kAllLayers, false);
            groups->addControl(view, QV_ViewControl::kAllLayers, false);
        }
        // Runs once the children exist, as it looks up their buttons and fields and hooks them to
        // the control.
        groups->connectSubViews();
        groups->selectionDelegate = &delegate;
    }
    // Walks the sibling chain from the first child. The index must stay within 0 to 4, since the
    // walk does not test for the end.
    QV_ViewControl* view(int index) {
        QV_ViewControl* child = groups->getFirstChildControl();
        for (int i = 0; i < index; ++i) child = child->getNextControl();
        return child;
    }
    // The cast relies on the button being added to its view before the name field.
    QV_View_Button* button(int index) { return static_cast<QV_View_Button*>(view(index)->getFirstChildControl()); }
    QV_View_TextInput* field(int index) {
        return static_cast<QV_View_TextInput*>(view(index)->getFirstChildControl()->getNextControl());
    }
    // Hands the click straight to the control, so no hit testing or view geometry is involved; the
    // result tells whether it was handled.
    bool click(int index, uint32_t modifiers = 0) { return groups->handleMouseAction(button(index), {0, 0}, modifiers); }
    std::vector<std::vector<uint8_t>>& stored() { return editor.engine.sentBytes[kGroupsBlockId]; }
    // The last four bytes hold the document's length, low byte first. Only that many bytes are
    // parsed, because the zero padding behind them would count as trailing data.
    json lastDocument() {
        const std::vector<uint8_t>& block = stored().back();
        const uint32_t n = uint32_t(block[508]) | uint32_t(block[509]) << 8 | uint32_t(block[510]) << 16 |
                           uint32_t(block[511]) << 24;
        return json::from_cbor(block.begin(), block.begin() + n);
    }
    void load(const std::vector<uint8_t>& block) { groups->setParameterValue(0, block.data()); }
};

// The length is passed apart from the bytes so that a test can state a false one. A length of 509
// is written as FD 01 00 00 from byte 508 on.
std::vector<uint8_t> blockOf(const std::vector<uint8_t>& cbor, uint32_t length) {
    std::vector<uint8_t> block(512, 0);
    std::copy(cbor.begin(), cbor.end(), block.begin());
    for (int i = 0; i < 4; ++i) block[size_t(508 + i)] = uint8_t(length >> (8 * i));
    return block;
}

std::vector<uint8_t> blockOf(const json& document) {
    const std::vector<uint8_t> cbor = json::to_cbor(document);
    return blockOf(cbor, uint32_t(cbor.size()));
}

}  // namespace

TEST(ModuleGroups, ItemNamesAndGroupControls) {
    LogCapture log;
    GroupsScene scene;
    // A group number must be 1 to 4 with no further digit after it, so "Group12" is not read as
    // "Group1". The index is one less than the number, and the temporary entry comes after the
    // four groups.
    const struct {
        const char* name;
        const char* item;
        int index;  // -1: no group
    } cases[] = {{"GroupTmp view", "GroupTmp", 4}, {"Group3 view", "Group3", 2}, {"Group12", "", -1},
                 {"Group0", "", -1},               {"Grou", "", -1},          {"Panel", "", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(scene.groups->extractItemName(c.name, std::strlen(c.name)), c.item) << c.name;
        TableControl probe(&scene.editor.host, {0, 0, 1, 1});
        probe.setName(c.name);
        const std::optional<int> index = scene.groups->groupIndexFromControl(&probe);
        EXPECT_EQ(index.value_or(-1), c.index) << c.name;
    }
    EXPECT_TRUE(log.contains("ERROR(QV_Groups::Control::groupFromControl): control doesn't start with a valid group "
                             "name. Expected names are 'Group...'. found: 'Panel'"));
    // Writing to the group alone does not reach the field; connecting again copies the name into
    // it.
    scene.groups->groups[1].name = "Bass";
    scene.groups->connectSubViews();
    EXPECT_EQ(scene.field(1)->text, "Bass");
    EXPECT_EQ(scene.field(1)->maxLength, 12);
    EXPECT_EQ(scene.button(0)->menuDelegate, scene.groups);
}

TEST(ModuleGroups, TheTemporaryEntryBecomesANewGroup) {
    GroupsScene scene;
    scene.groups->updateToSelection({"OSC1", "FLT1"});
    EXPECT_EQ(scene.groups->itemNames, (std::vector<std::string>{"GroupTmp"}));
    EXPECT_TRUE(scene.click(4));
    EXPECT_EQ(scene.groups->groups[0].name, "New Group");
    EXPECT_EQ(scene.groups->groups[0].elements, (std::vector<std::string>{"OSC1", "FLT1"}));
    EXPECT_TRUE(scene.button(0)->isOn());
    EXPECT_EQ(scene.groups->itemNames, (std::vector<std::string>{"Group1"}));
    // Four entries are written whatever the number of groups in use, with null for an empty one,
    // so a group keeps its position.
    EXPECT_EQ(scene.lastDocument(),
              json::parse(R"([{"name":"New Group","elements":["OSC1","FLT1"]},null,null,null])"));

    // Order counts: the same two modules reversed do not light the group and are offered as a new
    // one. A single module is not offered, as the second case shows.
    const struct {
        std::vector<std::string> selection;
        std::vector<std::string> items;
        bool lit;
    } cases[] = {{{"FLT1", "OSC1"}, {"Group1", "GroupTmp"}, false},
                 {{"OSC1"}, {"Group1"}, false},
                 {{"OSC1", "FLT1"}, {"Group1"}, true}};
    for (const auto& c : cases) {
        scene.groups->updateToSelection(c.selection);
        EXPECT_EQ(scene.groups->itemNames, c.items) << c.selection.size();
        EXPECT_EQ(scene.button(0)->isOn(), c.lit) << c.selection.size();
    }

    // "New Group" is already taken, so the next two groups get the numbers 1 and 2.
    scene.groups->updateToSelection({"OSC2", "FLT2"});
    scene.click(4);
    scene.groups->updateToSelection({"OSC3", "FLT3"});
    scene.click(4);
    EXPECT_EQ(scene.groups->groups[1].name, "New Group 1");
    EXPECT_EQ(scene.groups->groups[2].name, "New Group 2");
    EXPECT_FALSE(scene.click(4, 2)) << "the temporary entry has no context menu";

    // A lit group asks for no selection, an unlit one for its modules.
    scene.groups->updateToSelection({"OSC2", "FLT2"});
    scene.click(1);
    scene.click(0);
    // The recorder covers the whole test, so this also shows that turning the temporary entry into
    // a group asks for no selection.
    EXPECT_EQ(scene.delegate.asked,
              (std::vector<std::vector<std::string>>{{}, {"OSC1", "FLT1"}}));
}

TEST(ModuleGroups, DeletingRemovingAndRenaming) {
    LogCapture log;
    GroupsScene scene;
    for (int i = 0; i < 4; ++i) scene.groups->groups[size_t(i)] = {"G" + std::to_string(i + 1), {"A" + std::to_string(i), "B"}};
    // The groups behind the deleted one move up and the last slot is cleared: G1, G2, G3, G4
    // becomes G1, G3, G4 and an empty one.
    scene.groups->deleteGroup(1);
    EXPECT_EQ(scene.groups->groups[1].name, "G3");
    EXPECT_EQ(scene.groups->groups[2].name, "G4");
    EXPECT_TRUE(scene.groups->groups[3].isEmpty());
    EXPECT_TRUE(scene.groups->groups[3].name.empty());
    EXPECT_EQ(scene.delegate.changed, 1);
    EXPECT_EQ(scene.field(1)->text, "G3");

    // Without A0 the first group would hold only B, and a group left with one module is emptied
    // and stored as null. The others do not contain A0 and keep both elements.
    scene.groups->removeElementFromAllGroups("A0");
    EXPECT_TRUE(scene.groups->groups[0].isEmpty());
    EXPECT_TRUE(scene.lastDocument()[0].is_null());
    EXPECT_EQ(scene.groups->groups[1].elements.size(), 2u);

    std::string text = "A much longer name";
    // The name is cut to the field's limit of 12 characters, and the field shows the cut name too.
    scene.groups->textInputFinished(scene.field(1), &text, false);
    EXPECT_EQ(scene.groups->groups[1].name, "A much longe");
    EXPECT_EQ(scene.field(1)->text, "A much longe");
    std::string cancelled = "Other";
    scene.groups->textInputFinished(scene.field(1), &cancelled, true);
    EXPECT_EQ(scene.groups->groups[1].name, "A much longe");
    EXPECT_EQ(scene.lastDocument()[1]["name"], "A much longe");
}

TEST(ModuleGroups, TheStoredBlockReadsBackAndRefusesBadData) {
    GroupsScene scene;
    // A document of about 300 bytes.
    for (int i = 0; i < 3; ++i) {
        StoredGroup& group = scene.groups->groups[size_t(i)];
        group.name = "Group name " + std::to_string(i);
        for (int k = 0; k < 12; ++k) group.elements.push_back("MOD" + std::to_string(i) + std::to_string(k));
    }
    const std::vector<StoredGroup> written = scene.groups->groups;
    ASSERT_TRUE(scene.groups->groupsToAudioMan());
    const std::vector<uint8_t> block = scene.stored().back();
    ASSERT_EQ(block.size(), 512u);
    // The document takes 311 bytes, 0x137, so its length needs the second byte as well; a shorter
    // one would not test that.
    const uint32_t n = uint32_t(block[508]) | uint32_t(block[509]) << 8;
    EXPECT_GT(n, 256u);
    EXPECT_TRUE(std::all_of(block.begin() + n, block.begin() + 508, [](uint8_t b) { return b == 0; }));
    // Emptied first, so that what is compared below can only come from the block.
    scene.groups->groups.assign(4, StoredGroup{});
    scene.load(block);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.groups->groups[size_t(i)].name, written[size_t(i)].name);
        EXPECT_EQ(scene.groups->groups[size_t(i)].elements, written[size_t(i)].elements);
    }

    const std::vector<uint8_t> valid = json::to_cbor(json::parse(R"([null])"));
    std::vector<uint8_t> trailing = valid;
    // 0xF6 is a CBOR null. It follows a complete document and is counted in the length, so the
    // parser must refuse it instead of stopping early.
    trailing.push_back(0xF6);
    // An empty expected text means the load must log nothing: length 0 stands for no stored
    // groups, not for an error. The length 509 is one more than the 508 bytes in front of the
    // length field.
    const struct {
        const char* what;
        std::vector<uint8_t> block;
        const char* logged;
    } cases[] = {
        {"length 0", blockOf(valid, 0), ""},
        {"five entries", blockOf(json::parse(R"([null,null,null,null,{"name":"x","elements":["a","b"]}])")),
         "QV_View_Groups::Control::setParameterValue(0) error: saved 5 groups, but can only install 4 groups."},
        {"malformed", blockOf({0x9F, 0xFF, 0xFF}, 3), "QV_View_Groups::Control::setParameterValue(0) error: '"},
        {"trailing bytes", blockOf(trailing, uint32_t(trailing.size())), "QV_View_Groups::Control::setParameterValue(0) error: '"},
        {"not an array", blockOf(json::parse(R"({"name":"x"})")), "QV_View_Groups::Control::setParameterValue(0) error: '"},
        {"length beyond the block", blockOf(valid, 509), "QV_View_Groups::Control::setParameterValue(0) error: '"},
        {"elements of another type", blockOf(json::parse(R"([{"name":"x","elements":[1,2]}])")),
         "QV_View_Groups::Control::setParameterValue(0) error: '"},
        {"deep nesting", blockOf(json::parse(R"([[[[[["deep"]]]]]])")), "QV_View_Groups::Control::setParameterValue(0) error: '"},
    };
    for (const auto& c : cases) {
        // Filled again before each case, so empty groups afterwards prove that the load cleared
        // them.
        scene.groups->groups = written;
        LogCapture log;
        scene.load(c.block);
        for (const StoredGroup& group : scene.groups->groups) {
            EXPECT_TRUE(group.isEmpty()) << c.what;
            EXPECT_TRUE(group.name.empty()) << c.what;
        }
        if (*c.logged) EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << log.text();
        else EXPECT_TRUE(log.text().empty()) << c.what;
    }

    // A null entry is an empty group, a map without a name has elements and no name.
    scene.load(blockOf(json::parse(R"([null,{"elements":["a","b"],"other":1}])")));
    EXPECT_TRUE(scene.groups->groups[0].isEmpty());
    // The unknown key is skipped without refusing the entry, and an array shorter than four is
    // accepted.
    EXPECT_EQ(scene.groups->groups[1].elements, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(scene.groups->groups[1].name.empty());
}

TEST(ModuleGroups, TheOwnEchoIsIgnoredAndTooLargeDocumentsAreNotStored) {
    LogCapture log;
    GroupsScene scene;
    scene.groups->groups[0] = {"Kept", {"A", "B"}};
    // The engine echoes the stored block while the control writes it.
    scene.editor.engine.echoTo = scene.groups;
    ASSERT_TRUE(scene.groups->groupsToAudioMan());
    EXPECT_EQ(scene.groups->groups[0].name, "Kept");
    scene.editor.engine.echoTo = nullptr;

    const size_t stored = scene.stored().size();
    // The 60 names alone take 530 bytes in CBOR, 10 of 8 bytes and 50 of 9, which is more than the
    // 508 available.
    for (int k = 0; k < 60; ++k) scene.groups->groups[1].elements.push_back("MODULE" + std::to_string(k));
    EXPECT_FALSE(scene.groups->groupsToAudioMan());
    EXPECT_TRUE(log.contains("QV_View_Groups::Control::groupsToAudioMan(): data too large, will not store"));
    EXPECT_EQ(scene.stored().size(), stored);
    // The flag must also be cleared when storing is refused, or later blocks from the engine would
    // be taken for the control's own echo.
    EXPECT_FALSE(scene.groups->storing);
}

}  // namespace GroupsTests
