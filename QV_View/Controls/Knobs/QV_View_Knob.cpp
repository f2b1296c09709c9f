/*
 * A rotary knob with a value port, an optional list port and an active flag. Arriving values are
 * quantized into `current`, which displayPosition maps to a position from which draw paints
 * background, foreground and pointer. The list port can override that position: while its entry is
 * "none" the knob shows the default value. Modulation depth is drawn as an arc that starts at the
 * current value. Attributes and script properties set the same appearance members, and
 * outputProperties writes some of them back as script lines.
 */
#include "QV_View/Controls/Knobs/QV_View_Knob.h"

#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kValueStyles[] = {1, 2};
constexpr int32_t kListStyles[] = {0};
// The third field is the length of the style array that follows it, so the two have to change
// together.
const QV_PortDescriptor kKnobPorts[] = {
    {0, "Knob Value", 2, kValueStyles},
    {1, "Menu", 1, kListStyles},
    {2, "Active", 1, kListStyles},
};
const QV_ViewControl::SlotName kKnobGraphics[] = {"KnobBackground", "KnobForeGround", "KnobForePointer",
                                                  "KnobInactiveForeGr"};
constexpr float kPi = 3.14159265358979f;
}  // namespace

QV_ViewControl* QV_View_Knob::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Knob(host, bounds);
}

QV_View_Knob::QV_View_Knob(QV_ControlHost* host, const QV_Rect& bounds) : QV_View_ModClient(host, bounds) {
    setNumberedName("Knob");
    // The 3 and the 4 are the lengths of the port and graphic tables; a new entry in either needs
    // its count raised here.
    initControl(0, 3, kKnobPorts, 0, nullptr, 0, nullptr, 4, kKnobGraphics, false);
}

float QV_View_Knob::stepForRange(float r) {
    // The order of the tests matters: the large ranges go first, then the small ones from the
    // narrowest up. What is left, 75 to 130, gets 1, so a range of 127 steps by 1 and one of 150
    // by 2.
    if (r > 4000) return 40.0f;
    if (r > 1000) return 10.0f;
    if (r > 190) return 4.0f;
    if (r > 130) return 2.0f;
    if (r < 8) return 0.04f;
    if (r < 16) return 0.2f;
    if (r < 75) return 0.4f;
    return 1.0f;
}

bool QV_View_Knob::connectParameterPort(int port, QV_ParameterInfo* param) {
    // Names and range are set before the base class is called, so whatever it does with the new
    // binding already finds them. A null parameter leaves the old ones in place.
    if (param && port == kMenuPort) menu.names = QV_KnobMenuEntry::fetchNames(*this, param);
    if (param && port == kValuePort) {
        minimum = param->minValue;
        maximum = param->maxValue;
        defaultValue = param->defaultValue;
        step = stepForRange(maximum - minimum);
    }
    return QV_View_ModClient::connectParameterPort(port, param);
}

void QV_View_Knob::setParameterValue(int port, const void* value) {
    if (!value) return;
    float arriving;
    std::memcpy(&arriving, value, sizeof arriving);
    switch (port) {
        case kValuePort: {
            QV_View_ModClient::setParameterValue(port, value);
            // The value read back after the base call takes precedence; the arriving one is used
            // only when the port returns none.
            const void* engine = getParameterValue(kValuePort);
            float v = arriving;
            if (engine) std::memcpy(&v, engine, sizeof v);
            current = quantizeValue(kValuePort, 1, v);
            break;
        }
        case kMenuPort:
            QV_View_ModClient::setParameterValue(port, value);
            menu.valueArrived(*this, arriving, getParamInfo(kMenuPort));
            break;
        case kActivePort:
            active = arriving != 0.0f;
            QV_View_ModClient::setParameterValue(port, value);
            redraw();
            break;
        default:
            break;
    }
}

void QV_View_Knob::addControl(QV_ViewControl* child, uint32_t layerMask, bool) {
    QV_View_ModClient::addControl(child, layerMask, true);
    // Runs after the child has been added, so a label that joins late still shows the current
    // entry.
    menu.childAdded(child, getParamInfo(kMenuPort));
}

