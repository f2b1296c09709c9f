/*
 * Drives panes in a test editor through direct calls, messages, mouse input and menu commands, and
 * checks the layer shown, the visibility and names of children, and what reaches the engine. Most
 * tests build a PaneEditor, make panes and probes with it, act once, then read the pane's state or
 * the lists that the editor's engine and host recorded. Such a list is cleared just before an
 * action when earlier setup could have filled it. Table-driven tests build a new editor or rig per
 * case, so no case starts from the layer the previous one left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "tests/QV_View/Controls/Panes/PaneFixture.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "tests/support/LogCapture.h"

namespace PaneTests {

using PaneEditor = PaneFixture::Editor;
using PaneFixture::Probe;

namespace {

// Called on the thread that made the editor, so the new layer can be checked at once, without a
// timer tick.
void setLayerValue(QV_View_Pane* pane, float value) { pane->setParameterValue(0, &value); }

// Collects the control's script text in memory through a stream whose buffer grows as needed, so
// no length limit applies to the text under test.
std::string outputOf(QV_ViewControl* control) {
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    control->outputControl(file);
    // The stream brings text and size up to date on a flush or close, so both may be read only
    // after this line.
    std::fclose(file);
    std::string result(text, size);
    // The stream's buffer belongs to the caller and is released once the string holds its own
    // copy.
    std::free(text);
    return result;
}

}  // namespace

// The pane has layers 0 to 3: 2.7 loses its fraction and shows 2, while 40 and -1 both fall back
// to layer 0 instead of stopping at the nearest valid layer.
TEST(Pane, LayerValuesAreTruncatedAndOutOfRangeShowsLayerZero) {
    PaneEditor editor;
    QV_View_Pane* pane = editor.makePane({0, 0, 100, 100}, 4);
    // Mask bit 2 places the probe on layer 2 alone, so its visibility shows that the switch
    // reached the children too.
    Probe* onTwo = editor.addProbe(pane, 1u << 2);
    setLayerValue(pane, 2.7f);
    EXPECT_EQ(pane->getCurrentLayer(), 2);
    EXPECT_TRUE(onTwo->isVisible());
    setLayerValue(pane, 40.0f);
    EXPECT_EQ(pane->getCurrentLayer(), 0);
    EXPECT_FALSE(onTwo->isVisible());
    setLayerValue(pane, -1.0f);
    EXPECT_EQ(pane->getCurrentLayer(), 0);
}

// A polled value is rounded, unlike one set directly: 1.6 shows layer 2 and 1.4 shows layer 1. The
// comparison is made on the rounded layer, so going from 1.6 to 1.7 stays at 2 and counts as one
// switch in all.
TEST(Pane, ATypeThreeParameterIsPolledOnTicksAndSwitchesOnlyOnAChange) {
    struct Case {
        float first;
        float second;
        int layerAfterFirst;
        int layerAfterSecond;
        int switches;
    };
    const Case cases[] = {
        {2.0f, 2.0f, 2, 2, 1},
        {1.6f, 1.6f, 2, 2, 1},
        {1.4f, 1.6f, 1, 2, 2},
        {1.6f, 1.7f, 2, 2, 1},
    };
    for (const Case& c : cases) {
        PaneEditor editor;
        QV_View_Pane* pane = editor.makePane({0, 0, 100, 100}, 4);
        // The meter style is what makes the pane poll its parameter, and therefore ask for timer
        // ticks.
        QV_ParameterInfo* parameter = editor.bindLayerParameter(pane, QV_ParamStyle::k_meter);
        EXPECT_TRUE(pane->wantsTimer());
        int switches = 0;
        auto tick = [&](float value) {
            // The value is only placed in the engine; the pane learns of it when its timer reads
            // it.
            editor.engine.values[parameter->ParamID] = value;
            const int before = pane->getRedrawCount();
            const int layerBefore = pane->getCurrentLayer();
            const auto polledBefore = pane->lastPolledLayer;
            pane->timer();
            // Counts changes of the layer remembered from polling, so a tick that reads the same
            // rounded layer adds nothing.
            if (pane->lastPolledLayer != polledBefore) ++switches;
            (void)before;
            (void)layerBefore;
        };
        tick(c.first);
        EXPECT_EQ(pane->getCurrentLayer(), c.layerAfterFirst) << c.first;
        tick(c.second);
        // The repeated tick with an unchanged value must not raise the switch count.
        tick(c.second);
        EXPECT_EQ(pane->getCurrentLayer(), c.layerAfterSecond) << c.second;
        EXPECT_EQ(switches, c.switches) << c.first << " -> " << c.second;
    }
}

// A plain parameter stores the layer, so a selection has to be written back as its number, here
// 2.0. A polled parameter is a source the pane only reads: the selection still shows layer 1, but
// nothing is sent.
TEST(Pane, SelectingALayerWritesItToAPlainLayerParameterButNotToAPolledOne) {
    PaneEditor editor;
    QV_View_Pane* plain = editor.makePane({0, 0, 100, 100}, 3);
    QV_ParameterInfo* memory = editor.bindLayerParameter(plain, 0);
    // Drops anything sent while the parameter was bound, so the count below covers selectLayer
    // alone.
    editor.engine.sent.clear();
    plain->selectLayer(2);
    ASSERT_EQ(editor.engine.sent.size(), 1u);
    EXPECT_EQ(editor.engine.sent[0], (std::pair<int32_t, float>{memory->ParamID, 2.0f}));
    EXPECT_EQ(plain->getCurrentLayer(), 2);

    QV_View_Pane* polled = editor.makePane({0, 0, 100, 100}, 3);
    editor.bindLayerParameter(polled, QV_ParamStyle::k_meter);
    editor.engine.sent.clear();
    polled->selectLayer(1);
    EXPECT_TRUE(editor.engine.sent.empty());
    EXPECT_EQ(polled->getCurrentLayer(), 1);
}

// The pane is 50 high, so a parent of 103 becomes 103 - 50 = 53 and returns to 103. A parent of 90
// stays as it is on collapsing and becomes 90 + 50 = 140 on expanding, so the two steps do not
// cancel out there.
TEST(Pane, ACollapsiblePaneResizesAParentEndingNearItsBottom) {
    struct Case {
        float parentHeight;  // the pane spans 50..100 of a parent starting at 0
        float afterCollapse;
        float afterExpand;
    };
    // 3 px below the pane's bottom: shrinks by the pane's height and grows back. 10 px above: left alone on
    // collapsing; expanding grows any parent that ends 5 px or more above the pane's bottom.
    const Case cases[] = {{103, 53, 103}, {90, 90, 140}};
    for (const Case& c : cases) {
        PaneEditor editor;
        QV_View_Pane* parent = editor.makePane({0, 0, 100, c.parentHeight});
        QV_View_Pane* pane = editor.makePane({0, 50, 100, 50}, 1, parent);
        pane->setCollapsible();
        // The pane was made with one layer; this adds the second one, which stands for the
        // collapsed state.
        pane->setProperty("layer", 1, "-");
        pane->switchToLayer(1);
        EXPECT_TRUE(pane->collapsed);
        EXPECT_EQ(parent->getBounds().h, c.afterCollapse) << c.parentHeight;
        pane->switchToLayer(0);
        EXPECT_FALSE(pane->collapsed);
        EXPECT_EQ(parent->getBounds().h, c.afterExpand) << c.parentHeight;
        // The type name follows the collapsible flag, although the pane was made as an ordinary
        // one.
        EXPECT_STREQ(pane->getTypeName(), "CollPane");
    }
}

// Adding a child with kAllLayers narrows its mask to the layer shown at that moment: on layer 0
// the mask becomes 1 << 0 = 1.
TEST(Pane, AChildAddedForTheCurrentLayerOnlyHidesWithIt) {
    PaneEditor editor;
    QV_View_Pane* pane = editor.makePane({0, 0, 100, 100}, 3);
    Probe* current = editor.addProbe(pane, QV_ViewControl::kAllLayers);
    Probe* everywhere = editor.addProbe(pane, 0);
    // A child meant for all layers needs its mask set after it was added, because the add itself
    // would narrow kAllLayers.
    everywhere->setLayerMask(QV_ViewControl::kAllLayers);
    EXPECT_EQ(current->getLayerMask(), 1u);
    EXPECT_TRUE(current->isVisible());
    pane->switchToLayer(1);
    EXPECT_FALSE(current->isVisible());
    EXPECT_TRUE(everywhere->isVisible());
    pane->switchToLayer(0);
    EXPECT_TRUE(current->isVisible());
}

// With four layers Shift counts 2 and Alt counts 1, so both together show layer 3. With three
// layers Shift alone shows layer 2, and a pane with a single layer stays on 0 whatever is pressed.
TEST(Pane, ModifierKeysFollowTheModeAndTheLayerCount) {
    struct Step {
        bool alt;  // which key changes
        int layerAfter;
    };
    struct Case {
        int layers;
        int32_t mode;
        std::vector<Step> steps;
    };
    // Every step presses or releases one key.
    const Case cases[] = {
        {2, QV_View_Pane::kModifierAlt, {{true, 1}, {true, 0}}},
        {1, QV_View_Pane::kModifierAlt, {{true, 0}, {true, 0}}},
        {4, QV_View_Pane::kModifierBoth, {{false, 2}, {true, 3}, {true, 2}}},
        {3, QV_View_Pane::kModifierShift, {{false, 2}, {false, 0}}},
    };
    for (const Case& c : cases) {
        PaneEditor editor;
        QV_View_Pane* pane = editor.makePane({0, 0, 100, 100}, c.layers);
        pane->ModifierMode = c.mode;
        // Installs the handlers directly; the test with held keys reaches them through the
        // kViewInitialized message instead.
        pane->installModifierHandlers();
        QV_ModifierKey::StateRecord& keys = editor.host.getContext()->modifierKeys;
        int word = 0;
        for (const Step& step : c.steps) {
            // Bit 4 is Alt and bit 1 is Shift. Flipping the bit turns a press into a release when
            // the same key comes again: Shift, Alt, Alt gives the words 1, 5, 1.
            word ^= step.alt ? 4 : 1;
            keys.updateModifierStates(word);
            EXPECT_EQ(pane->getCurrentLayer(), step.layerAfter) << c.layers << " layers, word " << word;
        }
    }
}

// Modifier keys pressed and released in the Linux editor, through its native view: the pane shows the layer of the
// keys held at that moment, whatever other modifiers came and went; the latches beside it keep flipping.
TEST(Pane, ModifierKeysShowTheLayerOfTheKeysHeld) {
    using namespace Platform::AppKit::PhysicalModifier;
    struct Case {
        int layers;
        int32_t mode;
        std::vector<uint32_t> held;  // the keys held after each press or release
        std::vector<int> shown;
    };
    const Case cases[] = {
        // Shift, then Alt, then Alt released, then Shift released.
        {4, QV_View_Pane::kModifierBoth, {kShift, kShift | kAlt, kShift, 0}, {2, 3, 2, 0}},
        {4, QV_View_Pane::kModifierBoth, {kAlt, kAlt | kShift, kShift, 0}, {1, 3, 2, 0}},
        // Another modifier pressed and released while the pane's key is held.
        {2, QV_View_Pane::kModifierAlt, {kAlt, kAlt | kShift, kAlt, 0}, {1, 1, 1, 0}},
        {2, QV_View_Pane::kModifierShift, {kShift, kShift | kCtrl, kShift, 0}, {1, 1, 1, 0}},
        {3, QV_View_Pane::kModifierShift, {kShift, kShift | kAlt, 0}, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        LinuxEditorRig::Rig rig;
        rig.host->passKeys = true;
        EditorTickFixtures::RecordingControl* root = rig.makeRoot();
        auto* pane = new QV_View_Pane(rig.host, {0, 0, 100, 100});
        root->addControl(pane, QV_ViewControl::kAllLayers, false);
        // Giving a layer the name it already has leaves the name alone but raises the layer count
        // to the number the case needs.
        for (int layer = 1; layer < c.layers; ++layer) pane->setProperty("layer", layer, pane->layerNames[layer]);
        pane->setEditMode(false);
        pane->ModifierMode = c.mode;
        // The mode has to be set before this message, since the pane takes up its key handling
        // here.
        pane->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
        // Starts each run from layer 0, whatever layer was left showing while the layers were
        // added.
        pane->selectLayer(0);
        std::vector<int> shown;
        uint32_t before = 0;
        for (uint32_t held : c.held) {
            Platform::AppKit::InputEvent event;
            // A press is an event that brings a bit not held before: from Shift to Shift + Alt the
            // new bit is Alt. Going back to Shift brings none, so it is a release.
            event.kind = (held & ~before) != 0 ? Platform::AppKit::EventKind::KeyPress
                                               : Platform::AppKit::EventKind::KeyRelease;
            event.key = Platform::AppKit::Key::None;
            // The event names no key and carries the full set of modifiers held after the change,
            // so the pane's layer can come only from that set.
            event.modifiers = held;
            EXPECT_TRUE(rig.view.handleEvent(event));
            shown.push_back(pane->getCurrentLayer());
            before = held;
        }
        EXPECT_EQ(shown, c.shown) << c.layers << " layers, mode " << c.mode;
    }

    // The latches flip on every change whose word holds their key: Shift, Shift + Alt, Shift, nothing.
    LinuxEditorRig::Rig rig;
    rig.host->passKeys = true;
    rig.makeRoot();
    // All four events are sent as presses, even where a key goes up, because the latches go by the
    // modifier word and not by the kind of event.
    for (uint32_t held : {kShift, kShift | kAlt, kShift, 0u}) {
        Platform::AppKit::InputEvent event;
        event.kind = Platform::AppKit::EventKind::KeyPress;
        event.modifiers = held;
        rig.view.handleEvent(event);
    }
    const QV_ModifierKey::StateRecord& keys = rig.host->getContext()->modifierKeys;
    // Alt is in one of the four words, so its latch flips once, from 0 to 1. Shift is in three of
    // them and goes 1, 0, 1.
    EXPECT_EQ(int(keys.option.getState()), 1);
    EXPECT_EQ(int(keys.shift.getState()), 1);
}

// A layer parameter and modifier keys would both decide the layer. The conflict is found when the
// view is initialized, and the parameter wins: the mode is set back to none and an error is
// logged.
TEST(Pane, ModifierModeWithALayerParameterIsRefusedAndHandlersGoWithThePane) {
    PaneEditor editor;
    QV_View_Pane* pane = editor.makePane({0, 0, 100, 100}, 2);
    editor.bindLayerParameter(pane, 0);
    pane->ModifierMode = QV_View_Pane::kModifierBoth;
    LogCapture log;
    pane->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_TRUE(log.contains("ERROR: Can't set ModifierMode and use Layer Memory. (1)"));
    EXPECT_EQ(pane->ModifierMode, QV_View_Pane::kModifierNone);

    // A destroyed pane leaves no handler behind: a key pressed after it went must not reach it.
    QV_View_Pane* keyed = editor.makePane({0, 0, 100, 100}, 2);
    keyed->ModifierMode = QV_View_Pane::kModifierAlt;
    keyed->installModifierHandlers();
    // The newest pane is the last entry of the owned list, so this destroys keyed and leaves its
    // pointer dangling. A pane made in between would be destroyed in its place.
    editor.owned.pop_back();
    // Word 4 is Alt, the key the destroyed pane listened to. There is nothing to compare
    // afterwards: a handler left behind would run on freed memory here.
    editor.host.getContext()->modifierKeys.updateModifierStates(4);
}

TEST(Pane, NamedSelectionHighlightsAndRevealsAndHoverBlocksASwitch) {
    PaneEditor editor;
    QV_View_Pane* parent = editor.makePane({0, 0, 200, 200}, 1);
    QV_View_Pane* pane = editor.makePane({0, 0, 100, 100}, 3, parent);
    QV_Colour highlight;
    pane->QV_ViewControl::setColour(&highlight, 2);
    pane->setProperty("layer", 0, "Osc");
    // An array and not a literal, because the message takes its data as a non-const pointer.
    char name[] = "Osc";
    // The argument says whether the name was selected (1) or deselected (0); the pane reacts
    // because one of its layers carries that name.
    pane->receiveMessage(nullptr, QV_ControlMessage::kNameSelected, 1, name);
    EXPECT_TRUE(pane->isHighlighted());
    EXPECT_EQ(pane->getCurrentLayer(), 0);
    pane->receiveMessage(nullptr, QV_ControlMessage::kNameSelected, 0, name);
    EXPECT_FALSE(pane->isHighlighted());

    // Hidden: the parent hears 101 from it.
    struct RevealProbe : QV_View_Pane {
        using QV_View_Pane::QV_View_Pane;
        void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
            // Counted before the base class handles the message, so the count does not depend on
            // what the base does with it.
            if (type == QV_ControlMessage::kReveal) ++reveals;
            QV_View_Pane::receiveMessage(sender, type, argument, data);
        }
        int reveals = 0;
    };
    auto* listening = new RevealProbe(&editor.host, {0, 0, 300, 300});
    // Handing it to the owned list gives this pane the same lifetime as those the fixture makes.
    editor.owned.emplace_back(listening);
    QV_View_Pane* hidden = editor.makePane({0, 0, 100, 100}, 2, listening);
    hidden->setVisible(false, QV_ViewControl::kAllLayers, false);
    hidden->setProperty("layer", 1, "Filter");
    char filter[] = "Filter";
    hidden->receiveMessage(nullptr, QV_ControlMessage::kNameSelected, 1, filter);
    // The pane switches to the layer with the selected name even while hidden, and asks its parent
    // once to bring it into view.
    EXPECT_EQ(hidden->getCurrentLayer(), 1);
    EXPECT_EQ(listening->reveals, 1);

    // A child of layer 2 asks to be revealed while the hovered control sits on layer 0.
    Probe* hovered = editor.addProbe(pane, 1u << 0);
    Probe* asking = editor.addProbe(pane, 1u << 2);
    // The hovered probe is on layer 0 only, so showing layer 2 would take it from under the mouse;
    // the pane logs the refusal and keeps its layer.
    editor.host.getContext()->hoverControl = hovered;
    LogCapture log;
    pane->receiveMessage(asking, QV_ControlMessage::kReveal, 0, nullptr);
    EXPECT_TRUE(log.contains("Can not switch layer because current control would become invisible"));
    EXPECT_EQ(pane->getCurrentLayer(), 0);
    // With nothing hovered, the identical request succeeds, so the hover alone was what blocked
    // it.
    editor.host.getContext()->hoverControl = nullptr;
    pane->receiveMessage(asking, QV_ControlMessage::kReveal, 0, nullptr);
    EXPECT_EQ(pane->getCurrentLayer(), 2);
}

TEST(Pane, MouseRackMembersMovableDragsMenusAndPages) {
    PaneEditor editor;
    QV_View_Pane* rack = editor.makePane({0, 0, 100, 300});
    QV_View_Pane* first = editor.makePane({0, 0, 100, 100}, 1, rack);
    QV_View_Pane* second = editor.makePane({0, 100, 100, 100}, 1, rack);
    second->RackMember = true;
    // The click lands 3 px below the top edge of the second pane. It returns false, yet the rack
    // member has moved ahead of its sibling in the rack's child order.
    EXPECT_FALSE(second->mouseDown({50, 103}, 0));
    EXPECT_EQ(rack->getFirstChildControl(), second);
    EXPECT_EQ(second->getNextControl(), first);

    QV_View_Pane* movable = editor.makePane({10, 10, 20, 20}, 1, rack);
    movable->movable = true;
    EXPECT_TRUE(movable->mouseDown({15, 15}, 0));
    // Pressing a movable pane puts it last among its siblings.
    EXPECT_EQ(movable->getNextControl(), nullptr);
    // The drag aims far outside the rack on both axes and is held to its edges: x stops at 0, and
    // y at 300 - 20 = 280, where the pane's bottom meets the rack's.
    movable->mouseDrag({-100, 1000}, 0);
    EXPECT_EQ(movable->getBounds().x, 0.0f);
    EXPECT_EQ(movable->getBounds().y, 280.0f);

    QV_View_Pane* noMenu = editor.makePane({0, 0, 50, 50});
    noMenu->disableStandardMenu = true;
    EXPECT_FALSE(noMenu->mouseDown({5, 5}, 2));

    QV_View_Pane* pages = editor.makePane({0, 0, 50, 50});
    // A layer name of this form turns a click into a page change: the number after the word is
    // sent to the engine, here as 3.0.
    pages->setProperty("layer", 0, "#page3");
    editor.engine.sent.clear();
    pages->mouseDown({5, 5}, 0);
    ASSERT_EQ(editor.engine.sent.size(), 1u);
    EXPECT_EQ(editor.engine.sent[0].second, 3.0f);
}

// The pane's output is parsed line by line and fed to a new pane through setProperty, the call a
// script uses, so writing and reading have to agree on names, ids and values.
TEST(Pane, ScriptLinesRoundTripAndBadLayerIdsAreIgnored) {
    PaneEditor editor;
    QV_View_Pane* pane = editor.makePane({0, 0, 100, 100}, 1);
    pane->setName("Main");
    pane->setProperty("layer", 0, "Osc");
    // Naming layer 2 on a pane with one layer raises the count to 3, so layer 1 comes into being
    // without a name of its own being set.
    pane->setProperty("layer", 2, "Env");
    for (const char* key : {"movable", "hideOnInit", "RackMember", "clickThrough", "disableStandardMenu"})
        pane->setProperty(key, 0, "YES");
    // These two flags are switched off here and checked directly, since the comparison with the
    // copy further down leaves them out.
    pane->setProperty("OScache", 0, "NO");
    pane->setProperty("FxOnback", 0, "NO");
    EXPECT_FALSE(pane->keepOffscreenCached);
    EXPECT_FALSE(pane->filtersOnBackground);
    LogCapture log;
    pane->setProperty("layer", 40, "Far");
    EXPECT_TRUE(log.contains("out of range"));
    // A refused id must not raise the layer count either.
    EXPECT_EQ(pane->getNumLayers(), 3);
    // Cut at 31 bytes without splitting the two-byte character that straddles the limit.
    pane->setProperty("layer", 1, "abcdefghijklmnopqrstuvwxyz1234\xC3\xA9tail");
    // The ASCII part takes 30 bytes and the next character bytes 31 and 32. A plain cut at 31
    // would keep half of it, so the name ends at 30.
    EXPECT_STREQ(pane->getLayerName(1), "abcdefghijklmnopqrstuvwxyz1234");

    const std::string out = outputOf(pane);
    PaneEditor other;
    QV_View_Pane* copy = other.makePane({0, 0, 100, 100});
    // Each buffer is one byte larger than the width given in the scan format, which leaves room
    // for the terminator.
    char control[32], key[32], value[64];
    int id = 0;
    // Searching on from at + 1 finds the next line. Lines that do not give all four fields are
    // passed over, among them those with an empty value, as the scan needs at least one character
    // there.
    for (size_t at = out.find("PROPERTY"); at != std::string::npos; at = out.find("PROPERTY", at + 1))
        if (std::sscanf(out.c_str() + at, "PROPERTY control='%31[^']' name='%31[^']' id='%d' value='%63[^']'", control,
                        key, &id, value) == 4)
            copy->setProperty(key, id, value);
    EXPECT_EQ(copy->getNumLayers(), 3);
    EXPECT_STREQ(copy->getLayerName(0), "Osc");
    EXPECT_STREQ(copy->getLayerName(2), "Env");
    EXPECT_TRUE(copy->movable && copy->hideOnInit && copy->RackMember && copy->clickThrough &&
                copy->disableStandardMenu);
}

// A generated name is the parent pane's name, then Pa for a pane or two underscores for another
// control, then a counter that runs through the whole walk.
TEST(Pane, EnumerateChildrenNamesThemByPaneTypeAndCounterWithinTheNameField) {
    PaneEditor editor;
    QV_View_Pane* pane = editor.makePane({0, 0, 100, 100});
    pane->setName("Main");
    QV_View_Pane* inner = editor.makePane({0, 0, 50, 50}, 1, pane);
    editor.addProbe(inner, QV_ViewControl::kAllLayers);
    editor.addProbe(pane, QV_ViewControl::kAllLayers);
    // The item number sits in the upper 16 bits and the command in the lower 16, so this is item 9
    // of command 5.
    QV_MenuItemRecord item{nullptr, 0, (9 << 16) | 5, nullptr};
    pane->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &item);
    // The walk: a control, its following siblings, then its children.
    EXPECT_STREQ(inner->getName(), "MainPa0");
    EXPECT_STREQ(inner->getNextControl()->getName(), "Main__1");
    EXPECT_STREQ(inner->getFirstChildControl()->getName(), "Main__2");

    pane->setName("ANameOfExactlyThirtyOneLetters");
    pane->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &item);
    // The parent's 30 characters and the 3 of Pa0 would need 33, but the field holds 31. The tag
    // therefore moves to the front, where it survives, and the parent's name is cut to 28
    // characters.
    EXPECT_STREQ(inner->getName(), "Pa0ANameOfExactlyThirtyOneLette");
}

// The sender of the message is the control to be moved into the receiver. Moving outer into its
// own child would close a loop in the parent chain, so both parents must stay as they were.
TEST(Pane, EmbeddingRefusesCycles) {
    PaneEditor editor;
    QV_View_Pane* outer = editor.makePane({0, 0, 100, 100});
    QV_View_Pane* inner = editor.makePane({0, 0, 50, 50}, 1, outer);
    LogCapture log;
    inner->receiveMessage(outer, QV_ControlMessage::kEmbedToLayer, 1, nullptr);
    EXPECT_EQ(inner->getParentControl(), outer);
    EXPECT_EQ(outer->getParentControl(), nullptr);
    EXPECT_TRUE(log.contains("refused"));

    QV_View_Pane* target = editor.makePane({0, 0, 100, 100}, 2);
    Probe* moved = editor.addProbe(outer, QV_ViewControl::kAllLayers);
    target->receiveMessage(moved, QV_ControlMessage::kEmbedToLayer, 2, nullptr);
    EXPECT_EQ(moved->getParentControl(), target);
    // The argument 2 ends up as mask 2, which is bit 1, the second of the target's two layers.
    EXPECT_EQ(moved->getLayerMask(), 2u);
}

// The scale parameter runs from -5 to 10, which gives 16 sizes in steps of 10 percent. Its value 0
// stands for 100 percent, the checked entry, and the dimensions in the text come from the pane's
// own 200 x 100.
TEST(Pane, TheContextMenuListsSixteenSizesAndItsCommandsReachTheEditor) {
    PaneEditor editor;
    editor.engine.add("PCore", ControlFixtures::parameter(50, "GScale", "GScale", 0, -5, 10));
    QV_View_Pane* pane = editor.makePane({0, 0, 200, 100});
    // Opening the menu returns false; what matters is that the entries are in the host's menu
    // table afterwards.
    EXPECT_FALSE(pane->mouseDown({5, 5}, 2));
    QV_MenuTable& table = editor.host.getMenuTable();
    std::vector<std::string> sizes;
    std::string checked;
    // Records are numbered from 1 up to and including the count. Missing records and those without
    // text are skipped, and the text between the two dimensions picks out the size entries.
    for (int32_t i = 1; i <= table.getCount(); ++i) {
        const QV_MenuItemRecord* record = table.getRecord(i);
        if (!record || !record->text || std::strstr(record->text, " x ") == nullptr) continue;
        sizes.emplace_back(record->text);
        if ((record->flags & QV_MenuTable::kCheckedEntry) != 0) checked = record->text;
    }
    ASSERT_EQ(sizes.size(), 16u);
    EXPECT_EQ(sizes.front(), "50% - 100 x 50");
    EXPECT_EQ(sizes.back(), "200% - 400 x 200");
    EXPECT_EQ(checked, "100% - 200 x 100");

    editor.engine.sent.clear();
    QV_MenuItemRecord size{nullptr, 0, (10 << 16) | 5, nullptr};
    EXPECT_TRUE(pane->performMenuCommand({0, 0}, 0, true, &size));
    ASSERT_FALSE(editor.engine.sent.empty());
    // Item 1 is the lowest value, -5, so item 10 is -5 + 9 = 4, the entry for 140 percent.
    EXPECT_EQ(editor.engine.sent[0], (std::pair<int32_t, float>{50, 4.0f}));

    QV_MenuItemRecord gamma{nullptr, 0, (3 << 16) | 36, nullptr};
    EXPECT_TRUE(pane->performMenuCommand({0, 0}, 0, true, &gamma));
    EXPECT_EQ(pane->controlHost().drawingResources().getGraphicsGamma(), 3);
}

namespace {

// A rack stand-in: keeps the messages its members send it.
class MessageKeeper : public Probe {
public:
    using Probe::Probe;
    // The name is copied into a string of its own, so the test does not rely on the sender's
    // buffer after the call; a null pointer is kept as an empty name.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kMemberRenamed)
            received.push_back(static_cast<const char*>(data) ? static_cast<const char*>(data) : "");
        Probe::receiveMessage(sender, type, argument, data);
    }
    std::vector<std::string> received;
};

// Packs the item above the command in one word, as a menu choice arrives: item 7 with command 5 is
// 7 * 65536 + 5 = 458757.
bool runEditCommand(QV_View_Pane* pane, int item, int command = 5) {
    QV_MenuItemRecord record{nullptr, 0, (item << 16) | command, nullptr};
    return pane->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &record);
}

}  // namespace

TEST(Pane, EditMenuScriptFileItemsReachTheEditorsScriptActions) {
    PaneEditor editor;
    QV_View_Pane* pane = editor.makePane({0, 0, 100, 100});
    pane->setName("Main");
    pane->setEditMode(true);
    ASSERT_TRUE(pane->performEditMenu({5, 5}, false));
    std::vector<std::string> texts;
    // Keeps the entries of command 5 with an item number below 100; an entry with value 0 is no
    // command and is left out.
    for (const auto& entry : editor.host.menus.items)
        if (entry.value != 0 && (entry.value & 0xFFFF) == 5 && (entry.value >> 16) < 100) texts.push_back(entry.text);
    // Only the last seven entries are compared, so entries may be added ahead of them without
    // touching this test, but not after or between them.
    const std::vector<std::string> tail(texts.end() - 7, texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"save to file", "edit script", "enumerate children",
                                              "integerize children", "resize", "un-cache", "inject file"}));
    // The host records one action per item in the order they are run, so the expected list depends
    // on this sequence.
    for (int item : {7, 8, 16}) EXPECT_TRUE(runEditCommand(pane, item));
    EXPECT_EQ(editor.host.scriptActions,
              (std::vector<std::string>{"save Main", "editor", "inject Main editable"}));
}

TEST(Pane, ARackMemberChosenForAModuleTakesItsNameAndAsksTheRack) {
    PaneEditor editor;
    editor.engine.moduleNames = {"Osc1", "Filt"};
    MessageKeeper rack(&editor.host, {0, 0, 100, 300});
    auto* member = new QV_View_Pane(&editor.host, {0, 0, 100, 100});
    // Calls the base class version by name, so an addControl further down the class tree plays no
    // part.
    rack.QV_ViewControl::addControl(member, QV_ViewControl::kAllLayers, false);
    member->RackMember = true;
    LogCapture log;
    // The item is a position in the module list counted from 0, so 1 means Filt. The pane takes
    // that name for its first layer and reports it to its parent, the rack.
    EXPECT_TRUE(runEditCommand(member, 1, 26));
    EXPECT_STREQ(member->getLayerName(0), "Filt");
    EXPECT_EQ(rack.received, (std::vector<std::string>{"Filt"}));
    EXPECT_TRUE(log.contains("setting first layer name to Filt"));

    // An unknown module, or a pane that is no rack member, changes nothing.
    runEditCommand(member, 9, 26);
    member->RackMember = false;
    // Position 0 is a valid module, so only the cleared flag can keep the name from becoming Osc1.
    runEditCommand(member, 0, 26);
    EXPECT_STREQ(member->getLayerName(0), "Filt");
    EXPECT_EQ(rack.received.size(), 1u);
}

TEST(Pane, ACloneTakesLayersGraphicsAndFlagsAndADoubleClickRenamesInEditMode) {
    PaneEditor editor;
    // The copy is made by type name, as the editor makes every control.
    if (QV_View_ControlsRegistrar* registrar = editor.host.getControlsRegistrar())
        if (!registrar->findControlTypeInfo("CollPane"))
            registrar->chainControlType(*QV_ControlTypeRecords::find("CollPane"), 0);
    QV_View_Pane* parent = editor.makePane({0, 0, 300, 300});
    auto* original = static_cast<QV_View_Pane*>(QV_View_Pane::createCollapsible(&editor.host, {0, 0, 100, 100}));
    parent->QV_ViewControl::addControl(original, QV_ViewControl::kAllLayers, false);
    const char* names[] = {"Osc", "Env", "Lfo"};
    for (int layer = 0; layer < 3; ++layer) original->setProperty("layer", layer, names[layer]);
    ControlFixtures::CountingGraphic graphic("Wave");
    // Assigned straight to the field, which does not count as a use; the single user found later
    // is therefore the one the clone added.
    original->layerGraphics[2] = &graphic;
    original->RackMember = true;

    // The clone comes back as a general control; the cast gives null if the type name led to
    // something other than a pane.
    auto* copy = dynamic_cast<QV_View_Pane*>(original->clone(false, nullptr, 10, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParentControl(), parent);
    EXPECT_STREQ(copy->getTypeName(), "CollPane");
    EXPECT_EQ(copy->getNumLayers(), 3);
    for (int layer = 0; layer < 3; ++layer) EXPECT_STREQ(copy->getLayerName(layer), names[layer]);
    EXPECT_EQ(copy->layerGraphics[2], &graphic);
    EXPECT_EQ(graphic.users, 1);
    EXPECT_EQ(copy->layerGraphics[1], nullptr);
    EXPECT_TRUE(copy->RackMember);
    // The copy shows layer 2, the last of the three.
    EXPECT_EQ(copy->getCurrentLayer(), 2);
    // The graphic was declared after the editor and is destroyed before it. Both panes outlive it,
    // so they must let go of the pointer here or they would reach a dead object when the editor
    // takes them down.
    copy->layerGraphics[2] = nullptr;
    original->layerGraphics[2] = nullptr;

    original->setEditMode(false);
    original->doubleClick({5, 5}, 0);
    // Outside edit mode a double click must not open the text input; the same click in edit mode
    // does.
    EXPECT_EQ(editor.host.getTextInputMode(), 0);
    original->setEditMode(true);
    original->doubleClick({5, 5}, 0);
    EXPECT_EQ(editor.host.getTextInputMode(), 1);
}

}  // namespace PaneTests
