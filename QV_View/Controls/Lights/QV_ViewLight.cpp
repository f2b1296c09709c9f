/*
 * Answers, for one surface point, from which direction a light arrives and how strongly.
 * QV_ViewPrimitive::shade asks illuminate, which recomputes the position and has the context's
 * other primitives intersect the ray from light to point. Size 1 gives a hard shadow, other sizes
 * a graded one. prepare must run before shading, because it caches the colour and softness factor
 * that shade reads.
 */
#include "QV_View/Controls/Lights/QV_ViewLight.h"

#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

namespace {
const QV_ViewControl::SlotName kLightColourSlot[1] = {"Light"};
}  // namespace

QV_ViewLight::QV_ViewLight(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("ViewLight");
    initControl(kSceneMemberFlag, 0, nullptr, 0, nullptr, 1, kLightColourSlot, 0, nullptr, false);
}

QV_ViewControl* QV_ViewLight::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_ViewLight(host, bounds);
}

// out needs room for eight records; nothing here checks its size.
int QV_ViewLight::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("x", &x, -100, 100, 0, 1);
    out[n++] = P::floatValue("y", &y, -100, 100, 0, 1);
    out[n++] = P::floatValue("z", &z, -100, 100, 0, 1);
    out[n++] = P::floatValue("brightness", &brightness, 0, 100, 1, 0.01f);
    out[n++] = P::floatValue("fallOff", &fallOff, 0, 1, 1, 0.01f);
    out[n++] = P::floatValue("specularity", &specularity, 0, 1, 1, 0.01f);
    out[n++] = P::floatValue("softness", &softness, 0, 10, 1, 0.01f);
    out[n++] = P::floatValue("size", &size, 1, 100, 1, 0.01f);
    return n;
}

// Inside a container the answer comes from the parent, so a write through the pointer does not
// reach this light's own bounds_.
QV_Rect* QV_ViewLight::getBoundsPointer() {
    QV_ViewControl* p = getParentControl();
    return p ? p->getBoundsPointer() : &bounds_;
}

bool QV_ViewLight::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (item) {
        // The id 0x320005 splits into 50 and 5, so with kind 0 it is taken here and never reaches
        // the base class.
        const uint32_t code = uint32_t(item->id);
        if ((code & 0xFFFFu) == 5 && (kind == kEditMenuKind || (kind == 0 && (code >> 16) >= 50))) return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_ViewLight::prepare() {
    colour_ = getColour(0);
    if (!colour_) colour_ = controlHost().drawingResources().findColour("white");
    // Softness 0 gives 1, softness 1 gives 0.5 and softness 3 gives 0.125.
    softnessFactor_ = 1.0f / std::pow(2.0f, softness);
}

QV_Vec3 QV_ViewLight::computePosition() {
    const QV_Rect& b = bounds_;
    // Squares each coordinate but keeps its sign: with bounds from 0 to 200, x = -5 lies at 100 -
    // 25 = 75.
    position_ = {b.x + b.w / 2.0f + x * std::fabs(x), b.y + b.h / 2.0f + y * std::fabs(y), z * std::fabs(z)};
    return position_;
}

bool QV_ViewLight::illuminate(QV_Context* context, const QV_Vec3& p, QV_ViewPrimitive* q, QV_Vec3* direction,
                              float* intensity) {
    if (size == 1.0f) return illuminateHard(context, p, q, direction, intensity);
    const QV_Vec3 l = computePosition();
    const QV_Vec3 v = p - l;
    const float d2 = v.lengthSquared();
    QV_Vec3 d = v.normalised();
    float bestClearance = 1000.0f, bestDistance = d2;
    const int count = context ? context->getNumPrimitives() : 0;
    for (int i = 0; i < count; ++i) {
        auto* other = static_cast<QV_ViewPrimitive*>(context->getPrimitive(i));
        if (!other || other == q) continue;
        QV_Vec3 hit{};
        float clearance = 0.0f;
        // The returned flag is ignored because a near miss must darken too, which the clearance
        // tells. Of the primitives nearer than p, the one with the smallest clearance decides
        // alone.
        other->intersect(l, d, &hit, nullptr, &clearance);
        const float h2 = (hit - l).lengthSquared();
        if (d2 > h2 && clearance < bestClearance) {
            bestClearance = clearance;
            bestDistance = h2;
        }
    }
    // For size 2, d2 = 100 and a blocker at h2 = 25 with clearance 0.5, f = 4 * 0.125 = 0.5, so
    // 0.75 of brightness arrives. Clearance 0 gives half, and f = -1 gives none and the answer
    // false.
    const float f = std::clamp((d2 / bestDistance) * (bestClearance / (size * size)), -1.0f, 1.0f);
    const float i = (f + 1.0f) * brightness * 0.5f;
    *direction = d.normalised();
    *intensity = i;
    return i != 0.0f;
}

// One blocker nearer than p settles it, and direction and intensity then stay unwritten, so the
// caller must test the result first.
bool QV_ViewLight::illuminateHard(QV_Context* context, const QV_Vec3& p, QV_ViewPrimitive* q, QV_Vec3* direction,
                                  float* intensity) {
    const QV_Vec3 l = computePosition();
    const QV_Vec3 v = p - l;
    const float d2 = v.lengthSquared();
    const QV_Vec3 d = v.normalised();
    const int count = context ? context->getNumPrimitives() : 0;
    for (int i = 0; i < count; ++i) {
        auto* other = static_cast<QV_ViewPrimitive*>(context->getPrimitive(i));
        if (!other || other == q) continue;
        QV_Vec3 hit{};
        float clearance = 0.0f;
        if (other->intersect(l, d, &hit, nullptr, &clearance) && (hit - l).lengthSquared() < d2) return false;
    }
    *direction = d;
    *intensity = brightness;
    return true;
}

bool QV_ViewLight::illuminateArea(QV_Context* context, const QV_Vec3& p, QV_ViewPrimitive* q, QV_Vec3* direction,
                                  float* intensity) {
    static const QV_Vec3 kOffsets[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const QV_Vec3 l = computePosition();
    const int count = context ? context->getNumPrimitives() : 0;
    QV_Vec3 sum{};
    float arriving = 0.0f;
    bool any = false;
    for (const QV_Vec3& o : kOffsets) {
        // The samples are the corners of a square round the light; size 2 puts them 4 units out on
        // x and y.
        const QV_Vec3 s = l + o * (size * size);
        const QV_Vec3 v = p - s;
        const QV_Vec3 d = v.normalised();
        bool blocked = false;
        for (int i = 0; i < count && !blocked; ++i) {
            auto* other = static_cast<QV_ViewPrimitive*>(context->getPrimitive(i));
            if (!other || other == q) continue;
            QV_Vec3 hit{};
            float clearance = 0.0f;
            blocked = other->intersect(s, d, &hit, nullptr, &clearance) &&
                      (hit - s).lengthSquared() < v.lengthSquared();
        }
        if (blocked) continue;
        // Blocked corners do not bend the direction. Each open one is worth a quarter, so three
        // give 0.75 of brightness.
        sum = sum + d;
        arriving += brightness;
        any = true;
    }
    if (!any) return false;
    *direction = sum.normalised();
    *intensity = 0.25f * arriving;
    return true;
}
