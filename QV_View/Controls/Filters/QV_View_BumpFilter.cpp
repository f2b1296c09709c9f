// The bump filter control: embossing from the alpha channel of its pane.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace bumpMath {
namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec3 unit(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

// The eight triangles of the 3 x 3 neighbourhood, points numbered row by row (4 is the centre).
constexpr int kTriangles[8][3] = {{0, 3, 4}, {0, 4, 1}, {1, 4, 5}, {1, 5, 2},
                                  {3, 6, 7}, {3, 7, 4}, {4, 7, 8}, {4, 8, 5}};

// The light falling on the surface of a neighbourhood's heights (alpha bytes, row by row).
float lightOn(const uint8_t (&heights)[9]) {
    constexpr Vec3 light{-0.70710677f, -0.70710677f, 0.0f};
    Vec3 p[9];
    for (int n = 0; n < 9; ++n) p[n] = {float(n % 3 - 1), float(n / 3 - 1), float(heights[n]) / 255.0f};
    Vec3 sum{0.0f, 0.0f, 0.0f};
    for (const auto& t : kTriangles) {
        const Vec3 n = unit(cross(sub(p[t[1]], p[t[2]]), sub(p[t[0]], p[t[1]])));
        sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
    }
    const Vec3 normal = unit(sum);
    return normal.x * light.x + normal.y * light.y + normal.z * light.z;
}

// The light depends on the nine heights alone, and a picture repeats few neighbourhoods (flat areas, straight
// edges): remembered per thread, direct-mapped, so only new neighbourhoods pay for the eight normals. The key
// holds the first eight heights, one byte each, and the ninth apart.
class LightMemo {
public:
    float lightOf(uint64_t firstEight, uint8_t ninth) {
        // Flat areas give the same neighbourhood pixel after pixel.
        if (last_ && last_->firstEight == firstEight && last_->ninth == ninth) return last_->light;
        const uint64_t hash = (firstEight ^ (uint64_t(ninth) << 29)) * 0x9E3779B97F4A7C15ull;
        Entry& e = entries_[hash >> (64 - kBits)];
        if (!e.filled || e.firstEight != firstEight || e.ninth != ninth) {
            uint8_t heights[9];
            for (int n = 0; n < 8; ++n) heights[n] = uint8_t(firstEight >> (8 * n));
            heights[8] = ninth;
            e = Entry{firstEight, ninth, true, lightOn(heights)};
        }
        last_ = &e;
        return e.light;
    }

private:
    static constexpr int kBits = 12;
    struct Entry {
        uint64_t firstEight = 0;
        uint8_t ninth = 0;
        bool filled = false;
        float light = 0.0f;
    };
    Entry entries_[1 << kBits];
    const Entry* last_ = nullptr;
};

LightMemo& lightMemo() {
    thread_local LightMemo memo;
    return memo;
}

}  // namespace
}  // namespace bumpMath

QV_View_BumpFilter::QV_View_BumpFilter(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewFilterControl(host, bounds, "BumpFilter", nullptr) {}

QV_ViewControl* QV_View_BumpFilter::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_BumpFilter(host, bounds);
}

int QV_View_BumpFilter::getAttributeNames(QV_View_Property* out) {
    // The defaults are the initial values, so that a gain written as 0.5 reloads as 0.5.
    out[0] = QV_View_Property::floatValue("highLight", &highLight, 0, 10, 1, 0.01f);
    out[1] = QV_View_Property::floatValue("shade", &shade, 0, 10, 1, 0.01f);
    return 2;
}

void QV_View_BumpFilter::applyBump(QV_Context* ctx) {
    uint8_t* pixels = ctx->getPixels();
    if (!pixels) return;
    const int w = ctx->getPixelWidth(), h = ctx->getPixelHeight();
    const size_t row = size_t(ctx->getPixelRowLength());
    bumpMath::LightMemo& memo = bumpMath::lightMemo();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Heights of the neighbourhood; those above and to the left are already processed.
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            uint64_t firstEight = 0;
            uint8_t ninth = 0;
            for (int n = 0; n < 9; ++n) {
                const int nx = x + n % 3 - 1, ny = y + n / 3 - 1;
                const bool inside = !border || (nx >= 0 && ny >= 0 && nx < w && ny < h);
                const uint8_t height = inside ? pixels[(size_t(ny) * row + size_t(nx)) * 4 + 3] : 0;
                if (n < 8) firstEight |= uint64_t(height) << (8 * n);
                else ninth = height;
            }
            const float d = memo.lightOf(firstEight, ninth);
            uint8_t* px = pixels + (size_t(y) * row + size_t(x)) * 4;
            int e;
            if (d >= 0.0f) {
                e = int(std::min(1.0f, d * highLight) * 255.0f);
                for (int k = 0; k < 3; ++k) px[k] = uint8_t(e + ((px[k] * (255 - e) + 127) >> 8));
            } else {
                e = int(std::min(1.0f, -d * shade) * 255.0f);
                for (int k = 0; k < 3; ++k) px[k] = uint8_t((px[k] * (255 - e) + 127) >> 8);
            }
            px[3] = uint8_t(e + ((px[3] * (255 - e) + 127) >> 8));
        }
}
