// Painting a 512 x 512 graphic stack of three folders, each with an image, at GUI scale 2.
#include <benchmark/benchmark.h>

#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "tests/QV_View/Graphics/StackFixtures.h"

namespace {

void BM_Stack512ThreeFoldersScale2(benchmark::State& state) {
    StackViewMan host;
    host.setGUIScale(2.0f);
    auto* stack = new QV_View_StackGraphic(&host, 0);
    host.addGraphic(stack);
    auto* root = new QV_View_StackFolder();
    stack->addElement(root);
    // The low byte of 0x80 makes each picture half transparent, so the overlaps have to be
    // blended.
    const uint32_t colours[3] = {0xFF000080u, 0x00FF0080u, 0x0000FF80u};
    for (int i = 0; i < 3; ++i) {
        auto* folder = new QV_View_StackFolder();
        folder->setOpacity(80);
        root->add(folder);
        auto* graphic = new SolidGraphic(&host, i == 0 ? "a" : i == 1 ? "b" : "c", colours[i], 300, 300);
        host.addGraphic(graphic);
        auto* image = new QV_View_StackImage();
        image->setGraphic(graphic, nullptr);
        // The pictures step down the diagonal by 100 and are 300 wide, so neighbours share 200 x
        // 200 units and all three share the square from 200 to 300. The last one ends at 500,
        // within the 512 of the stack. The bounds are set after the graphic, so these values
        // stand.
        image->getBounds() = {float(i * 100), float(i * 100), 300, 300};
        folder->add(image);
    }
    const QV_Rect rect{0, 0, 512, 512};
    stack->setSize(rect);
    SoftwareContext target;
    target.setScale(2.0f, 1024, 1024);
    // 512 units at scale 2 need 1024 pixels each way.
    target.setSize(1024, 1024);
    for (auto _ : state) {
        stack->paint(&target, &rect, 0, 0, 0.0f, 0.0f, 1.0f);
        benchmark::DoNotOptimize(target.getPixels());
    }
}
BENCHMARK(BM_Stack512ThreeFoldersScale2)->Unit(benchmark::kMillisecond);

}  // namespace
