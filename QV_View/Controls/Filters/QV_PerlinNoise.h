#pragma once
// Classic two-dimensional Perlin gradient noise in double precision. Its tables are built once per process from
// a private generator with a fixed seed, so noise pictures are the same in every run and no other user of the
// C library's random numbers is disturbed.
#include <array>

namespace QV_PerlinNoise {

constexpr int kSize = 256;

struct Tables {
    std::array<int, 2 * kSize + 2> permutation;
    std::array<std::array<double, 2>, 2 * kSize + 2> gradient;
};

// Built on first use.
const Tables& tables();
// Builds a fresh copy, as tables() did.
Tables buildTables();

double noise(const Tables& t, double x, double y);
// octaves terms: noise(p) / scale, scale multiplied by alpha and p by beta after each.
double octaveSum(const Tables& t, double x, double y, int octaves, double alpha, double beta);

}  // namespace QV_PerlinNoise
