// The cable ends and the wire boss over the real view manager: source look-up, ids, the two stored texts, orphan
// removal with undo, colours and the plug gestures.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Cables/QV_WireFormats.h"
#include "QV_View/Objects/QV_KeyValueList.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Cables/WireFixtures.h"

namespace WireFixtures {

namespace WireControlTests {

namespace {

// Time stands still unless a test moves it, so the length of a click is exact and does not depend
// on the machine's speed.
int64_t gNow = 0;
int64_t testClock() { return gNow; }

// A boss, input A fed by LFO1 (value 1), unconnected inputs B and D; LFO2 has no cable.
struct Chained {
    // Positions matter to the gesture tests: they press and drop 10 units inside an end's corner,
    // so (110, 210) is input A and (410, 210) is input D. The outputs are made before initialize()
    // and before the value that selects LFO1 arrives.
    Chained() {
        lfo1 = editor.output("LFO1", 10, 10);
        editor.output("LFO2", 60, 10);
        boss = editor.input(kSlot4, 300, 300, true);
        a = editor.input(kSlot1, 100, 200);
        b = editor.input(kSlot2, 200, 200);
        d = editor.input(kSlot3, 400, 200);
        editor.initialize();
        editor.engineSets(kSlot1, 1);
    }
    // A new cable dragged out of B onto A: B is fed by LFO1 through A's jack.
    void chainBToA() {
        // B has no cable yet, so the press starts a new one. Releasing it on A, which is
        // connected, links B to A instead of to an output of its own.
        b->mouseDown({210, 210}, 0);
        b->mouseDrag({150, 220}, 0);
        b->mouseUp({110, 210}, 0);
    }
    // Declared before the editor so that it is destroyed after it: members die in reverse order,
    // and the state shared by the wires lasts as long as the controls.
    SharedScope scope;
    WireEditor editor;
    QV_View_WireOut* lfo1 = nullptr;
    QV_View_WireIn* boss = nullptr;
    QV_View_WireIn* a = nullptr;
    QV_View_WireIn* b = nullptr;
    QV_View_WireIn* d = nullptr;  // unconnected
};

}  // namespace

TEST(WireEnds, TypeRecordsMakeBothEnds) {
    SharedScope scope;
    WireEditor editor;
    for (const char* type : {"Wire In", "Wire Out"}) {
        QV_ControlTypeInfo* info = QV_ControlTypeRecords::find(type);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->create, nullptr);
        // The control never joins a parent, so the test owns it. Its name starts out equal to its
        // type name.
        std::unique_ptr<QV_ViewControl> made(info->create(&editor.host, {0, 0, 24, 24}));
        EXPECT_STREQ(made->getTypeName(), type);
        EXPECT_STREQ(made->getName(), type);
    }
}

TEST(WireEnds, SourceValueSelectsTheOutputByName) {
    SharedScope scope;
    WireEditor editor;
    QV_View_WireOut* lfo2 = editor.output("LFO2", 10, 10);
    editor.output("Env1", 60, 10);
    QV_View_WireIn* slot = editor.input(kSlotFromTwo, 100, 200);
    // Minimum 2: value v names the (v - 2)-th source.
    editor.engineSets(kSlotFromTwo, 4);
    // 4 - 2 = 2 selects the second source name, LFO2. LFO2 was created first here, so a look-up by
    // order of creation would find the wrong output.
    EXPECT_EQ(slot->getSource(), lfo2);
    EXPECT_TRUE(slot->isConnected());
    EXPECT_GE(editor.host.getOverlayIndex(slot), 0);
    EXPECT_EQ(slot->getColour(3), lfo2->getWireColour()) << "an unchained cable colours its output";

    // 2 - 2 = 0 means no source. The cable leaves the overlays, but the parameter keeps its value
    // of 2.
    editor.engineSets(kSlotFromTwo, 2);
    EXPECT_FALSE(slot->isConnected());
    EXPECT_LT(editor.host.getOverlayIndex(slot), 0) << "value 0 of the range shows no cable";
    EXPECT_EQ(editor.value(kSlotFromTwo), 2.0f);

    LogCapture log;
    // 7 - 2 = 5 selects a name for which no output was made. The input stays unconnected, and the
    // message about the missing source is looked for after a further initialize().
    editor.engineSets(kSlotFromTwo, 7);  // "Velo": no such output
    EXPECT_FALSE(slot->isConnected());
    editor.initialize();
    EXPECT_TRUE(log.contains("oopsie, still no Wiresource: Wire In - Wire@Velo"));
}

TEST(WireEnds, ColourSeedStaysInTheSixColours) {
    SharedScope scope;
    int64_t seed = 0x7fff1234;
    for (int i = 0; i < 50; ++i) {
        // The call also writes the next seed back through its argument, so the loop walks a
        // sequence of seeds instead of testing one value 50 times.
        const int index = QV_View_WireIn::colourFromSeed(seed);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 6);
    }
    seed = -1000;  // -1000 >> 4 is -63: the seed becomes -62, whose remainder -2 counts as 4
    EXPECT_EQ(QV_View_WireIn::colourFromSeed(seed), 4);
    EXPECT_EQ(seed, -62);
}

