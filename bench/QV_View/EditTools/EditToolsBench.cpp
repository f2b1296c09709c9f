// The tree graph drawing one page of a node with 1,000 children at GUI scale 2.
#include <benchmark/benchmark.h>

#include <string>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/EditTools/QV_View_TreeGraph.h"
#include "bench/QV_View/Controls/Base/BenchPlainControl.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

void BM_TreeGraphDrawPageOf1000(benchmark::State& state) {
    BenchViewMan host(nullptr);
    auto* root = new BenchPlainControl(&host, {0, 0, 2000, 2000});
    host.setRootControl(root);
    auto* list = new BenchPlainControl(&host, {0, 0, 1000, 1000});
    root->addControl(list, QV_ViewControl::kAllLayers, false);
    for (int i = 0; i < 1000; ++i) {
        // The children overlap, but all lie within the list: x goes up to 899 and y, by integer
        // division, up to 499, so the furthest edges are 959 and 519 of 1000.
        auto* child = new BenchPlainControl(&host, {float(i % 900), float(i / 2), 60, 20});
        child->setName(("Child " + std::to_string(i)).c_str());
        list->addControl(child, QV_ViewControl::kAllLayers, false);
    }
    // Comes to 825 units, hence a bitmap 1650 pixels high at scale 2.
    const float height = 24 + 20 * 40 + 1;
    auto* graph = new QV_View_TreeGraph(&host, {0, 0, 300, height});
    graph->setEditMode(false);
    root->addControl(graph, QV_ViewControl::kAllLayers, false);
    graph->setRootNode(list);
    // The wheel is turned after the root node is set and before the loop, so scrolling isn't
    // timed.
    graph->mouseWheel({}, 0, -500, 0, 0);
    QV_CG_Context screen{600, int(2 * height)};
    screen.setScale(2.0f, 600, 2 * height);
    for (auto _ : state) {
        screen.setScale(2.0f, 600, 2 * height);
        graph->draw(&screen);
        benchmark::DoNotOptimize(screen.getPixels());
    }
    // The host lets go of the root before it is deleted; otherwise it would still point to a dead
    // control when it is destroyed itself.
    host.setRootControl(nullptr);
    delete root;
}

}  // namespace

BENCHMARK(BM_TreeGraphDrawPageOf1000)->Unit(benchmark::kMillisecond);
