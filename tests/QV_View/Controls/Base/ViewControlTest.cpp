/*
 * Exercises a control from construction to deletion: its ports and their bindings, colour and
 * graphic slots, messages, preferences and geometry. Most tests build an Editor, whose engine
 * holds parameters and whose host holds the selection, menus and invalidated areas, and add
 * TableControls configured by a Tables record. Tests add a parameter to the engine first and then
 * connect a port to it. From there a user's change runs from the control through quantizing to the
 * engine, while listeners on other controls hear of port changes by message. Text printed to
 * standard output and text sent to the log are checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/LogCapture.h"

namespace ViewControlTests {

using namespace ControlFixtures;
using Tables = TableControl::Tables;

namespace {

const int32_t kBinaryPortStyle[] = {4};

}  // namespace

// --- Construction and destruction.

TEST(ViewControl, ABareControlStartsWithTheBaseStateAndDestroysCleanly) {
    Editor editor;
    // The counter is static and other tests raise it too, so only the difference to this value
    // counts.
    const int before = TableControl::destroyed;
    auto* control = new TableControl(&editor.host, {1, 2, 30, 40});
    EXPECT_EQ(control->getLayerMask(), 0xFFFFFFFFu);
    EXPECT_EQ(control->getEditModeWord(), 0x10000u);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(control->isVisible());
    EXPECT_NE(control->getFlags() & 0x800u, 0u);
    // Bit 0x80000 marks a wish for the timer: it is clear here and set for the control built with
    // wantsTimer below.
    EXPECT_EQ(control->getFlags() & 0x80000u, 0u);
    EXPECT_EQ(std::string(control->getName()), "Control " + std::to_string(control->getNumber()));
    EXPECT_EQ(control->getNumPorts() + control->getNumColours() + control->getNumGraphics(), 0);
    // With empty tables even index 0 is out of range, and the getters answer null.
    EXPECT_EQ(control->getColour(0), nullptr);
    EXPECT_EQ(control->getPort(0), nullptr);
    delete control;
    EXPECT_EQ(TableControl::destroyed, before + 1);

    Tables timed;
    timed.wantsTimer = true;
    TableControl withTimer(&editor.host, {0, 0, 10, 10}, timed);
    EXPECT_NE(withTimer.getFlags() & 0x80000u, 0u);
}

TEST(ViewControl, MoreThan255SlotsCannotBeRepresented) {
    Editor editor;
    ControlTables tables;
    // 256 is the first count that is refused and 255 the last that works, so the two constructions
    // sit on either side of the limit. The refusal is both logged and thrown out of the
    // constructor.
    tables.colours.assign(256, "back");
    LogCapture log;
    EXPECT_ANY_THROW(TableControl(&editor.host, {0, 0, 10, 10}, tables));
    EXPECT_TRUE(log.contains("control declares more than 255 colours"));
    tables.colours.resize(255);
    TableControl most(&editor.host, {0, 0, 10, 10}, tables);
    EXPECT_EQ(most.getNumColours(), 255);
}

TEST(ViewControl, DefaultSlotsComeFromTheEditorButAContainerGetsNoGraphics) {
    Editor editor;
    auto* back = new QV_Colour(&editor.host, "defaultback", 0x102030FFu);
    editor.host.addColour(back);
    auto* knob = new CountingGraphic("defaultknob");
    editor.host.addGraphic(knob);
    Tables tables;
    // Slot names are looked up in the editor with "default" in front: back finds defaultback and
    // knob finds defaultknob. No colour called defaultmissing exists, so that slot stays null.
    tables.colours = {"back", "missing"};
    tables.graphics = {"knob"};

    TableControl plain(&editor.host, {0, 0, 10, 10}, tables);
    EXPECT_EQ(plain.getColour(0), back);
    EXPECT_EQ(plain.getColour(1), nullptr);
    EXPECT_EQ(plain.getGraphic(0), knob);
    EXPECT_EQ(knob->users, 1);

    tables.container = true;
    TableControl container(&editor.host, {0, 0, 10, 10}, tables);
    EXPECT_EQ(container.getColour(0), back);
    EXPECT_EQ(container.getGraphic(0), nullptr);
    // Still 1 from the plain control, which is alive: the container took no use of the graphic.
    EXPECT_EQ(knob->users, 1);
}

TEST(ViewControl, DestroyingSelectedControlsKeepsTheSelectionChain) {
    Editor editor;
    TableControl* a = editor.add({0, 0, 10, 10});
    TableControl* b = editor.add({20, 0, 10, 10});
    TableControl* c = editor.add({40, 0, 10, 10});
    TableControl* d = editor.add({60, 0, 10, 10});
    // The chain follows the order of selection, a to d, linked by getNextSelected, with the host
    // pointing at the head.
    editor.select({a, b, c, d});
    ASSERT_EQ(editor.host.getSelection(), a);
    ASSERT_EQ(a->getNextSelected(), b);

    // Taken out of the tree first, then deleted. The selection chain is separate from the tree, so
    // the deletion has to mend it.
    QV_Tree::unlink(a);
    delete a;  // the head
    EXPECT_EQ(editor.host.getSelection(), b);
    QV_Tree::unlink(c);
    delete c;  // in the middle
    // With c gone, b must skip to d; a stale link would point at freed memory.
    EXPECT_EQ(b->getNextSelected(), d);
    EXPECT_EQ(d->getNextSelected(), nullptr);
}

TEST(ViewControl, ADisposedControlAnnouncesItsDeletionAndLeavesTheTimerChain) {
    Editor editor;
    Tables timed;
    timed.wantsTimer = true;
    TableControl* follower = editor.add({0, 0, 10, 10}, {.listenerPorts = {port(0, "in")}});
    TableControl* source = editor.add({0, 0, 10, 10}, {.ports = {port(0, "out")}, .wantsTimer = true});
    follower->setPartner(source);
    // The record names the watched port by the address of its index field, together with the
    // control that owns it. Setting it raises the listener count on the source's port.
    follower->setListener(0, new QV_ListenerRecord{&source->getPortDescriptor(0)->index, source});
    EXPECT_EQ(source->getPort(0)->listenerCount, 1);

    LogCapture log;
    source->setDisposeFlag(true, false);
    QV_Tree::unlink(source);
    // Built before the delete, since the name is read from the control.
    const std::string line = std::string(source->getName()) + " ViewMan->updateTimerChain();";
    delete source;
    EXPECT_TRUE(log.contains(line));
    EXPECT_EQ(editor.host.timerChainUpdates, 1);
    // The follower held the source both as partner and as the control it listens to. Deleting the
    // source must clear both pointers, or they would dangle.
    EXPECT_EQ(follower->getPartner(), nullptr);
    EXPECT_EQ(follower->getListener(0), nullptr);
}

// --- Ports.

TEST(ViewControlPorts, TheStyleCheckRefusesAndTheFirstBoundPortNamesTheLabel) {
    Editor editor;
    QV_ParameterInfo* binary = editor.engine.add("Osc", parameter(7, "Data", "Osc Data", 4));
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    QV_ParameterInfo* pitch = editor.engine.add("Osc", parameter(9, "Ptch", "Osc Pitch", 0, 0, 24));
    TableControl* knob = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value"), port(1, "other")}});
    auto* label = new QV_View_Label(&editor.host, {0, 40, 40, 10});
    knob->addControl(label, QV_ViewControl::kAllLayers, false);

    testing::internal::CaptureStdout();
    // The port takes the fixture's default styles, which leave out 4, so the binary parameter is
    // refused. The message goes to standard output rather than the log, hence the capture.
    EXPECT_FALSE(knob->connectParameterPort(0, binary));
    const std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, std::string("trying to connect wrong parameter type! ") + knob->getName() + " 0 Osc Data\n");
    EXPECT_EQ(knob->getParamInfo(0), nullptr);

    // The label takes its text from the first port that gets bound. Binding the second port to Osc
    // Pitch must leave Osc Level standing.
    ASSERT_TRUE(knob->connectParameterPort(0, level));
    EXPECT_STREQ(label->getText(), "Osc Level");
    ASSERT_TRUE(knob->connectParameterPort(1, pitch));
    EXPECT_STREQ(label->getText(), "Osc Level");
    EXPECT_EQ(knob->getMaxValue(1), 24.0f);

    // A full binding table: logged, the port keeps its binding.
    editor.engine.full = true;
    LogCapture log;
    EXPECT_FALSE(knob->connectParameterPort(1, level));
    EXPECT_TRUE(log.contains("failed to connect the parameter, will simply return. param: Osc Level"));
    // A failed connect must not drop the old binding: the port still has pitch, not null and not
    // level.
    EXPECT_EQ(knob->getParamInfo(1), pitch);
}

TEST(ViewControlPorts, BindingReadsTheCurrentValueExceptForStoreOnlyAndNoReadBackStyles) {
    Editor editor;
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    QV_ParameterInfo* meter = editor.engine.add("Osc", parameter(9, "Mtr", "Osc Meter", 3));
    // Stored before the connect, so that binding finds a value other than 0 to read.
    editor.engine.values[8] = 0.25f;
    const int32_t anyStyle[] = {1, 3};
    TableControl* knob = editor.add({0, 0, 40, 40}, {.ports = {port(0, "a", anyStyle), port(1, "b", anyStyle)}});
    ASSERT_TRUE(knob->connectParameterPort(0, level));
    EXPECT_EQ(knob->getValue(0), 0.25f);
    // The number of engine bindings after the first connect. Style 3 must not add to it, although
    // the connect call succeeds.
    const size_t connections = editor.engine.connections.size();
    ASSERT_TRUE(knob->connectParameterPort(1, meter));
    EXPECT_EQ(editor.engine.connections.size(), connections);  // style 3 is stored, never bound
    editor.engine.values[9] = 0.75f;
    EXPECT_EQ(knob->getValue(1), 0.75f);  // read on demand

    const int32_t blockStyle[] = {0x104};
    editor.engine.add("Osc", parameter(10, "Blk", "Osc Block", 0x104));
    TableControl* display = editor.add({0, 0, 40, 40}, {.ports = {port(0, "a", blockStyle, 1)}});
    const int32_t redraws = display->getRedrawCount();
    ASSERT_TRUE(display->connectParameterPort(0, editor.engine.getParameterInfo(10, false)));
    EXPECT_EQ(display->getRedrawCount(), redraws);  // no value was read back
}

TEST(ViewControlPorts, RangeAccessorsLogAPortBeyondTheTable) {
    Editor editor;
    // The table has one port, so index 1 is the first beyond it. Each accessor answers 0 or null
    // and logs the index and the control's name instead of reading past the end.
    TableControl* knob = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    LogCapture log;
    EXPECT_EQ(knob->getValue(1), 0.0f);
    EXPECT_EQ(knob->getMinValue(3), 0.0f);
    EXPECT_EQ(knob->getMaxValue(1), 0.0f);
    EXPECT_EQ(knob->getParamInfo(1), nullptr);
    const std::string name = knob->getName();
    EXPECT_TRUE(log.contains("QV_ViewControl::getValue( 1 ) exceeds port in " + name));
    EXPECT_TRUE(log.contains("QV_ViewControl::getMinValue( 3 ) exceeds port in " + name));
    EXPECT_TRUE(log.contains("QV_ViewControl::getMaxValue( 1 ) exceeds port in " + name));
    EXPECT_TRUE(log.contains("QV_ViewControl::getParamInfo( 1 ) exceeds port in " + name));
    // An unbound port in range: the neutral range.
    EXPECT_EQ(knob->getMinValue(0), 0.0f);
    EXPECT_EQ(knob->getMaxValue(0), 1.0f);
}

TEST(ViewControlPorts, QuantizeMapsThroughTheCurveAndRounds) {
    struct Case {
        int32_t style;
        float minimum, maximum, curve;
        int mode;
        float in, out;
    };
    // Style 1 rounds to two decimals and style 0 to whole numbers. The factor 3 in the formula
    // equals (1 - k) / k for k = 0.25, which gives 0.5 / (0.5 + 1.5) = 0.25 at n = 0.5. In the
    // bipolar row the input 0.25 lies half-way between centre and bottom, so the result is 0.5 *
    // (1 - 0.25) = 0.375, rounded to 0.38.
    const Case cases[] = {
        {1, -10, 10, 0.5f, 0, 1.23456f, 1.23f},  // linear: rounded to two decimals
        {1, -10, 10, 0.5f, 0, -1.235f, -1.24f},  // half away from zero
        {0, 0, 10, 0.5f, 0, 3.4f, 3.0f},
        {0, 0, 10, 0.5f, 0, 3.5f, 4.0f},
        {1, 5, 5, 0.5f, 0, 3.0f, 5.0f},  // min equal to max
        {1, 5, 5, 0.2f, 1, 9.0f, 5.0f},
        {1, 0, 1, 0.25f, 0, 0.5f, 0.25f},  // g = n / (n - 3 (n - 1)) at n = 0.5
        {1, 0, 1, 0.75f, 1, 0.5f, 0.25f},  // mode 1 mirrors k
        {1, 0, 1, -0.5f, 0, 0.75f, 0.75f},  // bipolar linear
        {1, 0, 1, -0.25f, 0, 0.25f, 0.38f},  // 0.5 (1 - g(0.5)) with k = 0.25
        {1, 0, 1, 0.0f, 0, 1.0f, 1.0f},  // curve 0 is a step: the top stays the top
        {1, 0, 1, 0.0f, 0, 0.5f, 0.0f},
        {1, 0, 1, 1.0f, 0, 0.0f, 0.0f},  // curve 1 at the bottom
        {1, 0, 1, 0.0f, 1, 0.0f, 0.0f},  // mode 1 of curve 0
        {1, 0, 1, -1.0f, 1, 0.5f, 0.5f},
        {1, 0, 1, 0.5f, 0, 7.0f, 1.0f},  // clamped into the range
    };
    Editor editor;
    TableControl* knob = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    EXPECT_EQ(knob->quantizeValue(0, 0, 1.23456f), 1.23456f);  // unbound: unchanged
    int id = 100;
    for (const Case& c : cases) {
        QV_ParameterInfo* info = editor.engine.add("M", parameter(id++, "P", "M P", c.style, c.minimum, c.maximum, c.curve));
        // Connecting again replaces the binding of port 0, so one knob serves every row.
        ASSERT_TRUE(knob->connectParameterPort(0, info));
        const float result = knob->quantizeValue(0, c.mode, c.in);
        // Equal limits and a curve of 0 invite a division by zero; this check names that failure
        // before the comparison does.
        EXPECT_TRUE(std::isfinite(result));
        EXPECT_NEAR(result, c.out, 1e-6f) << "style " << c.style << " curve " << c.curve << " mode " << c.mode << " in "
                                          << c.in;
    }
}

TEST(ViewControlPorts, UserChangesReachTheEngineQuantizedWithAHint) {
    Editor editor;
    QV_ParameterInfo* pitch = editor.engine.add("Osc", parameter(9, "Ptch", "Osc Pitch", 0, 0, 24));
    // The hint gives the module name as its source, so the name must be there before the value is
    // set.
    editor.engine.moduleNames = {"Osc"};
    TableControl* knob = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    ASSERT_TRUE(knob->connectParameterPort(0, pitch));
    float value = 3.6f;
    // Style 0 rounds 3.6 to 4 before sending. The engine and the knob must agree on 4, not on the
    // raw input.
    knob->ParameterValueSet(0, &value);
    ASSERT_EQ(editor.engine.sent.size(), 1u);
    EXPECT_EQ(editor.engine.sent[0], (std::pair<int32_t, float>{9, 4.0f}));
    EXPECT_EQ(knob->getValue(0), 4.0f);
    QV_InfoDisplayRecord* hint = editor.host.getInfoDisplayRecord(0);
    EXPECT_STREQ(hint->label, "Osc Pitch");
    EXPECT_STREQ(hint->valueText, "text of 9");
    EXPECT_STREQ(static_cast<const char*>(hint->source), "Osc");
    EXPECT_TRUE(hint->active);

    std::vector<QV_ParameterInfo*> editable;
    knob->getEditableParameters(editable);
    EXPECT_EQ(editable, std::vector<QV_ParameterInfo*>{pitch});
}

// MIDI learn takes the plain values of the ports in port order; meters, binary data, target selectors, hidden,
// display-only and unlearnable parameters and those without a range stay out.
TEST(ViewControlPorts, LearnableParametersArePlainValuesWithARange) {
    // Port a accepts all six styles, so no row fails at the connect and the result depends on the
    // rule for learnable parameters alone.
    static const int32_t kEveryStyle[] = {0, 1, 2, 3, 4, 5};
    const struct {
        const char* what;
        int32_t style;
        uint32_t flags;
        float maximum;
        bool learnable;
    } cases[] = {
        {"list", 0, 0, 7, true},
        {"continuous", 1, 0, 1, true},
        {"xy", 2, 0, 1, true},
        {"meter", 3, 0, 1, false},
        {"binary", 4, 0, 16, false},
        {"target selector", 5, 0, 100, false},
        {"hidden", 1, QV_ParamFlag::k_hidden, 1, false},
        {"display only", 1, QV_ParamFlag::k_displayOnly, 1, false},
        {"kept from learning", 1, QV_ParamFlag::k_noMidiLearn, 1, false},
        {"no range", 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        Editor editor;
        QV_ParameterInfo record = parameter(5, "P", "P", c.style, 0, c.maximum);
        // Overwrites whatever flags the fixture gave, so a row tests its own flag.
        record.flags = c.flags;
        QV_ParameterInfo* bound = editor.engine.add("Osc", record);
        QV_ParameterInfo* second = editor.engine.add("Osc", parameter(6, "Q", "Q", 1));
        editor.engine.moduleNames = {"Osc"};
        TableControl* control =
            editor.add({0, 0, 40, 40}, {.ports = {port(0, "a", kEveryStyle, 6), port(1, "b"), port(2, "free")}});
        ASSERT_TRUE(control->connectParameterPort(0, bound)) << c.what;
        ASSERT_TRUE(control->connectParameterPort(1, second)) << c.what;
        // The second parameter is learnable in each row: it shows that an excluded port does not
        // end the search, and that the result follows port order. The third port stays unbound and
        // adds nothing.
        std::vector<QV_ParameterInfo*> learnable;
        control->getEditableParameters(learnable);
        const std::vector<QV_ParameterInfo*> expected =
            c.learnable ? std::vector<QV_ParameterInfo*>{bound, second} : std::vector<QV_ParameterInfo*>{second};
        EXPECT_EQ(learnable, expected) << c.what;
    }
}

TEST(ViewControlPorts, LocalValuesAndListenerMessages) {
    Editor editor;
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    QV_ParameterInfo* data = editor.engine.add("Osc", parameter(7, "Data", "Osc Data", 4));
    TableControl* source =
        editor.add({0, 0, 40, 40}, {.ports = {port(0, "value"), port(1, "data", kBinaryPortStyle, 1), port(2, "free")}});
    // Null has two reasons here: port 2 is unbound, and port 1 carries binary data even once it is
    // connected.
    EXPECT_EQ(source->getLocalValue(2), nullptr);
    ASSERT_TRUE(source->connectParameterPort(1, data));
    EXPECT_EQ(source->getLocalValue(1), nullptr);
    ASSERT_TRUE(source->connectParameterPort(0, level));
    ASSERT_NE(source->getLocalValue(0), nullptr);

    TableControl* first = editor.add({0, 0, 10, 10}, {.listenerPorts = {port(0, "in")}});
    TableControl* second = editor.add({0, 0, 10, 10}, {.listenerPorts = {port(0, "in"), port(1, "also")}});
    // Both listeners watch the same port through the same index address, but first hears it in
    // slot 0 and second in slot 1. The listener's own slot number is what arrives in heard.
    const int32_t* watched = &source->getPortDescriptor(0)->index;
    first->setListener(0, new QV_ListenerRecord{watched, source});
    second->setListener(1, new QV_ListenerRecord{watched, source});
    EXPECT_EQ(source->getPort(0)->listenerCount, 2);

    // The probe sits in the registry and sees one message for the change, although two controls
    // react to it.
    MessageProbe probe(editor.host.getObjectRegistry(), QV_ControlMessage::kPortValueChanged);
    float value = 0.5f;
    source->setParameterValue(0, &value);
    EXPECT_EQ(probe.received.size(), 1u);
    EXPECT_EQ(first->heard, (std::vector<std::pair<int, float>>{{0, 0.5f}}));
    EXPECT_EQ(second->heard, (std::vector<std::pair<int, float>>{{1, 0.5f}}));
    EXPECT_EQ(*static_cast<float*>(source->getLocalValue(0)), 0.5f);

    // A port nobody watches: the message changes nothing.
    first->receiveMessage(source, QV_ControlMessage::kPortValueChanged, 2, &value);
    EXPECT_EQ(first->heard.size(), 1u);

    // Replacing a record with null has to take back the count it added, here from 2 to 1.
    second->setListener(1, nullptr);
    EXPECT_EQ(source->getPort(0)->listenerCount, 1);
}

TEST(ViewControlPorts, RebindingFollowsTheModuleByShortName) {
    Editor editor;
    editor.engine.moduleNames = {"Osc1", "Osc2"};
    // The two parameters share the short name Lvl but neither the ID nor the long name, so the
    // move to the second module has to go by the short name.
    QV_ParameterInfo* first = editor.engine.add("Osc1", parameter(8, "Lvl", "Osc1 Level", 1));
    editor.engine.add("Osc2", parameter(28, "Lvl", "Osc2 Level", 1));
    TableControl* knob = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    ASSERT_TRUE(knob->connectParameterPort(0, first));
    testing::internal::CaptureStdout();
    // The first argument is the module's index, so 1 means Osc2.
    editor.root->reconnectParameters(1, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(knob->getName()) + " port 0 reassigned to Osc2:Osc2 Level\n");
    EXPECT_EQ(knob->getParamInfo(0)->ParamID, 28);

    // Module re-basing: a binding at that offset from its module base moves to the same offset from the new one.
    editor.engine.add("Osc2", parameter(38, "Lvl", "Moved Level", 1));
    editor.engine.values[38] = 0.125f;
    // The message argument is an offset from the module base. The binding is ID 28 with base 0, so
    // offset 5 does not match and 28 does; with base 10 it becomes ID 10 + 28 = 38, and the value
    // stored there is read at once.
    int32_t newBase = 10;
    knob->receiveMessage(nullptr, QV_ControlMessage::kModuleRebase, 5, &newBase);
    EXPECT_EQ(knob->getPort(0)->moduleBase, 0);
    knob->receiveMessage(nullptr, QV_ControlMessage::kModuleRebase, 28, &newBase);
    EXPECT_EQ(knob->getPort(0)->moduleBase, 10);
    EXPECT_EQ(knob->getParamInfo(0)->ParamID, 38);
    EXPECT_EQ(knob->getValue(0), 0.125f);
}

// --- Slots.

TEST(ViewControlSlots, SlotsByNameAndOverTheSelection) {
    Editor editor;
    Tables tables;
    // The name back occurs twice: setting by name must fill slots 0 and 2 and leave line alone.
    tables.colours = {"back", "line", "back"};
    tables.graphics = {"knob"};
    TableControl* a = editor.add({0, 0, 10, 10}, tables);
    TableControl* b = editor.add({20, 0, 10, 10}, tables);
    TableControl* c = editor.add({40, 0, 10, 10}, tables);
    QV_Colour red(&editor.host, "red", 0xFF0000FFu);
    a->setColourByName(&red, "back");
    EXPECT_EQ(a->getColour(0), &red);
    EXPECT_EQ(a->getColour(2), &red);
    EXPECT_EQ(a->getColour(1), nullptr);

    editor.select({a, b, c});
    QV_Colour blue(&editor.host, "blue", 0x0000FFFFu);
    // With a selection in place, a change made on one selected control applies to the others as
    // well. Here b is asked, and a and c follow.
    b->setColour(&blue, 1);
    for (TableControl* control : {a, b, c}) EXPECT_EQ(control->getColour(1), &blue);

    CountingGraphic knob("knob");
    c->setGraphic(&knob, 0);
    for (TableControl* control : {a, b, c}) EXPECT_EQ(control->getGraphic(0), &knob);
    EXPECT_EQ(knob.users, 4);  // one per slot taken, and once more for the control that was asked

    LogCapture log;
    // Index 3 is one past the three colours, and 1 and -1 lie on either side of the single graphic
    // slot. The calls are logged and dropped, so slot 0 keeps its graphic.
    a->setColour(&red, 3);
    a->setGraphic(nullptr, 1);
    a->setGraphic(nullptr, -1);
    EXPECT_EQ(log.count("Error! Index out of bounds in QV_ViewControl::setColour(colour*, index). Call will be "
                        "ignored. Still, please fix this!"),
              1u);
    EXPECT_EQ(log.count("Error! Index out of bounds in QV_ViewControl::setGraphic"), 2u);
    EXPECT_EQ(a->getGraphic(0), &knob);
}

TEST(ViewControlSlots, CopyAppearanceTakesSlotsAndPropertiesOfTheSameNameAndKind) {
    Editor editor;
    // The slot back sits at index 0 in one control and at 1 in the other, so copying has to go by
    // name and not by position. The slot line has no counterpart and stays empty.
    TableControl* from = editor.add({0, 0, 10, 10}, {.colours = {"back", "other"}, .graphics = {"knob"}});
    TableControl* to = editor.add({0, 0, 10, 10}, {.colours = {"line", "back"}, .graphics = {"knob", "cap"}});
    QV_Colour red(&editor.host, "red", 0xFF0000FFu);
    CountingGraphic knob("knob");
    from->setColour(&red, 0);
    from->setGraphic(&knob, 0);
    float fromSize = 12, toSize = 3;
    int32_t fromSteps = 4;
    float toSteps = 1;
    char fromText[16] = "hello", toText[4] = "";
    // The properties point at the local variables, so a copy writes straight into toSize and
    // toText, and the variables must outlive the call.
    from->properties = {QV_View_Property::floatValue("size", &fromSize, 0, 100, 0, 1),
                        QV_View_Property::integer("steps", &fromSteps, 0, 10, 0),
                        QV_View_Property::text("text", fromText)};
    to->properties = {QV_View_Property::floatValue("size", &toSize, 0, 100, 0, 1),
                      QV_View_Property::floatValue("steps", &toSteps, 0, 100, 0, 1),
                      QV_View_Property::text("text", toText)};
    to->copyAppearanceFrom(from);
    EXPECT_EQ(to->getColour(1), &red);
    EXPECT_EQ(to->getColour(0), nullptr);
    EXPECT_EQ(to->getGraphic(0), &knob);
    EXPECT_EQ(toSize, 12.0f);
    EXPECT_EQ(toSteps, 1.0f);  // same name, another kind
    // The target holds four characters, so three fit before the terminator.
    EXPECT_STREQ(toText, "hel");
}

// --- Messages.

TEST(ViewControlMessages, APartnerResizeIsFollowedUnlessTheFollowerIsSelected) {
    Editor editor;
    editor.host.recording = true;
    TableControl* partner = editor.add({100, 100, 50, 20});
    TableControl* follower = editor.add({10, 10, 50, 20});
    follower->setPartner(partner);
    // The 10 pushes the left edge outwards and the 5 the right edge, so x goes from 10 to 0 and
    // the width from 50 to 50 + 10 + 5 = 65. The follower gets the same change as its partner.
    partner->resizeBy(false, 10, 0, 5, 0);
    EXPECT_EQ(follower->getBounds().x, 0.0f);
    EXPECT_EQ(follower->getBounds().w, 65.0f);

    editor.select({follower});
    // The partner grows again, to 65 + 15 = 80, while the selected follower stays at 65.
    partner->resizeBy(false, 10, 0, 5, 0);
    EXPECT_EQ(follower->getBounds().w, 65.0f);
    EXPECT_EQ(partner->getBounds().w, 80.0f);
}

TEST(ViewControlMessages, RenameNeedsThreeCharactersAndAFreeName) {
    struct Case {
        const char* typed;
        const char* kept;
        bool refused;
    };
    // Too short a name is put back silently, a used one is put back with a printed line, and a
    // free one stays.
    const Case cases[] = {{"ab", "knob", false}, {"taken", "knob", true}, {"fresh", "fresh", false}};
    for (const Case& c : cases) {
        Editor editor;
        TableControl* knob = editor.add({0, 0, 10, 10});
        knob->setEditMode(true);
        knob->setName("knob");
        editor.add({0, 0, 10, 10})->setName("taken");
        // The typed text overwrites the control's own name, so the old name must be remembered
        // here or there would be nothing to go back to.
        editor.host.setRenameTarget(knob, "knob");
        std::strcpy(const_cast<char*>(knob->getName()), c.typed);  // the rename input edits the name in place
        testing::internal::CaptureStdout();
        knob->receiveMessage(nullptr, QV_ControlMessage::kTextInputEnded, 0, const_cast<char*>(knob->getName()));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(knob->getName(), c.kept) << c.typed;
        EXPECT_EQ(printed, c.refused ? std::string("A Control called ") + c.typed + " already exists!\n" : "");
    }
}

TEST(ViewControlMessages, HandlersAndPreferencesByKey) {
    Editor editor;
    TableControl* control = editor.add({0, 0, 10, 10});
    std::vector<int32_t> calls;
    control->addMsgHandlerById(QV_ControlMessage::kViewDetached, [&](QV_Object*, int32_t argument, void*) {
        calls.push_back(argument);
    });
    // A second handler for the same message replaces the first, so the one delivery of 3 leaves -3
    // alone in calls.
    control->addMsgHandlerById(QV_ControlMessage::kViewDetached, [&](QV_Object*, int32_t argument, void*) {
        calls.push_back(-argument);
    });
    control->addMsgHandlerById(QV_ControlMessage::kViewAttached, nullptr);  // refused
    control->receiveMessage(nullptr, QV_ControlMessage::kViewDetached, 3, nullptr);
    control->receiveMessage(nullptr, QV_ControlMessage::kViewAttached, 4, nullptr);
    EXPECT_EQ(calls, std::vector<int32_t>{-3});

    std::string seen;
    control->addMsgHandlerByName("Theme", [&](QV_Object*, int32_t, void* value) { seen = static_cast<char*>(value); });
    EXPECT_TRUE(control->handlesPreference("Theme"));
    EXPECT_FALSE(control->handlesPreference("Other"));
    control->notifyPreferenceChanged("Theme", "dark");
    EXPECT_EQ(seen, "dark");

    // The control has no extra size to add, so the value passed by address comes back as it was.
    int32_t extra = 5;
    control->receiveMessage(nullptr, QV_ControlMessage::kTypeExtraSize, 0, &extra);
    EXPECT_EQ(extra, 5);
}

TEST(ViewControlMessages, MenuMessagesListTheControlsThatQualify) {
    using Item = MenuRecorder::Item;
    Editor editor;
    TableControl* layered = editor.add({0, 0, 10, 10}, {.container = true, .layers = 2});
    TableControl* single = editor.add({0, 0, 10, 10}, {.container = true});
    TableControl* plain = editor.add({0, 0, 10, 10});
    MenuRecorder& menus = editor.host.menus;

    // The message goes out to the registered controls, and those that qualify add an item to the
    // menu. Here that is just the container with two layers.
    editor.root->sendToRegistry(0, QV_ControlMessage::kLayerMenu, 3, layered);
    ASSERT_EQ(menus.items.size(), 1u);
    EXPECT_EQ(menus.items[0].data, layered);
    // 0x60000 marks the item of the control passed along with the message; in the type menu below
    // it is again expected only on the control named in the request.
    EXPECT_EQ(menus.items[0].flags, 0x60000);
    EXPECT_EQ(menus.items[0].value, 16);

    menus.items.clear();
    editor.root->sendToRegistry(0, QV_ControlMessage::kContainerMenu, 3, nullptr);
    std::vector<void*> listed;
    for (const Item& item : menus.items) listed.push_back(item.data);
    EXPECT_EQ(listed, (std::vector<void*>{layered, single}));

    menus.items.clear();
    QV_ControlMessage::TypeMenuRequest request{"Table", plain, 77};
    editor.root->sendToRegistry(0, QV_ControlMessage::kTypeMenu, 5, &request);
    EXPECT_EQ(menus.items.size(), 3u);  // every table control but the sender
    int checked = 0;
    for (const Item& item : menus.items) {
        EXPECT_EQ(item.value, 77);
        // A marked plain counts 1 and any other marked item 100, so a total of 1 means that plain
        // is marked and nothing else is.
        checked += item.flags == 0x60000 ? (item.data == plain ? 1 : 100) : 0;
    }
    EXPECT_EQ(checked, 1);
}

TEST(ViewControlMessages, APortProviderOffersItsMatchingPortsInASubMenu) {
    Editor editor;
    const int32_t floatStyle[] = {1};
    const int32_t listStyle[] = {0};
    // The provider has one port of the wrong style and one that fits the listener's style 1. The
    // other control has a fitting port too, but keeps its default name and gets no sub menu.
    TableControl* provider =
        editor.add({0, 0, 10, 10}, {.ports = {port(0, "list", listStyle, 1), port(1, "level", floatStyle, 1)}});
    provider->setName("_source");
    TableControl* other = editor.add({0, 0, 10, 10}, {.ports = {port(0, "level", floatStyle, 1)}});
    TableControl* listener = editor.add({0, 0, 10, 10}, {.listenerPorts = {port(0, "in", floatStyle, 1)}});
    (void)other;
    LogCapture log;
    listener->sendToRegistry(0, QV_ControlMessage::kPortProviderSearch, 0, nullptr);
    EXPECT_TRUE(log.contains("potential PortProvider: _source"));
    // Port 0 is tested by its style 0 and does not fit, so the item offered is port 1, with the
    // port itself as its data.
    EXPECT_TRUE(log.contains("testing for ProviderParamType 0 which is 0"));
    EXPECT_EQ(editor.host.menus.subMenus, std::vector<std::string>{"_source"});
    ASSERT_EQ(editor.host.menus.items.size(), 1u);
    EXPECT_EQ(editor.host.menus.items[0].text, "level");
    EXPECT_EQ(editor.host.menus.items[0].value, 24);
    EXPECT_EQ(editor.host.menus.items[0].data, provider->getPort(1));
}

TEST(ViewControlMessages, SelectionQueriesAndRevealRequestsTravel) {
    Editor editor;
    TableControl* pane = editor.add({0, 0, 100, 100}, {.container = true});
    TableControl* hidden = editor.add({10, 10, 10, 10}, {}, pane);
    editor.select({pane});
    // A selected control answers the asker with the type the question names.
    std::vector<QV_Object*> answered;
    editor.root->addMsgHandlerById(QV_ControlMessage::kViewDetached, [&](QV_Object* sender, int32_t, void*) {
        answered.push_back(sender);
    });
    // The argument carries the message type to answer with, so the reply arrives at the root's
    // handler above, with the selected pane as its sender.
    editor.root->sendToRegistry(0, QV_ControlMessage::kSelectionQuery, QV_ControlMessage::kViewDetached, nullptr);
    EXPECT_EQ(answered, std::vector<QV_Object*>{pane});

    std::vector<QV_Object*> reveals;
    pane->addMsgHandlerById(QV_ControlMessage::kReveal, [&](QV_Object* sender, int32_t, void*) {
        reveals.push_back(sender);
    });
    // The request travels up to the pane, and the sender stays the control that asked. Once that
    // control is invisible the request fails and does not reach the pane, so one entry remains.
    EXPECT_TRUE(hidden->requestReveal());
    hidden->setVisible(false, QV_ViewControl::kAllLayers, false);
    EXPECT_FALSE(hidden->requestReveal());
    EXPECT_EQ(reveals, std::vector<QV_Object*>{hidden});
}

// A control that declares one preference of each scope.
class PreferenceControl : public TableControl {
public:
    using TableControl::TableControl;
    // Hands out pointers into the member array, so a list filled here must not be used after this
    // control is gone.
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override {
        for (const QV_PreferenceDescriptor& descriptor : descriptors) out.push_back(&descriptor);
    }
    QV_PreferenceDescriptor descriptors[3] = {{"Zoom", "1", 0, QV_PreferenceDescriptor::kPerControl},
                                              {"Style", "flat", 0, QV_PreferenceDescriptor::kPerType},
                                              {"Hints", "YES", 0, QV_PreferenceDescriptor::kAll}};
};

TEST(ViewControlMessages, PreferencesAreStoredWithTheirDefaultsInTheirScopes) {
    Editor editor;
    auto* control = new PreferenceControl(&editor.host, {0, 0, 10, 10});
    editor.root->addControl(control, QV_ViewControl::kAllLayers, false);
    // A per-control preference is stored under the control's name, so the name is set before
    // registering. The per-type one goes under Table and the general one under All.
    control->setName("Dial");
    std::vector<std::string> heard;
    control->addMsgHandlerByName("Zoom", [&](QV_Object*, int32_t, void* v) { heard.push_back(static_cast<char*>(v)); });
    std::vector<const QV_PreferenceDescriptor*> registered;
    editor.root->registerPreferences(false, registered);
    EXPECT_EQ(registered.size(), 3u);
    EXPECT_STREQ(editor.host.getPreferenceValue("Dial", "Zoom", 0), "1");
    EXPECT_STREQ(editor.host.getPreferenceValue("Table", "Style", 0), "flat");
    EXPECT_STREQ(editor.host.getPreferenceValue("All", "Hints", 0), "YES");

    // Registering stores the default without calling the handler; the value is delivered when the
    // view is initialized, which is why it is heard exactly once.
    control->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"1"});

    LogCapture log;
    editor.root->unregisterPreferences(false, registered);
    EXPECT_TRUE(log.contains("unregister Dial:'Zoom' from prefs"));
}

// --- Geometry.

TEST(ViewControlGeometry, ResizeKeepsAMinimumAndMovesCarryTheSubtree) {
    Editor editor;
    TableControl* narrow = editor.add({0, 0, 50, 50});
    // 50 - 100 would be negative, and the 50 - 47 = 3 further down is too small; both are raised
    // to the minimum of 6.
    narrow->resizeBy(false, 0, 0, -100, 0);
    EXPECT_EQ(narrow->getBounds().w, 6.0f);
    narrow->resizeBy(false, 0, 0, 0, -47);
    EXPECT_EQ(narrow->getBounds().h, 6.0f);

    TableControl* parent = editor.add({100, 100, 50, 50});
    TableControl* child = editor.add({110, 110, 10, 10}, {}, parent);
    TableControl* grandchild = editor.add({111, 111, 5, 5}, {}, child);
    TableControl* sibling = editor.add({200, 200, 10, 10});
    // Moves the control with everything below it, so the grandchild's top goes from 111 to 116.
    parent->moveBy(false, false, 10, 5);
    EXPECT_EQ(child->getBounds().x, 120.0f);
    EXPECT_EQ(grandchild->getBounds().y, 116.0f);
    EXPECT_EQ(sibling->getBounds().x, 200.0f);
    // With the first argument true the siblings move along. The grandchild still moves just once
    // per call: 111 + 10 + 10 = 131.
    parent->moveBy(true, false, 10, 5);
    EXPECT_EQ(sibling->getBounds().x, 210.0f);
    EXPECT_EQ(grandchild->getBounds().x, 131.0f);
    // The parent stood at x 120 with the child at 130, so the distance of 10 survives the jump to
    // the origin.
    parent->moveTo({0, 0}, false);
    EXPECT_EQ(child->getBounds().x, 10.0f);
    EXPECT_EQ(child->getRelativeX(), 10.0f);

    // The scale applies to positions as well as sizes: the child goes from x 10 and width 10 to 20
    // and 20.
    parent->scaleBy(false, false, 2, 2);
    EXPECT_EQ(parent->getBounds().w, 100.0f);
    EXPECT_EQ(child->getBounds().x, 20.0f);
    EXPECT_EQ(child->getBounds().w, 20.0f);
}

TEST(ViewControlGeometry, RelativeInsertionPlacesAFreshSubtreeLevelByLevel) {
    Editor editor;
    TableControl* parent = editor.add({100, 50, 200, 100});
    auto* child = new TableControl(&editor.host, {5, 5, 20, 20});
    // Inserted with the last argument false, the grandchild keeps its 1, 1 for now; the subtree is
    // complete before it goes into the parent.
    child->addControl(new TableControl(&editor.host, {1, 1, 5, 5}), QV_ViewControl::kAllLayers, false);
    // Now the offsets are resolved from the top down: 100 + 5 = 105 and 50 + 5 = 55 for the child,
    // then 106 and 56 for the grandchild. Adding only the parent's origin to the grandchild would
    // put it at 101, 51.
    parent->addControl(child, 0x2, true);
    EXPECT_EQ(child->getBounds().x, 105.0f);
    EXPECT_EQ(child->getBounds().y, 55.0f);
    auto* grandchild = child->getFirstChildControl();
    EXPECT_EQ(grandchild->getBounds().x, 106.0f);
    EXPECT_EQ(grandchild->getBounds().y, 56.0f);
    EXPECT_EQ(child->getLayerMask(), 0x2u);
    EXPECT_TRUE(child->isVisible());  // takes the parent's visibility
    EXPECT_EQ(child->registry, editor.host.getObjectRegistry());
}

TEST(ViewControlGeometry, VisibilityFollowsLayersAndTheHiddenBit) {
    Editor editor;
    TableControl* control = editor.add({0, 0, 10, 10});
    TableControl* child = editor.add({0, 0, 5, 5}, {}, control);
    control->setLayerMask(0x1);
    // The control's mask is 0x1, so a call for 0x2 must not touch it; the call for 0x1 then hides
    // it together with its child.
    control->setVisible(false, 0x2, false);
    EXPECT_TRUE(control->isVisible());
    control->setVisible(false, 0x1, false);
    EXPECT_FALSE(control->isVisible());
    EXPECT_FALSE(child->isVisible());
    control->setVisible(true, 0x1, false);
    control->setEditModeWord(control->getEditModeWord() | QV_ViewControl::kEditHidden);
    // The argument decides whether the hidden bit counts: the control is visible as such, but not
    // once the bit is taken into account.
    EXPECT_TRUE(control->isVisible(false));
    EXPECT_FALSE(control->isVisible(true));
}

TEST(ViewControlGeometry, HitTestingFindsTheTopmostControl) {
    Editor editor;
    TableControl* below = editor.add({10, 10, 50, 50});
    // The lower control covers 10 to 60 and this one 30 to 80, so they overlap from 30 to 60, and
    // the one added later is on top.
    TableControl* above = editor.add({30, 30, 50, 50});
    EXPECT_EQ(editor.root->getControlInPoint({40, 40}, false, nullptr), above);
    EXPECT_EQ(editor.root->getControlInPoint({15, 15}, false, nullptr), below);
    EXPECT_EQ(editor.root->getControlInPoint({60, 60}, false, nullptr), above);  // edges included
    EXPECT_EQ(editor.root->getControlInPoint({390, 290}, false, nullptr), editor.root);
    EXPECT_EQ(editor.root->getControlInPoint({500, 290}, false, nullptr), nullptr);
    // The asking control is left out of its own search, so at 70, 70, where it lies alone, the
    // answer is null.
    EXPECT_EQ(above->getSiblingInPoint({40, 40}), below);
    EXPECT_EQ(above->getSiblingInPoint({70, 70}), nullptr);

    // A priority below the best so far loses even on top.
    below->setHitPriority(5);
    above->setHitPriority(2);
    EXPECT_EQ(editor.root->getControlInPoint({40, 40}, false, nullptr), below);

    above->setVisible(false, QV_ViewControl::kAllLayers, false);
    EXPECT_EQ(editor.root->getControlInRect({70, 70, 2, 2}, false), editor.root);
    // The rectangle runs from 55 to 65 and reaches only partly into the lower control, which ends
    // at 60; a partial overlap is enough.
    EXPECT_EQ(editor.root->getControlInRect({55, 55, 10, 10}, false), below);

    std::vector<QV_ViewControl*> visible;
    editor.root->collectVisibleAt(visible, 10);
    // The parent comes before its child, and the upper control is missing because it was hidden.
    EXPECT_EQ(visible, (std::vector<QV_ViewControl*>{editor.root, below}));
}

TEST(ViewControlGeometry, RedrawsInvalidateTheVisibleAreaUnlessAnOverlayCovers) {
    Editor editor;
    TableControl* control = editor.add({10, 10, 50, 50});
    // Emptied first, so that an area invalidated while adding the control does not count.
    editor.host.invalidated.clear();
    const int32_t before = control->getRedrawCount();
    control->redraw();
    ASSERT_EQ(editor.host.invalidated.size(), 1u);
    EXPECT_EQ(editor.host.invalidated[0].w, 50.0f);
    EXPECT_EQ(control->getRedrawCount(), before + 1);

    editor.host.overlayBusy = true;
    control->redraw();
    EXPECT_EQ(editor.host.invalidated.size(), 1u);
    // Raising the hit priority to 1 lets the redraw through although the overlay is still busy.
    control->setHitPriority(1);
    control->redraw();
    EXPECT_EQ(editor.host.invalidated.size(), 2u);

    control->setVisible(false, QV_ViewControl::kAllLayers, false);
    // Emptied after hiding, so an area invalidated by the hiding itself does not count.
    editor.host.invalidated.clear();
    control->redraw();
    EXPECT_TRUE(editor.host.invalidated.empty());
}

}  // namespace ViewControlTests