TEST(WireEnds, WireColorPropertyTakesTheIndexModuloSix) {
    Chained c;
    WireEditor& editor = c.editor;
    // Taken out here because the loop variable below is also called c and hides the rig.
    QV_View_WireIn* slot = c.a;
    const struct {
        const char* value;
        int index;
    } cases[] = {{"7", 1}, {"0", 0}, {"-1", 5}, {"12", 0}};
    for (const auto& c : cases) {
        slot->setProperty("WireColor", 0, c.value);
        EXPECT_EQ(slot->getColourIndex(), c.index) << c.value;
        // Colour names count from 1 while indices count from 0: "-1" wraps to index 5 and so to
        // the colour "WireC6".
        const std::string name = "WireC" + std::to_string(c.index + 1);
        EXPECT_EQ(slot->getColour(3), editor.host.findColour(name.c_str())) << c.value;
    }
}

TEST(WireBoss, IdsHashNamesAndCollisionsMoveOn) {
    // The same controls are built twice from nothing. The ids must come out equal, because the
    // stored chain and colour texts refer to inputs by id and are read back into a newly built
    // editor.
    std::vector<std::string> builds[2];
    for (auto& ids : builds) {
        SharedScope scope;
        WireEditor editor;
        QV_View_WireIn* boss = editor.input(kSlot4, 300, 300, true);
        // The two names give the same id, so the one that comes second moves on from "RD0" to
        // "SD0". The table has three entries because the boss lists itself too.
        QV_View_WireIn* first = editor.input(kSame1, 10, 10);
        QV_View_WireIn* second = editor.input(kSame2, 40, 10);
        editor.initialize();
        EXPECT_STREQ(first->getWireId(), "RD0");
        EXPECT_STREQ(second->getWireId(), "SD0");
        EXPECT_EQ(first->getBoss(), boss);
        EXPECT_EQ(boss->getWireTable().size(), 3u);
        for (const auto& entry : boss->getWireTable()) ids.push_back(entry.id);
    }
    EXPECT_EQ(builds[0], builds[1]);
}

TEST(WireBoss, ChainIsWrittenAndRestored) {
    Chained c;
    c.chainBToA();
    // A link is written as the chained input's id, ">", the id it hangs on, and a closing ":".
    const std::string pair = std::string(c.b->getWireId()) + ">" + c.a->getWireId() + ":";
    EXPECT_EQ(c.b->getChainLink(), c.a);
    EXPECT_EQ(c.editor.text(kSequence), pair);

    // Fills the text up to exactly the permitted length. The extra colons are empty entries, which
    // must not disturb the link in front of them.
    const std::string filler(QV_WireFormats::kMaxSequenceLength - pair.size(), ':');
    const struct {
        std::string text;
        bool linked;
        // The colon ends a pair, so without it the pair is dropped. A text of exactly the maximum
        // length is read; one character more is refused with a log message.
        bool refused;
    } cases[] = {
        {pair, true, false},
        {pair.substr(0, pair.size() - 1), false, false},
        {pair + filler, true, false},
        {pair + filler + ":", false, true},
    };
    for (const auto& t : cases) {
        LogCapture log;
        c.editor.engineSetsText(kSequence, t.text);
        // The new text takes effect on the boss's tick, so the link is checked after it. The
        // refused text leaves B unlinked even though the case before had linked it.
        c.boss->timer();
        EXPECT_EQ(c.b->getChainLink() == c.a, t.linked) << t.text.size();
        EXPECT_EQ(log.contains("QV_View_WireIn::reSequenceWires exceeds max length of 10kB"), t.refused);
    }
}

