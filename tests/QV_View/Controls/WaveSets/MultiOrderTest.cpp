// The wave-order strip: slot animation, the highlight sweep, previews pulled one per tick, the context menu,
// reorder and morph drags, and the link with the wave-set editor from either side.
#include <gtest/gtest.h>

#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/WaveSets/WaveSetFixtures.h"

namespace WaveSetFixtures {

namespace MultiOrderTests {

namespace {

// Strip and editor linked, every slot at home and every preview fetched.
struct LinkedPair {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    QV_View_MultiOrder* strip = editor.strip();
    LinkedPair() {
        strip->linkClient(mp);
        for (int k = 0; k < 60; ++k) strip->timer();
    }
    vecT<float> slotCentre(int i) const {
        const QV_Rect& r = strip->slotRect[i];
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }
};

QV_ViewControl* otherSender(WaveSetEditor& editor) { return editor.root; }

}  // namespace

TEST(MultiOrder, SlotsGlideHomeAndShowingAgainReplaysTheFlyOut) {
    LinkedPair pair;
    QV_View_MultiOrder* strip = pair.strip;
    EXPECT_EQ(strip->changedCount, 0);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(strip->slotX[i], float(i) / 16.0f) << i;
    // Geometry: x = left + 3.5 + slotX (w - 6), width (w - 36) / 16.
    EXPECT_FLOAT_EQ(strip->slotRect[4].x, 3.5f + 0.25f * 194.0f);
    EXPECT_FLOAT_EQ(strip->slotRect[4].w, 164.0f / 16.0f);
    EXPECT_FLOAT_EQ(strip->slotRect[4].y, 200.5f);
    // 0.008 from home: 0.005 on the first tick, there on the second.
    strip->slotX[2] = strip->slotHome[2] - 0.008f;
    strip->timer();
    EXPECT_NEAR(strip->slotX[2], strip->slotHome[2] - 0.003f, 1e-6f);
    strip->timer();
    EXPECT_EQ(strip->slotX[2], strip->slotHome[2]);
    // Shown again: all in the middle, all 16 previews fetched again, one per tick.
    strip->setVisible(true, QV_ViewControl::kAllLayers, false);
    EXPECT_EQ(strip->slotX[9], 8.0f / 17.0f);
    EXPECT_EQ(strip->changedCount, 16);
    pair.mp->waveSet.y[0][1] = -1.0f;
    strip->timer();
    EXPECT_EQ(strip->changedCount, 15);
    EXPECT_EQ(strip->waveChanged[0], 0);
    EXPECT_LT(strip->preview[0][2], 0.15f);  // y -1 is signal 1, drawn near the top (0.5 - 0.4)
    for (int k = 0; k < 15; ++k) strip->timer();
    EXPECT_EQ(strip->changedCount, 0);
}

TEST(MultiOrder, MorphWaitsOneTickThenSweepsAndNeighboursChangeNothing) {
    LinkedPair pair;
    QV_View_MultiOrder* strip = pair.strip;
    QV_View_Multipoint* mp = pair.mp;
    const float five = 5.0f;
    mp->setParameterValue(2, &five);
    EXPECT_EQ(strip->selectedWave, 5);
    for (int w = 0; w < 16; ++w) mp->waveSet.y[w][1] = float(w) / 20.0f;
    mp->waveSet.y[1][1] = 0.0f;
    mp->waveSet.y[5][1] = 0.4f;
    // A context click on slot 1 opens the menu; "Morph" interpolates 2..4 and the highlight starts at 1.
    pair.editor.host.pick = "Morph";
    strip->mouseDown(pair.slotCentre(1), 2);
    EXPECT_EQ(pair.editor.host.texts(), (std::vector<std::string>{"Morph", "Duplicate", "Exchange"}));
    EXPECT_FLOAT_EQ(mp->waveSet.y[3][1], 0.2f);
    EXPECT_EQ(strip->changedCount, 3);
    EXPECT_EQ(strip->shownWave, 1);
    const int expected[] = {1, 2, 3, 4, 5};
    std::vector<int> shown;
    for (int k = 0; k < 5; ++k) {
        strip->timer();
        shown.push_back(strip->shownWave);
    }
    // sweepDelay 2: one tick waits; afterwards the distance decides the pace.
    EXPECT_EQ(shown.front(), expected[0]);
    EXPECT_EQ(shown.back(), 5);
    // Neighbours: nothing between, nothing marked, nothing morphed.
    const QV_WaveSetBlock before = mp->waveSet;
    pair.editor.host.pick = "Morph";
    strip->mouseDown(pair.slotCentre(4), 2);
    EXPECT_EQ(std::memcmp(&before, &mp->waveSet, sizeof before), 0);
    for (int k = 0; k < 5; ++k) strip->timer();
    EXPECT_EQ(strip->changedCount, 0);
    // A context click on the selected slot is a plain press.
    const int shownBefore = pair.editor.host.menusShown;
    EXPECT_TRUE(strip->mouseDown(pair.slotCentre(5), 2));
    EXPECT_EQ(pair.editor.host.menusShown, shownBefore);
    strip->mouseUp(pair.slotCentre(5), 0);
}

TEST(MultiOrder, SweepWithoutDelayMovesOnTheFirstTick) {
    LinkedPair pair;
    QV_View_MultiOrder* strip = pair.strip;
    strip->selectedWave = 6;
    strip->shownWave = 2;
    strip->sweepDelay = 0;
    strip->timer();
    EXPECT_EQ(strip->shownWave, 3);
    // distance 4: (int(3 / 4) + 1) / 2 = 0.
    EXPECT_EQ(strip->sweepDelay, 0);
}

TEST(MultiOrder, ReorderDragMovesTheWaveAndItsData) {
    LinkedPair pair;
    QV_View_MultiOrder* strip = pair.strip;
    QV_View_Multipoint* mp = pair.mp;
    for (int w = 0; w < 16; ++w) mp->waveSet.y[w][1] = float(w) / 20.0f;
    const vecT<float> start = pair.slotCentre(3);
    // Option-press takes the wave up for reordering: the drag moves its slot and opens a place for it.
    EXPECT_TRUE(strip->mouseDown(start, QV_Keys::kOption));
    // Two slot steps right: the centre moves to 3.5 + (5.5/16) * 194 ...
    const float step = 194.0f / 16.0f;
    strip->mouseDrag({start.x + 2.0f * step, start.y}, 0);
    ASSERT_EQ(strip->insertIndex, 5);
    EXPECT_EQ(strip->slotHome[4], 3.0f / 16.0f);
    EXPECT_EQ(strip->slotHome[5], 5.0f / 16.0f);
    EXPECT_EQ(strip->slotHome[6], 6.0f / 16.0f);
    strip->mouseUp({start.x + 2.0f * step, start.y}, 0);
    EXPECT_EQ(strip->selectedWave, 5);
    EXPECT_EQ(mp->selectedWave, 5);
    EXPECT_FLOAT_EQ(mp->waveSet.y[5][1], 0.15f);
    EXPECT_FLOAT_EQ(mp->waveSet.y[3][1], 0.2f);
    EXPECT_FLOAT_EQ(pair.editor.engine.waveSet().y[5][1], 0.15f);
    // The release ended the reorder: the highlight sweeps on the ticks again.
    strip->shownWave = 2;
    strip->sweepDelay = 0;
    strip->timer();
    EXPECT_EQ(strip->shownWave, 3);
}

TEST(MultiOrder, LinksByPropertyRelinkAndOutliveEitherSide) {
    WaveSetEditor editor;
    QV_View_Multipoint* a = editor.multipoint("waves A");
    QV_View_Multipoint* b = editor.multipoint("waves B");
    QV_View_MultiOrder* strip = editor.strip("strip");
    LogCapture log;
    strip->setProperty("clientmultipoint", 1, "nobody");
    EXPECT_TRUE(log.contains("WOOOPS... strip wants clientpane nobody, but it doesn't exist...\n"));
    EXPECT_EQ(strip->getClient(), nullptr);
    strip->setProperty("clientmultipoint", 1, "waves A");
    EXPECT_EQ(strip->getClient(), a);
    EXPECT_EQ(a->getMultiOrder(), strip);
    EXPECT_EQ(strip->changedCount, 16);
    strip->setProperty("clientmultipoint", 1, "waves B");
    EXPECT_EQ(a->getMultiOrder(), nullptr);
    EXPECT_EQ(b->getMultiOrder(), strip);
    // The editor goes first: the strip forgets it (ASan watches the ticks).
    WaveSetEditor::destroy(b);
    EXPECT_EQ(strip->getClient(), nullptr);
    strip->timer();
    // The strip goes first: the editor forgets it.
    strip->linkClient(a);
    WaveSetEditor::destroy(strip);
    EXPECT_EQ(a->getMultiOrder(), nullptr);
    a->setSelectedWave(3);
    // Through the edit menu: command 16 with the chosen control.
    QV_View_MultiOrder* second = editor.strip("second");
    QV_MenuItemRecord record;
    record.id = QV_View_MultiOrder::kAttachCommand;
    record.data = a;
    EXPECT_TRUE(second->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &record));
    EXPECT_EQ(a->getMultiOrder(), second);
    EXPECT_EQ(second->selectedWave, 3);
    // Message 46 moves the selection only when the linked editor sends it.
    second->receiveMessage(otherSender(editor), QV_ControlMessage::kLayerChanged, 9, nullptr);
    EXPECT_EQ(second->selectedWave, 3);
    second->receiveMessage(a, QV_ControlMessage::kLayerChanged, 9, nullptr);
    EXPECT_EQ(second->selectedWave, 9);
    EXPECT_EQ(second->shownWave, 9);
}

}  // namespace MultiOrderTests

}  // namespace WaveSetFixtures