// --- Drawing.

void QV_View_Knob::paintModRing(QV_Context* context, const QV_Rect& bounds, const QV_ParameterInfo* parameter,
                                const ModRing& ring, float value) {
    if (!context || !parameter) return;
    const float pmin = parameter->minValue;
    const float pmax = parameter->maxValue;
    // Equal limits would divide by zero below.
    if (!(pmax != pmin)) return;
    // On a range symmetric about 0 a depth of 100 spans half the arc, from the centre to one end.
    // From -1 to 1 with value 0, depth 50 runs from 0.5 to 0.75.
    const float factor = -pmin == pmax ? 0.5f : 1.0f;
    const float w = bounds.w;
    const vecT<float> centre{bounds.x + w * 0.5f, bounds.y + bounds.h * 0.5f};
    // The radius is a percentage of half the width, the stroke a percentage of the whole: on a
    // knob 100 wide, 95 and 4 give 47.5 and 4.
    const float radius = ring.radius * w * 0.005f;
    const float width = ring.width * w * 0.01f;
    const float start = (value - pmin) / (pmax - pmin);
    float end = start + ring.depth * 0.01f * factor;
    end = end < 0.0f ? 0.0f : (end > 1.0f ? 1.0f : end);
    // A value that is not a number passes the clamp above, since both comparisons are false, and
    // is stopped here.
    if (!std::isfinite(start) || !std::isfinite(end) || end == start) return;
    // The number of points grows with the arc: a span of 0.25 at radius 47.5 gives 35. Fewer than
    // 2 would also make the division by n - 1 below fail.
    int n = int(std::fabs(end - start) * 3.0f * radius);
    if (n < 2) return;
    // Past the array the ring keeps its shape with fewer points.
    if (n > kMaxRingPoints) n = kMaxRingPoints;
    vecT<float> points[kMaxRingPoints];
    for (int i = 0; i < n; ++i) {
        const float u = start + float(i) * (end - start) / float(n - 1);
        // Position 0.5 points straight up and `range` is the angle to either end: with 150,
        // position 0.75 lies 75 degrees clockwise from the top.
        const float angle = (u - 0.5f) * 2.0f * ring.range * kPi / 180.0f;
        points[i] = {centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius};
    }
    if (ring.outer) context->setColour(ring.outer);
    context->strokePath(points, n, false, width);
    if (ring.inner) context->setColour(ring.inner);
    // The second stroke follows the same path at half the width, so the outer colour remains as a
    // border on both sides. Without an inner colour it keeps the colour already set.
    context->strokePath(points, n, false, width * 0.5f);
}

void QV_View_Knob::drawModulationDepth(QV_Context* context, int, QV_Colour* beamColour, QV_Colour* highlightColour,
                                       float depth) {
    // Depth and colours stay in `ring` after the call, next to the radius, width and range that
    // the attributes edit.
    ring.depth = depth;
    ring.outer = beamColour;
    ring.inner = highlightColour;
    paintModRing(context, bounds_, getParamInfo(kValuePort), ring, current);
}

