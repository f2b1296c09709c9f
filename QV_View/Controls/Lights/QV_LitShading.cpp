// How a primitive meets rays, bends its normals and shades what it shows, and the ball painter. Everything is
// software, in floats, into the 8-bit premultiplied pixels of an offscreen context; pixel coordinates are the
// scene's coordinates.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr float kLitViewZ = 1000.0f;
constexpr float kLitSegmentLength = 4000.0f;

// A colour as straight floats; no colour is opaque white.
std::array<float, 4> litRgba(const QV_Colour* colour) {
    return colour ? colour->getRGBA() : std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f};
}

uint8_t litByte(float channel) { return uint8_t(int(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f)); }

bool strictlyBetween(float v, float lo, float hi) { return lo < v && v < hi; }

}  // namespace

// m is the centre the pattern runs around and p the point hit; vx and vy point from p back to m.
// Cap styles other than dome and ripple are level.
QV_Vec3 QV_ViewPrimitive::capNormal(const QV_Vec3& m, const QV_Vec3& p) const {
    const float vx = m.x - p.x, vy = m.y - p.y, dz = m.z - p.z;
    const float v2 = vx * vx + vy * vy;
    const float d2 = v2 + dz * dz;
    switch (capStyle) {
        case kDome: {
            // With r = 5, a p three units left of m at the same height gives g = 4, l = 5 and the
            // normal (0.6, 0, 0.8). Beyond r the cap is level.
            const float r = bounds_.w * radius;
            const float q = r * r - d2;
            if (q < 0.0f) return {0.0f, 0.0f, 1.0f};
            const float g = std::sqrt(q);
            const float l = std::sqrt(v2 + g * g);
            return l > 0.0f ? QV_Vec3{vx / l, vy / l, g / l} : QV_Vec3{0.0f, 0.0f, 1.0f};
        }
        case kRipple: {
            const float d = std::sqrt(d2);
            if (d == 0.0f) return {0.0f, 0.0f, 1.0f};
            const float s = std::sin(anisotropyDensity * d), k = std::cos(anisotropyDensity * d);
            const QV_Vec3 n{s * vx / d, s * vy / d, anisotropyHeight * (1.0f + k)};
            // Where both parts vanish there is no direction: the surface counts as level.
            return n.lengthSquared() > 1e-12f ? n.normalised() : QV_Vec3{0.0f, 0.0f, 1.0f};
        }
        default: return {0.0f, 0.0f, 1.0f};
    }
}

// Finds the point of the line nearest the centre, then steps back to the surface. clearance is
// negative inside the sphere. On a miss hit still receives the nearest point, from which soft
// shadows take the distance of the near miss.
bool QV_ViewPrimitive::intersectSphere(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal,
                                       float* clearance) const {
    const float r = bounds_.w * radius;
    const float dd = d.lengthSquared();
    const QV_Vec3 f = dd > 0.0f ? o + d * ((centre_ - o).dot(d) / dd) : o;
    const float t = (f - centre_).length();
    if (clearance) *clearance = t - r;
    if (t > r) {
        if (hit) *hit = f;
        return false;
    }
    // The step back is half the chord: r = 5 and t = 3 give 4. It counts in lengths of d, so d
    // must be a unit vector.
    const QV_Vec3 h = f - d * std::sqrt(r * r - t * t);
    if (hit) *hit = h;
    if (normal) *normal = (h - centre_).normalised();
    return true;
}