TEST(WireBoss, ColourMapRoundTripsAndStaysBounded) {
    Chained c;
    c.a->setProperty("WireColor", 0, "4");
    c.chainBToA();
    // B's colour follows A, and the map records it for B.
    c.a->setProperty("WireColor", 0, "2");
    EXPECT_EQ(c.b->getColourIndex(), 2);
    QV_KeyValueList map(128);
    map.fromString(c.editor.text(kColourMap));
    // Only A's property was set, so an entry for B shows that the colour passed along the chain
    // was also recorded.
    EXPECT_EQ(map.get(c.b->getWireId()), "2");
    EXPECT_EQ(map.toString(), c.editor.text(kColourMap)) << "ascending ids";

    // A new colour from the patch: applied on the next tick.
    c.editor.engineSetsText(kColourMap, std::string(c.a->getWireId()) + ">5");
    c.boss->timer();
    EXPECT_EQ(c.a->getColourIndex(), 5);

    // 128 entries of other ids: a new id is refused, the old entries stay.
    QV_KeyValueList full(128);
    // The keys run from z100 to z227, all with three digits, so their order as text is also their
    // order as numbers.
    for (int i = 0; i < 128; ++i) full.add("z" + std::to_string(100 + i), "1");
    c.editor.engineSetsText(kColourMap, full.toString());
    c.boss->timer();
    const std::string stored = c.editor.text(kColourMap);
    // Given more room than 128 on purpose: with a limit of 128 here, an entry too many in the
    // stored text could go unnoticed.
    QV_KeyValueList after(200);
    after.fromString(stored);
    EXPECT_EQ(after.size(), 128u);
    EXPECT_TRUE(after.contains("z100"));
    EXPECT_FALSE(after.contains(c.a->getWireId()));
}

TEST(WireBoss, OrphansGoInOneUndoStep) {
    // A -> B -> C with C losing its source, and a cycle A -> B -> A fed by one output: A and B are orphans.
    for (bool cycle : {false, true}) {
        SharedScope scope;
        WireEditor editor;
        editor.output("LFO1", 10, 10);
        QV_View_WireIn* boss = editor.input(kSlot4, 300, 300, true);
        QV_View_WireIn* a = editor.input(kSlot1, 100, 200);
        QV_View_WireIn* b = editor.input(kSlot2, 200, 200);
        QV_View_WireIn* c = editor.input(kSlot3, 250, 200);
        editor.initialize();
        for (int p : {kSlot1, kSlot2, kSlot3}) editor.engineSets(p, 1);
        // Links A to B, and B either to C or back to A. In the cycle every input hangs on another
        // input, so none reaches an output directly.
        const std::string sequence = std::string(a->getWireId()) + ">" + b->getWireId() + ":" + b->getWireId() + ">" +
                                     (cycle ? a->getWireId() : c->getWireId()) + ":";
        editor.engineSetsText(kSequence, sequence);
        boss->timer();
        ASSERT_EQ(a->getChainLink(), b);
        const int steps = editor.undoSteps();
        // The flag is up only while the change arrives. The same text was loaded above with the
        // flag down, and the link checked there shows that a chain is not taken apart on loading.
        QV_WireShared::get().cableDrag = true;
        // In the open chain C has to lose its source to make orphans. In the cycle the text alone
        // is enough, since the loop has no direct source.
        if (!cycle) editor.engineSets(kSlot3, 0);
        editor.engineSetsText(kSequence, sequence);
        QV_WireShared::get().cableDrag = false;
        EXPECT_EQ(editor.value(kSlot1), 0.0f) << cycle;
        EXPECT_EQ(editor.value(kSlot2), 0.0f) << cycle;
        // Both removals share one step, so the single undo() below has to bring back A and B
        // together.
        EXPECT_EQ(editor.undoSteps(), steps + 1) << cycle;
        editor.host.undo();
        EXPECT_EQ(editor.value(kSlot1), 1.0f) << cycle;
        EXPECT_EQ(editor.value(kSlot2), 1.0f) << cycle;
    }
}

TEST(WireEditing, ClickCyclesTheColourOnlyWhenShortAndUnchained) {
    Chained c;
    QV_WireShared::get().clock = &testClock;
    const vecT<float> onA{110, 210}, onB{210, 210};
    c.chainBToA();
    // The limit is exclusive: a click held for 249999 changes the colour, one held for 250000 does
    // not. B is chained and takes its colour from A, so even a short click leaves it alone.
    const struct {
        QV_View_WireIn* input;
        vecT<float> point;
        int64_t held;
        bool changes;
    } cases[] = {{c.a, onA, 249999, true}, {c.a, onA, 250000, false}, {c.b, onB, 100000, false}};
    for (const auto& t : cases) {
        const int before = t.input->getColourIndex();
        // The clock is set before the press and moved before the release, so the input measures
        // exactly the held time.
        gNow = 1000000;
        t.input->mouseDown(t.point, 0);
        gNow += t.held;
        t.input->mouseUp(t.point, 0);
        EXPECT_EQ(t.input->getColourIndex() != before, t.changes) << t.held;
        EXPECT_EQ(t.input->getSource(), c.lfo1) << t.held;
    }
}

