/*
 * Turns pointer movement over one pad into values for eight parameter ports, 0 to 3 driven
 * horizontally and 4 to 7 vertically. Binding a port stores its limits and picks a step for its
 * group; a press then records the port values, and each drag writes those values plus the whole
 * scaled distance from the press, clamped to the limits. Wheel and double-click write through the
 * same clamping path, and drawing reads the ports back to place the pan-width bar or the quadrant
 * indicators. The edit menu sets the display mode, the value-to-text converter of each group, and
 * the binding from selected controls, which works by a broadcast whose answers are collected in
 * receiveMessage.
 */
#include "QV_View/Controls/XYPads/QV_View_MetaXY.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Controls/XYPads/QV_PadGeometry.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr int32_t kMetaXYValueStyles[] = {1, 2};
// The index decides the direction of movement: tests such as port < 4 and port % 4 run through the
// whole class, so a port cannot change place without changing them.
const QV_PortDescriptor kMetaXYPorts[] = {
    {0, "MetaX Value1", 2, kMetaXYValueStyles}, {1, "MetaX Value2", 2, kMetaXYValueStyles},
    {2, "MetaX Value3", 2, kMetaXYValueStyles}, {3, "MetaX Value4", 2, kMetaXYValueStyles},
    {4, "MetaY Value1", 2, kMetaXYValueStyles}, {5, "MetaY Value2", 2, kMetaXYValueStyles},
    {6, "MetaY Value3", 2, kMetaXYValueStyles}, {7, "MetaY Value4", 2, kMetaXYValueStyles},
};
const QV_ViewControl::SlotName kMetaXYColours[] = {"DisplayInfoColour"};
// The order must follow the Graphic enum, and the four indicators must stay adjacent because
// drawGrabFeedback addresses them as kIndicator1 + i.
const QV_ViewControl::SlotName kMetaXYGraphics[] = {"MetaXYBackground",  "MetaXYActiveState", "MetaXYGrabFeedback",
                                                    "MetaXYIndicator1", "MetaXYIndicator2",  "MetaXYIndicator3",
                                                    "MetaXYIndicator4"};
// A selection chain is walked no farther than this (a broken chain must not hang the editor).
constexpr int kMetaXYMaxChainWalk = 100000;
// X and Y ports taken in pairs.
constexpr int kPairedOrder[QV_View_MetaXY::kPorts] = {0, 4, 1, 5, 2, 6, 3, 7};
// The second and fourth port of each group move the other way when mirrored.
bool isMirroredPort(int port) { return (port % 4) == 1 || (port % 4) == 3; }

// Rows are tried from top to bottom, so upper bounds must run from the largest down and the
// negative ones from the smallest magnitude up. With -75 ahead of -8, a range of 1 would match the
// wrong row.
struct StepRow {
    float above;  // first matching row wins; a negative bound means "below -above"
    float step;
};
// Both comparisons are strict, so a range equal to a bound falls through to the next rows. A range
// of 200 passes 190 and gives 4, a range of 1 is below 8 and gives 0.04, and ranges from 75 to 130
// match no row and give 1.
float stepFromTable(const StepRow* rows, int count, float range) {
    for (int i = 0; i < count; ++i) {
        if (rows[i].above >= 0.0f ? range > rows[i].above : range < -rows[i].above) return rows[i].step;
    }
    return 1.0f;
}
constexpr StepRow kXSteps[] = {{10000, 200}, {5000, 100}, {2500, 50}, {500, 10}, {190, 4},
                               {130, 2},     {-8, 0.04f}, {-16, 0.2f}, {-75, 0.4f}};
// Differs from the X table only in the middle rows: a range of 600 gives 10 on X (above 500) but 4
// on Y (not above 640).
constexpr StepRow kYSteps[] = {{10000, 200}, {6400, 100}, {1500, 20}, {640, 10}, {190, 4},
                               {130, 2},     {-8, 0.04f}, {-16, 0.2f}, {-75, 0.4f}};
}  // namespace

QV_View_MetaXY::AssignTarget QV_View_MetaXY::assignTarget_ = QV_View_MetaXY::AssignTarget::None;

QV_ViewControl* QV_View_MetaXY::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_MetaXY(host, bounds);
}

