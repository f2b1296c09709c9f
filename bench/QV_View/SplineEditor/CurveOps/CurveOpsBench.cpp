// Every curve operation of the edit controller once on a 256-point curve, the way a key or menu runs it: a fresh
// copy of the curve, the operation, nothing else. Guide operations take a 256-point guide as the passive curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpTable.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"

namespace {

// 256 points over x 0..1 with several ups and downs; an open curve so that the length commands do their work.
UnoSpline::Array wavyCurve(float phase, bool selectHalf) {
    UnoSpline::Array curve;
    curve.count = UnoSpline::kMaxPoints;
    for (int i = 0; i < curve.count; ++i) {
        UnoSpline::Point& p = curve.Points[i];
        const float x = float(i) / float(curve.count - 1);
        p.XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * (3.0f * x + phase)) * std::cos(11.0f * x)};
        p.indexUnsorted = int16_t(i);
        if (selectHalf && i >= 64 && i < 192) p.setFlag(UnoSpline::PointFlag::selected, true);
    }
    curve.Points[0].setFlag(UnoSpline::PointFlag::noInHandle, true);
    curve.Points[curve.count - 1].setFlag(UnoSpline::PointFlag::noOutHandle, true);
    curve.curveFlags = UnoSpline::CurveFlag::openCurve;
    return curve;
}

void runOperation(benchmark::State& state, const UNO_CurveOps::CurveOperation* operation, bool selectHalf) {
    const UnoSpline::Array curve = wavyCurve(0.0f, selectHalf);
    const UnoSpline::Array guide = wavyCurve(0.3f, false);
    UnoSpline::Array work;
    UnoSpline::Array passive;
    UNO_CurveOpContext context;
    context.hitPointIndex = 100;
    for (auto _ : state) {
        work = curve;
        passive = guide;
        context.passiveArray = &passive;
        operation->body(work, context);
        benchmark::DoNotOptimize(work);
        benchmark::DoNotOptimize(passive);
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const UNO_CurveOps::CurveOperation& operation : UNO_CurveOps::curveOperations()) {
        const std::string name = ToolCode::name(operation.code);
        benchmark::RegisterBenchmark(("BM_CurveOp/" + name + "/whole").c_str(), runOperation, &operation, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_CurveOp/" + name + "/half").c_str(), runOperation, &operation, true)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