// Only the straight-down way bends the normal by cap style and bevel. The general way answers flat
// face normals and the fixed clearances 100 and -100 instead of measured distances.
bool QV_ViewPrimitive::intersectBox(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal,
                                    float* clearance) const {
    const float xmin = box_[0], ymin = box_[1], zmin = box_[2], xmax = box_[3], ymax = box_[4], zmax = box_[5];
    // The exact compare holds for the view rays of drawLit, whose direction is a constant. This
    // branch leaves clearance as the caller set it.
    if (d.z == -1.0f) {
        if (!strictlyBetween(o.x, xmin, xmax) || !strictlyBetween(o.y, ymin, ymax)) return false;
        const QV_Vec3 h{o.x, o.y, extrusion};
        if (hit) *hit = h;
        if (normal) {
            QV_Vec3 n = capNormal(centre_, h);
            const float b = bevelWidth_;
            // The strict test above makes dl positive, so b > dl also rules out a division by 0.
            // With b = 4 and dl = 1 the normal gets x = -0.75 and z = 0.25.
            if (const float dl = o.x - xmin; b > dl) {
                n.x = dl / b - 1.0f;
                n.z = dl / b;
            }
            if (const float dr = xmax - o.x; b > dr) {
                n.x = 1.0f - dr / b;
                n.z = dr / b;
            }
            // The y sides scale the z that the x sides left, so they must come second. In a corner
            // with b = 4, dl = 1 and dt = 2 the normal is (-0.75, -0.5, 0.125) before normalising.
            if (const float dt = o.y - ymin; b > dt) {
                n.z = n.z * dt / b;
                n.y = dt / b - 1.0f;
            }
            if (const float db = ymax - o.y; b > db) {
                n.z = n.z * db / b;
                n.y = 1.0f - db / b;
            }
            if (n.z != 1.0f) n = n.normalised();
            *normal = n;
        }
        return true;
    }

    const QV_Vec3 e = o + d * kLitSegmentLength;
    const auto miss = [&] {
        if (clearance) *clearance = 100.0f;
        return false;
    };
    const auto hitAt = [&](const QV_Vec3& h, const QV_Vec3* n) {
        if (hit) *hit = h;
        if (normal && n) *normal = *n;
        if (clearance) *clearance = -100.0f;
        return true;
    };
    const float lo[3] = {xmin, ymin, zmin}, hi[3] = {xmax, ymax, zmax};
    const float os[3] = {o.x, o.y, o.z}, es[3] = {e.x, e.y, e.z};
    for (int a = 0; a < 3; ++a)
        if ((os[a] < lo[a] && es[a] < lo[a]) || (os[a] > hi[a] && es[a] > hi[a])) return miss();
    // An origin inside the box is itself the hit, and the caller's normal stays untouched.
    if (strictlyBetween(o.x, xmin, xmax) && strictlyBetween(o.y, ymin, ymax) && strictlyBetween(o.z, zmin, zmax))
        return hitAt(o, nullptr);
    // Faces in the order z, x, y: the one the segment runs towards.
    const float ds[3] = {d.x, d.y, d.z};
    // From outside, the segment can enter only through a face that looks towards its origin, so
    // the first such face that holds its crossing settles the hit.
    for (int a : {2, 0, 1}) {
        if (es[a] == os[a]) continue;
        const bool towardsSmaller = ds[a] < 0.0f;
        const float plane = towardsSmaller ? hi[a] : lo[a];
        // From x = 10 with d.x = -1 the end is -3990; a face at 2 gives t = -8 / -4000 = 0.002,
        // which is 8 units along.
        const float t = (plane - os[a]) / (es[a] - os[a]);
        if (!(t >= 0.0f && t <= 1.0f)) continue;
        const QV_Vec3 p = o + (e - o) * t;
        const float ps[3] = {p.x, p.y, p.z};
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        if (!strictlyBetween(ps[b], lo[b], hi[b]) || !strictlyBetween(ps[c], lo[c], hi[c])) continue;
        float axis[3] = {0.0f, 0.0f, 0.0f};
        axis[a] = towardsSmaller ? 1.0f : -1.0f;
        const QV_Vec3 n{axis[0], axis[1], axis[2]};
        return hitAt(p, &n);
    }
    return miss();
}

