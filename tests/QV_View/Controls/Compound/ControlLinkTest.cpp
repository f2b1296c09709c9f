/*
 * Drives a control that lies over two knobs and passes drags, wheel steps and typed values on to
 * them. The tests build a bench with a host, a root, both knobs and the link, call the link's
 * event methods directly and read the outcome from the values sent for the two bound parameters.
 * The link finds its partners by name, so the knobs must be named and under the root before the
 * link's properties are set. Other tests cover the menus, the saved properties, the countdown that
 * keeps the link looking active and the search for the control underneath it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Compound/QV_View_ControlLink.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/support/LogCapture.h"

namespace ControlLinkTests {

namespace {

// The link's "active" picture (graphic slot 1), which it shows while a gesture runs and for a few ticks after.
class ActivePicture : public QV_Graphic {
public:
    // Counts calls instead of drawing, so a count above zero means that the link picked slot 1 for
    // that draw.
    void paint(QV_Context*, const QV_Rect*, int, int, float, float, float) override { ++paints; }
    int paints = 0;
};

class NoTarget : public QV_Context {
public:
    bool hasTarget() override { return false; }
};

// Whether the link shows itself active once the ticks after the last move have passed.
bool activeAfterTheTicks(QV_View_ControlLink& link) {
    // A finished gesture runs out after kActiveTicks timer calls, while one that was not released
    // would still show the picture. That difference is how the drag test notices a release that
    // had no effect.
    ActivePicture active;
    link.setGraphic(&active, 1);
    for (int i = 0; i < QV_View_ControlLink::kActiveTicks; ++i) link.timer();
    NoTarget context;
    link.draw(&context);
    // The picture lives on the stack, so the link has to drop its pointer before this function
    // returns.
    link.setGraphic(nullptr, 1);
    return active.paints != 0;
}

// Two knobs side by side under a root control, and a link over them; the root owns all three.
struct LinkBench : KnobFixture::HostBench {
    LinkBench() {
        first = addParameter("Volume", 1, 0, 100, 50);
        second = addParameter("Cutoff", 1, 0, 100, 50);
        depth = addParameter("Depth1", 1, -10, 10, 0, matrixModule);
        open();
        root = new QV_ViewControl(host.get(), {0, 0, 400, 200});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host->setRootControl(root);
        knob1 = addKnob("Knob1", {0, 0, 48, 48}, first);
        knob2 = addKnob("Knob2", {60, 0, 48, 48}, second);
        // The link covers x 40 to 68 and y 10 to 38, overlapping each knob by 8. The point {54,
        // 24} used for most gestures is its centre and falls in the gap between the knobs, which
        // end at 48 and start at 60.
        link = new QV_View_ControlLink(host.get(), {40, 10, 28, 28});
        root->addControl(link, QV_ViewControl::kAllLayers, false);
        link->setVisible(true, QV_ViewControl::kAllLayers, false);
        // The partner is looked up by name at this moment, so both knobs must already stand under
        // the root.
        link->setProperty("linkedControl1", 1, "Knob1");
        link->setProperty("linkedControl2", 1, "Knob2");
        // Out of edit mode a press reaches the controls' own handling.
        root->setEditMode(false);
    }
    ~LinkBench() {
        // Deleting the root deletes the knobs and the link with it.
        host->setRootControl(nullptr);
        // The host has let go of the root by now, so it is not left pointing at a deleted control.
        delete root;
    }
    QV_View_Knob* addKnob(const char* name, const QV_Rect& bounds, int parameterId) {
        auto* made = new QV_View_Knob(host.get(), bounds);
        made->setName(name);
        root->addControl(made, QV_ViewControl::kAllLayers, false);
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        made->connectParameterPort(0, parameter(parameterId));
        return made;
    }
    // Puts both parameters at 50, the middle of their range, so that a later value above or below
    // 50 tells which way a knob was turned.
    void reset() {
        engineValue(first, 50);
        engineValue(second, 50);
    }

    int first = 0, second = 0, depth = 0;
    QV_ViewControl* root = nullptr;
    QV_View_Knob* knob1 = nullptr;
    QV_View_Knob* knob2 = nullptr;
    QV_View_ControlLink* link = nullptr;
};

TEST(ControlLink, DragTurnsBothPartnersAndTheSwitchOrCommandMirrorsTheFirst) {
    LinkBench bench;
    ASSERT_EQ(bench.link->linkedControl1, bench.knob1);
    ASSERT_EQ(bench.link->linkedControl2, bench.knob2);
    // The switch and the Command key each reverse the first partner, and together they cancel out:
    // firstUp is true when both are off or both are on.
    const struct {
        bool switchOn;
        uint32_t modifiers;
        bool firstUp;
    } cases[] = {{false, 0, true}, {true, 0, false}, {false, QV_Keys::kCommand, false}, {true, QV_Keys::kCommand, true}};
    for (const auto& c : cases) {
        bench.reset();
        bench.link->switchProportionalCtrl = c.switchOn;
        ASSERT_TRUE(bench.link->mouseDown({54, 24}, c.modifiers));
        // The pointer moves up from y 24 to 14, which raises the second knob in each of the cases.
        bench.link->mouseDrag({54, 14}, c.modifiers);
        bench.link->mouseUp({54, 4}, c.modifiers);
        const std::string label = std::string(c.switchOn ? "switch" : "no switch") + (c.modifiers ? " + Command" : "");
        EXPECT_EQ(bench.sentValue(bench.first) > 50, c.firstUp) << label << ": " << bench.sentValue(bench.first);
        // Needed beside the check above, because "not above 50" would also hold if the first knob
        // had not moved at all.
        EXPECT_NE(bench.sentValue(bench.first), 50) << label;
        EXPECT_GT(bench.sentValue(bench.second), 50) << label;
        EXPECT_FALSE(activeAfterTheTicks(*bench.link)) << label << ": the release did not end the gesture";
    }
}

TEST(ControlLink, WheelIsReversedForTheFirstPartnerOnlyByTheSwitch) {
    LinkBench bench;
    // Unlike in the drag, Command does not reverse the wheel: the second row still expects the
    // first partner to go up.
    const struct {
        bool switchOn;
        uint32_t modifiers;
        bool firstUp;
    } cases[] = {{false, 0, true}, {false, QV_Keys::kCommand, true}, {true, 0, false}};
    for (const auto& c : cases) {
        bench.reset();
        bench.link->switchProportionalCtrl = c.switchOn;
        bench.link->mouseWheel({54, 24}, 0, 1, c.modifiers, 0);
        EXPECT_EQ(bench.sentValue(bench.first) > 50, c.firstUp) << c.switchOn << " " << c.modifiers;
        EXPECT_GT(bench.sentValue(bench.second), 50) << c.switchOn << " " << c.modifiers;
    }
}

TEST(ControlLink, PressOnASpotReachesOnlyThatPartnerAndDeletedPartnersAreForgotten) {
    LinkBench bench;
    // Declared after the bench, so it is destroyed before the host it was made with.
    QV_View_ModAssigner assigner(bench.host.get(), {0, 0, 10, 10});
    // Gives the second knob a modulation depth parameter, which makes its spot live. Without it
    // there would be no spot for the link to hit.
    bench.knob2->receiveMessage(&assigner, QV_ControlMessage::kModulationLink, bench.second,
                                bench.parameter(bench.depth));
    ASSERT_TRUE(bench.knob2->isSpotLive());
    // The modifier bits serve as a tag: a knob that received the press reports them afterwards,
    // and one that was passed over still reports 0.
    const uint32_t marker = 0x400;
    const vecT<float> spot = bench.knob2->spotCentre();
    EXPECT_EQ(bench.link->hitLinkedMatrixSpot(spot), QV_View_ControlLink::kSpot2Hit);
    EXPECT_EQ(bench.link->hitLinkedMatrixSpot({54, 40}), 0);
    bench.link->mouseDown(spot, marker);
    EXPECT_EQ(bench.knob2->getMouseDownModifiers(), marker);
    EXPECT_EQ(bench.knob1->getMouseDownModifiers(), 0u) << "the first partner is left out";
    bench.link->mouseUp(spot, marker);

    // Only the message is sent. The knob itself stays alive under the root, which deletes it with
    // the bench.
    bench.link->receiveMessage(bench.knob2, QV_ControlMessage::kDeleted, 0, nullptr);
    EXPECT_EQ(bench.link->linkedControl2, nullptr);
    bench.reset();
    bench.link->mouseWheel({54, 24}, 0, 1, 0, 0);
    EXPECT_GT(bench.sentValue(bench.first), 50) << "the remaining partner still follows";
}

TEST(ControlLink, ReturnHandsTheTypedValueToTheSecondPartner) {
    LinkBench bench;
    bench.reset();
    LogCapture log;
    // The link takes the digits one at a time. The second partner keeps its 50 until Return, and
    // then both partners read 42.
    for (int key : {'4', '2'}) EXPECT_TRUE(bench.link->handleKeyEvent(key, 0));
    EXPECT_EQ(bench.sentValue(bench.second), 50) << "typing stays with the first partner";
    EXPECT_TRUE(bench.link->handleKeyEvent(QV_Keys::kReturn, 0));
    EXPECT_FLOAT_EQ(bench.sentValue(bench.first), 42);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.second), 42);
    // The log writes "%f" with two decimals.
    EXPECT_TRUE(log.contains("setting Cutoff to 42.00"));
}

TEST(ControlLink, MenusOrderByLongNameAndLockBothKnobParameters) {
    LinkBench bench;
    QV_ParameterInfo* list[2] = {};
    // The first partner is bound to Volume, yet Cutoff comes first, so the order follows the names
    // and not the partners.
    ASSERT_EQ(bench.link->collectMenuParameters(list), 2);
    EXPECT_STREQ(list[0]->longName, "Cutoff");
    EXPECT_STREQ(list[1]->longName, "Volume");

    QV_MenuItemRecord lock{"Lock", 0, QV_View_ControlLink::kLockCommand, nullptr};
    EXPECT_TRUE(bench.link->performMenuCommand({0, 0}, 0, true, &lock));
    EXPECT_NE(bench.parameter(bench.first)->flags & QV_ParamFlag::k_locked, 0u);
    EXPECT_NE(bench.parameter(bench.second)->flags & QV_ParamFlag::k_locked, 0u);
    // The flags carry the item's state when it is chosen: the unchecked item locked the
    // parameters, and the checked one unlocks them.
    lock.flags = uint32_t(QV_IMenuBuilder::kChecked);
    bench.link->performMenuCommand({0, 0}, 0, true, &lock);
    EXPECT_EQ(bench.parameter(bench.first)->flags & QV_ParamFlag::k_locked, 0u);

    // The knobs answer the submenus' message with entries; a choice from the second becomes partner 2.
    bench.link->performEditMenu({50, 20}, false);
    ASSERT_NE(bench.link->menuId2, 0);
    // The submenu's id sits above the low 16 bits and the command below them, so the id tells
    // which partner the choice replaces. The id is read after performEditMenu, which builds the
    // menus.
    QV_MenuItemRecord choice{"Knob1", 0, (bench.link->menuId2 << 16) | QV_View_ControlLink::kChooseCommand,
                             bench.knob1};
    LogCapture log;
    EXPECT_TRUE(bench.link->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &choice));
    EXPECT_EQ(bench.link->linkedControl2, bench.knob1);
    EXPECT_TRUE(log.contains("linked control 2: Knob1"));
}

TEST(ControlLink, ScriptPropertiesRoundTrip) {
    LinkBench bench;
    bench.link->setProperty("isMidiLearnable", 1, "yes");
    EXPECT_TRUE(bench.link->isMidiLearnable());
    bench.link->setProperty("isMidiLearnable", 1, "no");
    EXPECT_FALSE(bench.link->isMidiLearnable());
    char buffer[2048] = {};
    // The stream gets one byte less than the zeroed buffer, so the text stays terminated. It must
    // be closed before the buffer is read, because the output may be held back until then.
    FILE* file = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(file, nullptr);
    bench.link->outputProperties(file);
    std::fclose(file);
    const std::string text = buffer;
    const std::string name = bench.link->getName();
    for (const std::string& line :
         {"PROPERTY control='" + name + "' name='linkedControl1' id='1' value='Knob1'",
          "PROPERTY control='" + name + "' name='linkedControl2' id='1' value='Knob2'",
          "PROPERTY control='" + name + "' name='isMidiLearnable' id='1' value='no'"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // This message goes to standard output and not to the log, so it is captured there.
    testing::internal::CaptureStdout();
    bench.link->setProperty("linkedControl2", 1, "Nowhere");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WOOOPS... " + name + " wants linkedControl2 Nowhere, but it doesn't exist..."),
              std::string::npos)
        << out;
    // An unknown name clears the partner that was bound before instead of keeping it.
    EXPECT_EQ(bench.link->linkedControl2, nullptr);
}

TEST(ControlLink, ActiveStateLastsThreeTicksAndFindControlBelowSkipsTheLink) {
    LinkBench bench;
    bench.link->mouseWheel({54, 24}, 0, 1, 0, 0);
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_GT(bench.link->activeCountdown, 0) << tick;
        bench.link->timer();
    }
    EXPECT_EQ(bench.link->activeCountdown, 0);
    // Between the knobs the root is below; moved over the second knob, the knob is.
    EXPECT_EQ(bench.link->findControlBelow(), bench.root);
    // The link now covers x 70 to 98, wholly inside the second knob's 60 to 108. The search has to
    // look past the link itself, or it would find the link in both places.
    bench.link->setBounds({70, 10, 28, 28});
    EXPECT_EQ(bench.link->findControlBelow(), bench.knob2);
    EXPECT_FALSE(bench.link->probing);
}

}  // namespace

}  // namespace ControlLinkTests
