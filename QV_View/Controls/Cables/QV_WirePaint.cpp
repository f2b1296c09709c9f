/*
 * Paints a cable as a single stroke, as a bundle of parallel strands, or as filled outlines.
 * paintWireInStyle finds the visible span, then picks the painter by the weight in the current
 * style. The filled-outline painter either stacks three flat layers or fills once and relights
 * each covered pixel, using the fill's alpha as the coverage. The edge and core colours of the
 * strands are shared by the process, and the core takes the colour of the cable being painted.
 */
#include "QV_View/Controls/Cables/QV_WirePaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Cables/QV_WireGeometry.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_WirePaint {

namespace {

// The capacity in points of every outline buffer here; wireOutline assumes that its output array
// has at least this many.
constexpr int kWireOutlineRoom = 2000;

// The outline of the path at the half width, every point moved by the offset; 0 points when it does not fit.
int wireOutline(const vecT<float>* points, int count, float halfWidth, vecT<float> offset, vecT<float>* out) {
    int room = kWireOutlineRoom;
    // The room goes in as the capacity and comes back as the number of points written, which
    // bounds the loop below and is the result.
    QV_Geometry::makeOutlinePath(points, count, out, &room, halfWidth);
    for (int i = 0; i < room; ++i) out[i] = out[i] + offset;
    return room;
}

// Lights every covered pixel of a context that held nothing but the cable's outline.
void shadeWirePixels(QV_Context* context, const QV_WireStyle::WireShader& shader, vecT<float> origin) {
    uint8_t* pixels = context->getPixels();
    if (!pixels) return;
    const int w = context->getPixelWidth(), h = context->getPixelHeight();
    // Rows are stepped by the context's row length, not by its width, so the walk stays right when
    // a row is longer than the visible pixels.
    const size_t row = size_t(context->getPixelRowLength()) * 4;
    const float scale = context->getScale() > 0.0f ? context->getScale() : 1.0f;
    for (int y = 0; y < h; ++y) {
        uint8_t* line = pixels + size_t(y) * row;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = line + size_t(x) * 4;
            // Skipping uncovered pixels also keeps the division by alpha below from dividing by
            // zero.
            if (p[3] == 0) continue;
            const float alpha = float(p[3]) / 255.0f;
            // The stored colour is premultiplied, so alpha is divided out before lighting: a red
            // byte of 64 with an alpha byte of 128 gives 0.5.
            float rgba[4] = {float(p[0]) / 255.0f / alpha, float(p[1]) / 255.0f / alpha,
                             float(p[2]) / 255.0f / alpha, alpha};
            // The shader works in editor coordinates and is asked at the pixel's centre: at scale
            // 2, pixel 3 lies at 3.5 / 2 = 1.75 from the origin.
            shader.shade({origin.x + (float(x) + 0.5f) / scale, origin.y + (float(y) + 0.5f) / scale}, rgba);
            // The lit colour is multiplied by alpha again; the alpha byte itself is not written,
            // so the outline's soft edge survives.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::lround(std::clamp(rgba[c], 0.0f, 1.0f) * alpha * 255.0f));
        }
    }
}

struct WireShading {
    QV_Colour* edge = nullptr;  // "Wire1"
    QV_Colour* core = nullptr;  // "Wire2"
};

WireShading& wireShading() {
    // Both colours are made on the first call and then live as long as the process.
    static WireShading colours{new QV_Colour(nullptr, "Wire1", 0x000000ffu), new QV_Colour(nullptr, "Wire2", 0x808080ffu)};
    return colours;
}

// Draws the points first to last as strands lying side by side, one unit apart, and closes the
// cable's real ends with concentric circles. Needs last > first, because the direction at either
// end is taken from its neighbour.
void paintWireStrands(QV_Context* context, const vecT<float>* p, int n, int first, int last, int strands,
                  const std::array<float, 4>& edge, const std::array<float, 4>& core, float strandWidth) {
    const float h = float(strands) * 0.5f;
    auto strandColour = [&](int k) {
        // f is the distance from the centre line, 0 in the middle and near 1 outside. With 7
        // strands, strand 3 gives 0 and takes the pure core colour, while strand 0 gives 0.857 and
        // is mostly edge colour.
        const float f = std::fabs(2.0f * (float(k) + 0.5f) / float(strands) - 1.0f);
        context->setColour(core[0] + (edge[0] - core[0]) * f, core[1] + (edge[1] - core[1]) * f,
                           core[2] + (edge[2] - core[2]) * f, core[3] + (edge[3] - core[3]) * f);
    };
    auto across = [&](int k) { return (float(k) + 0.5f) / float(strands); };
    for (int k = 0; k < strands; ++k) {
        strandColour(k);
        // Circles are drawn only where the span reaches the first or last point of the path, so a
        // span cut off by the clip gets none. With 7 strands the radii run from 0.25 to 3.25.
        if (first == 0) context->strokeCircle(p[0], h * across(k), strandWidth);
        if (last == n - 1) context->strokeCircle(p[n - 1], h * across(k), strandWidth);
    }
    // Both arrays are indexed by the point's own index, not relative to first, so last must stay
    // below four times kMaxPoints.
    vecT<float> a[QV_WireGeometry::kMaxPoints * 4], b[QV_WireGeometry::kMaxPoints * 4];
    for (int i = first; i <= last; ++i) {
        // Inner points use the chord between their neighbours, which turns the strands smoothly
        // through a bend. Only the direction counts, since the length is divided out below.
        vecT<float> d = i == first  ? (p[first + 1] - p[first]) * 2.0f
                        : i == last ? (p[last] - p[last - 1]) * 2.0f
                                    : p[i + 1] - p[i - 1];
        const float length = std::hypot(d.x, d.y);
        // Coinciding neighbours have no direction; with q at 0 both sides fall onto the point
        // itself.
        const float q = length > 0.0f ? h / length : 0.0f;
        a[i] = {p[i].x + q * d.y, p[i].y - q * d.x};
        b[i] = {p[i].x - q * d.y, p[i].y + q * d.x};
    }
    // Each strand is stroked as one line through its points: its joints are mitred instead of two segment ends
    // laid over each other, and the whole strand is one fill.
    vecT<float> strand[QV_WireGeometry::kMaxPoints * 4];
    for (int k = 0; k < strands; ++k) {
        strandColour(k);
        const float t = across(k);
        for (int i = first; i <= last; ++i) strand[i - first] = b[i] + (a[i] - b[i]) * t;
        context->strokePath(strand, last - first + 1, false, strandWidth);
    }
}

}  // namespace

