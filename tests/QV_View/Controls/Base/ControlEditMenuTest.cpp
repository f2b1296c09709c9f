/*
 * Checks the edit menu of a control: which entries it offers, in what order and with which flags,
 * and what choosing one does. A test sets up a MenuEditor, adds controls with tables of ports,
 * colours or graphics, and opens the menu, which the host records as a tree and does not display.
 * Entries are looked up by the path of their submenu and passed back to the control through
 * choose, or built by hand for performMenuCommand. Since colours, flags and bindings are read when
 * the menu opens, most changes need the menu opened again before they show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/QV_View/Controls/Base/MenuTreeRecorder.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "support/LogCapture.h"

namespace ControlEditMenuTests {

using namespace ControlFixtures;
using namespace MenuTree;

namespace {

using EditMenuTexts = std::vector<std::string>;

// The ports take this list as a pointer with a count, so it has static storage and outlives the
// tables made from it.
const int32_t kEditMenuFloatStyle[] = {1};

// An engine of `modules` modules with one float parameter each.
void addEditMenuModules(MenuEditor& editor, int modules) {
    // Module m is "Mod<m>" and has the single parameter "Param <m>", so one number identifies the
    // module and its parameter alike. The tests rely on this when they bind parameter 4 and then
    // look under Mod4.
    for (int m = 0; m < modules; ++m) {
        const std::string name = "Mod" + std::to_string(m);
        editor.engine.moduleNames.push_back(name);
        QV_ParameterInfo info = parameter(m, ("P" + std::to_string(m)).c_str(), ("Param " + std::to_string(m)).c_str(), 1);
        // Must equal the module's position in moduleNames, which is the order in which the names
        // are added here.
        info.moduleID = m;
        editor.engine.add(name, info);
    }
}

ControlTables editMenuPortTables(int ports) {
    ControlTables tables;
    // The index of a port is also its number in the name, so "port1" is the port that
    // connectParameterPort(1, ...) binds.
    for (int p = 0; p < ports; ++p) tables.ports.push_back(port(p, ("port" + std::to_string(p)).c_str(), kEditMenuFloatStyle, 1));
    return tables;
}

TableControl* openEditMenu(MenuEditor& editor, TableControl* control) {
    // Each call makes the host record a new menu, so entries should be looked up again afterwards.
    control->performEditMenu({5, 5}, true);
    return control;
}

}  // namespace

TEST(ControlEditMenu, TheMenuOpensWithTheTitleAndEndsWithTheArrangeItems) {
    MenuEditor editor;
    auto* control = editor.add({10, 10, 50, 50});
    control->setName("Plain");
    openEditMenu(editor, control);
    // A reference and not a copy, so it shows the menu opened last, including the second one
    // below.
    const Recorder& tree = editor.host.tree;
    EXPECT_EQ(tree.kind, QV_ViewControl::kEditMenuKind);
    EXPECT_TRUE(tree.shown);
    EXPECT_EQ(tree.texts(0), (EditMenuTexts{"Plain", "LayerMask", "-", "mark as template", "-", "bring to front",
                                    "send to back", "locked", "Rename Control"}));

    // Outside edit mode only the title is there.
    editor.host.editMode = false;
    openEditMenu(editor, control);
    EXPECT_EQ(tree.texts(0), (EditMenuTexts{"Plain"}));
}

TEST(ControlEditMenu, OnlyContainersOfferCreateControlWithItsSixCategorySubmenus) {
    MenuEditor editor;
    auto* plain = editor.add({0, 0, 50, 50});
    openEditMenu(editor, plain);
    // A path that does not exist gives -1.
    EXPECT_EQ(editor.host.tree.menuAt("create control"), -1);

    ControlTables containerTables;
    // This flag in the tables is what makes the control offer "create control"; the plain one
    // above goes without it.
    containerTables.container = true;
    auto* container = editor.add({0, 0, 100, 100}, containerTables);
    openEditMenu(editor, container);
    // What the submenu holds while no type is registered: the category submenus and the fixed
    // entries, with the separators already in place.
    const EditMenuTexts skeleton{"-", "Curves and Graphs", "Browsing", "Gird and Rack", "Layout", "Other", "UI Editor",
                         "-", "module", "-", "reassign children"};
    EXPECT_EQ(editor.host.tree.texts("create control"), skeleton);

    // Registered types go where their category says, in registry order.
    QV_View_ControlsRegistrar* registrar = editor.host.getControlsRegistrar();
    const struct {
        const char* name;
        int category;
    } types[] = {{"AType", 1}, {"BType", 0}, {"CType", 5}, {"DType", 3}, {"EType", 9}};
    for (const auto& type : types) {
        QV_ControlTypeInfo record;
        std::strcpy(record.name, type.name);
        registrar->chainControlType(record, type.category);
    }
    openEditMenu(editor, container);
    const Recorder& tree = editor.host.tree;
    const EditMenuTexts create = tree.texts("create control");
    EXPECT_EQ(EditMenuTexts(create.begin(), create.begin() + 3), (EditMenuTexts{"BType", "-", "AType"}));
    EXPECT_EQ(tree.texts("create control/Gird and Rack"), (EditMenuTexts{"CType"}));
    EXPECT_EQ(tree.texts("create control/Curves and Graphs"), (EditMenuTexts{"DType"}));
    // The id is the command code for creating a control. The creation test below passes the same 1
    // by hand.
    EXPECT_EQ(tree.item("create control", "BType")->id, 1);
}

TEST(ControlEditMenu, ParametersAreListedPerModuleUpToAHundredPortsTimesModules) {
    struct Case {
        int modules;
        int ports;
        bool perModule;
    };
    // The limit is on the product: 10 modules times 10 ports is exactly 100 and still lists every
    // module under every port, while 12 times 9 is 108 and switches to one module at a time.
    for (const Case c : {Case{10, 10, true}, Case{12, 9, false}}) {
        MenuEditor editor;
        addEditMenuModules(editor, c.modules);
        auto* control = editor.add({0, 0, 50, 50}, editMenuPortTables(c.ports));
        // Parameter 4 is the one of Mod4, so Mod4 is the bound module in both cases.
        ASSERT_TRUE(control->connectParameterPort(1, editor.engine.getParameterInfo(4, false)));
        openEditMenu(editor, control);
        const Recorder& tree = editor.host.tree;
        const EditMenuTexts parameters = tree.texts("Parameters");
        if (c.perModule) {
            EXPECT_EQ(parameters.size(), size_t(c.ports));
            EXPECT_EQ(tree.texts("Parameters/port1").size(), size_t(c.modules));
            const Entry* bound = tree.item("Parameters/port1/Mod4", "Param 4");
            ASSERT_NE(bound, nullptr);
            // The upper 16 bits carry the port index and the lower 16 the command code, here port
            // 1 and code 6.
            EXPECT_EQ(bound->id, (1 << 16) | 6);
            // The bound parameter has the bit 0x40000 in addition to the 0x20000 that the same
            // entry has under the unbound port0.
            EXPECT_EQ(bound->flags, 0x60000);
            EXPECT_EQ(tree.item("Parameters/port0/Mod4", "Param 4")->flags, 0x20000);
        } else {
            // The module of the last bound port is shown, then every port, then the module chooser.
            EXPECT_EQ(parameters.front(), "Module: Mod4");
            // Nine ports and three other entries, 12 in all.
            EXPECT_EQ(parameters.size(), size_t(c.ports) + 3);
            // Only the parameter of the shown module is listed, directly under the port and
            // without a module level.
            EXPECT_EQ(tree.texts("Parameters/port0"), (EditMenuTexts{"Param 4"}));
            EXPECT_EQ(parameters.back(), "Select Module");
            EXPECT_EQ(tree.texts("Parameters/Select Module").size(), size_t(c.modules));
            EXPECT_EQ(tree.item("Parameters/Select Module", "Mod4")->flags, 0x60000);
            // Here the upper half is the module index instead of a port, together with command
            // code 7.
            EXPECT_EQ(tree.item("Parameters/Select Module", "Mod7")->id, (7 << 16) | 7);
        }
    }
}

TEST(ControlEditMenu, APortWithoutParametersOfItsStylesIsADisabledItem) {
    MenuEditor editor;
    addEditMenuModules(editor, 2);
    // No parameter made by addEditMenuModules fits this style, so the port has nothing to offer.
    static const int32_t kTextStyle[] = {4};
    ControlTables tables;
    tables.ports = {port(0, "text", kTextStyle, 1)};
    auto* control = editor.add({0, 0, 50, 50}, tables);
    openEditMenu(editor, control);
    const Entry* text = editor.host.tree.item("Parameters", "text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->flags, 0x400000);
    // The port stays visible as a plain entry, with no submenu behind it.
    EXPECT_EQ(text->subMenu, -1);
}

TEST(ControlEditMenu, ColoursAreSortedAndDefaultsGroupedByTheirNamesStart) {
    MenuEditor editor;
    // Two names start with "default" or "WireC" and go to the Default group. "mydefault" only
    // contains the word, so it stays in the main list.
    for (const char* name : {"zeta", "WireC 1", "defaultBg", "mydefault", "Alpha"})
        editor.host.addColour(new QV_Colour(&editor.host, name, 0x10203040u));
    auto* gone = new QV_Colour(&editor.host, "gone", 0x10203040u);
    editor.host.addColour(gone);
    // These flags move the colour to the Standard group, out of the main list.
    gone->setStatusFlags(false, true, false);
    ControlTables tables;
    tables.colours = {"Back", "Text"};
    auto* control = editor.add({0, 0, 50, 50}, tables);
    // Slot 1 is "Text", the second name in tables.colours. Only that slot may show zeta as chosen.
    control->setColour(editor.host.findColour("zeta"), 1);
    openEditMenu(editor, control);
    const Recorder& tree = editor.host.tree;
    for (const char* slot : {"Colours/Back", "Colours/Text"}) {
        // The order ignores case. A plain byte comparison would put "WireC 1" first, because
        // capitals sort before small letters.
        EXPECT_EQ(tree.texts(std::string(slot) + "/Default"), (EditMenuTexts{"defaultBg", "WireC 1"})) << slot;
        EXPECT_EQ(tree.texts(std::string(slot) + "/Standard"), (EditMenuTexts{"gone"})) << slot;
        EXPECT_EQ(tree.texts(slot), (EditMenuTexts{"None", "-", "Standard", "Default", "Alpha", "mydefault", "zeta"}));
    }
    EXPECT_EQ(tree.item("Colours/Text", "zeta")->flags, 0x60000);
    EXPECT_EQ(tree.item("Colours/Back", "zeta")->flags, 0x20000);

    ASSERT_TRUE(tree.choose(control, *tree.item("Colours/Back", "Alpha"), QV_ViewControl::kEditMenuKind));
    EXPECT_EQ(control->getColour(0), editor.host.findColour("Alpha"));
    openEditMenu(editor, control);
    // Index 0 is "None" and index 1 a separator, so the colour chosen last comes at index 2, ahead
    // of the groups.
    EXPECT_EQ(editor.host.tree.texts("Colours/Back")[2], "Alpha");  // the last chosen, after "None"
}

TEST(ControlEditMenu, LayerMaskCommandsNeverEmptyTheMask) {
    MenuEditor editor;
    auto* control = editor.add({0, 0, 50, 50});
    // Bit 2 alone, which the menu calls "Layer 3" because its names count from 1.
    control->setLayerMask(0x4);
    openEditMenu(editor, control);
    const Recorder& tree = editor.host.tree;
    EXPECT_EQ(tree.texts("LayerMask").size(), 34u);
    const Entry* third = tree.item("LayerMask", "Layer 3");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->flags, 0x60000);
    EXPECT_TRUE(tree.choose(control, *third, QV_ViewControl::kEditMenuKind));
    // Switching off the only layer would leave 0, so the command is handled but the mask stays.
    EXPECT_EQ(control->getLayerMask(), 0x4u);
    EXPECT_TRUE(tree.choose(control, *tree.item("LayerMask", "Layer 1"), QV_ViewControl::kEditMenuKind));
    // Layer 1 is bit 0, and 0x4 | 0x1 = 0x5. Here the layer is added to the mask and does not
    // replace it.
    EXPECT_EQ(control->getLayerMask(), 0x5u);
    EXPECT_TRUE(tree.choose(control, *tree.item("LayerMask", "all layers"), QV_ViewControl::kEditMenuKind));
    EXPECT_EQ(control->getLayerMask(), 0xFFFFFFFFu);
}

TEST(ControlEditMenu, TemplatesOrderAndLocking) {
    MenuEditor editor;
    ControlTables tables;
    tables.colours = {"Back"};
    // Added first, so it is the first child of the root and second comes right after it. The order
    // checks at the end depend on this.
    auto* first = editor.add({0, 0, 50, 50}, tables);
    auto* second = editor.add({0, 0, 30, 30}, tables);
    first->setName("First");
    const Recorder& tree = editor.host.tree;
    const int kind = QV_ViewControl::kEditMenuKind;

    openEditMenu(editor, first);
    tree.choose(first, *tree.find(0, "mark as template"), kind);
    EXPECT_EQ(editor.host.getTemplateControl(), first);
    auto* red = new QV_Colour(&editor.host, "red", 0xFF0000FFu);
    editor.host.addColour(red);
    first->setColour(red, 0);

    // Style from itself changes nothing; another control takes the template's colours.
    openEditMenu(editor, first);
    const Entry* styleFrom = tree.find(0, "style from First");
    ASSERT_NE(styleFrom, nullptr);
    // The entry is offered on the template itself too, but with the bit 0x200000 set. Only that
    // bit is compared.
    EXPECT_EQ(styleFrom->flags & 0x200000, 0x200000);
    // The slot is emptied after the menu was opened and must still be empty after the command. Red
    // is then put back so that the second control has a colour to take over.
    first->setColour(nullptr, 0);
    EXPECT_TRUE(tree.choose(first, *styleFrom, kind));
    EXPECT_EQ(first->getColour(0), nullptr);
    first->setColour(red, 0);
    openEditMenu(editor, second);
    EXPECT_TRUE(tree.choose(second, *tree.find(0, "style from First"), kind));
    EXPECT_EQ(second->getColour(0), red);
    EXPECT_TRUE(tree.choose(second, *tree.find(0, "size from First"), kind));
    // The second control started 30 wide and takes the template's 50.
    EXPECT_EQ(second->getBounds().w, 50.0f);
    // Each size change is one bounds record; the template's own size from itself records no change.
    openEditMenu(editor, first);
    EXPECT_TRUE(tree.choose(first, *tree.find(0, "size from First"), kind));
    auto& records = editor.host.undoRecords;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0]->getName(), "size from template");
    EXPECT_TRUE(records[0]->commit());
    // Choosing the template's own size still adds a record, but its commit returns false because
    // the bounds did not change. The first record, from the second control, returns true.
    EXPECT_FALSE(records[1]->commit());

    // "send to back" on the first child and "bring to front" on the last change nothing.
    QV_ViewControl* head = editor.root->getFirstChildControl();
    openEditMenu(editor, first);
    EXPECT_TRUE(tree.choose(first, *tree.find(0, "send to back"), kind));
    openEditMenu(editor, second);
    EXPECT_TRUE(tree.choose(second, *tree.find(0, "bring to front"), kind));
    EXPECT_EQ(editor.root->getFirstChildControl(), head);
    EXPECT_EQ(head->getNextControl(), second);
    // The back of the order is the start of the child list, so second now becomes the first child.
    EXPECT_TRUE(tree.choose(second, *tree.find(0, "send to back"), kind));
    EXPECT_EQ(editor.root->getFirstChildControl(), second);

    EXPECT_TRUE(tree.choose(second, *tree.find(0, "locked"), kind));
    EXPECT_NE(second->getEditFlags() & QV_ViewControl::kEditLocked, 0u);
    openEditMenu(editor, second);
    EXPECT_EQ(tree.find(0, "locked")->flags, 0x60000);
    // Or-ed in so that the lock set above stays. The flag removes the entry from the menu even on
    // a locked control.
    second->setEditFlags(second->getEditFlags() | QV_ViewControl::kEditNoLockItem);
    openEditMenu(editor, second);
    EXPECT_EQ(tree.find(0, "locked"), nullptr);
}

TEST(ControlEditMenu, RenameStartsTextInputOnTheNameAndRefusesQuotes) {
    MenuEditor editor;
    auto* control = editor.add({0, 0, 50, 50});
    control->setName("Before");
    control->setEditMode(true);
    openEditMenu(editor, control);
    const Recorder& tree = editor.host.tree;
    EXPECT_TRUE(tree.choose(control, *tree.find(0, "Rename Control"), QV_ViewControl::kEditMenuKind));
    ASSERT_EQ(editor.host.textInputs.size(), 1u);
    // The length given to the text input for the name is 32.
    EXPECT_EQ(editor.host.textInputs[0].length, 32);
    EXPECT_EQ(editor.host.getRenameTarget(), control);

    // The input edits the name in place; the end of the input checks it.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"Af'ter", "Before"}, {"ok", "Before"}, {"After", "After"}};
    for (const auto& c : cases) {
        // Must come before the strcpy: it is handed the current name, which the typed text then
        // overwrites, and a refused name goes back to "Before". The quote in "Af'ter" is one
        // reason for refusal, and "ok" is refused as well. The third case comes last because its
        // name is kept.
        editor.host.setRenameTarget(control, control->getName());
        std::strcpy(editor.host.textInputs[0].text, c.typed);
        control->receiveMessage(nullptr, QV_ControlMessage::kTextInputEnded, 0, editor.host.textInputs[0].text);
        EXPECT_STREQ(control->getName(), c.kept) << c.typed;
    }
}

TEST(ControlEditMenu, CreatingAChildPlacesItAtThePointInEditMode) {
    MenuEditor editor;
    ControlTables containerTables;
    containerTables.container = true;
    auto* container = editor.add({100, 100, 200, 200}, containerTables);
    // The menu record below holds a pointer to this type, so it has to live until the last command
    // has run.
    QV_ControlTypeInfo type;
    std::strcpy(type.name, "Made");
    type.defaultWidth = 30;
    type.defaultHeight = 20;
    type.create = [](QV_ControlHost* host, const QV_Rect& bounds) -> QV_ViewControl* {
        return new TableControl(host, bounds);
    };
    // Set up before the command so that it catches the one message sent when the child is created.
    MessageProbe created(editor.host.getObjectRegistry(), 202);
    QV_MenuItemRecord record{"Made", 0, 1, &type};
    // Goes straight to the command without opening a menu. The `true` says that an entry was
    // chosen.
    EXPECT_TRUE(container->performMenuCommand({130, 140}, QV_ViewControl::kEditMenuKind, true, &record));
    QV_ViewControl* child = container->getFirstChildControl();
    ASSERT_NE(child, nullptr);
    // The child lands at the given point itself, in the same coordinates as the container's own
    // bounds and not offset by the container's origin at (100, 100).
    EXPECT_EQ(child->getBounds().x, 130.0f);
    EXPECT_EQ(child->getBounds().y, 140.0f);
    EXPECT_EQ(child->getBounds().w, 30.0f);
    EXPECT_NE(child->getEditFlags() & QV_ViewControl::kEditable, 0u);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(created.received.size(), 1u);

    // Unknown codes and kinds are not handled; a dismissed menu is.
    record.id = 99;
    EXPECT_FALSE(container->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &record));
    EXPECT_FALSE(container->performMenuCommand({0, 0}, 5, true, &record));
    // A dismissed menu counts as handled before kind and code matter: the same kind 5 and code 99
    // are refused one line above.
    EXPECT_TRUE(container->performMenuCommand({0, 0}, 5, false, &record));
}

TEST(ControlEditMenu, SizeToFitTakesTheGraphicsSizeAsOneUndoStep) {
    MenuEditor editor;
    ControlTables tables;
    tables.graphics = {"Face", "Knob"};
    auto* control = editor.add({0, 0, 50, 50}, tables);
    auto* face = new CountingGraphic("face", 64, 32);
    editor.host.addGraphic(face);
    // Slot 1 is "Knob", so "size to fit" has to look beyond the first slot to offer this graphic.
    control->setGraphic(face, 1);
    control->performEditMenu({0, 0}, true);
    const Recorder& tree = editor.host.tree;
    EXPECT_EQ(tree.texts("size to fit"), (EditMenuTexts{"face"}));
    EXPECT_EQ(tree.texts("Graphics/Knob"), (EditMenuTexts{"None", "-", "<graphics>"}));
    EXPECT_TRUE(tree.choose(control, *tree.item("size to fit", "face"), QV_ViewControl::kEditMenuKind));
    EXPECT_EQ(control->getBounds().w, 64.0f);
    EXPECT_EQ(control->getBounds().h, 32.0f);
    // Width and height change together, so one undo takes back both.
    ASSERT_EQ(editor.host.undoRecords.size(), 1u);
    EXPECT_STREQ(editor.host.undoRecords[0]->getName(), "size to fit");

    // The graphic chosen last is offered first in every graphic slot.
    EXPECT_TRUE(tree.choose(control, *tree.find(tree.menuAt("Graphics/Face"), "None"), QV_ViewControl::kEditMenuKind));
    // Slot 0 in the upper 16 bits and command code 4 in the lower, with the graphic itself as the
    // data of the entry.
    QV_MenuItemRecord chosen{"face", 0, (0 << 16) | 4, face};
    EXPECT_TRUE(control->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &chosen));
    EXPECT_EQ(control->getGraphic(0), face);
    control->performEditMenu({0, 0}, true);
    // Compared with the three entries seen earlier in the other slot, the chosen graphic and a
    // second separator now stand before "<graphics>".
    EXPECT_EQ(tree.texts("Graphics/Face"), (EditMenuTexts{"None", "-", "face", "-", "<graphics>"}));
}

}  // namespace ControlEditMenuTests
