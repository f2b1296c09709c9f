// Lit scenes in software: a 256 x 256 scene of three primitives and two lights (one soft), and the ball painter
// at radius 100.
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "QV_View/Drawing/QV_Context.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace LitSceneBenches {

namespace {

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

void BM_LitScene256ThreePrimitivesTwoLights(benchmark::State& state) {
    BenchContext c;
    c.setSize(256, 256);
    QV_ViewPrimitive box(nullptr, {20, 150, 200, 80}), cylinder(nullptr, {20, 20, 100, 100}),
        sphere(nullptr, {140, 20, 100, 100});
    box.baseShape = QV_ViewPrimitive::kBox;
    box.bevel = 0.5f;
    cylinder.baseShape = QV_ViewPrimitive::kCylinder;
    sphere.baseShape = QV_ViewPrimitive::kSphere;
    sphere.capStyle = QV_ViewPrimitive::kDome;
    QV_ViewLight hard(nullptr, {0, 0, 256, 256}), soft(nullptr, {0, 0, 256, 256});
    hard.x = -6;
    hard.z = 12;
    soft.y = 5;
    soft.z = 10;
    soft.size = 10;
    c.addLight(&hard);
    c.addLight(&soft);
    for (QV_ViewPrimitive* p : {&box, &cylinder, &sphere}) c.addPrimitive(p);
    for (auto _ : state) {
        c.clear();
        for (QV_ViewPrimitive* p : {&box, &cylinder, &sphere}) p->draw(&c);
        benchmark::DoNotOptimize(c.getPixels());
    }
}
BENCHMARK(BM_LitScene256ThreePrimitivesTwoLights)->Unit(benchmark::kMillisecond);

void BM_BallPainterRadius100(benchmark::State& state) {
    BenchContext c;
    c.setSize(256, 256);
    QV_ViewPrimitive ball(nullptr, {0, 0, 10, 10});
    QV_ViewLight a(nullptr, {0, 0, 10, 10}), b(nullptr, {0, 0, 10, 10});
    a.x = -5;
    a.z = 8;
    b.y = 6;
    b.z = 4;
    c.addLight(&a);
    c.addLight(&b);
    for (auto _ : state) {
        c.clear();
        ball.paintSphere(&c, 128, 128, 100);
        benchmark::DoNotOptimize(c.getPixels());
    }
}
BENCHMARK(BM_BallPainterRadius100)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace LitSceneBenches
