/*
 * Draws a four-point scaling curve and turns mouse drags on its points into changes of a packed
 * parameter value. scaleCurves holds a key curve and a velocity curve, each as one word of inputs
 * and one of outputs with a byte per point, and velocityMode decides which pair inputWord and
 * outputWord hand to the drawing, hit testing and editing code. Incoming values are copied into
 * that record by setParameterValue. On the way out, mouseDown picks a point and its anchor,
 * mouseDrag converts the moved anchor back to bytes, keeps the points ordered by input and passes
 * the record on through sendCurves.
 */
#include "QV_View/Controls/Envelopes/QV_View_Scale4.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "QV_View/Controls/Envelopes/QV_EnvelopeDots.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kScaleRecordStyles[] = {0x304};
constexpr int32_t kScaleMeterStyles[] = {QV_ParamStyle::k_meter};
const QV_PortDescriptor kScalePorts[] = {{0, "Scale", 1, kScaleRecordStyles}, {1, "Meter", 1, kScaleMeterStyles}};
const QV_ViewControl::SlotName kScaleColours[] = {"Background", "Border",    "Dot",   "Line",
                                                  "Text",       "SelectDot", "Meter", "Fill"};
const QV_ViewControl::SlotName kScaleGraphics[] = {"Background"};
// Indexes into kScaleColours. The jump to 7 skips "Text", "SelectDot" and "Meter", which draw()
// doesn't ask for.
enum : int { kScaleBackground, kScaleBorder, kScaleDot, kScaleLine, kScaleFill = 7 };
const char* const kScaleNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Bit 7 of every byte is not part of a point; an edit writes it as 0.
constexpr uint32_t kScaleFieldBits = 0x7F7F7F7Fu;

}  // namespace

void QV_ScaleCurves::setInitialValues() {
    // Inputs 48, 64, 80 and 96 from the top byte down, all with output 127 on the next line, so
    // both curves start as a flat line along the top of the plot.
    keyInputs = velocityInputs = (48u << 24) | (64u << 16) | (80u << 8) | 96u;
    keyOutputs = velocityOutputs = 0x7F7F7F7Fu;
}

QV_View_Scale4::QV_View_Scale4(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    scaleCurves.setInitialValues();
    initControl(0, 2, kScalePorts, 0, nullptr, 8, kScaleColours, 1, kScaleGraphics, false);
    setNumberedName("Scale4");
    updatePlotRect();
}

QV_ViewControl* QV_View_Scale4::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Scale4(host, bounds);
}

void QV_View_Scale4::setParameterValue(int port, const void* value) {
    if (port != 0 && port != 1) return;
    QV_ParameterPort* record = portAt(port);
    if (!record || !takeValueOnThisThread(*record, value)) return;
    // The copy is skipped when the value is the control's own record, the address sendCurves
    // passes, since memcpy must not be given overlapping memory.
    if (port == 0 && value && value != &scaleCurves && record->parameter) {
        // For this port the parameter's maxValue is read as the size of its data in bytes. Zero or
        // less copies nothing, and a size below that of the record replaces only its first bytes
        // and keeps the rest.
        const float declared = record->parameter->maxValue;
        size_t size = declared > 0.0f ? size_t(declared) : 0;
        if (size > sizeof scaleCurves) {
            // Whatever lies beyond one record is not this control's to read.
            if (!oversizeLogged_)
                QV_STD::printMessage("QV_View_Scale4: parameter %s declares %d bytes, one record of %d taken",
                                     record->parameter->shortName, int(size), int(sizeof scaleCurves));
            oversizeLogged_ = true;
            size = sizeof scaleCurves;
        }
        std::memcpy(&scaleCurves, value, size);
    }
    applyParameterValue(port, value);
}

void QV_View_Scale4::sendParameterValue(int port, void* value) {
    const QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter) return;
    if (QV_View_Interface* engine = controlHost().getViewInterface())
        engine->view_setParameter(record->parameter->ParamID, value);
    // The hint is built from shownInput and shownOutput, so they have to be up to date before a
    // value is sent; mouseDown and mouseDrag set them ahead of sendCurves.
    showPointHint(int(shownInput), int(shownOutput));
}

// The cast only fits the record to the call's signature: what it points at are packed bytes, not
// floats.
void QV_View_Scale4::sendCurves() { ParameterValueSet(0, reinterpret_cast<float*>(&scaleCurves)); }