float QV_View_Knob::displayPosition() const {
    const float r = range();
    const float M = quantizeStep;
    const float Q = quantizeQ();
    // In modulo use one modulus covers the whole range. From 0 to 48 with modulus 12, value 18
    // becomes 72 and, without a step Q, norm 1.5, which the wrap below brings to 0.5.
    const float t = useModulo && M != 0.0f ? r * current / M : current;
    const float rr = r == 0.0f ? 1.0f : r;
    float norm = (t - minimum) / rr;
    float defaultRange = rr;
    if (Q != 0.0f) {
        if (minimum > 0.0f) {
            // Finds the highest and lowest steps inside the limits; their distance serves only the
            // default position further down. From 1 to 10 with Q 2, hi is 11 and drops to 9, lo is
            // 1, and the distance is 8.
            float hi = std::trunc((maximum + rr) / Q + 0.5f) * Q - std::trunc(rr);
            if (hi > maximum) hi -= Q;
            float lo = std::trunc((minimum + rr) / Q + 0.5f) * Q - std::trunc(rr);
            if (lo < minimum) lo += Q;
            if (hi - lo != 0.0f) defaultRange = hi - lo;
        } else {
            // Turns the position into whole steps, with a value exactly on a step counted to the
            // one below. From 0 to 12 with Q 1 there are 11 steps; value 6 gives k = 5 and 5/11,
            // value 12 gives 11/11.
            const float steps = std::trunc(rr / Q) - 1.0f;
            // k counts the whole j >= 1 with t > minimum + j * Q.
            const float above = std::ceil((t - minimum) / Q) - 1.0f;
            const float k = above > 0.0f ? above : 0.0f;
            // With a single step or none the unstepped position stays, which avoids dividing by
            // zero.
            if (steps > 0.0f) norm = k / steps;
        }
    }
    // Into (0, 1]: one period further is the same position.
    if (useModulo && portAt(kValuePort)->parameter && std::isfinite(norm)) norm = norm - std::ceil(norm) + 1.0f;
    // Comes before the end tests, so a "none" entry shows the default even when the value is at a
    // limit.
    if (!menu.entrySet) return (defaultValue - minimum) / defaultRange;
    // The ends are exact whatever was computed above; in modulo use the wrap would otherwise turn
    // a position of 0 into 1.
    if (current == minimum) return 0.0f;
    if (current == maximum) return 1.0f;
    return norm;
}

void QV_View_Knob::paintGraphic(QV_Context* context, int slot, const QV_Rect& rect, float value, int32_t blend) {
    QV_KnobMenuEntry::paintWithBlend(context, getGraphic(slot), rect, value, blend);
}

void QV_View_Knob::draw(QV_Context* context) {
    if (!context) return;
    const float p = displayPosition();
    if (getGraphic(kBackground)) {
        // The inactive graphic takes the place of the background, so it appears only on a knob
        // that has one; foreground and pointer are still painted over it.
        if (!active && getGraphic(kInactiveForeground))
            paintGraphic(context, kInactiveForeground, bounds_, p, 0);
        else
            paintGraphic(context, kBackground, bounds_, backgroundNeedsValue ? p : 1.0f, 0);
    }
    paintGraphic(context, kForeground, bounds_, p, foreGroundBlend);
    if (pointerNeedsRotation) {
        const float w = bounds_.w;
        const float side = pointerSize * w * 0.01f;
        const float radius = pointerRadius * w * 0.005f;
        // The pointer travels on a circle but its graphic is not turned. The sweep is fixed at 150
        // degrees to either side, so it matches the modulation arc only while the ring range is
        // 150. On a knob 100 wide, size 10 and radius 50 give a side of 10 and a circle of 25.
        const float angle = (p - 0.5f) * 300.0f * kPi / 180.0f;
        const float cx = bounds_.x + w * 0.5f + std::sin(angle) * radius;
        const float cy = bounds_.y + bounds_.h * 0.5f - std::cos(angle) * radius;
        paintGraphic(context, kPointer, QV_Rect{cx - side * 0.5f, cy - side * 0.5f, side, side}, 1.0f, pointerBlend);
    } else {
        paintGraphic(context, kPointer, bounds_, p, pointerBlend);
    }
    MC_drawMatrixSpot(context);
    // Last, so that what other views draw lies on top of the knob.
    runDrawProcedures(this, context);
}

// --- Attributes, messages and script lines.