QV_View_MetaXY::QV_View_MetaXY(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("MetaXY");
    // The counts 1 and 7 are the lengths of the colour and graphic tables above and have to change
    // with them.
    initControl(0, kPorts, kMetaXYPorts, 0, nullptr, 1, kMetaXYColours, 7, kMetaXYGraphics, true);
}

// The 9 is the row count of each table; a row added to a table is not looked at until the count
// follows.
float QV_View_MetaXY::xStepForRange(float range) { return stepFromTable(kXSteps, 9, range); }
float QV_View_MetaXY::yStepForRange(float range) { return stepFromTable(kYSteps, 9, range); }

// Fills six entries and returns that number, so the caller's array needs room for at least six.
// The entries carry the addresses of this pad's members.
int QV_View_MetaXY::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::integer("displayMode", &displayMode, 0, 3, 0);
    // The declared default follows the member's 1.5.
    out[n++] = P::floatValue("displayLineWidth", &displayLineWidth, 0.1f, 5, 1.5f, 0.01f);
    out[n++] = P::floatValue("displayPaddingSides", &displayPaddingSides, 0, 50, 0, 0.1f);
    out[n++] = P::floatValue("displayPaddingHigh", &displayPaddingHigh, 0, 50, 0, 0.1f);
    out[n++] = P::floatValue("sensitivityX", &sensitivityX, 0.1f, 10, 1, 0.1f);
    out[n++] = P::floatValue("sensitivityY", &sensitivityY, 0.1f, 10, 1, 0.1f);
    return n;
}

