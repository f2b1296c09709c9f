// Painting each shape type into a 128 x 128 offscreen context at scale 2, and one update of the cell pattern at
// the largest radii.

#include <benchmark/benchmark.h>

#include <memory>

#include "QV_View/Controls/Shapes/QV_CaptionRect.h"
#include "QV_View/Controls/Shapes/QV_CellShape.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeRotateTri.h"
#include "QV_View/Controls/Shapes/QV_ShapeStar.h"
#include "QV_View/Controls/Shapes/QV_ShapeTickRing.h"
#include "QV_View/Controls/Shapes/QV_StrokeTestShapes.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace ShapeBenches {

namespace {

// Each painting benchmark makes a shape without a host, sets the few fields that matter to it and
// passes it to one shared timed loop. That loop lends the shape two colours, paints it over and
// over into a context that lives as long as the loop, and takes the colours back. Fields that a
// benchmark does not set keep the defaults of the shape's class. The cell pattern's update is
// called directly, with no context or colours.
class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

// Two colours for every slot a shape uses; the same plain colours for all of them.
struct BenchColours {
    QV_Colour fill{nullptr, "fill", 0xE08A2CFFu};
    QV_Colour line{nullptr, "line", 0x2C6AE0FFu};
    BenchColours() {
        fill.setTemporary(false);
        line.setTemporary(false);
    }
    void give(QV_Shape& shape) {
        // Even slots get the fill colour and odd ones the line colour, so three slots become fill,
        // line, fill.
        for (int i = 0; i < shape.getNumColours(); ++i) shape.setColour(i, i % 2 ? &line : &fill);
    }
};

template <typename Shape>
void paintShape(benchmark::State& state, Shape& shape, float alpha = 1.0f) {
    BenchColours colours;
    colours.give(shape);
    BenchContext context;
    context.setScale(2.0f, 256.0f, 256.0f);
    // 256 pixels at scale 2 are the 128 x 128 points of the rectangle below; change the scale, the
    // size and the rectangle together.
    context.setSize(256, 256);
    const QV_Rect rect{0, 0, 128, 128};
    float value = 0.0f;
    for (auto _ : state) {
        shape.paintShape(&context, rect, nullptr, nullptr, value, alpha);
        // The value climbs from 0 in steps of 0.1 and starts again once it is above 0.9. Rounding
        // in the float sums puts the ninth step just over 0.9f, so the cycle has ten values and
        // 1.0 is not among them.
        value = value > 0.9f ? 0.0f : value + 0.1f;
        benchmark::ClobberMemory();
    }
    // The shape belongs to the caller and outlives this function, while the colours end with it,
    // so every slot is emptied before returning.
    for (int i = 0; i < shape.getNumColours(); ++i) shape.setColour(i, nullptr);
}

void BM_Circle(benchmark::State& state) {
    QV_ShapeCirc shape(nullptr, 0);
    shape.outerMin = shape.outerMax = 0.48f;
    paintShape(state, shape);
}
void BM_CircleRing(benchmark::State& state) {
    QV_ShapeCirc shape(nullptr, 0);
    shape.shapeOption = 1;
    shape.angleMin = 135.0f;
    shape.outerMin = 0.48f;
    paintShape(state, shape);
}
void BM_Triangle(benchmark::State& state) {
    QV_ShapeRotateTri shape(nullptr, 0);
    paintShape(state, shape);
}
void BM_TickRing(benchmark::State& state) {
    QV_ShapeTickRing shape(nullptr, 0);
    shape.numTicks = 11.0f;
    shape.numDivs = 4.0f;
    shape.divLen = 80.0f;
    shape.divWidth = 50.0f;
    paintShape(state, shape);
}
void BM_Star(benchmark::State& state) {
    QV_ShapeStar shape(nullptr, 0);
    shape.cornerRadius = 12.0f;
    shape.edgeBow = 40.0f;
    shape.outlineWidth = 2.0f;
    paintShape(state, shape);
}
void BM_RoundedRect(benchmark::State& state) {
    QV_RoundRect shape(nullptr, 0);
    paintShape(state, shape);
}
// Same shape and defaults as the rounded rectangle above; only the alpha differs, so the gap
// between the two results is the cost of painting at half alpha.
void BM_RoundedRectHalfAlpha(benchmark::State& state) {
    QV_RoundRect shape(nullptr, 0);
    paintShape(state, shape, 0.5f);
}
void BM_CaptionedRect(benchmark::State& state) {
    QV_CaptionRect shape(nullptr, 0);
    paintShape(state, shape);
}
void BM_HexaRect(benchmark::State& state) {
    QV_ShapeHexaRect shape(nullptr, 0);
    shape.hexOut = 25.0f;
    paintShape(state, shape);
}
void BM_RingTest(benchmark::State& state) {
    QV_RingTest shape(nullptr, 0);
    shape.radius = 40.0f;
    paintShape(state, shape);
}
void BM_MiterTest(benchmark::State& state) {
    QV_MiterTest shape(nullptr, 0);
    paintShape(state, shape);
}
// Drawing the 65,536 cells (the update runs every sixth paint and is measured on its own below).
void BM_CellShapePaint(benchmark::State& state) {
    QV_CellShape shape(nullptr, 0);
    // These radii are not the 50 used in the update benchmark, so that result cannot simply be
    // subtracted from this one.
    shape.radius1 = 1.0f;
    shape.radius2 = 1.0f;
    paintShape(state, shape);
}

void BM_CellShapeUpdateLargestRadii(benchmark::State& state) {
    QV_CellShape shape(nullptr, 0);
    shape.radius1 = 50.0f;
    shape.radius2 = 50.0f;
    // One shape serves all passes, so each update starts from whatever state the last one left in
    // it.
    for (auto _ : state) {
        shape.update();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_Circle);
BENCHMARK(BM_CircleRing);
BENCHMARK(BM_Triangle);
BENCHMARK(BM_TickRing);
BENCHMARK(BM_Star);
BENCHMARK(BM_RoundedRect);
BENCHMARK(BM_RoundedRectHalfAlpha);
BENCHMARK(BM_CaptionedRect);
BENCHMARK(BM_HexaRect);
BENCHMARK(BM_RingTest);
BENCHMARK(BM_MiterTest);
// The two cell benchmarks report milliseconds; the others keep the library's default of
// nanoseconds.
BENCHMARK(BM_CellShapePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellShapeUpdateLargestRadii)->Unit(benchmark::kMillisecond);

}  // namespace ShapeBenches
