/*
 * Checks the knob's side of modulation: the small spot on a knob that shows and edits the depth of
 * a linked routing. An assigner links a knob by message, naming the target parameter and handing
 * over the depth parameter; from then on drags and wheel moves on the knob change that depth. The
 * tests send those messages by hand, so no scan is involved, and then read the depth the engine
 * received, the undo steps and the gestures. Links run both ways, so the order in which knobs and
 * assigners are destroyed is tested too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/support/LogCapture.h"

namespace ModClientTests {

namespace {

struct SpotBench : KnobFixture::HostBench {
    SpotBench() {
        // Added first so that the target gets a later id. A free destination holds 0 in this
        // engine, and a menu test asks for this parameter to show that such a destination is not
        // taken for a routing.
        first = addParameter("Vol", 1, 0, 100, 50);
        target = addParameter("Cut", 1, 0, 100, 50);
        source = addParameter("Source", 0, 0, 16, 0, matrixModule);
        addParameter("Via", 0, 0, 16, 0, matrixModule);
        dest = addParameter("Dest1", 1, 0, 1000, 0, matrixModule);
        depth = addParameter("Depth1", 1, -10, 10, 0, matrixModule);
        // The parameters are declared before opening, and the controls that need the host are made
        // after it.
        open();
        assigner = std::make_unique<QV_View_ModAssigner>(host.get(), QV_Rect{0, 0, 10, 10});
        knob = makeKnob({0, 0, 48, 48});
    }
    // Hands ownership to the caller, so a test can destroy a knob at a moment of its choosing.
    // Every knob made here is bound to "Cut", the parameter link() announces.
    std::unique_ptr<QV_View_Knob> makeKnob(const QV_Rect& bounds) {
        auto made = std::make_unique<QV_View_Knob>(host.get(), bounds);
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        made->connectParameterPort(0, parameter(target));
        return made;
    }
    // Plays the part of an assigner's scan: the number says which parameter is modulated and the
    // pointer which depth controls it.
    void link(QV_View_Knob& client) {
        client.receiveMessage(assigner.get(), QV_ControlMessage::kModulationLink, target, parameter(depth));
    }

    int first = 0, target = 0, source = 0, dest = 0, depth = 0;
    // Declared before the knob, so at the end the knob is destroyed first. Tests may also reset
    // either one early.
    std::unique_ptr<QV_View_ModAssigner> assigner;
    std::unique_ptr<QV_View_Knob> knob;
};

TEST(ModClient, SpotGeometryAndIntegerHitTest) {
    SpotBench bench;
    QV_View_Knob& knob = *bench.knob;
    // On a 48 by 48 knob the centre lies at 0.9 of the width (43.2) and 0.1 of the height (4.8),
    // and the drawn radius is 0.08 of the size (3.84).
    EXPECT_FLOAT_EQ(knob.spotCentre().x, 43.2f);
    EXPECT_FLOAT_EQ(knob.spotCentre().y, 4.8f);
    EXPECT_FLOAT_EQ(knob.spotDrawnRadius(), 3.84f);
    const vecT<float> c = knob.spotCentre();
    // The offsets lose their fraction before they are squared. (7.9, 7.9) becomes (7, 7) and hits,
    // though its true distance is above 10. The cut is towards zero: -4.5 gives -4 and 81 + 16 =
    // 97, where rounding down to -5 would give 106 and miss.
    EXPECT_TRUE(knob.MC_hitMatrixSpot({c.x + 7.9f, c.y + 7.9f})) << "(7, 7): 98 < 100";
    EXPECT_TRUE(knob.MC_hitMatrixSpot({c.x + 9.5f, c.y - 4.5f})) << "(9, -4): 97";
    EXPECT_FALSE(knob.MC_hitMatrixSpot({c.x + 8.5f, c.y + 6.5f})) << "(8, 6): 100 is not below 100";
    // With the spot switched off even its exact centre is no hit.
    knob.spotEnabled = false;
    EXPECT_FALSE(knob.MC_hitMatrixSpot(c));
}

TEST(ModClient, LinkMessagesRegisterUpToAHundredAndReleaseUnlinksEveryone) {
    SpotBench bench;
    QV_View_Knob& knob = *bench.knob;
    // The id must match the knob's own parameter; one that is off by one leaves the knob unlinked
    // and its depth pointer null.
    knob.receiveMessage(bench.assigner.get(), QV_ControlMessage::kModulationLink, bench.target + 1,
                        bench.parameter(bench.depth));
    EXPECT_EQ(knob.modDepthParameter, nullptr) << "another parameter's routing";
    bench.link(knob);
    EXPECT_EQ(knob.modDepthParameter, bench.parameter(bench.depth));
    EXPECT_EQ(knob.modAssigner, bench.assigner.get());
    EXPECT_TRUE(knob.isSpotLive());
    // The same knob registers again with each message, so repeats take up places. 121 messages
    // have arrived by now and the list stops at its limit.
    for (int i = 0; i < 120; ++i) bench.link(knob);
    EXPECT_EQ(bench.assigner->getClients().size(), QV_View_ModAssigner::kMaxClients);

    QV_View_ModAssigner other(bench.host.get(), {0, 0, 10, 10});
    std::unique_ptr<QV_View_Knob> second = bench.makeKnob({0, 0, 48, 48});
    second->receiveMessage(&other, QV_ControlMessage::kModulationLink, bench.target, bench.parameter(bench.depth));
    // Without a depth parameter the number decides: 3 leaves the link alone, while -1, sent below,
    // releases it.
    knob.receiveMessage(bench.assigner.get(), QV_ControlMessage::kModulationLink, 3, nullptr);
    EXPECT_NE(knob.modDepthParameter, nullptr) << "a re-scan request changes nothing";
    knob.receiveMessage(bench.assigner.get(), QV_ControlMessage::kModulationLink, -1, nullptr);
    // The sender is not the assigner that linked this knob, yet the release works. That is how one
    // assigner takes over from another.
    second->receiveMessage(bench.assigner.get(), QV_ControlMessage::kModulationLink, -1, nullptr);
    EXPECT_EQ(knob.modDepthParameter, nullptr);
    EXPECT_EQ(second->modDepthParameter, nullptr);
    EXPECT_EQ(second->modAssigner, nullptr);

    // A destroyed client leaves every list it is in; a destroyed assigner is forgotten by its clients.
    bench.knob.reset();
    // The knob filled the whole list by itself, so its destructor has to take out every repeat and
    // not just the first.
    EXPECT_TRUE(bench.assigner->getClients().empty());
    second->receiveMessage(&other, QV_ControlMessage::kModulationLink, bench.target, bench.parameter(bench.depth));
    bench.assigner.reset();
    // Both entries are the second knob, from its first link and from the one after the release. A
    // release clears the knob's link but leaves its place in the assigner's list.
    EXPECT_EQ(other.getClients().size(), 2u);
    second.reset();
    EXPECT_TRUE(other.getClients().empty());
}

TEST(ModClient, DragAndWheelChangeTheDepthWithinItsRange) {
    SpotBench bench;
    QV_View_Knob& knob = *bench.knob;
    bench.link(knob);
    const vecT<float> c = knob.spotCentre();
    struct Case {
        bool fine;
        float up;
        float start;
        float expected;
    } cases[] = {{false, 5, 0, 5.0f}, {true, 5, 0, 0.05f}, {false, 50, 2, 10.0f}, {false, -50, 2, -10.0f}};
    for (const Case& k : cases) {
        bench.engine.values[size_t(bench.depth)] = k.start;
        // Forgets the steps of earlier cases, so the count below is that of this drag alone.
        bench.host->steps.clear();
        ASSERT_TRUE(knob.MC_startMatrixDrag(c, k.fine));
        EXPECT_EQ(bench.host->steps.size(), 1u) << "\"Change Mod Depth\"";
        // Screen y grows downwards, so moving up means subtracting.
        EXPECT_TRUE(knob.MC_adjustMatrixParameter({c.x, c.y - k.up}));
        EXPECT_TRUE(knob.MC_endMatrixDrag());
        EXPECT_NEAR(bench.sentValue(bench.depth), k.expected, 1e-5f) << k.up << (k.fine ? " fine" : "");
    }
    // The drag is over already, so a second end reports that there was nothing to close.
    EXPECT_FALSE(knob.MC_endMatrixDrag());
    EXPECT_FALSE(knob.MC_startMatrixDrag({0, 40}, false)) << "off the spot";

    ASSERT_TRUE(knob.MC_startMatrixDrag(c, false));
    // The link is withdrawn in the middle of a drag. The next move is still taken as handled, but
    // it is logged and the depth stays at 1 instead of rising by 4 to 5.
    knob.receiveMessage(bench.assigner.get(), QV_ControlMessage::kModulationLink, -1, nullptr);
    LogCapture log;
    bench.engine.values[size_t(bench.depth)] = 1;
    EXPECT_TRUE(knob.MC_adjustMatrixParameter({c.x, c.y - 4}));
    EXPECT_TRUE(log.contains("QV_View_ModClient::MC_adjustMatrixParameter /w nullptr"));
    EXPECT_EQ(bench.sentValue(bench.depth), 1.0f);
    knob.MC_endMatrixDrag();

    // The wheel reads the pointer from the editor: a knob whose spot lies at the pointer's origin.
    std::unique_ptr<QV_View_Knob> atOrigin = bench.makeKnob({-43.2f, -4.8f, 48, 48});
    bench.link(*atOrigin);
    bench.engine.values[size_t(bench.depth)] = 0;
    // The wheel uses the same scale as a normal drag: three notches down from 0 give -3.
    EXPECT_TRUE(atOrigin->MC_wheelMatrixParameter({}, -3, false));
    EXPECT_FLOAT_EQ(bench.sentValue(bench.depth), -3.0f);
    // The pointer is still on the spot, so it is the switch alone that makes wheel and reset
    // refuse.
    atOrigin->spotEnabled = false;
    EXPECT_FALSE(atOrigin->MC_wheelMatrixParameter({}, -3, false));
    EXPECT_FALSE(atOrigin->MC_resetMatrixParameter({0, 0}));
}

// A knob that takes wheel edits, as controls that want the wheel mark themselves for the editor.
class WheelTakingKnob : public QV_View_Knob {
public:
    // The flag belongs to the base class and so is set in the body, where an initialiser list
    // could not reach it.
    WheelTakingKnob(QV_ControlHost* host, const QV_Rect& bounds, bool takesWheel) : QV_View_Knob(host, bounds) {
        takesWheel_ = takesWheel;
    }
};

// A wheel gesture over a knob with a live spot runs one gesture and one "Change Mod Depth" step on the depth
// parameter, whichever part of the knob the pointer is on; the editor's begin, events and end drive it.
TEST(ModClient, WheelGestureOpensAndClosesTheDepthGesture) {
    const struct {
        const char* what;
        bool takesWheel;
        bool linked;
        bool gesture;
        size_t undoSteps;  // after the events: without a routing the knob's own wheel step records one
    } cases[] = {
        {"takes the wheel, linked", true, true, true, 1},
        {"does not take the wheel", false, true, false, 0},
        {"no routing linked", true, false, false, 1},
    };
    for (const auto& c : cases) {
        SpotBench bench;
        // The editor's pointer rests at the origin: on the spot of a knob placed so.
        WheelTakingKnob knob(bench.host.get(), {-43.2f, -4.8f, 48, 48}, c.takesWheel);
        knob.setVisible(true, QV_ViewControl::kAllLayers, false);
        knob.connectParameterPort(0, bench.parameter(bench.target));
        if (c.linked) bench.link(knob);
        bench.engine.values[size_t(bench.depth)] = 0;
        // Drops what the setup may have recorded, so the counts start with the wheel gesture.
        bench.host->steps.clear();

        // The depth's gestures the engine has seen so far.
        const auto depthGestures = [&bench] {
            // Picks out the depth parameter, because a knob without a link opens gestures of its
            // own on another one.
            std::vector<std::pair<int, bool>> seen;
            for (const auto& g : bench.engine.gestures)
                if (g.first == bench.depth) seen.push_back(g);
            return seen;
        };
        knob.mouseWheelBegin();
        EXPECT_EQ(depthGestures().size(), c.gesture ? 1u : 0u) << c.what;
        // The undo step is recorded at the beginning, before any wheel event, so that the events
        // after it share one step.
        EXPECT_EQ(bench.host->steps.size(), c.gesture ? 1u : 0u) << c.what;
        knob.mouseWheelRaw({}, 0, -2, 0, 0);
        knob.mouseWheelRaw({}, 0, -1, 0, 1);
        EXPECT_EQ(bench.host->steps.size(), c.undoSteps) << c.what << ": one step per gesture";
        // A linked knob that does not take the wheel still changes its depth, -2 and -1 adding up
        // to -3, though it opens no gesture and records no step.
        if (c.linked) {
            EXPECT_FLOAT_EQ(bench.sentValue(bench.depth), -3.0f) << c.what;
        }
        knob.mouseWheelEnd();
        // A second end finds the gesture closed already.
        knob.mouseWheelEnd();

        // One opening and one closing in that order. The repeated end must not add a second
        // closing.
        const std::vector<std::pair<int, bool>> expected =
            c.gesture ? std::vector<std::pair<int, bool>>{{bench.depth, true}, {bench.depth, false}}
                      : std::vector<std::pair<int, bool>>{};
        EXPECT_EQ(depthGestures(), expected) << c.what;
    }
}

TEST(ModClient, RemoveModulationMenuListsRoutingsEvenWithoutSpot) {
    SpotBench bench;
    QV_View_Knob& knob = *bench.knob;
    EXPECT_FALSE(knob.MC_createMenu(bench.parameter(bench.target)).has_value()) << "no routings";
    EXPECT_FALSE(knob.MC_createMenu(nullptr).has_value());
    EXPECT_FALSE(knob.MC_createMenu(bench.parameter(bench.first)).has_value()) << "a free destination is no routing";
    // The routing is written straight into the engine with no link message, so the menu has to
    // find it in the matrix itself.
    bench.engine.values[size_t(bench.dest)] = float(bench.target);
    bench.engine.values[size_t(bench.depth)] = 4;
    // The spot has no say here: a routing can be removed even from a knob that does not show one.
    knob.spotEnabled = false;
    std::optional<QV_Menu::Menu> menu = knob.MC_createMenu(bench.parameter(bench.target));
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->getNumItems(), 1);
    auto* sub = dynamic_cast<QV_Menu::Menu*>(menu->getItems()[0].get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getName(), "remove modulation");
    ASSERT_EQ(sub->getNumItems(), 1);
    auto* action = dynamic_cast<QV_Menu::Action*>(sub->getItems()[0].get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getName(), " (MM3:1)");
    action->perform();
    // Free means 0 in this engine, where the destination's default is 0. The depth goes from 4
    // back to 0 along with it, which accounts for the second undo step.
    EXPECT_EQ(bench.sentValue(bench.dest), 0.0f);
    EXPECT_EQ(bench.sentValue(bench.depth), 0.0f);
    EXPECT_EQ(bench.host->steps.size(), 2u) << "one undo object per parameter the destination has";
}

}  // namespace

}  // namespace ModClientTests