void QV_View_Scale4::showPointHint(int input, int output) {
    if (!getParamInfo(0)) return;
    QV_InfoDisplayRecord* info = controlHost().getInfoDisplayRecord(0);
    if (!info) return;
    info->source = moduleOfPort(0);
    char text[64];
    if (velocityMode != 0) {
        info->setLabel("Velocity Scale");
        std::snprintf(text, sizeof text, "Vel%d -> %d", input, output);
    } else {
        info->setLabel("Key Scale");
        // Input 60 gives 60 % 12 = 0 and 60 / 12 - 3 = 2, so it reads "C2". Adding 12 before the
        // second modulo keeps the name index within 0 to 11 even for a negative input.
        std::snprintf(text, sizeof text, "%s%d -> %d", kScaleNoteNames[((input % 12) + 12) % 12], input / 12 - 3,
                      output);
    }
    info->setValueText(text);
    controlHost().postInfoDisplayRecord(0, true);
}

void QV_View_Scale4::updatePlotRect() {
    plotRect = {bounds_.x + 5.0f, bounds_.y + 5.0f, bounds_.w - 10.0f, bounds_.h - 10.0f};
}

// Input 0 lies on the left edge and 127 on the right. The output is subtracted from 1 because y
// grows downwards, so 127 is at the top.
void QV_View_Scale4::velocityPointPosition(uint32_t inputs, uint32_t outputs, int point, float* x, float* y) {
    const float in = float(QV_ScaleCurves::field(inputs, point)), out = float(QV_ScaleCurves::field(outputs, point));
    *x = plotRect.x + in / 127.0f * plotRect.w;
    *y = plotRect.y + (1.0f - out / 127.0f) * plotRect.h;
}

void QV_View_Scale4::keyPointPosition(uint32_t inputs, uint32_t outputs, int point, float* x, float* y) {
    // The key axis spans 90 notes from 20 to 110, so note 65 falls in the middle: (65 - 20) / 90 =
    // 0.5. Notes outside the span are drawn at its edges, while the stored byte keeps its value.
    const float in = float(std::clamp(QV_ScaleCurves::field(inputs, point), 20, 110));
    const float out = float(QV_ScaleCurves::field(outputs, point));
    *x = plotRect.x + (in - 20.0f) / 90.0f * plotRect.w;
    *y = plotRect.y + (1.0f - out / 127.0f) * plotRect.h;
}

vecT<float> QV_View_Scale4::pointPosition(int point) {
    // Recomputed on each call so that the position follows bounds_ after the control has been
    // moved or resized.
    updatePlotRect();
    vecT<float> p{0.0f, 0.0f};
    if (velocityMode != 0)
        velocityPointPosition(inputWord(), outputWord(), point, &p.x, &p.y);
    else
        keyPointPosition(inputWord(), outputWord(), point, &p.x, &p.y);
    return p;
}

int QV_View_Scale4::pointNear(vecT<float> location) {
    updatePlotRect();
    int taken = -1;
    // Squared distance; any start above the 49 tested at the end would do. The strict comparison
    // below lets the lower index win when two points are equally near.
    float best = 1000.0f;
    for (int i = 0; i < QV_ScaleCurves::kPoints; ++i) {
        const vecT<float> p = pointPosition(i);
        const float d2 = (p.x - location.x) * (p.x - location.x) + (p.y - location.y) * (p.y - location.y);
        if (d2 < best) {
            best = d2;
            taken = i;
        }
    }
    // 49 is 7 pixels squared, which saves a square root; a point exactly 7 pixels away still
    // counts.
    return best > 49.0f ? -1 : taken;
}

