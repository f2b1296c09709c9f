/*
 * Builds repeatable test curves and condenses a whole curve record into one number, so that a
 * reduction's result can be compared with a stored hash. Each shape sets the points' places and
 * which of them are selected.
 */
#pragma once
// The curves the point reduction tests reduce, and a hash of a whole curve record to compare results by.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"

namespace curve_reduction_test {

using namespace UnoSpline;

// Covers every byte of the record, not just the points in use, so a change of its layout changes
// the hashes even where the points stay equal.
inline uint64_t recordHash(const Array& curve) {
    unsigned char bytes[sizeof(Array)];
    std::memcpy(bytes, &curve, sizeof bytes);
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// The position in this list goes into the noise seed, so reordering the shapes changes the noisy
// curves and their hashes.
enum class Shape { wave, noisyEveryThirdUnselected, steps, closePairs, wavyHalfSelected, random, straight, doubled };

// n points over x 0..1; the noise comes from a fixed linear congruential sequence.
inline Array curveOf(Shape shape, int n) {
    Array curve;
    uint32_t seed = 12345u + uint32_t(shape);
    const auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give 0 up to, but not including, 1.
        return float(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < n; ++i) {
        Point p;
        // Needs at least two points: n = 1 would divide by zero.
        const float x = float(i) / float(n - 1);
        switch (shape) {
        case Shape::wave: p.XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * 3.0f * x)}; break;
        case Shape::noisyEveryThirdUnselected:
            p.XY = {x, 0.5f + 0.3f * std::sin(6.2831853f * x) + 0.02f * (noise() - 0.5f)};
            // Braces fix the order of the two noise() calls, left to right; the sequence depends
            // on it.
            p.OV = {0.2f + 0.2f * noise(), noise()};
            p.IV = {0.6f + 0.2f * noise(), noise()};
            break;
        case Shape::steps: p.XY = {x, (i / 4) % 2 ? 0.8f : 0.2f}; break;
        case Shape::closePairs: p.XY = {x + (i % 2 ? -0.004f / float(n) : 0.0f), 0.5f + 0.4f * std::sin(6.2831853f * x)};
            break;
        case Shape::wavyHalfSelected:
            p.XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * 3.0f * x) * std::cos(11.0f * x)};
            break;
        case Shape::random: p.XY = {x, noise()}; break;
        case Shape::straight: p.XY = {x, 0.2f + 0.5f * x}; break;
        case Shape::doubled:  // every point twice, on the same place
            p.XY = {float(i / 2) / float(n), 0.5f + 0.3f * std::sin(9.0f * float(i / 2) / float(n))};
        }
        const int at = addPoint(curve, p, -1);
        // With n = 256 the half-selected shape selects points 64 to 191.
        const bool selected = shape == Shape::noisyEveryThirdUnselected ? i % 3 != 0
                              : shape == Shape::wavyHalfSelected        ? i >= n / 4 && i < 3 * n / 4
                                                                        : true;
        curve.Points[at].setFlag(PointFlag::selected, selected);
    }
    return curve;
}

}  // namespace curve_reduction_test
