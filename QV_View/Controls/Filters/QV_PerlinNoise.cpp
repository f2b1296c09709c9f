#include "QV_View/Controls/Filters/QV_PerlinNoise.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace QV_PerlinNoise {

namespace {

// A random() of its own: the C library's generator on a private state seeded with 1, which is the sequence a
// fresh process's random() gives.
class PrivateRandom {
public:
    PrivateRandom() { initstate_r(1, state_, sizeof state_, &data_); }
    long next() {
        int32_t r = 0;
        random_r(&data_, &r);
        return r;
    }
    double draw() { return double(next() % (2 * kSize) - kSize) / double(kSize); }

private:
    char state_[128] = {};
    random_data data_{};
};

void normalise(double* v, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += v[i] * v[i];
    s = std::sqrt(s);
    // Draws of exactly 0 on every axis would give no direction; such a gradient stays zero.
    if (s == 0.0) return;
    for (int i = 0; i < n; ++i) v[i] /= s;
}

double curve(double t) { return t * t * (3.0 - 2.0 * t); }

// Keeps a coordinate where its integer part is defined; the lattice repeats every 256 units anyway.
double lattice(double v) {
    if (std::isnan(v)) return 0.0;
    return std::fabs(v) < 1.0e9 ? v : std::fmod(v, 1.0e9);
}

}  // namespace

Tables buildTables() {
    Tables t{};
    PrivateRandom random;
    for (int i = 0; i < kSize; ++i) {
        t.permutation[size_t(i)] = i;
        (void)random.draw();  // the one-dimensional gradient, not used
        double g2[2] = {random.draw(), random.draw()};
        normalise(g2, 2);
        t.gradient[size_t(i)] = {g2[0], g2[1]};
        double g3[3] = {random.draw(), random.draw(), random.draw()};  // the three-dimensional one, not used
        normalise(g3, 3);
    }
    for (int i = kSize - 1; i > 0; --i)
        std::swap(t.permutation[size_t(i)], t.permutation[size_t(random.next() % kSize)]);
    for (int i = 0; i < kSize + 2; ++i) {
        t.permutation[size_t(kSize + i)] = t.permutation[size_t(i)];
        t.gradient[size_t(kSize + i)] = t.gradient[size_t(i)];
    }
    return t;
}

const Tables& tables() {
    static const Tables built = buildTables();
    return built;
}

double noise(const Tables& t, double x, double y) {
    const double tx = lattice(x + 4096.0), ty = lattice(y + 4096.0);
    const int bx0 = int(tx) & (kSize - 1), bx1 = (bx0 + 1) & (kSize - 1);
    const int by0 = int(ty) & (kSize - 1), by1 = (by0 + 1) & (kSize - 1);
    const double rx0 = tx - double(int(tx)), rx1 = rx0 - 1.0;
    const double ry0 = ty - double(int(ty)), ry1 = ry0 - 1.0;
    const int i = t.permutation[size_t(bx0)], j = t.permutation[size_t(bx1)];
    const int b00 = t.permutation[size_t(i + by0)], b10 = t.permutation[size_t(j + by0)];
    const int b01 = t.permutation[size_t(i + by1)], b11 = t.permutation[size_t(j + by1)];
    const double sx = curve(rx0), sy = curve(ry0);
    auto dot = [&t](int b, double dx, double dy) {
        return t.gradient[size_t(b)][0] * dx + t.gradient[size_t(b)][1] * dy;
    };
    double left = dot(b00, rx0, ry0), right = dot(b10, rx1, ry0);
    const double top = left + sx * (right - left);
    left = dot(b01, rx0, ry1);
    right = dot(b11, rx1, ry1);
    const double bottom = left + sx * (right - left);
    return top + sy * (bottom - top);
}

double octaveSum(const Tables& t, double x, double y, int octaves, double alpha, double beta) {
    double sum = 0.0, scale = 1.0;
    for (int i = 0; i < octaves; ++i) {
        sum += noise(t, x, y) / scale;
        scale *= alpha;
        x *= beta;
        y *= beta;
    }
    return sum;
}

}  // namespace QV_PerlinNoise
