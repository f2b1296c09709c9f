// The modulation views' steady costs: the matrix rack classifying, sorting and laying out 32 slots; the rack
// rebuilding 32 slot views cloned from a prototype of 20 controls; and one timer tick of an assigner whose source
// six matrix modules route to 50 linked knobs, with nothing changed and with one depth moving.
#include <benchmark/benchmark.h>
// The editor fixtures shared with the tests check their set-up with gtest's assertions.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "tests/QV_View/Controls/Modulation/ModulationScene.h"

namespace {

using QV_View_ModMatrixRack::Control;
constexpr int kSlots = 32;

// A rack over 32 slot modules with a prototype pane of `controls` controls: the index label, the delete button,
// knobs on the slot's parameters and plain labels.
struct RackScene : ModulationScene::Editor {
    explicit RackScene(int controls) : Editor(kSlots) {
        prototype = place<QV_View_Pane>({0, 0, 400, 24}, nullptr, "SlotPane");
        for (const char* layer : {"on", "new", "off"}) prototype->createLayer(layer);
        place<QV_View_Label>({0, 0, 20, 12}, prototype, "SlotIndexLabel");
        place<QV_View_Button>({20, 0, 12, 12}, prototype, "SlotDeleteButton");
        // A knob on each of the slot's parameters, labels for the rest.
        const char* bound[] = {"Source", "Via", "Dest1", "Depth1", "Dest2", "Depth2", "SH1", "Active"};
        for (int k = 2; k < controls; ++k) {
            const QV_Rect bounds{40.0f + 18 * float(k), 0, 16, 16};
            if (k - 2 < 8)
                place<QV_View_Knob>(bounds, prototype)->connectParameterPort(0, engine.matrixParameter(1, bound[k - 2]));
            else
                place<QV_View_Label>(bounds, prototype);
        }
        prototype->setVisible(false, QV_ViewControl::kAllLayers, false);
        rack = place<Control>({0, 40, 400, 800});
        rack->setProperty("SlotPrototype", 1, "SlotPane");
        rack->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }
    QV_View_Pane* prototype = nullptr;
    Control* rack = nullptr;
};

void BM_MatrixRackRelayout32Slots(benchmark::State& state) {
    RackScene scene(4);
    // Most slots assigned, in sources and targets out of slot order, two of them inactive, the last ones empty.
    for (int slot = 1; slot <= kSlots - 4; ++slot) {
        scene.engine.route(slot, 1 + slot % 2, (slot * 7) % 13, float(slot));
        scene.engine.matrixValue(slot, "Via") = float(slot % 3);
    }
    scene.engine.matrixValue(5, "Active") = 0;
    scene.engine.matrixValue(9, "Active") = 0;
    scene.rack->cache.altSortMode = QV_View_ModMatrixRack::kBySource;
    if (scene.rack->collectSlotNames().size() != size_t(kSlots - 3)) state.SkipWithError("unexpected slot list");
    for (auto _ : state) {
        scene.rack->relayout();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixRackRelayout32Slots)->Unit(benchmark::kMicrosecond);

void BM_MatrixRackReconnect32ClonesOf20Controls(benchmark::State& state) {
    RackScene scene(20);
    for (auto _ : state) {
        scene.rack->reconnectSubviews();
        benchmark::ClobberMemory();
    }
    if (!QV_GuiObject::findObjectByName(scene.rack, "MM32 SlotDeleteButton")) state.SkipWithError("no slot 32");
}
BENCHMARK(BM_MatrixRackReconnect32ClonesOf20Controls)->Unit(benchmark::kMillisecond);

// Six matrix modules route "LFO1" to twelve targets; 50 knobs share them, so all 50 are linked clients.
struct AssignerScene : ModulationScene::Editor {
    AssignerScene() : Editor(6, 11) {
        std::vector<int> targets{engine.cut};
        targets.insert(targets.end(), engine.targets.begin(), engine.targets.end());
        for (int m = 1; m <= 6; ++m) {
            engine.route(m, 1, targets[size_t(2 * m - 2)], 10.0f * float(m));
            engine.matrixValue(m, "Dest2") = float(targets[size_t(2 * m - 1)]);
        }
        for (int k = 0; k < 50; ++k) {
            auto* knob = place<QV_View_Knob>({float(k % 10) * 30, 40 + float(k / 10) * 30, 28, 28});
            knob->connectParameterPort(0, parameter(targets[size_t(k) % targets.size()]));
        }
        assigner = place<QV_View_ModAssigner>({0, 0, 64, 12});
        assigner->setProperty("ModSource", 0, "LFO1");
        root->setEditMode(false);
        assigner->scanRoutings();
        assigner->timer();
    }
    QV_View_ModAssigner* assigner = nullptr;
};

void BM_AssignerTickSixModulesFiftyClients(benchmark::State& state) {
    AssignerScene scene;
    if (scene.assigner->getClients().size() != 50) state.SkipWithError("not 50 clients");
    for (auto _ : state) {
        scene.assigner->timer();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AssignerTickSixModulesFiftyClients)->Unit(benchmark::kMicrosecond);

void BM_AssignerTickWithOneDepthMoving(benchmark::State& state) {
    AssignerScene scene;
    if (scene.assigner->getClients().size() != 50) state.SkipWithError("not 50 clients");
    float& depth = scene.engine.matrixValue(3, "Depth1");
    for (auto _ : state) {
        depth = depth > 0 ? -20.0f : 20.0f;
        scene.assigner->timer();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AssignerTickWithOneDepthMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
