#include "tests/Projects/Talvin3/Effects/ReverbDecayMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "Projects/Talvin3/Effects/Crelk_ReverbDSP.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"

namespace ReverbDecayMeasure {

namespace {

using R = Crelk_ReverbDSP;

// The lines' lengths scale with the rate, so the time hardly depends on it: one rate stands for all.
constexpr float kRate = 48000.0f;
// The tail is measured from this many round trips in, once the diffusers have spread the impulse ...
constexpr int kSettlingTrips = 3;
// ... over this fall, or over as much of it as this many seconds of tail hold.
constexpr double kFallDecibels = 30.0;
constexpr double kLongestTail = 2.0;
constexpr int32_t kChunks = 4;
constexpr int32_t kCallSamples = kChunks * 16;

// The time the tail takes to fall by 60 dB at a decay (above 0, below 100) and size, from the signal path's
// impulse response.
float measure(float decayPercent, float sizePercent) {
    const R::Layout layout = R::layout(kRate);
    QV_AlignedBy storage{sizeof(float) * layout.floats()};
    QV_AlignedBy highPassBlock{sizeof(DSP_SVF::Coefficients)};
    QV_AlignedBy lowPassBlock{sizeof(DSP_SVF::Coefficients)};
    auto path = std::make_unique<R>();
    path->createLines(storage.as<float>(), layout, highPassBlock.as<DSP_SVF::Coefficients>(),
                      lowPassBlock.as<DSP_SVF::Coefficients>(), false);
    // Undamped, no pre-delay, the tone stage open, all wet.
    float parameters[R::k_parameterCount] = {};
    parameters[R::k_decay] = decayPercent;
    parameters[R::k_size] = sizePercent;
    parameters[R::k_width] = 75.0f;
    parameters[R::k_mix] = 100.0f;

    // The tail's energy per round trip of the tank, in dB.
    const int64_t trip = std::max<int64_t>(kCallSamples, int64_t(R::tankLoopSeconds(sizePercent, kRate) * kRate));
    const int64_t longest = int64_t(kLongestTail * kRate) + (kSettlingTrips + 1) * trip;
    float inLeft[kCallSamples] = {}, inRight[kCallSamples] = {};
    float outLeft[kCallSamples] = {}, outRight[kCallSamples] = {};
    inLeft[0] = inRight[0] = 1.0f;
    double energy = 0.0, startLevel = 0.0, level = 0.0;
    int64_t windowEnd = trip, startTime = 0, time = 0;
    int trips = 0;
    for (int64_t done = 0; done < longest; done += kCallSamples) {
        path->process(parameters, kRate, inLeft, inRight, outLeft, outRight, kChunks);
        inLeft[0] = inRight[0] = 0.0f;
        for (int32_t i = 0; i < kCallSamples; ++i)
            energy += double(outLeft[i]) * outLeft[i] + double(outRight[i]) * outRight[i];
        if (done + kCallSamples < windowEnd) continue;
        level = 10.0 * std::log10(energy + 1e-30);
        time = done + kCallSamples;
        energy = 0.0;
        windowEnd += trip;
        if (++trips == kSettlingTrips + 1) {
            startLevel = level;
            startTime = time;
        } else if (trips > kSettlingTrips + 1 && level <= startLevel - kFallDecibels) {
            break;
        }
    }
    const double fall = startLevel - level;
    if (!(fall > 0.0)) return INFINITY;
    return float(60.0 / fall * double(time - startTime) / kRate);
}

}  // namespace

float seconds(float decayPercent, float sizePercent) {
    const float gain = decayPercent * 0.01f;
    if (!(gain > 0.0f)) return 0.0f;
    if (gain >= 1.0f) return INFINITY;
    return measure(decayPercent, sizePercent);
}

}  // namespace ReverbDecayMeasure