// The body stands on z = 0 and its top lies at centre_.z. normal is written only for a
// straight-down hit on the top; the shadow tests, which use the other ways, pass none.
bool QV_ViewPrimitive::intersectCylinder(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal,
                                         float* clearance) const {
    const float r = bounds_.w * extent2;
    const QV_Vec3 c = centre_;
    const auto horizontal = [](const QV_Vec3& p, const QV_Vec3& q) { return std::hypot(p.x - q.x, p.y - q.y); };
    if (d.x == 0.0f && d.y == 0.0f && d.z == -1.0f) {
        const QV_Vec3 p{o.x, o.y, c.z};
        const float distance = horizontal(p, c);
        if (distance < r) {
            if (hit) *hit = p;
            if (normal) *normal = capNormal(c, p);
            if (clearance) *clearance = distance - r;
            return true;
        }
    }
    float clear = clearance ? *clearance : 0.0f;
    const auto finish = [&](bool hits, const QV_Vec3* at) {
        if (clearance) *clearance = clear;
        if (hits && hit && at) *hit = *at;
        return hits;
    };

    // Top crossing.
    QV_Vec3 top{};
    float tTop = 0.0f;
    bool levelOffTop = false;
    // A nearly level ray would divide by almost 0, so it gets no top crossing unless it starts at
    // exactly the top's height.
    if (std::fabs(d.z) >= 0.001f) {
        tTop = -(o.z - c.z) / d.z;
        top = o + d * tTop;
    } else if (o.z == c.z) {
        top = o;
    } else {
        levelOffTop = true;
    }
    // Closest approach of the ray's line and the axis.
    const float vd = d.lengthSquared(), x = (o - c).dot(d), g = o.z - c.z, wd = vd - d.z * d.z;
    // s is the place along d nearest the axis, y the height of that place over the top's centre.
    // With o - c = (6, 0, 10) and d = (-0.6, 0, -0.8), x = -11.6 and wd = 0.36, so s = 10 and y =
    // 2.
    float s = 0.0f, y = 0.0f;
    if (wd < 0.001f) {
        y = d.z > 1.0f ? x / d.z : g;
    } else {
        s = (d.z * g - x) / wd;
        y = (vd * g - x * d.z) / wd;
    }
    const QV_Vec3 q = o + d * s;
    const float e = (q - (c + QV_Vec3{0.0f, 0.0f, y})).length();
    clear = e - r;

    // A level ray can meet only the side. y is measured from the top, so a value above 0 passes
    // over the body. hit receives the nearest point first, so that a miss also reports a place.
    if (levelOffTop) {
        if (hit) *hit = q;
        if (y > 0.0f) {
            clear = std::max(-y, e);
            return finish(false, nullptr);
        }
        if (std::fabs(c.z) + y < 0.0f) {
            clear = std::max(-(std::fabs(c.z) + y), e);
            return finish(false, nullptr);
        }
        if (e >= r) return finish(false, nullptr);
        const QV_Vec3 entry = q - d * std::sqrt(r * r - e * e);
        return finish(true, &entry);
    }

    // With d.z = 0 the base plane is never crossed and bottom holds no usable point; it is read
    // only behind the d.z > 0 test.
    const float tBottom = d.z != 0.0f ? -o.z / d.z : HUGE_VALF;
    const QV_Vec3 bottom = o + d * tBottom;
    // When the ray meets the cap after its nearest approach to the axis, that approach lies
    // outside the body, so the clearance is measured at the crossing: 3 from the axis with r = 5
    // gives -2.
    const auto capHit = [&](const QV_Vec3& at, float t, const QV_Vec3& capCentre) {
        if (t > s && clear != 0.0f) clear = horizontal(at, capCentre) - r;
        return finish(true, &at);
    };
    if (d.z < 0.0f && horizontal(top, c) <= r) return capHit(top, tTop, c);
    const QV_Vec3 base{c.x, c.y, 0.0f};
    if (d.z > 0.0f && horizontal(bottom, base) <= r) return capHit(bottom, tBottom, base);
    // The side is tried only when the nearest approach lies between the two cap planes. A miss
    // here keeps e - r as its clearance, which lets a soft shadow grade it.
    if (s > std::min(tTop, tBottom) && s < std::max(tTop, tBottom)) {
        if (e >= r) return finish(false, nullptr);
        // The side's entry point, as for a level ray.
        const QV_Vec3 entry = q - d * std::sqrt(r * r - e * e);
        return finish(true, &entry);
    }
    // Larger than the 1000 that QV_ViewLight::illuminate starts from, so this miss is never picked
    // as the tightest blocker.
    clear = 10000.0f;
    return finish(false, nullptr);
}