// The alpha comes from the style's transparency; rgba[3] is not used.
void paintWireUsingFillPath(QV_Context* context, const vecT<float>* points, int count, const float rgba[4],
                            bool useShader, float width, const QV_WireStyle::Style& style, vecT<float> origin) {
    if (count <= 1) {
        QV_STD::printMessage("paintWireUsingFillPath with just %d points", count);
        return;
    }
    if (!context) return;
    const float a = QV_WireStyle::transparencyAlpha(style.transparency);
    // Each thread has its own buffer, because the paint worker runs this function on its own
    // thread. The same buffer is refilled for each layer, so a layer must be painted before the
    // next outline is made.
    static thread_local vecT<float> shape[kWireOutlineRoom];
    int n = wireOutline(points, count, 0.94f * width, {0.0f, 0.0f}, shape);
    context->setColour(rgba[0], rgba[1], rgba[2], a);
    if (useShader) {
        if (n > 0) context->fillPath(shape, n);
        // The shader gets the same half width as the outline, so its roundness reaches zero just
        // at the outline's edge.
        shadeWirePixels(context, QV_WireStyle::WireShader(points, count, 0.94f * width, style.attributes), origin);
        return;
    }
    // Without the shader the tube is suggested by a dark body, a narrower and brighter core
    // shifted by half a unit, and a thin, nearly black contour. At width 3 the half widths are
    // 2.82, 1.2 and 2.7.
    context->setColour(0.4f * rgba[0], 0.4f * rgba[1], 0.4f * rgba[2], a);
    if (n > 0) context->fillPath(shape, n);
    n = wireOutline(points, count, 0.4f * width, {-0.5f, -0.5f}, shape);
    context->setColour(0.8f * rgba[0], 0.8f * rgba[1], 0.8f * rgba[2], a);
    if (n > 0) context->fillPath(shape, n);
    n = wireOutline(points, count, 0.9f * width, {0.2f, 0.0f}, shape);
    context->setColour(0.08f * rgba[0], 0.08f * rgba[1], 0.08f * rgba[2], 0.8f * a);
    if (n > 0) context->strokePath(shape, n, true, 0.13f * width);
}

void paintWireInStyle(const QV_Rect& clip, QV_Context* context, const vecT<float>* points, int count,
                      QV_Colour* colour) {
    int first = 0, last = 0;
    if (!context || !QV_WireGeometry::findVisibleWireSegments(clip, points, count, &first, &last)) return;
    // The span matters only to the strand painter; the other painters get the whole path.
    if (last - first <= 4) {
        first = 0;
        last = count - 1;
    }
    const QV_WireStyle::Style& style = QV_WireStyle::current();
    if (style.weight == QV_WireStyle::kNatural) {
        const std::array<float, 4> c = colour ? colour->getRGBA() : std::array<float, 4>{0, 0, 0, 1};
        paintWireUsingFillPath(context, points, count, c.data(), false, 3.0f, style);
        return;
    }
    WireShading& s = wireShading();
    if (colour) {
        const std::array<float, 4> c = colour->getRGBA();
        s.core->setRGBA(c[0], c[1], c[2], c[3]);
    }
    std::array<float, 4> edge = s.edge->getRGBA(), core = s.core->getRGBA();
    float strandWidth = 2.0f;
    // See-through strands are 1 wide, equal to their spacing, so neighbours do not overlap and
    // darken each other. Opaque ones are 2 wide and overlap, which leaves no gaps.
    if (style.transparency >= QV_WireStyle::kSeeThru && style.transparency <= QV_WireStyle::kGhosted) {
        edge[3] = core[3] = QV_WireStyle::transparencyAlpha(style.transparency);
        strandWidth = 1.0f;
    }
    if (style.weight == QV_WireStyle::kLine || style.weight == QV_WireStyle::kHair) {
        // The root makes a translucent hair stronger, for example 0.2 becomes about 0.45, while an
        // opaque one stays at 1.
        if (style.weight == QV_WireStyle::kHair) core[3] = std::sqrt(core[3]);
        context->setColour(core[0], core[1], core[2], core[3]);
        context->strokePath(points, count, false, style.weight == QV_WireStyle::kLine ? 3.0f : 1.0f);
        return;
    }
    // The strand counts equal the widths that QV_WireStyle::outlineWidth gives for these weights,
    // as strands lie one unit apart.
    paintWireStrands(context, points, count, first, last, style.weight == QV_WireStyle::kSlim ? 7 : 9, edge, core,
                 strandWidth);
}

}  // namespace QV_WirePaint
