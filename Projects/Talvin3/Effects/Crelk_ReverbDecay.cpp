#include "Projects/Talvin3/Effects/Crelk_ReverbDecay.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Crelk_ReverbDecay {

namespace {

// Every line's length, and with them the tail's time, scales with "Size": the table holds the times at this size.
constexpr float kTableSize = 50.0f;

struct Point {
    float decay, seconds;
};

// The tail's time at "Decay" values, at kTableSize. No formula of the decay gain and the line lengths gives it: the
// tank's allpasses spread each round trip's energy over time (a formula that counts the lines alone reads some 20 %
// short, and at low decay the diffusers' own ring outlasts the feedback). The times were measured by running an
// impulse through the signal path and carrying its tail's fall on to 60 dB, as the reverb's tests still do to hold
// this table to the signal path; the grid is dense where the time bends, so that interpolation stays within 2 % of
// the measurement. Below the first decay the measured tail sinks under float precision within a few round trips;
// above the last one it falls too little in seconds of tail to measure.
constexpr Point kTable[] = {
    {0.1f, 0.58831f}, {0.15f, 0.53595f}, {0.2f, 0.50381f}, {0.3f, 0.46403f}, {0.4f, 0.43896f}, {0.5f, 0.42102f},
    {0.6f, 0.40719f}, {0.8f, 0.38673f}, {1.0f, 0.37191f}, {1.25f, 0.35799f}, {1.5f, 0.34735f}, {2.0f, 0.33234f},
    {2.5f, 0.32292f}, {3.0f, 0.31727f}, {4.0f, 0.31294f}, {5.0f, 0.3133f}, {6.0f, 0.31602f}, {7.0f, 0.32124f},
    {8.0f, 0.32995f}, {9.0f, 0.34192f}, {10.0f, 0.35562f}, {11.0f, 0.36983f}, {12.0f, 0.38406f}, {13.0f, 0.39816f},
    {14.0f, 0.41215f}, {15.0f, 0.42607f}, {16.0f, 0.43994f}, {17.0f, 0.45381f}, {18.0f, 0.46771f}, {19.0f, 0.48168f},
    {20.0f, 0.49574f}, {22.0f, 0.52424f}, {24.0f, 0.55338f}, {26.0f, 0.58333f}, {28.0f, 0.61422f}, {30.0f, 0.64618f},
    {32.0f, 0.67933f}, {34.0f, 0.71382f}, {36.0f, 0.75666f}, {38.0f, 0.79586f}, {40.0f, 0.83707f}, {42.0f, 0.88048f},
    {44.0f, 0.92634f}, {46.0f, 0.97492f}, {48.0f, 1.0265f}, {50.0f, 1.0815f}, {52.0f, 1.1404f}, {54.0f, 1.2035f},
    {56.0f, 1.2716f}, {58.0f, 1.3454f}, {60.0f, 1.4256f}, {62.0f, 1.5504f}, {64.0f, 1.6487f}, {66.0f, 1.7571f},
    {68.0f, 1.8776f}, {70.0f, 2.0127f}, {72.0f, 2.1657f}, {74.0f, 2.3818f}, {76.0f, 2.583f}, {78.0f, 2.8197f},
    {80.0f, 3.1528f}, {82.0f, 3.4977f}, {84.0f, 3.9286f}, {86.0f, 4.4838f}, {88.0f, 5.2261f}, {90.0f, 6.2683f},
    {91.0f, 6.9644f}, {92.0f, 7.8357f}, {93.0f, 8.9574f}, {94.0f, 10.455f}, {95.0f, 12.556f}, {96.0f, 15.714f},
    {97.0f, 20.996f}, {98.0f, 31.629f}, {99.0f, 64.089f}, {99.25f, 86.209f}, {99.5f, 131.64f}, {99.75f, 278.33f}
};

// The feedback's share of the time: a tail that loses -ln(gain) per round trip lasts 1 / -ln(gain) round trips.
// What the table's time makes of that factor changes slowly, and is what is interpolated.
float perTrip(float decay) { return -std::log(decay * 0.01f); }

}  // namespace

float seconds(float decayPercent, float sizePercent) {
    if (!(decayPercent > 0.0f)) return 0.0f;
    if (decayPercent >= 100.0f) return INFINITY;
    const float scale = sizePercent / kTableSize;
    const Point* first = std::begin(kTable);
    const Point* last = std::end(kTable) - 1;
    if (decayPercent <= first->decay) return first->seconds * scale;
    // Beyond the last decay its factor holds, and the time grows without bound towards full decay.
    if (decayPercent >= last->decay)
        return last->seconds * perTrip(last->decay) / perTrip(decayPercent) * scale;
    const Point* above = std::upper_bound(first, last, decayPercent,
                                          [](float decay, const Point& point) { return decay < point.decay; });
    const Point* below = above - 1;
    // Interpolated in log decay, which spreads the low end where the time bends most.
    const float at = std::log(decayPercent / below->decay) / std::log(above->decay / below->decay);
    const float lower = below->seconds * perTrip(below->decay);
    const float upper = above->seconds * perTrip(above->decay);
    return (lower + (upper - lower) * at) / perTrip(decayPercent) * scale;
}

}  // namespace Crelk_ReverbDecay