TEST(WireEditing, PlugMovesWithColourAndChain) {
    Chained c;
    QV_View_WireIn* d = c.d;
    c.chainBToA();
    c.a->setProperty("WireColor", 0, "3");
    // Takes A's plug and releases it on D. The move must carry everything along: A's parameter
    // falls to 0, D takes over the source value and colour 3, and B hangs on D afterwards.
    c.a->mouseDown({110, 210}, 0);
    c.a->mouseDrag({300, 250}, 0);
    c.a->mouseUp({410, 210}, 0);
    EXPECT_EQ(c.editor.value(kSlot1), 0.0f);
    EXPECT_EQ(c.editor.value(kSlot3), 1.0f);
    EXPECT_EQ(d->getSource(), c.lfo1);
    EXPECT_EQ(d->getColourIndex(), 3);
    EXPECT_EQ(c.b->getChainLink(), d) << "inputs chained to A follow to D";
    EXPECT_EQ(c.b->getSource(), c.lfo1);
}

TEST(WireEditing, DropOnAnInputOfTheSameOutputRemovesThePlug) {
    Chained c;
    // Feeds B from LFO1 directly, the same output as A. Dropping A's plug there would add nothing
    // new, so A's cable goes and B's stays.
    c.editor.engineSets(kSlot2, 1);
    LogCapture log;
    c.a->mouseDown({110, 210}, 0);
    c.a->mouseUp({210, 210}, 0);
    EXPECT_TRUE(log.contains("circular, eh?"));
    EXPECT_EQ(c.editor.value(kSlot1), 0.0f);
    EXPECT_EQ(c.editor.value(kSlot2), 1.0f);
}

TEST(WireEditing, MoveAllReplugsOrRemovesEveryCable) {
    for (bool ontoOutput : {true, false}) {
        Chained c;
        c.editor.engineSets(kSlot2, 1);
        // Read after both cables are in place, so the difference below counts only what the
        // gesture itself adds.
        const int steps = c.editor.undoSteps();
        // A press with modifier 2 on an output picks up all its cables. The release point (70, 20)
        // lies on LFO2, which turns both values into 2; (500, 500) hits no end, so both cables are
        // removed, each with its own undo step.
        c.lfo1->mouseDown({20, 20}, 2);
        c.lfo1->mouseDrag({50, 100}, 0);
        c.lfo1->mouseUp(ontoOutput ? vecT<float>{70, 20} : vecT<float>{500, 500}, 0);
        EXPECT_EQ(c.editor.value(kSlot1), ontoOutput ? 2.0f : 0.0f);
        EXPECT_EQ(c.editor.value(kSlot2), ontoOutput ? 2.0f : 0.0f);
        if (!ontoOutput) {
            EXPECT_EQ(c.editor.undoSteps(), steps + 2) << "one step per removed cable";
        }
    }
}

TEST(WireEditing, ShiftClonesFromTheSameOutput) {
    Chained c;
    QV_View_WireIn* d = c.d;
    // Modifier 1 at the press is what separates a copy from a move: the same drag without it would
    // set A's parameter to 0.
    c.a->mouseDown({110, 210}, 1);
    c.a->mouseDrag({300, 250}, 0);
    c.a->mouseUp({410, 210}, 0);
    EXPECT_EQ(c.editor.value(kSlot1), 1.0f) << "the old cable stays";
    EXPECT_EQ(d->getSource(), c.lfo1);
}

TEST(WireEditing, SourceMenuAndClones) {
    SharedScope scope;
    WireEditor editor;
    editor.host.registerControlTypes();
    QV_View_WireIn* wide = editor.input(kWide, 100, 200);
    EXPECT_EQ(wide->addSourceMenuItems(0), 0);
    QV_View_WireOut* lfo1 = editor.output("LFO1", 10, 10);
    QV_View_WireIn* slot = editor.input(kSlot1, 200, 200);
    editor.engineSets(kSlot1, 1);
    ASSERT_EQ(slot->getSource(), lfo1);
    QV_MenuItemRecord item;
    // The command number 1 stands from bit 16 upwards, with 5 in the lower half. The call below
    // passes true, so the item counts as chosen.
    item.id = (1 << 16) | 5;
    slot->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &item);
    // Six names: outputs for the first five, "LFO1" existed already, none for the last.
    QV_GuiObject* root = editor.root;
    for (size_t k = 0; k < kSources.size(); ++k)
        EXPECT_EQ(QV_GuiObject::findObjectByName(root, ("Wire@" + kSources[k]).c_str()) != nullptr,
                  k + 1 < kSources.size())
            << kSources[k];
}