void QV_View_Scale4::draw(QV_Context* context) {
    if (!context) return;
    updatePlotRect();
    const QV_Rect& b = bounds_;
    // Each colour and the graphic are optional, and a missing one just leaves its layer out. The
    // order matters, as later layers cover earlier ones, with the dots on top.
    if (QV_Colour* background = getColour(kScaleBackground)) {
        context->setColour(background);
        context->fillRect(b);
    }
    if (QV_Colour* border = getColour(kScaleBorder)) {
        context->setColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 0.8f);
    }
    if (QV_Graphic* graphic = getGraphic(0)) graphic->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    vecT<float> p[QV_ScaleCurves::kPoints];
    for (int i = 0; i < QV_ScaleCurves::kPoints; ++i) p[i] = pointPosition(i);
    const float left = plotRect.x, right = plotRect.x + plotRect.w, bottom = plotRect.y + plotRect.h;
    if (QV_Colour* fill = getColour(kScaleFill)) {
        context->setColour(fill);
        // The four points plus four edge corners: the outline runs level from the left edge to the
        // first point, level again from the last point to the right edge, and closes along the
        // bottom.
        const vecT<float> area[8] = {{left, p[0].y},  p[0],          p[1], p[2], p[3], {right, p[3].y},
                                     {right, bottom}, {left, bottom}};
        context->fillPath(area, 8);
    }
    if (QV_Colour* line = getColour(kScaleLine)) {
        context->setColour(line);
        context->drawLine({left, p[0].y}, p[0], lineWidth);
        for (int i = 0; i < 3; ++i) context->drawLine(p[i], p[i + 1], lineWidth);
        context->drawLine(p[3], {right, p[3].y}, lineWidth);
    }
    if (QV_Colour* dot = getColour(kScaleDot)) {
        context->setColour(dot);
        for (int i = 0; i < QV_ScaleCurves::kPoints; ++i) {
            if (!QV_EnvelopeDots::dotMeets(p[i], dotSize, b)) continue;
            // Only the hovered dot grows. For shape 0 the amount scales with the dot, and at the
            // default size of 5 it is the same 1.25 the other shape uses.
            const float grow = i != hoverPoint ? 0.0f : dotShape != 0 ? 1.25f : dotSize / 4.0f;
            QV_EnvelopeDots::fillDot(context, p[i], dotSize, dotShape, grow);
        }
    }
}

bool QV_View_Scale4::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    lastPoint = point;
    grabbedPoint = pointNear(point);
    if (grabbedPoint < 0) return false;
    // The anchor starts at the point's drawn position, not at the pointer, so pressing a few
    // pixels off its centre doesn't make the point jump on the first drag.
    anchor = pointPosition(grabbedPoint);
    shownOutput = float(QV_ScaleCurves::field(outputWord(), grabbedPoint));
    shownInput = float(QV_ScaleCurves::field(inputWord(), grabbedPoint));
    sendCurves();
    return true;
}

bool QV_View_Scale4::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Without a grabbed point there is nothing to move.
    if (grabbedPoint < 0 || grabbedPoint >= QV_ScaleCurves::kPoints) return true;
    updatePlotRect();
    // Previous position minus the new one, so a negative d.x means the pointer moved right.
    const vecT<float> d{lastPoint.x - point.x, lastPoint.y - point.y};
    // The anchor isn't clamped to the plot. If the pointer overshoots an edge, it has to come back
    // by the same distance before the point leaves its limit.
    anchor = {anchor.x - d.x, anchor.y - d.y};
    lastPoint = point;
    const float across = (anchor.x - plotRect.x) / plotRect.w;
    int input = 0;
    if (velocityMode != 0) {
        input = std::clamp(int(std::trunc(across * 127.0f)), 0, 127);
    } else {
        // Key inputs stay within 21 to 109: the left edge gives 21, the middle 44 + 21 = 65 and
        // the right edge 88 + 21 = 109.
        const int k = int(std::trunc(across * 88.0f));
        input = std::min(k >= 0 ? k + 21 : 21, 109);
    }
    // The y axis is flipped back to an output: halfway down, 63.5 is cut to 63 and the output
    // becomes 127 - 63 = 64.
    const int output = std::clamp(127 - int(std::trunc((anchor.y - plotRect.y) / plotRect.h * 127.0f)), 0, 127);
    uint32_t inputs = QV_ScaleCurves::withField(inputWord() & kScaleFieldBits, grabbedPoint, input);
    uint32_t outputs = QV_ScaleCurves::withField(outputWord() & kScaleFieldBits, grabbedPoint, output);
    // Exchanges inputs and outputs together, so each output stays with its input. It works on the
    // local words; the record is written once the order is settled.
    auto swapPoints = [&](int a, int b) {
        const int inA = QV_ScaleCurves::field(inputs, a), outA = QV_ScaleCurves::field(outputs, a);
        inputs = QV_ScaleCurves::withField(inputs, a, QV_ScaleCurves::field(inputs, b));
        outputs = QV_ScaleCurves::withField(outputs, a, QV_ScaleCurves::field(outputs, b));
        inputs = QV_ScaleCurves::withField(inputs, b, inA);
        outputs = QV_ScaleCurves::withField(outputs, b, outA);
    };
    if (d.x < 0.0f) {
        // A fast drag can pass several neighbours in one step, hence a loop. With inputs 48, 64,
        // 80, 96, dragging point 0 to 85 swaps twice, giving 64, 80, 85, 96 with point 2 now
        // grabbed. Equal inputs don't swap.
        while (grabbedPoint < 3 && QV_ScaleCurves::field(inputs, grabbedPoint + 1) < input) {
            swapPoints(grabbedPoint, grabbedPoint + 1);
            ++grabbedPoint;
        }
    } else if (d.x > 0.0f) {
        while (grabbedPoint > 0 && QV_ScaleCurves::field(inputs, grabbedPoint - 1) > input) {
            swapPoints(grabbedPoint, grabbedPoint - 1);
            --grabbedPoint;
        }
    }
    inputWord() = inputs;
    outputWord() = outputs;
    // Read through grabbedPoint after the swaps, so the hint follows the dragged point and not the
    // neighbour that took its old place.
    shownOutput = float(QV_ScaleCurves::field(outputs, grabbedPoint));
    shownInput = float(QV_ScaleCurves::field(inputs, grabbedPoint));
    sendCurves();
    return true;
}

