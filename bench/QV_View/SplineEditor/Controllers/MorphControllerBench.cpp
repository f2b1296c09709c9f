// The morph controller's whole redraw (layout, pairing, morph and drawing) of two 64-point curves into a bitmap
// context of 400 x 210 at scale 2, with eased pairs and a morph vector on every fourth source point; by morph type.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"

namespace MorphControllerBench {

namespace {

void fillCurve(UnoSpline::Array& curve, float phase) {
    curve.count = 64;
    for (int i = 0; i < curve.count; ++i) {
        // x runs evenly from 0 to 1 and y stays within 0.1..0.9. The phase shifts the wave, so
        // source and target differ in shape.
        curve.Points[i].XY = {float(i) / float(curve.count - 1), 0.5f + 0.4f * std::sin(float(i) * 0.3f + phase)};
        curve.Points[i].flags = 0;
    }
    // Set after the loop, which clears the flags of every point: the first point has no curve
    // before it and the last none after it.
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
}

void BM_MorphControllerDraw64(benchmark::State& state) {
    UnoSpline::Array source, target;
    fillCurve(source, 0.0f);
    fillCurve(target, 1.3f);
    source.MorphType = int32_t(state.range(0));
    source.easeIn = 0.3f;
    source.easeOut = 0.2f;
    // Marks the 14 points 4, 8 and so on up to 56; both ends stay without a vector.
    for (int i = 4; i < 60; i += 4) {
        source.Points[i].setFlag(UnoSpline::PointFlag::hasMorphVector, true);
        source.Points[i].MV = {source.Points[i].XY.x + 0.02f, 0.5f};
    }
    QV_Colour grey(nullptr, "grey", 0x808080FF), green(nullptr, "green", 0x40C040FF), back(nullptr, "back", 0x202020FF);
    // Slots not filled below stay null.
    QV_Colour* slots[26] = {};
    slots[0] = &back;
    slots[4] = slots[7] = &green;
    slots[6] = slots[10] = &grey;
    UNO_SharedTools shared;
    UNO_Curve_MorphController controller;
    controller.setSharedTools(&shared);
    controller.setStyle(nullptr, slots);
    controller.setPosition(0.4f);
    const QV_Rect area{0, 0, 400, 210};
    // 400 x 210 at scale 2 gives 800 x 420 pixels; the scale call below repeats these sizes.
    QV_CG_Context bitmap(800, 420);
    bitmap.setScale(2.0f, 800.0f, 420.0f);
    for (auto _ : state) {
        // Called in every iteration, so that the layout is timed along with the drawing.
        controller.setFrame(area, &source, &target, 0.0f, 1.0f);
        controller.draw(&bitmap);
        benchmark::DoNotOptimize(controller.getMorphedCurve().count);
    }
    // Without pairs the draw would have skipped much of its work, and the time would mislead.
    if (controller.getMorphData().numInterConnects == 0) state.SkipWithError("no pairs were drawn");
}
BENCHMARK(BM_MorphControllerDraw64)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace MorphControllerBench