// Any baseShape other than box and cylinder is treated as a sphere. What hit, normal and clearance
// receive on a miss differs by shape, so callers set them beforehand.
bool QV_ViewPrimitive::intersect(const QV_Vec3& o, const QV_Vec3& d, QV_Vec3* hit, QV_Vec3* normal,
                                 float* clearance) const {
    if (baseShape == kBox) return intersectBox(o, d, hit, normal, clearance);
    if (baseShape == kCylinder) return intersectCylinder(o, d, hit, normal, clearance);
    return intersectSphere(o, d, hit, normal, clearance);
}

// w is the view direction. resolved_ holds diffuse, specular and ambient colour in slots 0, 1 and
// 2. The ambient part stands even without lights, and the sums may exceed 1, because litByte
// clamps them later.
QV_ViewPrimitive::Rgb QV_ViewPrimitive::shade(QV_Context* context, const QV_Vec3& w, const QV_Vec3& p,
                                              const QV_Vec3& n) {
    const auto amb = litRgba(resolved_[2]), dif = litRgba(resolved_[0]), spe = litRgba(resolved_[1]);
    Rgb sum{ambient * amb[0], ambient * amb[1], ambient * amb[2]};
    const int lights = context ? context->getNumLights() : 0;
    for (int k = 0; k < lights; ++k) {
        auto* light = static_cast<QV_ViewLight*>(context->getLight(k));
        if (!light) continue;
        QV_Vec3 d{};
        float intensity = 0.0f;
        // Passing this keeps the primitive from casting a shadow on itself.
        if (!light->illuminate(context, p, this, &d, &intensity)) continue;
        const auto lc = litRgba(light->getLightColour());
        // d runs from the light towards p, so it opposes n on a lit face; hence the minus.
        const float lambert = -d.dot(n);
        const float a = diffuse * dif[3] * lambert;
        const float i = intensity * lc[3];
        if (a > 0.0f) {
            const float f = i * a * diffuse;
            sum.r += f * lc[0] * dif[0];
            sum.g += f * lc[1] * dif[1];
            sum.b += f * lc[2] * dif[2];
        }
        // Light and view straight down on a level surface give half = (0, 0, -1) and s = 1, the
        // full highlight.
        const QV_Vec3 half = (d + w).normalised();
        const float s = -half.dot(n);
        if (s > 0.0f) {
            // The light's softness lowers the exponent and so widens the highlight: s = 0.9 gives
            // 0.35 with exponent 10 but 0.59 with 5.
            const float sp = std::pow(s, specularExponent_ * light->getSoftnessFactor()) * i;
            const float f = light->getSpecularity() * sp * spe[3];
            sum.r += f * lc[0] * spe[0];
            sum.g += f * lc[1] * spe[1];
            sum.b += f * lc[2] * spe[2];
        }
    }
    return sum;
}

