/*
 * Turns one curve into a wave cycle or a harmonic envelope, choosing by render method between
 * straight-chord approximations and a solver that works sample by sample. A setSource call must
 * supply the curve first; both render calls then read that same curve, and without one they leave
 * the output buffer untouched.
 */
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"

#include <array>
#include <atomic>
#include <cmath>

#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Built when the program loads, so the audio thread never meets a first-use guard.
const std::array<float, Y3O_CurveRender::kHarmonicCount> kHarmonicPositions = [] {
    std::array<float, Y3O_CurveRender::kHarmonicCount> table{};
    // k = 1 gives 0.1 and the last entry, k = 1023, gives log2(1024) / 10 = 1.0, so the table
    // spans x from 0 to 1.
    for (int k = 0; k < Y3O_CurveRender::kHarmonicCount; ++k) table[k] = float(std::log2(double(k + 1)) / 10.0);
    return table;
}();

// Shared by every renderer in the process; a race only repeats or skips a log line.
std::atomic<int> gLastLoggedMethod{-1};

}  // namespace

const float* Y3O_CurveRender::harmonicPositions() { return kHarmonicPositions.data(); }

void Y3O_CurveRender::setSource(const void* source, void* context) {
    // Only the pointer is kept, so the curve has to stay alive until the last render that uses it.
    curve_ = static_cast<const UnoSpline::Array*>(source);
    context_ = context;
}

void Y3O_CurveRender::renderWave(int, float* out, float) {
    if (gLastLoggedMethod.exchange(renderMethod_, std::memory_order_relaxed) != renderMethod_)
        QV_STD::printMessage("RenderMethod %d", renderMethod_);
    if (!curve_ || !out) return;
    switch (renderMethod_) {
        case Rough: renderWaveByChords(*curve_, out, kRoughChords); break;
        case Fast: renderWaveByChords(*curve_, out, kFastChords); break;
        default: renderWaveExact(*curve_, out); break;
    }
}

void Y3O_CurveRender::renderSpectrum(int, float* out, float) {
    if (!curve_ || !out) return;
    const float* positions = kHarmonicPositions.data();
    switch (renderMethod_) {
        case Rough: renderValuesByChords(*curve_, positions, kHarmonicCount, out, kRoughChords); break;
        case Fast: renderValuesByChords(*curve_, positions, kHarmonicCount, out, kFastChords); break;
        default: renderValuesExact(*curve_, positions, kHarmonicCount, out); break;
    }
}
