/*
 * Drives displays by mouse, wheel, properties and engine values, and checks the parameter values,
 * the drawn texts and the messages that follow. Displays of plain values answer a press with a
 * menu, a drag or a step; displays of targets hold a parameter id and choose it by a beam drawn to
 * another control. Input goes to the display, the new value arrives in the engine's table, and the
 * tests read it there. Parameters must be added before the editor is opened, and named lists
 * registered before a display is bound.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "tests/QV_View/Controls/Displays/DisplayFixture.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"

namespace DisplayTests {

namespace {

// Replaces the whole mask by the given values, 32 to a word: {0, 1, 3, 4} makes word 0 equal to
// 0x1B, and 127 is bit 31 of word 3. The values must not be negative and must lie within the
// array, as nothing here checks them. The mask counts only with `hasAllowedValues` set.
void allowOnly(QV_ParameterInfo* p, std::initializer_list<int> values) {
    std::memset(p->allowedValues, 0, sizeof p->allowedValues);
    for (int v : values) p->allowedValues[v / 32] |= 1u << (v % 32);
    p->hasAllowedValues = 1;
}

// A registered list once for the process: the list the display of a parameter with a menu name shows.
QV_NamedEntryRegistry::Entry* testList() {
    // The static local runs the registration on the first call alone, so repeated calls add no
    // second list of that name.
    static QV_NamedEntryRegistry::Entry* list =
        QV_NamedEntryRegistry::add("DispTestList", {{0, "Saw"}, {-1, "-"}, {99, "default"}, {2, "Pulse"}, {7, "Far"}});
    return list;
}
// Takes a list already registered under this name and adds a small one only if there is none.
QV_NamedEntryRegistry::Entry* modulationList() {
    static QV_NamedEntryRegistry::Entry* list = QV_NamedEntryRegistry::find("ModulationMenu", "")
        ? QV_NamedEntryRegistry::find("ModulationMenu", "")
        : QV_NamedEntryRegistry::add("ModulationMenu", {{0, "off"}, {1, "LFO1"}, {2, "LFO2"}});
    return list;
}

// Keeps the messages of the assignment kind it hears.
class AssignListener : public QV_ViewControl {
public:
    explicit AssignListener(QV_ViewMan* host) : QV_ViewControl(host, {0, 290, 5, 5}) {
        initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    // Notes the message and still passes it on, so the base class handles each message as usual.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_Message_MidiAssignChanged) heard.push_back(type);
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<uint32_t> heard;
};

}  // namespace

// Which press opens the menu and which drags, by range, drag mode and the looked-up lists.
TEST(ValueDisplay, PressChoosesMenuOrDragByRangeModeAndList) {
    // `drags` tells whether the press starts a drag instead of a menu, and `takesList` whether
    // binding finds a named list.
    struct Case {
        const char* what;
        float maximum;
        uint32_t flags;
        uint32_t flags2;
        int32_t dragMode;
        bool drags;
        bool takesList;
    };
    // In automatic mode the range 0 to 20 opens a menu and 0 to 100 drags. The two forced modes
    // turn exactly these results round. A list that was looked up keeps the menu even for the
    // range 0 to 100, as the last row shows.
    const Case cases[] = {
        {"list 0..20", 20, 0, 0, QV_View_Display::kDragAuto, false, false},
        {"range 0..100", 100, 0, 0, QV_View_Display::kDragAuto, true, false},
        {"force menu", 100, 0, 0, QV_View_Display::kMenuForce, false, false},
        {"force drag", 20, 0, 0, QV_View_Display::kDragForce, true, false},
        {"modulation menu", 8, QV_ParamFlag::k_modSource, 0, QV_View_Display::kDragAuto, false, true},
        {"menu name", 4, 0, QV_ParamFlag2::k_hasMenuName, QV_View_Display::kDragAuto, false, true},
        {"looked-up list sticks to the menu", 100, 0, QV_ParamFlag2::k_hasMenuName, QV_View_Display::kDragAuto, false, true},
    };
    // Both lists must exist before the loop binds its displays, because the lookup happens on
    // connecting.
    testList();
    modulationList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayFixture::Editor e;
        const int id = e.add("Mode", 0, 0, c.maximum);
        e.parameter(id)->flags |= c.flags;
        e.parameter(id)->flags2 |= c.flags2;
        if (c.flags2) e.parameter(id)->setMenuName("DispTestList");
        e.open();
        QV_View_Display* d = e.place({10, 10, 64, 12});
        // Indexed by the drag mode constant of the case, so the names must stand in the order of
        // the constants.
        const char* const modeNames[] = {"auto", "force drag", "force menu"};
        d->setProperty("Drag Mode", 0, modeNames[c.dragMode]);
        d->connectParameterPort(0, e.parameter(id));
        EXPECT_EQ(d->namedList != nullptr, c.takesList);
        // The host's `pick` is empty, so a menu closes with nothing chosen and the value stays 0;
        // the counter tells that it was shown.
        const int shownBefore = e.host->menusShown;
        d->mouseDown({20, 15}, 0);
        // Five points up: a drag raises the value by five, a menu leaves it.
        d->mouseDrag({20, 10}, 0);
        EXPECT_EQ(e.value(id), c.drags ? 5.0f : 0.0f);
        EXPECT_EQ(e.host->menusShown - shownBefore, c.drags ? 0 : 1);
    }
}

// The first part moves by points, the second by a share of the editor's height. Moves too small
// for a step are kept and added up: 0.6 points change nothing, 1.2 points in all give one step.
TEST(ValueDisplay, DragEditAddsUpSmallMovesAndScalesByEditorHeight) {
    DisplayFixture::Editor e;
    const int id = e.add("Amount", 0, 0, 100);
    e.open();
    QV_View_Display* d = e.display(id);
    d->mouseDown({20, 100}, 0);
    d->mouseDrag({20, 99.4f}, 0);
    EXPECT_EQ(e.value(id), 0.0f);
    d->mouseDrag({20, 98.8f}, 0);
    EXPECT_EQ(e.value(id), 1.0f) << "two moves of 0.6 points make one step";

    // Half the editor's 300 points sweeps the whole range.
    d->setProperty("normedMouseTravel", 0, "50");
    // The travel is 50 percent of 300, so 150 points cover the range of 100. Going up from 1 is
    // held at 100, and the same way back counts from there, which ends at 0 and not at 1.
    d->mouseDown({20, 200}, 0);
    d->mouseDrag({20, 50}, 0);
    EXPECT_EQ(e.value(id), 100.0f);
    d->mouseDrag({20, 200}, 0);
    EXPECT_EQ(e.value(id), 0.0f);
}

// The first display goes from 3 to 0 by wrapping, to 1 by the next press and to 2 by the double
// click. Had the double click reset the value, it would be the default 1.
TEST(ValueDisplay, IterateWrapsAndDoubleClickResetsOnlyAfterADrag) {
    DisplayFixture::Editor e;
    const int id = e.add("Wave", 0, 0, 3, 1);
    e.open();
    QV_View_Display* d = e.display(id);
    d->setProperty("iterate", 0, "yes");
    e.engineValue(id, 3);
    d->mouseDown({20, 15}, 0);
    EXPECT_EQ(e.value(id), 0.0f) << "at the maximum a click wraps to the minimum";
    d->mouseDown({20, 15}, 0);
    d->doubleClick({20, 15}, 0);
    EXPECT_EQ(e.value(id), 2.0f) << "the press and the double click step once each; no reset before a drag";

    // A display that took a press as a drag before it was made to iterate: the press leaves the value, and from
    // then on a double click steps and then resets to the default.
    QV_View_Display* dragged = e.display(id, {10, 30, 64, 12});
    // This press is taken as a drag and leaves 2. The display remembers that a drag began, so the
    // later double click ends at the default 1 and not at the next step, 3.
    dragged->setProperty("Drag Mode", 0, "force drag");
    dragged->mouseDown({20, 35}, 0);
    dragged->mouseUp({20, 35}, 0);
    EXPECT_EQ(e.value(id), 2.0f);
    dragged->setProperty("iterate", 0, "yes");
    dragged->doubleClick({20, 35}, 0);
    EXPECT_EQ(e.value(id), 1.0f) << "once a drag started, the double click resets to the default";
}

// A sweep hands the value of the first display to the neighbours it passes, if their names start
// alike and their ranges are equal. "Step2" takes the 5, "Gate" fails by its name and "Step3" by
// its maximum of 9.
TEST(ValueDisplay, IterateSweepCopiesIntoMatchingNeighboursOnly) {
    DisplayFixture::Editor e;
    const int a = e.add("Step1", 0, 0, 7);
    const int b = e.add("Step2", 0, 0, 7);
    const int other = e.add("Gate", 0, 0, 7);
    const int wider = e.add("Step3", 0, 0, 9);
    e.open();
    QV_View_Display* first = e.display(a, {0, 0, 20, 20});
    e.display(b, {20, 0, 20, 20});
    e.display(other, {40, 0, 20, 20});
    e.display(wider, {60, 0, 20, 20});
    first->setProperty("iterate", 0, "yes");
    e.engineValue(a, 5);
    // The displays are 20 points wide and side by side, so each x falls in the middle of one
    // neighbour.
    for (float x : {30.0f, 50.0f, 70.0f}) first->mouseDrag({x, 10}, 0);
    EXPECT_EQ(e.value(b), 5.0f);
    EXPECT_EQ(e.value(other), 0.0f) << "names starting differently";
    EXPECT_EQ(e.value(wider), 0.0f) << "another range";
}

// Upward the value goes 1, 3, 4 and stays at 4, because 5 is masked although it lies in the range.
// Two notches down lead through 3 back to 1. The five wheel events share one undo record.
TEST(ValueDisplay, WheelSkipsMaskedValuesStopsAtTheTopAndRecordsOneUndoStep) {
    DisplayFixture::Editor e;
    const int id = e.add("Shape", 0, 0, 5);
    e.open();
    allowOnly(e.parameter(id), {0, 1, 3, 4});
    QV_View_Display* d = e.display(id);
    e.engineValue(id, 1);
    d->mouseWheel({20, 15}, 0, 1, 0, 0);
    EXPECT_EQ(e.value(id), 3.0f) << "the masked 2 is skipped";
    d->mouseWheel({20, 15}, 0, 1, 0, 0);
    d->mouseWheel({20, 15}, 0, 1, 0, 0);
    EXPECT_EQ(e.value(id), 4.0f) << "upward at the highest allowed value nothing changes";
    d->mouseWheel({20, 15}, 0, -1, 0, 0);
    d->mouseWheel({20, 15}, 0, -1, 0, 0);
    EXPECT_EQ(e.value(id), 1.0f);
    EXPECT_EQ(e.host->steps.size(), 1u) << "one undo record for the whole gesture";
}

// With the mask active, 128 would fall into word 4 and -1 before the first word; both are refused.
// Once `hasAllowedValues` is 0 the bits no longer matter, and even 500 passes.
TEST(ValueDisplay, AnActiveMaskRefusesValuesOutsideItsBits) {
    QV_ParameterInfo p{};
    allowOnly(&p, {0, 127});
    EXPECT_TRUE(QV_View_Display::isAllowed(&p, 127));
    EXPECT_FALSE(QV_View_Display::isAllowed(&p, 128));
    EXPECT_FALSE(QV_View_Display::isAllowed(&p, -1));
    p.hasAllowedValues = 0;
    EXPECT_TRUE(QV_View_Display::isAllowed(&p, 500));
}

// The value is used as the layer index of the pane. Three layers take the values 0 to 2, while the
// parameter goes up to 3.
TEST(ValueDisplay, ClientPaneFollowsValuesWithinItsLayersAndAnnouncesTheChange) {
    DisplayFixture::Editor e;
    const int id = e.add("Page", 0, 0, 3);
    e.open();
    auto* pane = static_cast<QV_ViewControl*>(QV_View_Pane::create(e.host.get(), {100, 100, 50, 50}));
    pane->setName("Pages");
    pane->setEditMode(false);
    e.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    while (pane->getNumLayers() < 3) pane->createLayer("page");
    ASSERT_EQ(pane->getNumLayers(), 3);
    auto* listener = new AssignListener(e.host.get());
    e.root->addControl(listener, QV_ViewControl::kAllLayers, false);
    QV_View_Display* d = e.display(id);
    // The pane is found by its name, so it has to be named and added to the root before this
    // property is set.
    d->setProperty("clientpane", 1, "Pages");
    ASSERT_EQ(d->clientPane, pane);
    // The values end at 0, so the pane rests on layer 0 when value 3 comes and it can be seen to
    // stay there. The list is cleared in each round to show exactly one message per change.
    for (int v : {2, 1, 0}) {
        listener->heard.clear();
        e.engineValue(id, float(v));
        EXPECT_EQ(pane->getCurrentLayer(), v);
        EXPECT_EQ(listener->heard, std::vector<uint32_t>{QV_Message_MidiAssignChanged});
    }
    listener->heard.clear();
    e.engineValue(id, 3);
    EXPECT_EQ(pane->getCurrentLayer(), 0) << "value 3 has no layer";
    EXPECT_TRUE(listener->heard.empty());
}

// The warning contains the display's own name, which is why it is set first. The capture starts
// right before the property, so no earlier output gets into the compared text.
TEST(ValueDisplay, MissingClientPanePrintsTheScriptWarning) {
    DisplayFixture::Editor e;
    e.open();
    QV_View_Display* d = e.place({0, 0, 64, 12});
    d->setName("Disp");
    testing::internal::CaptureStdout();
    d->setProperty("clientpane", 1, "Nowhere");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WOOOPS... Disp wants clientpane Nowhere, but it doesn't exist...\n");
    EXPECT_EQ(d->clientPane, nullptr);
}

// Hidden from the host is not hidden from the page that shows the display: it names its value too.
TEST(ValueDisplay, HintFillsInfoRecordZeroAlsoForAParameterHiddenFromTheHost) {
    DisplayFixture::Editor e;
    const int id = e.add("Mode", 0, 0, 20, 0, -1, "Filter Mode");
    const int hidden = e.add("Secret", 0, 0, 20, 0, -1, "Secret Mode");
    e.parameter(hidden)->flags |= QV_ParamFlag::k_hidden;
    e.open();
    QV_View_Display* d = e.display(id);
    EXPECT_TRUE(d->mouseEnter({20, 15}, 0));
    QV_InfoDisplayRecord* record = e.host->getInfoDisplayRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->label, "Filter Mode");
    EXPECT_EQ(record->source, e.engine.getModuleInfo(e.module));
    // `record` is not fetched again: the second display fills the same record 0, and the pointer
    // shows the new label.
    EXPECT_TRUE(e.display(hidden)->mouseEnter({20, 15}, 0));
    EXPECT_STREQ(record->label, "Secret Mode");
}

// The range 0 to 2 has three names. With the last one removed, value 2 finds no name, so the drawn
// text is empty while the text for the hint still has something to show.
TEST(ValueDisplay, ValueNamesPastTheListDrawNothingAndHintFallsBack) {
    DisplayFixture::Editor e;
    const int id = e.add("Mode", 0, 0, 2);
    e.open();
    QV_View_Display* d = e.display(id);
    ASSERT_EQ(d->valueNames.size(), 3u);
    d->valueNames.pop_back();
    float past = 2;
    d->setParameterValue(0, &past);
    EXPECT_EQ(d->getDrawnText(nullptr, 64), "");
    EXPECT_FALSE(d->getValueText().empty());
}

// The repair of a negative index tries three sources in turn: the engine's value, then the
// default, then 0. Each part of the test spoils one more source, so the drawn name is that of 1, 1
// and finally 0.
TEST(ValueDisplay, NegativeIndexIsRepairedInLoggedSteps) {
    DisplayFixture::Editor e;
    const int id = e.add("Mode", 0, 0, 2, 1);
    e.open();
    QV_View_Display* d = e.display(id);
    d->value = -3;  // the engine still holds the default
    EXPECT_EQ(d->getDrawnText(nullptr, 64), d->valueNames[1]);
    e.engine.values[size_t(id)] = -3;
    d->value = -3;
    EXPECT_EQ(d->getDrawnText(nullptr, 64), d->valueNames[1]) << "the default follows";
    d->defaultValue = -2;
    d->value = -3;
    EXPECT_EQ(d->getDrawnText(nullptr, 64), d->valueNames[0]) << "index 0 ends the repair";
}

namespace {
// A matrix slot: destination (style 5), two integer options and a float option, then the next slot's destination.
struct MatrixBench {
    // The order of the parameters matters: a slot's options are those after its destination and
    // before the next selector of style 5. `cutoff` is marked assignable and `plain` is not. The
    // options get defaults other than 0, so that a reset to the default differs from a reset to
    // zero.
    MatrixBench() {
        matrix = e.engine.addModule({"MM1"}, "Matrix 1");
        target = e.engine.addModule({"FLT"}, "Filter");
        cutoff = e.add("Cut", 1, 0, 1, 0, target, "Cutoff");
        e.parameter(cutoff)->flags |= QV_ParamFlag::k_assignable;
        plain = e.add("Drive", 1, 0, 1, 0, target, "Drive");
        destination = e.add("Dest", 5, -1, 1000, -1, matrix, "Destination");
        e.parameter(destination)->flags |= 0x10000;
        optionA = e.add("Pol", 0, 0, 2, 1, matrix, "Slot #1 Polarity");
        optionB = e.add("Crv", 0, 0, 3, 2, matrix, "Curve");
        depth = e.add("Dep", 1, 0, 1, 0.5f, matrix, "Depth");
        next = e.add("Dest2", 5, -1, 1000, -1, matrix, "Destination 2");
        e.engine.modules[size_t(target)].moduleGroup |= 0x100;
        e.open();
    }
    DisplayFixture::Editor e;
    int matrix = 0, target = 0, cutoff = 0, plain = 0, destination = 0, optionA = 0, optionB = 0, depth = 0, next = 0;
};
}  // namespace

// The text starts as the short module name and the long parameter name. The filter mode leaves one
// of the two, and the name modes choose between "FLT" and "Filter", "Cutoff" and "Cut".
TEST(TargetDisplay, DrawsNoneOrTheTargetByFilterAndNameModes) {
    MatrixBench m;
    QV_View_Display* d = m.e.display(m.destination, {0, 0, 200, 12});
    EXPECT_EQ(d->getDrawnText(nullptr, 200), "none");
    m.e.engineValue(m.destination, float(m.cutoff));
    EXPECT_EQ(d->getDrawnText(nullptr, 200), "FLT: Cutoff");
    d->setProperty("Filter Mode", 0, "Module");
    d->setProperty("Module Name", 0, "Long");
    EXPECT_EQ(d->getDrawnText(nullptr, 200), "Filter");
    d->setProperty("Filter Mode", 0, "Parameter");
    d->setProperty("Parameter Name", 0, "Short");
    EXPECT_EQ(d->getDrawnText(nullptr, 200), "Cut");
}

TEST(TargetDisplay, BeamDropsOnAModulatableKnobButNotOnEmptySpaceOrItself) {
    MatrixBench m;
    QV_View_Display* d = m.e.display(m.destination, {0, 0, 64, 12});
    auto* knob = static_cast<QV_ViewControl*>(QV_View_Knob::create(m.e.host.get(), {200, 100, 40, 40}));
    knob->setEditMode(false);
    m.e.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    knob->setVisible(true, QV_ViewControl::kAllLayers, false);
    knob->connectParameterPort(0, m.e.parameter(m.cutoff));

    // The first end lies on bare background, the second inside the display itself. Neither is
    // taken as a target, so releasing there leaves the value at -1.
    for (vecT<float> end : {vecT<float>{350, 280}, vecT<float>{10, 5}}) {
        ASSERT_TRUE(d->mouseDown({10, 5}, 0));
        d->mouseDrag(end, 0);
        EXPECT_EQ(d->getDropTarget(), nullptr);
        d->mouseUp(end, 0);
        EXPECT_EQ(m.e.value(m.destination), -1.0f);
    }
    // The knob covers 200 to 240 across and 100 to 140 down, so (220, 120) is its centre. On
    // release the display takes the id of the knob's parameter, and the beam and its target are
    // dropped.
    ASSERT_TRUE(d->mouseDown({10, 5}, 0));
    EXPECT_TRUE(d->beamActive);
    // Emptied after the press, so the list holds just what the drag step invalidates.
    m.e.host->invalidated.clear();
    d->mouseDrag({220, 120}, 0);
    EXPECT_EQ(d->getDropTarget(), knob);
    // The drag step invalidates only the beam's rectangle.
    ASSERT_EQ(m.e.host->invalidated.size(), 1u);
    const QV_Rect r = m.e.host->invalidated[0];
    EXPECT_EQ(r.x, d->getRedrawRect().x);
    EXPECT_LT(r.w * r.h, 400.0f * 300.0f);
    d->mouseUp({220, 120}, 0);
    EXPECT_FALSE(d->beamActive);
    EXPECT_EQ(m.e.value(m.destination), float(m.cutoff));
    EXPECT_EQ(d->getDropTarget(), nullptr);
}

TEST(TargetDisplay, ClearingResetsIntegerOptionsUpToTheNextSelectorOnly) {
    MatrixBench m;
    QV_View_Display* d = m.e.display(m.destination);
    m.e.engineValue(m.destination, float(m.cutoff));
    // The options and the depth are moved away from their defaults of 1, 2 and 0.5 to make a reset
    // visible. After unassigning, the two integers are back at their defaults and the float keeps
    // 0.9.
    m.e.engineValue(m.optionA, 0);
    m.e.engineValue(m.optionB, 0);
    m.e.engineValue(m.depth, 0.9f);
    QV_Menu::Menu menu;
    d->buildTargetMenu(&menu);
    QV_Menu::Action* unassign = DisplayFixture::action(menu, "Unassign Filter:Cutoff");
    ASSERT_NE(unassign, nullptr);
    unassign->perform();
    EXPECT_EQ(m.e.value(m.destination), -1.0f);
    EXPECT_EQ(m.e.value(m.optionA), 1.0f);
    EXPECT_EQ(m.e.value(m.optionB), 2.0f);
    EXPECT_EQ(m.e.value(m.depth), 0.9f) << "float options are left alone";
}

// The selector belongs to "OSC1" and lacks the flag that the matrix bench sets on its destination.
// Unassigning therefore leaves the following option at 0, though its default is 2.
TEST(TargetDisplay, NonMatrixSelectorLogsAndResetsNothing) {
    DisplayFixture::Editor e;
    const int id = e.add("Dest", 5, -1, 100, -1);
    const int option = e.add("Opt", 0, 0, 3, 2);
    e.open();
    QV_View_Display* d = e.display(id);
    e.engineValue(option, 0);
    d->setValueIndex(QV_View_Display::kUnassignIndex);
    EXPECT_EQ(e.value(option), 0.0f);
}

// The second argument makes the display set an option of its slot in place of its own parameter.
// The binary style is given to a copy, so the parameter in the engine stays an integer. The value
// is 1 already and would not show a write, hence the count of sent changes.
TEST(TargetDisplay, AlienOptionOfBinaryStyleIsRefused) {
    MatrixBench m;
    QV_View_Display* d = m.e.display(m.destination);
    QV_ParameterInfo binary = *m.e.parameter(m.optionA);
    binary.style = QV_ParamStyle::k_binary;
    const size_t sent = m.e.engine.sent.size();
    d->setValueIndex(1, &binary);
    EXPECT_EQ(m.e.engine.sent.size(), sent);
    d->setValueIndex(1, m.e.parameter(m.optionA));
    EXPECT_EQ(m.e.value(m.optionA), 1.0f);
}

// The name must begin with the type name, as `rfind` from position 0 looks at the start alone. The
// control is not added to a parent, so the test deletes it itself.
TEST(ValueDisplay, EditorMakesDisplaysAndRadiosByTypeName) {
    DisplayFixture::Editor e;
    e.open();
    for (const char* type : {"Display", "Radio/Buttongroup"}) {
        QV_ViewControl* control = e.host->createControl(type, nullptr);
        ASSERT_NE(control, nullptr) << type;
        EXPECT_STREQ(control->getTypeName(), type);
        EXPECT_EQ(std::string(control->getName()).rfind(type, 0), 0u) << control->getName();
        delete control;
    }
}

}  // namespace DisplayTests
