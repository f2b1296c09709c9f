// The containers' hot paths: a stacked rack of 200 members taking a list with one change, a node view over a tree
// of 10,000 nodes drawing 20 rows at GUI scale 2, and one settled layout tick of a rack with 32 units and 100
// children.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Containers/QV_View_NodeView.h"
#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

class PlainChild : public QV_ViewControl {
public:
    // Builds a control without ports or timer that leaves edit mode at once, so callers need not
    // do it for each child.
    PlainChild(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
        initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setEditMode(false);
    }
};

// Takes the control out of edit mode, adds it to the parent and then shows it. It returns the
// pointer in its own type, so a rack can be created, added and kept in one expression.
template <typename Control>
Control* visibleIn(QV_ViewControl* parent, Control* control) {
    control->setEditMode(false);
    parent->addControl(control, QV_ViewControl::kAllLayers, false);
    control->setVisible(true, QV_ViewControl::kAllLayers, false);
    return control;
}

void BM_StackedRackOneChangeOf200(benchmark::State& state) {
    BenchViewMan host(nullptr);
    QV::Animation::Manager* animations = host.getAnimationManager();
    animations->setSpeed(0);
    auto* root = new PlainChild(&host, {0, 0, 4000, 10000});
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    auto* rack = visibleIn(root, new QV_View_StackedRack(&host, {0, 0, 200, 9000}));
    rack->direction = QV_View_StackedRack::kVertical;
    std::vector<std::string> all;
    for (int i = 0; i < 200; ++i) {
        all.push_back("Member" + std::to_string(i));
        auto* child = new PlainChild(&host, {0, 0, 150, 40});
        // The rack is given its items as names, so each child's name must equal its entry in the
        // list.
        child->setName(all.back().c_str());
        rack->addControl(child, QV_ViewControl::kAllLayers, false);
    }
    std::vector<std::string> without = all;
    // Drops "Member100" from the middle, which leaves two lists of 200 and 199 names that differ
    // in one entry.
    without.erase(without.begin() + 100);
    rack->setRackItems(all, QV_View_StackedRack::Immediate);
    // Matches the full list just applied. The first pass flips it to false and sends the shorter
    // list, so every pass really removes or restores one member; starting at false would make the
    // first pass send an unchanged list.
    bool full = true;
    for (auto _ : state) {
        full = !full;
        benchmark::DoNotOptimize(rack->setRackItems(full ? all : without, QV_View_StackedRack::Default));
        // The animation manager is advanced with the clock stopped, so the time covers taking the
        // list and not the animation steps that follow it.
        state.PauseTiming();
        animations->update();
        animations->update();
        state.ResumeTiming();
    }
    // Only the root is deleted explicitly, and this happens while the host, a local of this
    // function, is still alive.
    delete root;
}

void BM_NodeViewDraw20RowsOf10000(benchmark::State& state) {
    BenchViewMan host(nullptr);
    // The tree is declared before the view, which holds a raw pointer to it, so the view is
    // destroyed first. 100 folders with 99 images each make 10,000 nodes below the root.
    auto root = std::make_unique<QV_View_StackFolder>();
    for (int f = 0; f < 100; ++f) {
        auto* folder = new QV_View_StackFolder();
        folder->setName(("Folder " + std::to_string(f)).c_str());
        root->add(folder);
        for (int i = 0; i < 99; ++i) {
            auto* image = new QV_View_StackImage();
            image->setName(("Image " + std::to_string(i)).c_str());
            folder->add(image);
        }
    }
    QV_View_NodeView view(&host, {0, 0, 240, 24 + 20 * 40 + 1});
    view.setEditMode(false);
    view.setRootNode(root.get());
    view.firstRow = 5000;
    // The view measures 240 x 825 (24 + 800 + 1), so at scale 2 the bitmap needs 480 x 1650
    // pixels.
    QV_CG_Context screen{480, 2 * (24 + 20 * 40 + 1)};
    screen.setScale(2.0f, 480, float(2 * (24 + 20 * 40 + 1)));
    for (auto _ : state) {
        view.draw(&screen);
        benchmark::DoNotOptimize(screen.getPixels());
    }
}

void BM_RackTick32Units100Children(benchmark::State& state) {
    BenchViewMan host(nullptr);
    auto* root = new PlainChild(&host, {0, 0, 800, 600});
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    auto* rack = visibleIn(root, new QV_View_Rack(&host, {0, 0, 200, 400}));
    for (int u = 0; u < QV_View_Rack::kMaxUnits; ++u) rack->addLayer();
    // Each child goes to one unit through a single layer bit: with 32 units, child 33 gets bit 1.
    // As 100 is 3 * 32 + 4, the first four units hold four children and the others three. The
    // shifted 1 is unsigned because bit 31 is used too.
    for (int i = 0; i < 100; ++i)
        rack->addControl(new PlainChild(&host, {0, 0, 180, 30}), 1u << (i % QV_View_Rack::kMaxUnits), false);
    // A hundred untimed ticks let the layout come to rest, so the timed loop measures the settled
    // case and not the movement after the children were added.
    for (int i = 0; i < 100; ++i) rack->layoutUnits();
    for (auto _ : state) rack->layoutUnits();
    delete root;
}

}  // namespace

BENCHMARK(BM_StackedRackOneChangeOf200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeViewDraw20RowsOf10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackTick32Units100Children)->Unit(benchmark::kMicrosecond);