TEST(WireEditing, ContextMenuOpensOnTheCurrentSource) {
    SharedScope scope;
    WireEditor editor;
    editor.output("LFO1", 10, 10);
    editor.output("LFO2", 60, 10);
    QV_View_WireIn* slot = editor.input(kSlot1, 100, 200);
    QV_View_WireIn* fromTwo = editor.input(kSlotFromTwo, 200, 200);
    // The menu must open on the entry that matches the current value: 2 gives LFO2 and 0 gives
    // "none". For the input whose range starts at 2, value 3 is 3 - 2 = 1 and gives LFO1.
    const struct {
        QV_View_WireIn* input;
        int parameter;
        float value;
        const char* openedOn;
    } cases[] = {{slot, kSlot1, 2, "LFO2"}, {slot, kSlot1, 0, "none"}, {fromTwo, kSlotFromTwo, 3, "LFO1"}};
    for (const auto& t : cases) {
        editor.engineSets(t.parameter, t.value);
        // Emptied each time, so a press that opens no menu cannot pass on the entry recorded by
        // the case before.
        editor.host.openedOn.clear();
        const vecT<float> centre = wireJackCentre(*t.input);
        EXPECT_TRUE(t.input->mouseDown(centre, 2));
        EXPECT_EQ(editor.host.openedOn, t.openedOn) << t.value;
    }
}

// A cable that joins draws under every cable passing within 20 of its plugs: those are raised over it.
TEST(WireEditing, CablesCrossingTheNewPlugsAreRaisedOverIt) {
    SharedScope scope;
    WireEditor editor;
    editor.output("LFO1", 300, 10);
    editor.output("LFO2", 0, 10);
    editor.output("Env1", 700, 10);
    QV_View_WireIn* under = editor.input(kSlot1, 100, 258);  // its plug lies on the middle of the crossing cable
    QV_View_WireIn* crossing = editor.input(kSlot2, 200, 300);
    QV_View_WireIn* apart = editor.input(kSlot3, 600, 400);
    QV_ViewMan& host = editor.host;
    // The order is essential. The crossing cable joins first, so without the raise the later one
    // would lie on top, and the first comparison would fail.
    editor.engineSets(kSlot2, 2);
    editor.engineSets(kSlot1, 1);
    EXPECT_GT(host.getOverlayIndex(crossing), host.getOverlayIndex(under)) << "the crossing cable was raised";
    // Value 3 runs from Env1 at the far right to the input at (600, 400), well away from the other
    // two. With nothing near its plugs to raise, it stays on top as the newest cable.
    editor.engineSets(kSlot3, 3);
    EXPECT_GT(host.getOverlayIndex(apart), host.getOverlayIndex(crossing)) << "a cable apart stays on top";
    EXPECT_GT(host.getOverlayIndex(crossing), host.getOverlayIndex(under));
}

TEST(WireStyle, PreferencesSetTheStyleAndUnknownTextsKeepIt) {
    SharedScope scope;
    WireEditor editor;
    QV_View_WireIn* slot = editor.input(kSlot1, 100, 200);
    // The cases build on each other. "chunky" is unknown and keeps weight 3 from "hair"; "fog" is
    // unknown and keeps transparency 0 from "solid". Changing their order changes the expected
    // numbers.
    const struct {
        const char* weight;
        const char* transparency;
        int expectWeight, expectTransparency;
    } cases[] = {{"hair", "ghosted", 3, 3}, {"chunky", "solid", 3, 0}, {"natural", "fog", 4, 0}};
    for (const auto& c : cases) {
        editor.host.setPreferenceValue("Wire In", "WireWeight", c.weight, 0, 0, false);
        editor.host.setPreferenceValue("Wire In", "WireTransparency", c.transparency, 0, 0, false);
        // The style is read again on this message, so both preferences have to be written before
        // it is sent.
        slot->receiveMessage(nullptr, QV_ControlMessage::kWireStyleChanged, 0, nullptr);
        EXPECT_EQ(QV_WireStyle::current().weight, c.expectWeight) << c.weight;
        EXPECT_EQ(QV_WireStyle::current().transparency, c.expectTransparency) << c.transparency;
    }
}

}  // namespace WireControlTests

}  // namespace WireFixtures