// Casts one ray straight down per pixel and writes hits opaque, so of two overlapping primitives
// the one drawn later shows. Without offscreen pixels or before the primitive is prepared it draws
// nothing.
void QV_ViewPrimitive::drawLit(QV_Context* context, bool wholeBuffer) {
    if (!context) return;
    uint8_t* pixels = context->getPixels();
    if (!pixels) {
        QV_STD::printMessage("but not offscreen...");
        return;
    }
    if (!prepared_) return;
    const int width = context->getPixelWidth(), height = context->getPixelHeight();
    const size_t row = size_t(context->getPixelRowLength());
    const vec2 origin = context->getOrigin();
    const float ox = std::trunc(origin.x), oy = std::trunc(origin.y);
    const QV_Vec3 down{0.0f, 0.0f, -1.0f};
    // A ray straight down hits a sphere or a cylinder only within its radius of the centre, a box only inside it.
    int i0 = 0, i1 = width - 1, j0 = 0, j1 = height - 1;
    float lo[2] = {box_[0], box_[1]}, hi[2] = {box_[3], box_[4]};
    if (baseShape != kBox) {
        const float r = bounds_.w * (baseShape == kCylinder ? extent2 : radius);
        lo[0] = centre_.x - std::fabs(r);
        hi[0] = centre_.x + std::fabs(r);
        lo[1] = centre_.y - std::fabs(r);
        hi[1] = centre_.y + std::fabs(r);
    }
    // A NaN bound would pass through the clamp, and its conversion to int is undefined, so shapes
    // without finite bounds scan the whole buffer.
    const bool finite = std::isfinite(lo[0]) && std::isfinite(lo[1]) && std::isfinite(hi[0]) && std::isfinite(hi[1]);
    if (!wholeBuffer && finite) {
        // One pixel of margin on each side; pixel i lies at scene x = i - ox.
        i0 = int(std::clamp(std::floor(lo[0] + ox) - 1.0f, 0.0f, float(width)));
        // The limits reach one past the buffer so that a shape beside it gives an empty loop: to
        // the right i0 = width, to the left i1 = -1.
        i1 = int(std::clamp(std::ceil(hi[0] + ox) + 1.0f, -1.0f, float(width - 1)));
        j0 = int(std::clamp(std::floor(lo[1] + oy) - 1.0f, 0.0f, float(height)));
        j1 = int(std::clamp(std::ceil(hi[1] + oy) + 1.0f, -1.0f, float(height - 1)));
    }
    for (int j = j0; j <= j1; ++j) {
        uint8_t* px = pixels + (size_t(j) * row + size_t(i0)) * 4;
        for (int i = i0; i <= i1; ++i, px += 4) {
            const QV_Vec3 o{float(i) - ox, float(j) - oy, kLitViewZ};
            QV_Vec3 hitPoint{o.x, o.y, 0.0f}, normal{};
            float clearance = 0.0f;
            if (!intersect(o, down, &hitPoint, &normal, &clearance)) continue;
            const Rgb c = shade(context, down, hitPoint, normal);
            px[0] = litByte(c.r);
            px[1] = litByte(c.g);
            px[2] = litByte(c.b);
            px[3] = 255;
        }
    }
}