// The release counts as a last drag step, so travel since the previous drag event is still applied
// and sent. After a press that missed all points it does nothing.
void QV_View_Scale4::mouseUp(vecT<float> point, uint32_t modifiers) { mouseDrag(point, modifiers); }

bool QV_View_Scale4::mouseEnter(vecT<float> point, uint32_t modifiers) {
    mouseMoved(point, modifiers);
    return true;
}

void QV_View_Scale4::mouseMoved(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const int hovered = pointNear(point);
    // Hint and redraw are needed only when the hovered point changes, not on every mouse move.
    if (hovered == hoverPoint) return;
    if (hovered >= 0)
        showPointHint(QV_ScaleCurves::field(inputWord(), hovered), QV_ScaleCurves::field(outputWord(), hovered));
    redraw();
    hoverPoint = hovered;
}

void QV_View_Scale4::mouseLeave() {
    if (hoverPoint == -1) return;
    hoverPoint = -1;
    redraw();
}

bool QV_View_Scale4::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    // With open set, this call begins and shows the menu itself. Otherwise it adds its entries to
    // a menu the caller has begun and leaves showing it to the caller, which is also how the base
    // class is called below.
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int flags = QV_IMenuBuilder::kCheckable | (velocityMode != 0 ? QV_IMenuBuilder::kChecked : 0);
    menus->addMenuItem(0, (kSecondaryCommand << 16) | kMenuType, "secondary", 0, flags, nullptr);
    return open ? menus->showMenu() : true;
}

bool QV_View_Scale4::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // An entry with this control's menu type ends here even if its command is unknown; all others
    // go on to the base class.
    if (kind == kEditMenuKind && item && int(uint32_t(item->id) & 0xFFFFu) == kMenuType) {
        if (int(uint32_t(item->id) >> 16) == kSecondaryCommand) {
            // Only the choice of curve changes. The record keeps both curves, so switching back
            // loses nothing and no value is sent.
            velocityMode = velocityMode == 0 ? 1 : 0;
            redraw();
        }
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_Scale4::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    // Written only in velocity mode, as key mode is what a new control starts in.
    if (file && velocityMode != 0)
        std::fprintf(file, "\nPROPERTY control='%s' name='scaleVal' id='0' value='YES'", getName());
}

void QV_View_Scale4::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    // Only "YES" has an effect; any other value leaves the mode as it is and can't switch it back
    // to the key curve.
    if (name && value && std::strcmp(name, "scaleVal") == 0 && std::strcmp(value, "YES") == 0) velocityMode = 1;
}

int QV_View_Scale4::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("line width", &lineWidth, 1, 10, 1, 0.1f);
    out[n++] = P::floatValue("dot size", &dotSize, 3, 10, 5, 0.1f);
    out[n++] = P::integer("dot shape", &dotShape, 0, 1, 0, QV_EnvelopeDots::kShapeNames);
    return n;
}