// The four ports of a group share one step, taken from the parameter bound last: a range of 200 on
// port 0 sets xStep to 4, and a range of 1 bound to port 1 afterwards sets it to 0.04 for all
// four. Unbinding with null leaves the limits and the step as they were.
bool QV_View_MetaXY::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (param && port >= 0 && port < kPorts) {
        referenceValues[port] = 0.0f;
        minimum[port] = param->minValue;
        maximum[port] = param->maxValue;
        const float range = param->maxValue - param->minValue;
        if (port < 4) xStep = xStepForRange(range);
        else yStep = yStepForRange(range);
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

// The pan-width bar is computed from the port values while painting, so a value changed from
// outside needs a repaint there.
void QV_View_MetaXY::setParameterValue(int, const void*) {
    if (displayMode == kPanWidth) redraw();
}

// A port without data counts as 0 before quantizing. The bytes are copied because the port hands
// out an untyped pointer.
float QV_View_MetaXY::readPort(int port) {
    const void* data = getParameterValue(port);
    float value = 0.0f;
    if (data) std::memcpy(&value, data, sizeof value);
    return quantizeValue(port, 1, value);
}

float QV_View_MetaXY::writePort(int port, float value) {
    // std::clamp requires its lower bound not to exceed the upper one, so the limits are ordered
    // first; a parameter whose minimum is above its maximum still works.
    value = std::clamp(value, std::min(minimum[port], maximum[port]), std::max(minimum[port], maximum[port]));
    float sent = value;
    ParameterValueSet(port, &sent);
    return value;
}

void QV_View_MetaXY::showValueHint(int port, void* value) {
    const QV_ParameterInfo* parameter = getParamInfo(port);
    // One converter serves a whole group and sits on its first port, so ports 1 to 3 look at port
    // 0 and ports 5 to 7 at port 4.
    const QV_ParameterPort* axis = getPort(port < 4 ? 0 : 4);
    if (!parameter || !value || !axis || !axis->converter) return;
    QV_InfoDisplayRecord* info = controlHost().getInfoDisplayRecord(0);
    if (!info) return;
    info->source = moduleOfPort(port);
    // The record holds 31 bytes; a cut never splits a character.
    info->setLabel(QV_KnobMenuEntry::cutUtf8(parameter->longName, 31).c_str());
    const std::string text = axis->converter->convertByStyle(nullptr, parameter, value, 0).format();
    info->setValueText(QV_KnobMenuEntry::cutUtf8(text, 31));
    controlHost().postInfoDisplayRecord(0, true);
}

bool QV_View_MetaXY::mouseDown(vecT<float> point, uint32_t modifiers) {
    // With grab feedback only a press inside the centred circle grabs, its radius being half the
    // graphic's width or 30 without a graphic. A press outside is still answered with true but
    // leaves grabbed false, which makes the following drags do nothing.
    if (displayMode == kGrabFeedback) {
        const QV_Graphic* feedback = getGraphic(kGrabFeedbackGraphic);
        const float radius = feedback ? feedback->getWidth() * 0.5f : 30.0f;
        const float dx = point.x - (bounds_.x + bounds_.w / 2);
        const float dy = point.y - (bounds_.y + bounds_.h / 2);
        if (std::hypot(dx, dy) > radius) return true;
    }
    grabbed = true;
    mouseDownPoint = currentPoint = point;
    // These values are the fixed base of the whole drag; mouseDrag adds the total distance to them
    // rather than to the current values.
    for (int port : kPairedOrder)
        if (isBound(port)) referenceValues[port] = readPort(port);
    // The Command key chooses mirroring only in the mode without a display; a press in another
    // mode leaves the setting unchanged.
    if (displayMode == kNoDisplay) mirror = (modifiers & QV_Keys::kCommand) != 0;
    // Read at the press only: mouseDrag ignores its modifiers, so pressing or releasing Shift
    // during a drag does not make the values jump.
    fine = (modifiers & QV_Keys::kShift) != 0;
    redraw();
    return true;
}

bool QV_View_MetaXY::mouseDrag(vecT<float> p, uint32_t) {
    if (displayMode == kGrabFeedback && !grabbed) return true;
    currentPoint = p;
    float dx = p.x - mouseDownPoint.x;
    // Vertical coordinates grow downward, so the difference is taken the other way round to make
    // an upward drag positive.
    float dy = mouseDownPoint.y - p.y;
    // With a parameter range of 200 the step is 4, so a drag of 10 units changes the value by 10 *
    // 0.5 * 4 = 20, or by 10 * 0.04 = 0.4 in fine mode. The floor of 0.01 keeps fine mode from
    // almost stopping at small steps: a step of 0.04 would otherwise give 0.0004 per unit.
    if (fine) {
        dx *= std::max(0.01f, xStep * 0.01f);
        dy *= std::max(0.01f, yStep * 0.01f);
    } else {
        dx *= 0.5f * xStep;
        dy *= 0.5f * yStep;
    }
    dx *= sensitivityX;
    dy *= sensitivityY;
    // Column j drives X port j and Y port 4 + j with the same sign, so mirroring reverses ports 1,
    // 3, 5 and 7 together.
    for (int j = 0; j < 4; ++j) {
        const float sign = mirror && isMirroredPort(j) ? -1.0f : 1.0f;
        for (int port : {j, 4 + j}) {
            if (!isBound(port)) continue;
            // Since the distance counts from the press, rounding does not add up from drag to
            // drag. After overshooting a limit, the value stays there until the pointer has come
            // back by the excess. The hint shows the clamped value, not the requested one.
            float shown = writePort(port, referenceValues[port] + sign * (port < 4 ? dx : dy));
            showValueHint(port, &shown);
        }
    }
    redraw();
    return true;
}

void QV_View_MetaXY::mouseUp(vecT<float> point, uint32_t modifiers) {
    // The last position is applied while grabbed is still set, because in grab feedback mode
    // mouseDrag returns early without it.
    if (grabbed) mouseDrag(point, modifiers);
    grabbed = false;
    redraw();
}

bool QV_View_MetaXY::mouseWheel(vecT<float>, float, float dy, uint32_t modifiers, int32_t) {
    const float step = (modifiers & QV_Keys::kShift) ? std::max(0.01f, yStep * 0.01f) : yStep;
    const float d = dy * step;
    for (int port = 4; port < kPorts; ++port) {
        if (!isBound(port)) continue;
        // The wheel has no press to start from, so each event reads the current value and adds to
        // that.
        referenceValues[port] = readPort(port);
        // Here Command reverses ports 5 and 7 for this event alone, in every display mode and
        // without touching the drag's mirror setting.
        const bool against = (modifiers & QV_Keys::kCommand) && isMirroredPort(port);
        writePort(port, referenceValues[port] + (against ? -d : d));
    }
    redraw();
    return true;
}

// With the pan-width display the X ports return to their defaults while the Y ports toggle between
// their limits; in the other modes all bound ports return to their defaults.
void QV_View_MetaXY::doubleClick(vecT<float>, uint32_t) {
    if (displayMode == kPanWidth) {
        // The Y ports switch as a group, so all of them are examined before any is toggled. With
        // two ports of range 0 to 100 at 100 and 40, one is at its maximum and both go to 0; the
        // next double-click finds neither there and sends both to 100.
        bool anyAtMaximum = false;
        for (int port = 4; port < kPorts; ++port) {
            if (!isBound(port)) continue;
            // The undo state of a Y port is recorded here, ahead of its first write, so the second
            // loop does not record it again.
            pushParameterUndo(port);
            referenceValues[port] = readPort(port);
            writePort(port, referenceValues[port]);
            if (referenceValues[port] == maximum[port]) anyAtMaximum = true;
        }
        for (int port : kPairedOrder) {
            const QV_ParameterInfo* parameter = getParamInfo(port);
            if (!parameter) continue;
            if (port < 4) {
                pushParameterUndo(port);
                writePort(port, parameter->defaultValue);
            } else {
                writePort(port, anyAtMaximum ? minimum[port] : maximum[port]);
            }
        }
    } else {
        for (int port : kPairedOrder) {
            const QV_ParameterInfo* parameter = getParamInfo(port);
            if (!parameter) continue;
            pushParameterUndo(port);
            writePort(port, parameter->defaultValue);
        }
    }
    redraw();
}

void QV_View_MetaXY::timer() {
    // Once the opacity has reached 1 the timer requests no more repaints.
    if (displayMode != kGrabFeedback || grabbed || feedbackOpacity >= 1.0f) return;
    // The fade starts at half opacity rather than at 0: after a release the ticks give 0.58, 0.66,
    // 0.74 and so on, reaching 1 on the seventh.
    feedbackOpacity = std::min(1.0f, std::max(feedbackOpacity, 0.5f) + 0.08f);
    redraw();
}

bool QV_View_MetaXY::getPanWidth(float* low, float* high) {
    int xPort = -1;
    int yPort = -1;
    // Later ports overwrite earlier ones, so the bar shows the highest-numbered bound port of each
    // group.
    for (int port : kPairedOrder) {
        if (!isBound(port)) continue;
        (port < 4 ? xPort : yPort) = port;
    }
    // The bar needs both a position and a width; on false the outputs are left untouched.
    if (xPort < 0 || yPort < 0) return false;
    auto spread = [this](int port, bool isX) {
        const float value = readPort(port);
        const float range = maximum[port] - minimum[port];
        // A parameter with equal limits would divide by zero; it counts as centred for the
        // position and as half for the width.
        if (range == 0.0f) return isX ? 0.0f : 0.5f;
        if (minimum[port] < 0.0f) return isX ? value / (0.5f * range) : value / range * 0.5f;
        return (value - minimum[port]) / range;
    };
    const float x = spread(xPort, true);
    const float y = spread(yPort, false);
    // The half width is limited to the room left beside the position, so the bar stays symmetric
    // about it and inside the pad. With X at 20 in -100 to 100 and Y at 50 in 0 to 100, x is 0.2
    // and v is 0.5, giving ends at 0.35 and 0.85. With X at 80, v shrinks to 0.2 and the ends are
    // 0.8 and 1.
    const float v = std::min(1.0f - std::fabs(x), y);
    *low = std::max(-1.0f, x - v) * 0.5f + 0.5f;
    *high = std::min(1.0f, x + v) * 0.5f + 0.5f;
    return true;
}

void QV_View_MetaXY::drawPanWidth(QV_Context* context, float low, float high) {
    const QV_Rect& b = bounds_;
    const float a = displayPaddingSides;
    const float lw = displayLineWidth;
    const float ph = displayPaddingHigh;
    QV_Colour* colour = getColour(0);
    if (colour) context->setColour(colour);
    // Maps 0 to 1 onto the width between the side paddings and keeps half a line width free at
    // each end, so the line does not reach into the padding. On a pad 200 wide with padding 10 and
    // line width 2, 0.5 lands at 100 and 0 moves from 10 to 11. The bounds are ordered because
    // large paddings can make lo exceed hi.
    auto edge = [&](float at) {
        const float lo = b.x + a + lw / 2;
        const float hi = b.x + b.w - a - lw / 2;
        return std::clamp((b.w - 2 * a) * at + b.x + a, std::min(lo, hi), std::max(lo, hi));
    };
    const float x1 = edge(low);
    const float x2 = edge(high);
    context->drawLine({x1, b.y + ph}, {x1, b.y + b.h - ph}, lw);
    // Ends no farther apart than one line width would overlap, so a very narrow bar is a single
    // line without a fill.
    if (std::fabs(x2 - x1) <= lw) return;
    context->drawLine({x2, b.y + ph}, {x2, b.y + b.h - ph}, lw);
    if (!colour) return;
    // A gradient is given the bar's width as its position, so the fill changes with the width:
    // ends at 0.35 and 0.85 give 0.5. Any other colour uses fixed arguments. This replaces the
    // colour set for the lines, so the fill has to come after them.
    if (colour->isGradient() && colour->getNumElements() >= 2) context->setColourAt(colour, high - low, 1.0f);
    else context->setColourAt(colour, 0.0f, 0.4f);
    context->fillRect({x1, b.y + ph, x2 - x1, b.h - 2 * ph});
}

void QV_View_MetaXY::drawGrabFeedback(QV_Context* context) {
    const QV_Rect& b = bounds_;
    if (QV_Graphic* feedback = getGraphic(kGrabFeedbackGraphic)) {
        const float s = feedback->getWidth();
        // While held, the graphic follows the pointer and fades with the distance from the press:
        // 25 units away it has opacity 0.5, from 50 on it is not painted.
        if (grabbed) {
            const float d = std::hypot(currentPoint.x - mouseDownPoint.x, currentPoint.y - mouseDownPoint.y);
            const float opacity = 1.0f - std::min(50.0f, d) / 50.0f;
            const QV_Rect at{currentPoint.x - s / 2, currentPoint.y - s / 2, s, s};
            if (opacity > 0.0f) feedback->paint(context, &at, 0, 0, 1, 0, opacity);
            // Painting changes state here: zeroing the opacity is what makes timer() run the fade
            // again after the release.
            feedbackOpacity = 0.0f;
        } else if (feedbackOpacity > 0.0f) {
            const QV_Rect at{b.x + (b.w - s) / 2, b.y + (b.h - s) / 2, s, s};
            feedback->paint(context, &at, 0, 0, 1, 0, feedbackOpacity);
        }
    }
    float axis[2] = {0.0f, 0.0f};
    for (int port = 0; port < kPorts; ++port) {
        if (!isBound(port)) continue;
        // Rescales the fraction of the range so that the middle becomes 0 and the ends -1 and 1.
        const float centred = (QV_PadGeometry::fraction(readPort(port), minimum[port], maximum[port]) - 0.5f) * 2.0f;
        float& strongest = axis[port < 4 ? 0 : 1];
        // Each axis is represented by its port farthest from the middle, with the sign kept; on a
        // tie the lower port number stays.
        if (std::fabs(centred) > std::fabs(strongest)) strongest = centred;
    }
    const float X = axis[0];
    const float Y = axis[1];
    // In order: upper left, upper right, lower left, lower right. Diagonally opposite entries are
    // negatives of each other before the cap at 1, so at most two indicators show. X at 0.5 and Y
    // at 0.25 give 0.75 upper right and 0.25 lower right, while the two left ones are negative and
    // skipped.
    const float opacities[4] = {std::min(1.0f, Y - X), std::min(1.0f, Y + X), std::min(1.0f, -Y - X),
                                std::min(1.0f, X - Y)};
    for (int i = 0; i < 4; ++i) {
        QV_Graphic* indicator = getGraphic(kIndicator1 + i);
        if (!indicator || opacities[i] <= 0.0f) continue;
        const QV_Rect quarter{b.x + float(i % 2) * b.w / 2, b.y + float(i / 2) * b.h / 2, b.w / 2, b.h / 2};
        indicator->paint(context, &quarter, 0, 0, 0, 0, opacities[i]);
    }
}

void QV_View_MetaXY::draw(QV_Context* context) {
    if (!context) return;
    // The order is the layering: background, then the held state, then the display on top.
    if (QV_Graphic* background = getGraphic(kBackground)) background->paint(context, &bounds_, 0, 0, 1, 0, 1);
    if (grabbed)
        if (QV_Graphic* active = getGraphic(kActiveState)) active->paint(context, &bounds_, 0, 0, 1, 0, 1);
    float low = 0.0f;
    float high = 0.0f;
    if (displayMode == kGrabFeedback) drawGrabFeedback(context);
    else if (displayMode == kPanWidth && getPanWidth(&low, &high)) drawPanWidth(context, low, high);
}

void QV_View_MetaXY::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    // The mode without a display adds no lines to those of the base class.
    if (!file || displayMode == kNoDisplay) return;
    const char* name = getName();
    std::fprintf(file, "\nPROPERTY control='%s' name='displayMode' id='0' value='%d'", name, displayMode);
    std::fprintf(file, "\nPROPERTY control='%s' name='displayLineWidth' id='0' value='%f'", name,
                 double(displayLineWidth));
    std::fprintf(file, "\nPROPERTY control='%s' name='displayPaddingHigh' id='0' value='%f'", name,
                 double(displayPaddingHigh));
    std::fprintf(file, "\nPROPERTY control='%s' name='displayPaddingSides' id='0' value='%f'", name,
                 double(displayPaddingSides));
    std::fprintf(file, "\nPROPERTY control='%s' name='controlSensitivityX' id='0' value='%f'", name,
                 double(sensitivityX));
    std::fprintf(file, "\nPROPERTY control='%s' name='controlSensitivityY' id='0' value='%f'", name,
                 double(sensitivityY));
}