// Shades a ball at a given place without shadows, intersect or prepared values: colours and lights
// are read directly. Unlike drawLit it blends its edge over the pixels already there.
void QV_ViewPrimitive::paintSphere(QV_Context* context, float cx, float cy, float r) {
    if (!context) return;
    uint8_t* pixels = context->getPixels();
    if (!pixels) {
        QV_STD::printMessage("but not offscreen...");
        return;
    }
    constexpr int kMaxBallLights = 32;
    QV_Vec3 directions[kMaxBallLights], halves[kMaxBallLights];
    std::array<float, 4> colours[kMaxBallLights];
    float intensities[kMaxBallLights];
    const int n = std::min(context->getNumLights(), kMaxBallLights);
    // Directions are taken once, from the ball's centre, and serve every pixel. Lights beyond the
    // first 32 are left out.
    for (int k = 0; k < n; ++k) {
        auto* light = static_cast<QV_ViewLight*>(context->getLight(k));
        QV_Colour* colour = light ? light->getColour(0) : nullptr;
        if (light && !colour) colour = light->controlHost().drawingResources().findColour("white");
        colours[k] = litRgba(colour);
        const float lx = light ? light->x : 0.0f, ly = light ? light->y : 0.0f, lz = light ? light->z : 0.0f;
        directions[k] = QV_Vec3{lx * lx * lx - cx, ly * ly * ly - cy, lz * lz * lz}.normalised();
        halves[k] = QV_Vec3{directions[k].x, directions[k].y, directions[k].z - 1.0f}.normalised();
        intensities[k] = (light ? light->brightness : 0.0f) * colours[k][3];
        QV_STD::printMessage("light %d %f %f %f x %f", k, double(directions[k].x), double(directions[k].y),
                             double(directions[k].z), double(intensities[k]));
    }
    std::array<float, 4> dif{1, 1, 1, 1}, spe{1, 1, 1, 1}, amb{1, 1, 1, 1};
    std::array<float, 4>* copies[3] = {&dif, &spe, &amb};
    for (int slot = 0; slot < 3; ++slot)
        if (QV_Colour* source = getColour(slot)) {
            QV_Colour copy;
            copy.setFromGradient(source, 0.0f, 1.0f);
            *copies[slot] = copy.getRGBA();
        }
    // specular = 10 gives the exponent 16. At 0 the power is 1 for every sample, so the highlight
    // covers the whole ball.
    const float e = (specular * 0.4f) * (specular * 0.4f);

    const int width = context->getPixelWidth(), height = context->getPixelHeight();
    const size_t row = size_t(context->getPixelRowLength());
    const float reach = r + 1.0f;
    const int x0 = std::max(0, int(std::floor(cx - reach))), x1 = std::min(width - 1, int(std::ceil(cx + reach)));
    const int y0 = std::max(0, int(std::floor(cy - reach))), y1 = std::min(height - 1, int(std::ceil(cy + reach)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px0 = float(x) - cx, py0 = float(y) - cy;
            // A sample lies at most 0.71 from the pixel's own point, so none can be inside r once
            // this distance exceeds r + 1.
            if (std::sqrt(px0 * px0 + py0 * py0) > reach) continue;
            int m = 0;
            float dr = 0.0f, dg = 0.0f, db = 0.0f, sp = 0.0f;
            for (float b : {0.0f, 0.5f})
                for (float a : {0.0f, 0.5f}) {
                    const float sx = float(x) + a, sy = float(y) + b;
                    const float dist = std::sqrt((sx - cx) * (sx - cx) + (sy - cy) * (sy - cy));
                    if (dist > r) continue;
                    ++m;
                    // The sample is counted before this test, so a ball without lights still shows
                    // its ambient colour.
                    if (n == 0) continue;
                    // For r = 5, a sample 3 to the right of the centre has h = 4 and the normal
                    // (-0.6, 0, -0.8). Its z has the sign of the view that went into halves.
                    const float h = std::sqrt(r * r - dist * dist);
                    const QV_Vec3 normal = QV_Vec3{cx - sx, cy - sy, -h}.normalised();
                    for (int k = 0; k < n; ++k) {
                        const float lambert = std::max(0.0f, normal.dot(directions[k])) * intensities[k];
                        dr += lambert * colours[k][0];
                        dg += lambert * colours[k][1];
                        db += lambert * colours[k][2];
                        // A power of 0 stays 0 for a positive exponent: the call is skipped, not the term.
                        const float facing = std::clamp(normal.dot(halves[k]), 0.0f, 1.0f);
                        if (facing > 0.0f || !(e > 0.0f)) sp += std::pow(facing, e) * intensities[k];
                    }
                }
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            if (m > 0) {
                // Averages over the covered samples only, since coverage already accounts for the
                // others; dividing by 4 would darken the rim twice.
                const float fd = diffuse / float(m), fs = specDepth / float(m);
                rgb[0] = dr * fd * dif[0] + sp * fs * spe[0] + ambient * amb[0];
                rgb[1] = dg * fd * dif[1] + sp * fs * spe[1] + ambient * amb[1];
                rgb[2] = db * fd * dif[2] + sp * fs * spe[2] + ambient * amb[2];
                for (float& channel : rgb) channel = std::clamp(channel, 0.0f, 1.0f);
            }
            // Two of four samples give 127.5, hence an alpha of 128. The colours are scaled by the
            // same coverage, which keeps them premultiplied.
            const float coverage = std::clamp(float(m) * 255.0f * 0.25f, 0.0f, 255.0f);
            uint8_t* px = pixels + (size_t(y) * row + size_t(x)) * 4;
            const int alpha = int(coverage + 0.5f);
            const int source[4] = {int(rgb[0] * coverage + 0.5f), int(rgb[1] * coverage + 0.5f),
                                   int(rgb[2] * coverage + 0.5f), alpha};
            // Adding 127 and shifting by 8 stands in for a division by 255. Under alpha 128 a full
            // channel keeps 32512 >> 8 = 127, and a full source brings it back to 255.
            for (int k = 0; k < 4; ++k) px[k] = uint8_t((source[k] + ((px[k] * (255 - alpha) + 127) >> 8)) & 0xFF);
        }
    }
}
