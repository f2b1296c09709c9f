/*
 * Sets up a solid of a lit scene: its port, colour slots and graphic slots, its editable
 * attributes and the geometry its ray tests read. The attribute fields are only raw input;
 * prepare() turns them and bounds_ into centre, box, bevel width, specular exponent and colours. A
 * changed attribute or bound therefore reaches those derived values at the next prepare().
 */
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Drawing/QV_Colour.h"

namespace {
// The order matters: prepare() resolves colours by slot number, with Diffuse at 0 as the fallback
// for the other three.
const QV_ViewControl::SlotName kPrimitiveColourSlots[4] = {"Diffuse", "Specular", "Ambient", "Reflection"};
const QV_ViewControl::SlotName kPrimitiveGraphicSlots[2] = {"Shape", "ReflectionMap"};
const int32_t kPrimitiveValueStyles[2] = {0, 1};
const QV_PortDescriptor kPrimitivePorts[1] = {{0, "Value", 2, kPrimitiveValueStyles}};
constexpr uint32_t kPrimitiveTypeFlags = 0x1700;
}  // namespace

QV_ViewPrimitive::QV_ViewPrimitive(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("ViewPrimitive");
    initControl(kPrimitiveTypeFlags | QV_ViewLight::kSceneMemberFlag, 1, kPrimitivePorts, 0, nullptr, 4,
                kPrimitiveColourSlots, 2, kPrimitiveGraphicSlots, false);
}

QV_ViewControl* QV_ViewPrimitive::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_ViewPrimitive(host, bounds);
}

// Each entry holds the address of a field of this object, so the list must not outlive it. The
// caller's array needs room for 15 entries.
int QV_ViewPrimitive::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("specular", &specular, 0, 100, 50, 1);
    out[n++] = P::floatValue("specDepth", &specDepth, 0, 1, 0.1f, 0.01f);
    out[n++] = P::floatValue("ambient", &ambient, 0, 1, 0.8f, 0.01f);
    out[n++] = P::floatValue("diffuse", &diffuse, 0, 1, 0.1f, 0.01f);
    out[n++] = P::floatValue("reflection", &reflection, 0, 1, 0, 0.01f);
    out[n++] = P::integer("baseShape", &baseShape, 0, 3, 0);
    out[n++] = P::integer("capStyle", &capStyle, 0, 2, 0);
    out[n++] = P::floatValue("radius", &radius, 0.2f, 10, 1, 0.1f);
    out[n++] = P::floatValue("bevel", &bevel, 0, 1, 0.1f, 0.01f);
    out[n++] = P::floatValue("extrusion", &extrusion, 0, 100, 10, 1);
    out[n++] = P::floatValue("extent1", &extent1, 0.1f, 1, 0.5f, 0.01f);
    out[n++] = P::floatValue("extent2", &extent2, 0.1f, 1, 0.4f, 0.01f);
    out[n++] = P::yesNo("parent bounds", &parentBounds, true);
    out[n++] = P::floatValue("anisotropy_density", &anisotropyDensity, 0.1f, 4, 1, 0.01f);
    out[n++] = P::floatValue("anisotropy_height", &anisotropyHeight, 0, 2, 1, 0.01f);
    return n;
}

QV_Rect* QV_ViewPrimitive::getBoundsPointer() {
    QV_ViewControl* p = getParentControl();
    return p ? p->getBoundsPointer() : &bounds_;
}

bool QV_ViewPrimitive::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (item) {
        const uint32_t code = uint32_t(item->id);
        // Command 5 is swallowed here instead of reaching the base class: for the edit menu, or
        // for kind 0 when the upper half is at least 50, as in 0x00320005.
        if ((code & 0xFFFFu) == 5 && (kind == kEditMenuKind || (kind == 0 && (code >> 16) >= 50))) return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_ViewPrimitive::prepare() {
    QV_Colour* d = getColour(0);
    if (!d) d = controlHost().drawingResources().findColour("white");
    resolved_[0] = d;
    for (int slot = 1; slot < 4; ++slot) resolved_[slot] = getColour(slot) ? getColour(slot) : d;
    // The attribute grows quadratically: specular 5 gives 2 * 2 = 4, and 50 gives 400.
    specularExponent_ = (specular * 0.4f) * (specular * 0.4f);
    const QV_Rect& b = bounds_;
    centre_ = {b.x + b.w / 2.0f, b.y + b.h / 2.0f, extrusion};
    // The extents are half sizes as fractions of the bounds: with w = 128 at x = 0, extent1 = 0.5
    // spans 0 to 128, and 1 would span -64 to 192.
    box_[0] = centre_.x - extent1 * b.w;
    box_[1] = centre_.y - extent2 * b.h;
    box_[2] = 0.0f;
    box_[3] = centre_.x + extent1 * b.w;
    box_[4] = centre_.y + extent2 * b.h;
    box_[5] = extrusion;
    bevelWidth_ = b.w * 0.2f * bevel;
    prepared_ = true;
}