void QV_View_MetaXY::setProperty(const char* name, int32_t id, const char* value) {
    if (name && value) {
        // The table is built on each call because it holds the addresses of this object's members.
        // The keys have to match the names outputProperties writes, which are controlSensitivityX
        // and controlSensitivityY and not the shorter names in getAttributeNames.
        struct FloatKey {
            const char* key;
            float* field;
        } const keys[] = {{"displayLineWidth", &displayLineWidth},   {"displayPaddingHigh", &displayPaddingHigh},
                          {"displayPaddingSides", &displayPaddingSides}, {"controlSensitivityX", &sensitivityX},
                          {"controlSensitivityY", &sensitivityY}};
        if (std::strcmp(name, "displayMode") == 0) displayMode = std::atoi(value);
        // Text that does not start with a number is stored as 0.
        for (const FloatKey& key : keys)
            if (std::strcmp(name, key.key) == 0) *key.field = std::strtof(value, nullptr);
    }
    QV_ViewControl::setProperty(name, id, value);
    redraw();
}

bool QV_View_MetaXY::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base adds its entries with open set to false, so the menu is not shown before the pad's
    // own entries are in; showMenu follows at the end.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int modes = menus->beginSubMenu(0, "Display Mode", 0, false);
    const char* modeNames[3] = {"no display", "pan width", "grab feedback"};
    // The offset of 3 keeps the modes apart from index 1 of the converters and 6 and 7 of the two
    // "None" entries, which share the low bits 16. "pan width" becomes (4 << 16) | 16, and
    // performMenuCommand takes the 3 off again.
    for (int mode = 0; mode < 3; ++mode)
        menus->addMenuItem(modes, ((3 + mode) << 16) | kDisplayModeCode, modeNames[mode], 0,
                           QV_ControlHost::checkableFlags(displayMode == mode), nullptr);
    menus->addMenuItem(0, kSelectionToXCode, "Selection 2 X", 0, 0, nullptr);
    menus->addMenuItem(0, kSelectionToYCode, "Selection 2 Y", 0, 0, nullptr);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    // The lists are the next two submenus begun after "Display Mode".
    addValueToStringChoices(0, "Value To String X", kNoConverterXCode);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    addValueToStringChoices(4, "Value To String Y", kNoConverterYCode);
    // Remembered for performMenuCommand, where the submenu number is the only thing telling an X
    // converter from a Y converter. Beginning another submenu between these lists would shift the
    // numbers.
    converterMenus_[0] = modes + 1;
    converterMenus_[1] = modes + 2;
    if (open) menus->showMenu();
    return true;
}

