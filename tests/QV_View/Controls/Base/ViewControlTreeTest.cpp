/*
 * Builds small control trees under editor.root and checks what their controls do as a group:
 * lookup by address or type, selection, cloning, subtree flags, modulation drops and filling the
 * inspector. Each test works on its own InputEditor, whose host and engine record the effects that
 * the checks read back. Selection runs through host.selectControl into a chain that starts at
 * getSelection, and cloning the head of that chain copies the whole selection. The inspector test
 * works by object names, which tie riders, lists and rows together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/QV_View/Controls/Base/InputFixtures.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/LogCapture.h"

namespace ViewControlTreeTests {

using namespace InputFixtures;

namespace {

// Differs from TableControl only in its type name, the string that findControlsByType is asked
// for.
class RackStub : public TableControl {
public:
    using TableControl::TableControl;
    const char* getTypeName() const override { return "Rack"; }
};

class UntypedStub : public TableControl {
public:
    using TableControl::TableControl;
    const char* getTypeName() const override { return ""; }
};

constexpr uint32_t kSelected = QV_ViewControl::kEditSelected;
constexpr uint32_t kInside = QV_ViewControl::kEditInsideSelected;

// Index 0 is the first child. Running past the last sibling gives null, so callers assert on the
// result before they use it.
QV_ViewControl* childAt(QV_ViewControl* parent, int index) {
    QV_ViewControl* child = parent->getFirstChildControl();
    while (child && index-- > 0) child = child->getNextControl();
    return child;
}

// Copies the chain in link order, so a test can compare members and order at once; with nothing
// selected the vector is empty.
std::vector<QV_ViewControl*> selectionChain(QV_ViewMan& host) {
    std::vector<QV_ViewControl*> chain;
    for (QV_ViewControl* control = host.getSelection(); control; control = control->getNextSelected())
        chain.push_back(control);
    return chain;
}

}  // namespace

// A pointer kept across edits is checked against the editor's tree by address: a control deep inside, the last
// root sibling, one built for the editor but never added and the null pointer.
TEST(ControlTree, ControlsAreFoundInTheEditorTreeByAddressOnly) {
    InputEditor editor;
    InputKnob* pane = editor.knob({0, 0, 200, 200});
    InputKnob* inner = editor.knob({10, 10, 50, 50}, pane);
    InputKnob* innermost = editor.knob({12, 12, 20, 20}, inner);
    InputKnob* last = editor.knob({250, 0, 20, 20});
    // Gets the host but is never passed to addControl, so no walk from the root can meet it. It is
    // declared after the editor and is therefore destroyed before it.
    InputKnob loose(&editor.host, {300, 0, 20, 20});
    const struct {
        const QV_ViewControl* control;
        bool inTree;
    } cases[] = {{editor.root, true}, {pane, true}, {innermost, true}, {last, true}, {&loose, false}, {nullptr, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(pane->isInEditorTree(c.control), c.inTree) << c.control;
        // The same answers are expected when a control outside the tree is asked, so the search
        // can't start from the asking control's own position.
        EXPECT_EQ(loose.isInEditorTree(c.control), c.inTree) << c.control;
    }
}

TEST(ControlTree, OnlyOutermostSelectedControlsAreChainedAndClearingEmptiesAll) {
    InputEditor editor;
    InputKnob* pane = editor.knob({0, 0, 200, 200}, nullptr, true);
    InputKnob* inner = editor.knob({10, 10, 20, 20}, pane, true);
    InputKnob* other = editor.knob({250, 0, 20, 20}, nullptr, true);
    // The inner control goes first, so selecting its parent afterwards has to take it out of the
    // chain again.
    editor.host.selectControl(inner, true);
    editor.host.selectControl(pane, true);
    editor.host.selectControl(other, true);
    EXPECT_EQ(selectionChain(editor.host), (std::vector<QV_ViewControl*>{pane, other}));
    // Being left out of the chain doesn't deselect the inner control: it carries both flags, and
    // the second one marks that an ancestor is selected too.
    EXPECT_EQ(inner->getEditModeWord() & (kSelected | kInside), kSelected | kInside);

    // A null control clears the selection, including the flags of the inner control, which the
    // chain alone wouldn't reach.
    editor.host.selectControl(nullptr, false);
    EXPECT_TRUE(selectionChain(editor.host).empty());
    for (QV_ViewControl* control : {static_cast<QV_ViewControl*>(pane), static_cast<QV_ViewControl*>(inner),
                                    static_cast<QV_ViewControl*>(other)})
        EXPECT_EQ(control->getEditModeWord() & (kSelected | kInside), 0u);

    // The clicked control is selected by the pass itself.
    QV_ViewControl* head = nullptr;
    // Nothing is selected at this point, so the head can only come from the control passed as the
    // second argument.
    editor.root->collectSelection(&head, other, false, false);
    EXPECT_EQ(head, other);
}

TEST(ControlTree, ClonesBindTheirPortsByTheCloneMode) {
    // The source knob is bound to parameter 40. Without keep, modes 1 and 3 give 41 and 43; as 42
    // isn't bound, mode 3 must go by the distance between IDs and not count parameters. Mode 17
    // lands on 140, the "Tune" of Osc2. Mode 20 with keep stays on 40, while modes 0 and 16
    // without keep leave the copy unbound.
    struct Case {
        int32_t mode;
        bool keep;
        int32_t expected;  // -1: unbound
    } cases[] = {{3, false, 43}, {0, false, -1}, {1, false, 41}, {17, false, 140}, {20, true, 40}, {16, false, -1}};
    for (const Case& c : cases) {
        // A new editor for each case keeps the mode, the keep setting and the clones of one case
        // out of the next.
        InputEditor editor;
        editor.engine.moduleNames = {"Osc1", "Osc2"};
        InputKnob* knob = editor.knob({10, 10, 40, 40});
        editor.bind(knob, 40, 1, 0, 1, 0, 0, "Osc1", "Tune");
        for (int id : {41, 43}) editor.bind(editor.knob({0, 0, 1, 1}), id, 1, 0, 1, 0, 0, "Osc1");
        QV_ParameterInfo* next = editor.bind(editor.knob({0, 0, 1, 1}), 140, 1, 0, 1, 0, 0, "Osc2", "Tune");
        // Osc2 is at position 1 in moduleNames.
        next->moduleID = 1;
        editor.host.setCloneMode(c.mode);
        editor.host.setKeepingParameters(c.keep);
        QV_ViewControl* copy = knob->clone(false, nullptr, 5, 0);
        ASSERT_NE(copy, nullptr);
        const QV_ParameterInfo* bound = copy->getParamInfo(0);
        // An unbound port gives a null parameter, which is mapped to -1 to match the table.
        EXPECT_EQ(bound ? bound->ParamID : -1, c.expected) << "mode " << c.mode;
    }
}

TEST(ControlTree, CloningTheFirstSelectedCopiesTheSelectionWithSubtreeSlotsAndProperties) {
    InputEditor editor;
    auto* colour = new QV_Colour(&editor.host, "red", 0xFF0000FFu);
    editor.host.addColour(colour);
    InputKnob* pane = editor.knob({10, 20, 100, 100}, nullptr, true);
    InputKnob* child = editor.knob({15, 25, 20, 20}, pane, true);
    InputKnob* other = editor.knob({200, 20, 30, 30}, nullptr, true);
    pane->setColour(colour, 1);
    pane->fine = 0.25f;
    std::strcpy(pane->caption, "Cutoff");
    child->fine = 0.5f;
    // Only the pane and its sibling are selected. The child isn't, so its copy can come only from
    // cloning the pane's subtree.
    editor.host.selectControl(pane, true);
    editor.host.selectControl(other, true);
    const int before = editor.root->countChildren();

    // The clone is asked of the chain's head, yet the other selected control is copied with it.
    // The last two arguments are the offset that every copy is moved by.
    auto* copy = static_cast<InputKnob*>(editor.host.getSelection()->clone(false, nullptr, 50, 5));
    ASSERT_NE(copy, nullptr);
    // Two more children, not three: the child's copy hangs under the pane's copy.
    EXPECT_EQ(editor.root->countChildren(), before + 2);
    EXPECT_EQ(childAt(editor.root, before), copy);
    EXPECT_EQ(box(copy->getBounds()), box({60, 25, 100, 100}));
    // The slot holds the same colour object as the original, not a duplicate.
    EXPECT_EQ(copy->getColour(1), colour);
    EXPECT_EQ(copy->fine, 0.25f);
    EXPECT_STREQ(copy->caption, "Cutoff");
    // Each copy points back to the control it was made from, and the selection moves over to the
    // copy.
    EXPECT_EQ(copy->getPartner(), pane);
    EXPECT_TRUE(copy->isSelected());
    EXPECT_FALSE(pane->isSelected());
    auto* childCopy = static_cast<InputKnob*>(copy->getFirstChildControl());
    ASSERT_NE(childCopy, nullptr);
    // Bounds are in editor coordinates, not relative to the parent, so the child moves by the same
    // 50 and 5: from 15, 25 to 65, 30.
    EXPECT_EQ(box(childCopy->getBounds()), box({65, 30, 20, 20}));
    EXPECT_EQ(childCopy->fine, 0.5f);
    auto* otherCopy = static_cast<InputKnob*>(childAt(editor.root, before + 1));
    ASSERT_NE(otherCopy, nullptr);
    EXPECT_EQ(box(otherCopy->getBounds()), box({250, 25, 30, 30}));
    EXPECT_EQ(otherCopy->getPartner(), other);
}

TEST(ControlTree, AChildOfNoRegisteredTypeIsReported) {
    InputEditor editor;
    InputKnob* pane = editor.knob({0, 0, 100, 100}, nullptr, true);
    auto* untypedChild = new TableControl(&editor.host, {1, 1, 5, 5});
    pane->addControl(untypedChild, QV_ViewControl::kAllLayers, false);
    // The message goes to standard output, so capturing has to start before the clone and end
    // before the text is searched.
    testing::internal::CaptureStdout();
    QV_ViewControl* copy = pane->clone(false, nullptr, 0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // One child that can't be cloned doesn't make the parent's clone fail; the copy is still
    // returned.
    EXPECT_NE(copy, nullptr);
    EXPECT_NE(out.find("ERROR: couldn't clone child of " + std::string(pane->getName()) + "\n"), std::string::npos);
    EXPECT_EQ(untypedChild->clone(false, nullptr, 0, 0), nullptr);
}

TEST(ControlTree, RacksAreFoundByTypeAndTheEditorModuleIsProcessWide) {
    InputEditor editor;
    auto* first = editor.knob({0, 0, 10, 10});
    auto* rack = new RackStub(&editor.host, {0, 0, 100, 100});
    editor.root->addControl(rack, QV_ViewControl::kAllLayers, false);
    auto* innerRack = new RackStub(&editor.host, {0, 0, 50, 50});
    rack->addControl(innerRack, QV_ViewControl::kAllLayers, false);
    InputKnob* deep = editor.knob({0, 0, 5, 5}, innerRack);
    auto* untyped = new UntypedStub(&editor.host, {0, 0, 10, 10});
    rack->addControl(untyped, QV_ViewControl::kAllLayers, false);
    InputKnob* hidden = editor.knob({0, 0, 5, 5}, untyped);

    std::vector<QV_ViewControl*> racks;
    first->findControlsByType("Rack", racks);
    // Asked of a knob that has no racks below it, the search still covers the whole editor, and an
    // outer rack is listed before the one nested in it.
    EXPECT_EQ(racks, (std::vector<QV_ViewControl*>{rack, innerRack}));
    EXPECT_EQ(deep->findParentRack(), innerRack);
    // The knob's parent is an UntypedStub inside a rack. The upward search ends at that parent
    // with null and doesn't go on to the rack above it.
    EXPECT_EQ(hidden->findParentRack(), nullptr);
    EXPECT_EQ(first->findParentRack(), nullptr);

    LogCapture log;
    first->setEditor_SelectedModule(150);
    // Set through one control and read through another: the value is shared, not kept per control.
    EXPECT_EQ(deep->getEditor_SelectedModule(), 150);
    EXPECT_TRUE(log.contains("setEditor_SelectedModule 150"));
    first->setEditor_SelectedModule(3);
    // Setting 3 leaves no log line, so the count stays at the one written for 150.
    EXPECT_EQ(log.count("setEditor_SelectedModule"), 1u);
}

TEST(ControlTree, DisposeAndEditModeFollowTheSubtree) {
    InputEditor editor;
    InputKnob* pane = editor.knob({0, 0, 100, 100});
    InputKnob* child = editor.knob({0, 0, 10, 10}, pane);
    InputKnob* sibling = editor.knob({0, 0, 10, 10});
    // The flag travels down to the child but not across to the sibling.
    pane->setDisposeFlag(true, false);
    EXPECT_NE(child->getEditModeWord() & QV_ViewControl::kEditDisposed, 0u);
    EXPECT_EQ(sibling->getEditModeWord() & QV_ViewControl::kEditDisposed, 0u);
    // Called on the root, the mode has to reach both a direct child and a grandchild.
    editor.root->setEditMode(true);
    EXPECT_NE(child->getEditModeWord() & QV_ViewControl::kEditable, 0u);
    EXPECT_NE(sibling->getEditModeWord() & QV_ViewControl::kEditable, 0u);
}

// --- Modulation drops.

TEST(ControlModDrops, SourcesByIndexOrNameWithinTheAllowedMask) {
    InputEditor editor;
    editor.engine.setModulators({"LFO1", "LFO2", "Env1"});
    InputKnob* selector = editor.knob({0, 0, 10, 10});
    QV_ParameterInfo* selection = editor.bind(selector, 5, 0, -1, 10, 0, QV_ParamFlag::k_modSource);
    selection->hasAllowedValues = 1;
    // With the other words cleared, only the bits set in the first word allow a source.
    std::fill(std::begin(selection->allowedValues), std::end(selection->allowedValues), 0u);
    // Bit n stands for modulator n, so LFO2 at index 1 is the one shut out.
    selection->allowedValues[0] = 0b101;  // LFO1 and Env1
    InputKnob* target = editor.knob({0, 0, 10, 10});
    QV_ParameterInfo* cutoff = editor.bind(target, 6, 1, 0, 1, 0, QV_ParamFlag::k_assignable);

    QV_ModSourceRecord byIndex{1};
    QV_ModSourceRecord byName{-1};
    // An index of 0 or more in the record wins over the name: index 1 is LFO2, which the mask
    // refuses, although the name says Env1. With -1, or without a record, the name decides.
    EXPECT_FALSE(selector->findModTargetForSource(0, "Env1", &byIndex));
    EXPECT_TRUE(selector->findModTargetForSource(0, "Env1", &byName));
    EXPECT_TRUE(selector->findModTargetForSource(0, "LFO1", nullptr));
    // The first argument picks the kind of parameter that can match: 0 finds the selector's
    // k_modSource parameter, 1 the target's k_assignable one. The wrong pairing gives false or
    // null.
    EXPECT_FALSE(selector->findModTargetForSource(1, "LFO1", nullptr));
    EXPECT_TRUE(target->acceptsModSourceDrop(1, "LFO2", nullptr));
    EXPECT_FALSE(target->acceptsModSourceDrop(0, "LFO2", nullptr));
    EXPECT_FALSE(selector->acceptsModSourceDrop(1, "LFO1", nullptr));
    EXPECT_EQ(target->getModTargetForDrop(1, "LFO2", nullptr), cutoff);
    EXPECT_EQ(target->getModTargetForDrop(0, "LFO2", nullptr), nullptr);

    // An unknown source: false, null or nothing everywhere.
    EXPECT_FALSE(selector->findModTargetForSource(0, "Chaos", nullptr));
    EXPECT_FALSE(target->acceptsModSourceDrop(1, "Chaos", &byName));
    EXPECT_EQ(target->getModTargetForDrop(1, "Chaos", nullptr), nullptr);
    selector->assignModSource(0, "Chaos", nullptr);
    EXPECT_TRUE(editor.engine.sent.empty());

    selector->assignModSource(0, "Env1", nullptr);
    // The value sent is the modulator's index as a float: Env1 is at index 2, so parameter 5
    // receives 2.0f. One named step is recorded with it.
    EXPECT_EQ(editor.engine.sent, (std::vector<std::pair<int32_t, float>>{{5, 2.0f}}));
    EXPECT_EQ(editor.host.steps, std::vector<std::string>{"Change Modulation Source"});
    selector->assignModSource(0, "LFO2", nullptr);  // not allowed there
    EXPECT_EQ(editor.engine.sent.size(), 1u);

    LogCapture log;
    // The target has no k_modSource parameter, so the assignment ends in a log line and nothing is
    // sent.
    target->assignModSource(0, "LFO2", nullptr);
    EXPECT_TRUE(log.contains(std::string(target->getName()) + " doesn't know how to actually handle LFO2"));
    EXPECT_EQ(editor.engine.sent.size(), 1u);
}

// --- Inspector.

TEST(ControlInspector, RowsShowTheSlotsAndMissingRowsAreClonedBelow) {
    InputEditor editor;
    InputKnob* rider = editor.knob({300, 0, 100, 20});
    // The inspector finds its parts by these names, and the digit at the end of a row's name is
    // the slot it shows.
    rider->setName("*i*ColoursRider");
    InputKnob* list = editor.knob({300, 50, 100, 20});
    list->setName("*i*CtrlColours");
    InputKnob* row0 = editor.knob({300, 50, 100, 20}, list);
    row0->setName("*i*CtrlColour0");
    InputKnob* spare = editor.knob({300, 120, 100, 20}, list);
    spare->setName("*i*CtrlColour5");
    editor.knob({300, 150, 100, 20})->setName("*i*CtrlParams");  // a list without rider
    InputKnob* nameRow = editor.knob({300, 200, 100, 20});
    nameRow->setName("*i*CtrlName");

    InputKnob* inspected = editor.knob({0, 0, 10, 10});
    LogCapture log;
    // One call fills the existing rows, clones the missing ones, parks the surplus ones and lays
    // out the lists again.
    inspected->showInInspector();

    auto* row1 = static_cast<InputKnob*>(QV_GuiObject::findObjectByName(editor.root, "*i*CtrlColour1"));
    ASSERT_NE(row1, nullptr);
    // Made 20 points below row 0, then moved up with its list.
    EXPECT_EQ(row1->getBounds().y, 40.0f);
    EXPECT_EQ(row0->inspected_, (std::vector<std::pair<int, int>>{{0, 0}}));
    // A cloned row is judged by its last entry only, since that is the slot it ends up showing.
    EXPECT_EQ(row1->inspected_.back(), (std::pair<int, int>{0, 1}));
    // Row 5 has no colour slot to show, so it is given -1 and moved to a different layer mask from
    // the rows in use.
    EXPECT_EQ(spare->inspected_, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(spare->getLayerMask(), 4u);
    EXPECT_EQ(row1->getLayerMask(), 1u);
    // Two colour rows under a rider of 3 x 20 points, the list 20 points below the rider's top.
    EXPECT_EQ(rider->getBounds().h, 60.0f);
    EXPECT_EQ(box(list->getBounds()), box({300, 20, 100, 40}));
    // The name row and one row per property, the missing ones cloned from the name row.
    EXPECT_EQ(nameRow->inspected_.front(), (std::pair<int, int>{4, 0}));
    EXPECT_EQ(log.count("creating clone for props!"), 2u);
    auto* property1 = static_cast<InputKnob*>(QV_GuiObject::findObjectByName(editor.root, "*i*CtrlProperty1"));
    ASSERT_NE(property1, nullptr);
    // The name row is at 200 and rows are 20 points apart, so index 0 takes 220 and index 1 takes
    // 240.
    EXPECT_EQ(property1->getBounds().y, 240.0f);
    EXPECT_EQ(property1->inspected_.back(), (std::pair<int, int>{3, 1}));
    // The list without a rider is only reported; the other rows are still filled.
    EXPECT_TRUE(log.contains("Rider NULL"));
}

}  // namespace ViewControlTreeTests
