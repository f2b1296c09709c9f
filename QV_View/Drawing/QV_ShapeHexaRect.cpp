#include "QV_View/Drawing/QV_ShapeHexaRect.h"

#include <cmath>

#include "VoxarumFrame/Geometry/QV_GeometryMath.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_ShapeHexaRect {
namespace {

// Where the line through p along r meets the line through q along s. Parallel lines have no crossing: their
// defining points' midpoint stands in when the lines coincide, the origin otherwise.
vecT<float> intersectRays(vecT<float> p, vecT<float> r, vecT<float> q, vecT<float> s) {
    const float denominator = QV_Geometry::cross(r, s);
    if (std::fabs(denominator) < 1e-5f) {
        QV_STD::printMessage("QV_ShapeHexaRect !vec2RayIntersect");
        if (std::fabs(QV_Geometry::cross(q - p, r)) < 1e-5f) return (p + q) * 0.5f;
        return {0.0f, 0.0f};
    }
    return p + r * (QV_Geometry::cross(q - p, s) / denominator);
}

}  // namespace

int buildOutline(std::vector<vecT<float>>& points, const QV_Rect& rect, float percent) {
    if (!(percent > 0.0f)) return 0;
    const float left = rect.x + 1.0f, top = rect.y + 1.0f;
    const float right = rect.x + rect.w - 1.0f, bottom = rect.y + rect.h - 1.0f;
    const float innerWidth = rect.w - 2.0f, innerHeight = rect.h - 2.0f;
    const float chamfer = innerWidth * percent / 100.0f;
    const vecT<float> down{-0.5f, 0.8660254f};  // 60 degrees below the horizontal, leftwards
    const vecT<float> up{-0.5f, -0.8660254f};
    const vecT<float> g{left + chamfer, top};
    const vecT<float> lowLeft{left + chamfer, bottom};
    const vecT<float> v = intersectRays(g, down, {left, top + innerHeight / 2.0f}, {1.0f, 0.0f});
    auto mirror = [&](vecT<float> p) { return vecT<float>{left + right - p.x, p.y}; };
    if (v.x >= left && v.x <= right && v.y >= top && v.y <= bottom) {
        points.insert(points.end(), {g, v, lowLeft, mirror(lowLeft), mirror(v), mirror(g)});
        return 6;
    }
    const vecT<float> upperLeft = intersectRays(g, down, {left, top}, {0.0f, 1.0f});
    const vecT<float> lowerLeft = intersectRays(lowLeft, up, {left, top}, {0.0f, 1.0f});
    points.insert(points.end(), {upperLeft, lowerLeft, lowLeft, mirror(lowLeft), mirror(lowerLeft),
                                 mirror(upperLeft), mirror(g), g});
    return 8;
}

}  // namespace QV_ShapeHexaRect