bool QV_View_MetaXY::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (!item) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    if (kind == 0) {
        // Learning and unlearning act on the parameter of port 0 only; without one the command is
        // accepted and does nothing.
        if (item->id != kLearnCode && item->id != kUnlearnCode) return true;
        QV_ParameterInfo* parameter = getParamInfo(0);
        if (!parameter) return true;
        // The base's learn and unlearn entries do the work on the parameter they carry.
        QV_MenuItemRecord learn{item->text, item->flags, 0, parameter};
        return performContextCommand(item->id == kLearnCode ? 31 : 32, 0, &learn);
    }
    if (kind != kEditMenuKind) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // The low half of an id is the command type and the high half an index, so (4 << 16) | 16
    // splits into 16 and 4.
    const int code = int(uint32_t(item->id) & 0xFFFFu);
    const int index = int(uint32_t(item->id) >> 16);
    if (item->id == kSelectionToXCode || item->id == kSelectionToYCode) {
        assignFromSelection(item->id == kSelectionToXCode ? AssignTarget::X : AssignTarget::Y);
        return true;
    }
    if (code == kDisplayModeCode && index >= 3 && index <= 5) {
        displayMode = index - 3;
        QV_ViewControl::performMenuCommand(point, kind, chosen, item);
        redraw();
        return true;
    }
    int axisPort = -1;
    if (item->id == kNoConverterXCode || item->id == kNoConverterYCode) {
        axisPort = item->id == kNoConverterXCode ? 0 : 4;
    } else if (code == kDisplayModeCode && index == 1) {
        // Only the low byte of the flags is compared, hence the same mask on the stored submenu
        // numbers.
        const int menu = int(item->flags & 0xFFu);
        if (menu == (converterMenus_[0] & 0xFF)) axisPort = 0;
        else if (menu == (converterMenus_[1] & 0xFF)) axisPort = 4;
    }
    // A converter entry from neither list, like any other unrecognised command, goes to the base
    // class.
    if (axisPort < 0) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // Index 1 marks a real converter, whose pointer comes with the item; the "None" entries arrive
    // with index 6 or 7 and clear it.
    if (QV_ParameterPort* axis = getPort(axisPort))
        axis->converter = index == 1 ? static_cast<QV_ValueToString::Converter*>(item->data) : nullptr;
    redraw();
    return true;
}