int QV_View_Knob::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // Appends after the base class's entries, so `out` needs room for both. The entries point into
    // this knob's members and must not be used after it is gone.
    int n = QV_View_ModClient::getAttributeNames(out);
    out[n++] = P::integer("foreGroundBlend", &foreGroundBlend, 0, 12, 0, kQV_BlendModeNames.data());
    out[n] = P::integer("pointerBlend", &pointerBlend, 0, 12, 0, kQV_BlendModeNames.data());
    // The step is changed before n moves on to the next entry.
    out[n++].step = 0.01f;
    out[n++] = P::yesNo("pointerNeedsRotation", &pointerNeedsRotation, true);
    out[n++] = P::yesNo("backgroundNeedsValue", &backgroundNeedsValue, false);
    out[n++] = P::floatValue("customScale", &customScale, 0, 10, 0, 0.01f);
    out[n++] = P::floatValue("customSnap", &customSnap, 0, 10, 0, 0.01f);
    out[n++] = P::floatValue("radialExtent", &radialExtent, -0.5f, 3, 0, 0.01f);
    out[n++] = P::floatValue("quantize step", &quantizeStep, 0, 20, 0, 0.1f);
    out[n++] = P::yesNo("use modulo", &useModulo, false);
    out[n++] = P::integer("normedMouseTravel", &normedMouseTravel, 0, 100, 0);
    out[n++] = P::floatValue("MatrixRingRadius", &ring.radius, 1, 99, 95, 1);
    out[n++] = P::floatValue("MatrixRingWidth", &ring.width, 1, 99, 4, 0.2f);
    out[n++] = P::floatValue("MatrixRingRange", &ring.range, 1, 180, 150, 1);
    return n;
}

void QV_View_Knob::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kLinkTargets) {
        // Answered here and not passed on to the base class.
        QV_KnobMenuEntry::addLinkTarget(*this, argument, data);
        return;
    }
    QV_View_ModClient::receiveMessage(sender, type, argument, data);
}

void QV_View_Knob::setProperty(const char* name, int32_t id, const char* value) {
    QV_View_ModClient::setProperty(name, id, value);
    if (!name) return;
    // The base class has already received the original pointer; from here on a missing value reads
    // as empty text, and `number` stays 0 if the scan stores nothing.
    if (!value) value = "";
    float number = 0.0f;
    if (std::strcmp(name, "touchSelect") == 0) {
        if (std::strcmp(value, "NO") == 0) touchSelect = false;
    } else if (std::strcmp(name, "quantize") == 0) {
        QV_STD::SScanfText(value, "%f", &number);
        // Shares quantizeStep with "modulo", so the later of the two properties wins. This one
        // switches modulo use off; "modulo" switches it on only for a number other than 0.
        quantizeStep = number;
        useModulo = false;
        QV_STD::printMessage("%s quantise->quantise_mod %f", getName(), double(number));
    } else if (std::strcmp(name, "modulo") == 0) {
        QV_STD::SScanfText(value, "%f", &number);
        quantizeStep = number;
        QV_STD::printMessage("%s modulo->quantise_mod %f", getName(), double(number));
        if (number != 0.0f) useModulo = true;
    } else if (std::strcmp(name, "pointerSize") == 0) {
        QV_STD::SScanfText(value, "%f", &number);
        pointerSize = number;
    } else if (std::strcmp(name, "pointerRadius") == 0) {
        QV_STD::SScanfText(value, "%f", &number);
        pointerRadius = number;
    } else if (std::strcmp(name, "mouseTravelInPercentageOfUISize") == 0) {
        int32_t travel = 0;
        QV_STD::SScanfText(value, "%d", &travel);
        normedMouseTravel = travel;
    }
}

void QV_View_Knob::outputProperties(FILE* file) {
    QV_View_ModClient::outputProperties(file);
    if (!file) return;
    // The property names are those setProperty reads. A value equal to its literal is left out, so
    // the literals have to match the members' initial values, or a saved knob would come back
    // different.
    if (!touchSelect) std::fprintf(file, "\nPROPERTY control='%s' name='touchSelect' id='0' value='NO'", getName());
    if (pointerSize != 10.0f)
        std::fprintf(file, "\nPROPERTY control='%s' name='pointerSize' id='0' value='%.2f'", getName(),
                     double(pointerSize));
    if (pointerRadius != 50.0f)
        std::fprintf(file, "\nPROPERTY control='%s' name='pointerRadius' id='0' value='%.2f'", getName(),
                     double(pointerRadius));
    if (normedMouseTravel != 0)
        std::fprintf(file, "\nPROPERTY control='%s' name='mouseTravelInPercentageOfUISize' id='0' value='%d'",
                     getName(), normedMouseTravel);
}