void QV_View_MetaXY::assignFromSelection(AssignTarget target) {
    const int first = target == AssignTarget::X ? 0 : 4;
    QV_STD::printMessage(target == AssignTarget::X ? "assign X from selection\n" : "assign Y from selection\n");
    // The group is emptied first, so the new selection replaces the old bindings and the search
    // for a free port below starts at the first one.
    for (int port = first; port < first + 4; ++port) connectParameterPort(port, nullptr);
    answered_.clear();
    assignTarget_ = target;
    // The answers have to arrive in receiveMessage before this call returns: the target is reset
    // and answered_ is read directly afterwards.
    sendToRegistry(0, QV_ControlMessage::kSelectionQuery, int32_t(QV_ControlMessage::kAssignFromSelection), this);
    assignTarget_ = AssignTarget::None;
    // The broadcast reaches the controls in registration order; the selection chain gives the user's order: the
    // longer the chain behind a control, the earlier it was selected.
    auto chainBehind = [](const QV_ViewControl* control) {
        int length = 0;
        for (; control && length <= kMetaXYMaxChainWalk; control = control->getNextSelected()) ++length;
        return length;
    };
    std::vector<QV_ViewControl*> ordered = answered_;
    // Controls with equally long chains keep the order in which they answered.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const QV_ViewControl* a, const QV_ViewControl* b) {
        return chainBehind(a) > chainBehind(b);
    });
    answered_.clear();
    for (QV_ViewControl* control : ordered) {
        // A control without a port or a bound parameter is passed over and uses up no place.
        if (control->getNumPorts() < 1) continue;
        const QV_ParameterPort* source = control->getPort(0);
        if (!source || !source->parameter) continue;
        // Each parameter takes the lowest free port of the group; once all four are taken, the
        // remaining controls are dropped.
        for (int port = first; port < first + 4; ++port) {
            if (isBound(port)) continue;
            connectParameterPort(port, source->parameter);
            break;
        }
    }
    redraw();
}

void QV_View_MetaXY::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // The answer carries the asking pad in data, so other pads ignore it although they share
    // assignTarget_. The pad does not collect itself, and the base class receives the message in
    // either case.
    if (type == QV_ControlMessage::kAssignFromSelection && data == this && assignTarget_ != AssignTarget::None)
        if (auto* control = dynamic_cast<QV_ViewControl*>(sender); control && control != this)
            answered_.push_back(control);
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}
