/*
 * Runs a linear fader: its ports, geometry, drawing, menus and saved settings. A parameter bound
 * to the value port supplies the range; setParameterValue copies incoming values into `value`, and
 * changes leave through ParameterValueSet, which clamps them, switches layers and hands them to
 * the base class. Bounds less insets give the track, computeHandle turns `value` into a rectangle
 * on it, and pointToValue goes the other way. The handle rectangle is a cache, so drawing and hit
 * tests recompute it before reading it. Menu commands, properties and preferences write the same
 * fields that geometry and drawing read.
 */
#include "QV_View/Controls/Sliders/QV_SliderPainting.h"
#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"

#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
constexpr int32_t kSliderValueStyles[] = {1, 2, 0};
constexpr int32_t kSliderFeedbackStyles[] = {3};
constexpr int32_t kSliderSnappingStyles[] = {4};
// The third number in each row is the length of the style array after it (3, 1, 1), so both change
// together. The first number matches the Port enum, by which the methods address the port.
const QV_PortDescriptor kSliderPorts[] = {
    {0, "Slider Value", 3, kSliderValueStyles},
    {1, "Feedback", 1, kSliderFeedbackStyles},
    {2, "Snapping", 1, kSliderSnappingStyles},
};
// The order here has to follow the Colour enum, and the graphics below the Graphic enum, because
// getColour and getGraphic are called with those enum values as slot numbers.
const QV_ViewControl::SlotName kSliderColours[] = {"Background", "Border", "Value"};
const QV_ViewControl::SlotName kSliderGraphics[] = {"SliderBackground", "SliderValue", "SliderHandle"};
// These indexes travel in the upper 16 bits of a menu identifier, above kEditCode. Snap items use
// the same code with indexes from 2 on, so kUpsideDownItem and the first snap item share an
// identifier; performMenuCommand tells them apart by the kind of menu.
constexpr int kSliderVerticalItem = 1;
constexpr int kUpsideDownItem = 2;
// A text's place in this array is the IterativeMode number stored by preferenceChanged, so the
// order must match the enum.
const char* const kIterativeModeTexts[] = {"Off", "Only Buttons", "All"};
const char* const kScrollHorizontalTexts[] = {"standard", "inverted"};
}  // namespace

QV_ViewControl* QV_View_Slider::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Slider(host, bounds);
}

QV_View_Slider::QV_View_Slider(QV_ControlHost* host, const QV_Rect& bounds) : QV_View_ModClient(host, bounds) {
    setNumberedName("Slider");
    initControl(0, 3, kSliderPorts, 0, nullptr, 3, kSliderColours, 3, kSliderGraphics, false);
}

QV_View_Slider::~QV_View_Slider() = default;

namespace {
QV_SliderPreference makePreference(const char* name, const char* defaultText, int32_t scope,
                                   const char* const* values, int32_t count) {
    QV_SliderPreference p;
    p.name = name;
    p.defaultText = defaultText;
    p.kind = 1;
    p.scope = scope;
    // Only the pointer to the text array is kept, so the array has to outlive the descriptor; the
    // callers below pass file-level arrays.
    p.values = values;
    p.valueCount = count;
    return p;
}
}  // namespace

const QV_SliderPreference& QV_View_Slider::iterativeModePreference() {
    // Built on the first call and kept until the program ends, which keeps the address given out
    // by getPreferenceDescriptors valid.
    static const QV_SliderPreference item =
        makePreference(QV_PreferenceKeys::kIterativeMode, "Off", QV_PreferenceDescriptor::kPerType, kIterativeModeTexts, 3);
    return item;
}

const QV_SliderPreference& QV_View_Slider::scrollHorizontalPreference() {
    static const QV_SliderPreference item =
        makePreference(QV_PreferenceKeys::kScrollHorizontal.key, "standard", QV_PreferenceDescriptor::kAll, kScrollHorizontalTexts, 2);
    return item;
}

void QV_View_Slider::getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) {
    out.push_back(&iterativeModePreference());
    // The scroll direction setting matters just to horizontal sliders, since mouseWheel ignores
    // inversion when `vertical` is set.
    if (!vertical) out.push_back(&scrollHorizontalPreference());
}

// Claims the iterative mode alone. A change of the scroll preference therefore goes to the base
// class, and mouseWheel asks the host for the inversion instead of a field here.
bool QV_View_Slider::handlesPreference(const char* name) {
    return name && std::strcmp(name, QV_PreferenceKeys::kIterativeMode) == 0;
}

void QV_View_Slider::preferenceChanged(const char* name, void* value) {
    if (!handlesPreference(name)) {
        QV_View_ModClient::preferenceChanged(name, value);
        return;
    }
    const char* text = static_cast<const char*>(value);
    // Starting from Off means that a null or unknown text switches stepping off instead of leaving
    // the former mode. "All", for example, matches at index 2 and gives kIterativeAll.
    iterativeMode = kIterativeOff;
    for (int i = 0; text && i < 3; ++i)
        if (std::strcmp(text, kIterativeModeTexts[i]) == 0) iterativeMode = i;
}

// --- Ports and values.

bool QV_View_Slider::connectParameterPort(int port, QV_ParameterInfo* param) {
    // Range, default and stepping are taken over before the base class connects the port. A null
    // parameter leaves the former range in place.
    if (param && port == kValuePort) {
        min = param->minValue;
        max = param->maxValue;
        defaultValue = param->defaultValue;
        stepped = param->style == 0;
        // Cleared even for a continuous parameter, since leftover names would show in the info
        // display and keep mouseWheel from choosing its fine step.
        valueNames.clear();
        if (stepped) valueNames = QV_KnobMenuEntry::fetchNames(*this, param);
    }
    // Feedback is polled: timer() fetches it, so binding this port has to start the timer.
    if (param && port == kFeedbackPort) setTimerEnabled(true);
    return QV_View_ModClient::connectParameterPort(port, param);
}

void QV_View_Slider::setParameterValue(int port, const void* arriving) {
    // The bytes are copied as a float, without assuming that the pointer is aligned for one. No
    // clamping happens here; that belongs to ParameterValueSet.
    if (port == kValuePort && arriving) std::memcpy(&value, arriving, sizeof value);
    QV_View_ModClient::setParameterValue(port, arriving);
}

void QV_View_Slider::setValueRange(float minimum, float maximum, float reset, float step) {
    (void)step;
    min = minimum;
    max = maximum;
    defaultValue = reset;
    // The handle's place depends on the range as well as on the value, so it is recomputed
    // although `value` stays as it was.
    computeHandle();
    redraw();
}

// A value of 5 in a range of 0 to 10 gives 0.5. The result is not clamped, so a value outside the
// range gives a position below 0 or above 1.
float QV_View_Slider::positionOf(float v) const { return max != min ? (v - min) / (max - min) : 0.0f; }

// The clamped number is written back through the pointer, so the caller and the base class both
// see the corrected value: 1.3 in a range of 0 to 1 becomes 1. A null pointer is ignored.
void QV_View_Slider::ParameterValueSet(int port, float* v) {
    if (!v) return;
    if (port == kValuePort) {
        *v = *v < min ? min : (*v > max ? max : *v);
        // Layers are chosen by normalised position. When the range has no width, the clamp has
        // already made *v equal to min, so the difference passed on is 0 and nothing is divided by
        // zero.
        layerSelection.setLayerFromValue(max != min ? (*v - min) / (max - min) : *v - min);
    }
    QV_View_ModClient::ParameterValueSet(port, v);
    // Comes after the base class call because postStepInfo builds its text from the `value` field,
    // not from the number passed in here.
    if (port == kValuePort && stepped && getParamInfo(kValuePort)) postStepInfo();
}

// Fills the host's record 0 and posts it, choosing the text in three stages: the port's converter,
// then the value's name, then the plain integer. It does nothing without a bound parameter or a
// record.
void QV_View_Slider::postStepInfo() {
    const QV_ParameterInfo* parameter = getParamInfo(kValuePort);
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    if (!parameter || !record) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    record->source = QV_valueHintModule(engine, *parameter);
    record->setLabel(QV_KnobMenuEntry::cutUtf8(QV_valueHintLabel(*this, *parameter), 31).c_str());
    std::string text;
    const QV_ParameterPort* port = portAt(kValuePort);
    // Names are counted from the minimum: with a minimum of 1, a value of 3 picks index 2, the
    // third name. The bounds check below sends values outside the list to the plain number.
    const int index = int(value - parameter->minValue);
    if (port && port->converter) {
        const int32_t raw = int32_t(value);
        text = port->converter->convertByStyle(nullptr, parameter, &raw, 0).format();
    } else if (index >= 0 && size_t(index) < valueNames.size()) {
        text = valueNames[size_t(index)];
    } else {
        char number[32];
        std::snprintf(number, sizeof number, "%d", int(value));
        text = number;
    }
    record->setValueText(QV_KnobMenuEntry::cutUtf8(text, 31));
    controlHost().postInfoDisplayRecord(0, true);
}

void QV_View_Slider::timer() {
    // A slider that isn't visible skips the poll and keeps its old feedback, which the first tick
    // after it reappears brings up to date.
    if (!getParamInfo(kFeedbackPort) || !isVisible(true)) return;
    const void* engine = QV_ViewControl::getParameterValue(kFeedbackPort);
    if (!engine) return;
    float v;
    std::memcpy(&v, engine, sizeof v);
    // Redraws on a change only; otherwise a steady feedback value would repaint the control on
    // each tick.
    if (v != feedback) {
        feedback = v;
        redraw();
    }
}

// --- Geometry.

QV_Rect QV_View_Slider::track() const {
    return {bounds_.x + leftInset, bounds_.y + topInset, bounds_.w - leftInset - rightInset,
            bounds_.h - topInset - bottomInset};
}

void QV_View_Slider::computeHandle() {
    const QV_Rect t = track();
    const QV_Graphic* handle = getGraphic(kHandleGraphic);
    // Without a handle graphic of some size, the whole track stands in as the rectangle while the
    // length stays 0, so drag arithmetic loses no travel to a handle.
    if (!QV_SliderPainting::hasSize(handle)) {
        handleRect = t;
        handleLength = 0.0f;
        return;
    }
    float u = positionOf(value);
    if (upsideDown) u = 1.0f - u;
    handleRect = QV_SliderPainting::handleRect(*handle, t, u, vertical);
    handleLength = vertical ? handleRect.h : handleRect.w;
}

// Measures the handle at position 0 and leaves the cached rectangle and length untouched, so the
// value conversions can call it without disturbing them.
float QV_View_Slider::axisHandleLength() const {
    const QV_Graphic* handle = getGraphic(kHandleGraphic);
    if (!QV_SliderPainting::hasSize(handle)) return 0.0f;
    const QV_Rect r = QV_SliderPainting::handleRect(*handle, track(), 0.0f, vertical);
    return vertical ? r.h : r.w;
}

float QV_View_Slider::pointToValue(vecT<float> point) {
    const QV_Rect t = track();
    const float p = vertical ? point.y : point.x;
    const float start = vertical ? t.y : t.x;
    const float length = vertical ? t.h : t.w;
    if (max == min) return min;
    // A stepped range is cut into max - min + 1 equal cells along the full track, ignoring the
    // handle. For 0 to 3, u = 0.6 gives 4 * 0.6 = 2.4, truncated to 2; u = 1 gives 4, which the
    // final clamp brings back to 3.
    if (stepped) {
        float u = length > 0.0f ? (p - start) / length : 0.0f;
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        if (vertical) u = 1.0f - u;
        if (upsideDown) u = 1.0f - u;
        const float v = std::trunc(min + (max - min + 1.0f) * u);
        return v < min ? min : (v > max ? max : v);
    }
    float hl = axisHandleLength();
    // A handle as long as the track would leave no travel and pin the result to one end; taking
    // one pixel off leaves a travel of 1.
    if (hl == length) hl = length - 1.0f;
    const float travel = length - hl;
    // Subtracting half the handle makes the pointer stand for the handle's centre. With a track of
    // 100 and a handle of 20, a pointer 50 along gives (50 - 10) / 80 = 0.5.
    float u = travel > 0.0f ? (p - start - hl * 0.5f) / travel : 0.0f;
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    // Screen y grows downwards, so a vertical track is flipped to put the maximum at the top;
    // upsideDown then turns either orientation round.
    if (vertical) u = 1.0f - u;
    if (upsideDown) u = 1.0f - u;
    return min + (max - min) * u;
}

// Gives the value units per pixel for a relative drag, as a round number near range / travel.
// Equal range and travel, or either one not above zero, give 1.
float QV_View_Slider::dragScale() {
    const QV_Rect t = track();
    const float range = max - min;
    const float travel = (vertical ? t.h : t.w) - axisHandleLength();
    if (range == travel || travel <= 0.0f || range <= 0.0f) return 1.0f;
    // The ladder 2, 2.5, 5, 10, 20, 25, 50, 100, ...: 1, 2, 2.5 and 5 times powers of ten, from 2 on.
    static constexpr float kMantissas[] = {1.0f, 2.0f, 2.5f, 5.0f};
    const auto ladder = [](int i) {
        const int k = i + 1;
        return kMantissas[k % 4] * std::pow(10.0f, float(k / 4));
    };
    // Picks the first rung that covers the range within one and a half times the travel. For a
    // range of 1000 and a travel of 200, 2 reaches 600 and 2.5 reaches 750, so 5 is returned.
    if (range > travel) {
        if (range <= 1.5f * travel) return 1.0f;
        for (int i = 0; i < 160; ++i)
            if (range <= 1.5f * travel * ladder(i)) return ladder(i);
        return 1.0f;
    }
    // The narrow case divides instead. For a range of 1 and a travel of 200, 300 / 250 is still
    // above 1 but 300 / 500 is not, so a pixel is worth 1/500 and the full range takes 500 pixels.
    for (int i = 0; i < 160; ++i)
        if (1.5f * travel / ladder(i) <= range) return 1.0f / ladder(i);
    return 1.0f;
}

bool QV_View_Slider::hitHandle(vecT<float> point) {
    if (!getGraphic(kHandleGraphic)) return false;
    // The value may have moved since the last draw, so the rectangle is refreshed before the test.
    // Its edges count as inside.
    computeHandle();
    return point.x >= handleRect.x && point.x <= handleRect.x + handleRect.w && point.y >= handleRect.y &&
           point.y <= handleRect.y + handleRect.h;
}

bool QV_View_Slider::getMouseReturnPoint(vecT<float>* point) {
    if (!point) return false;
    computeHandle();
    *point = {handleRect.x + handleRect.w * 0.5f, handleRect.y + handleRect.h * 0.5f};
    return true;
}

// --- Snapping.

void QV_View_Slider::loadSnapPoints() {
    // An unbound snapping port passes null to the table. mouseDown calls this ahead of everything
    // that reads the table, so menu and drag work from the same points.
    snapPoints.load(getParamInfo(kSnappingPort) ? QV_ViewControl::getParameterValue(kSnappingPort) : nullptr);
}

float QV_View_Slider::snapValue(float v) const {
    // Guards the division below; a range of no width has no position to snap.
    if (max == min) return v;
    return min + (max - min) * snapPoints.snap((v - min) / (max - min));
}

void QV_View_Slider::addSnapMenuItems(int menu) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (snapPoints.count <= 0 || !menus) return;
    menus->addMenuItem(menu, 0, "", 0, QV_IMenuBuilder::kSeparator, nullptr);
    for (int64_t i = snapPoints.count - 1; i >= 0; --i) {
        const std::string text = std::string("set to ") + snapPoints.entries[i].name;
        // Entry i gets index i + 2 in the upper half of the identifier, so entry 0 becomes
        // 0x20005. performMenuCommand takes the 2 off again, so both places must change together.
        menus->addMenuItem(menu, int(((i + 2) << 16) | kEditCode), text.c_str(), 0, int(kSnapItemFlags), nullptr);
    }
}

// --- Drawing.

void QV_View_Slider::draw(QV_Context* context) {
    if (!context) return;
    // Has to come before computeHandle and positionOf, which place the handle and the value
    // graphic from `value`.
    if (feedbackIsValue) value = feedback;
    const QV_Rect& b = bounds_;
    if (QV_Graphic* g = getGraphic(kBackgroundGraphic)) g->paintInRect(context, &b, 1.0f);
    computeHandle();
    if (QV_Graphic* g = getGraphic(kHandleGraphic)) g->paintInRect(context, &handleRect, 1.0f);
    QV_SliderPainting::paintBackdrop(context, b, getColour(kBackgroundColour), getColour(kBorderColour));
    if (QV_Graphic* g = getGraphic(kValueGraphic)) g->paintInRect(context, &b, positionOf(value));
    if (QV_Colour* c = getColour(kValueColour)) {
        // With a feedback parameter bound, the bar shows the feedback in that parameter's own
        // range, while the handle still shows the value in the slider's range.
        const QV_ParameterInfo* fb = getParamInfo(kFeedbackPort);
        const float lo = fb ? fb->minValue : min;
        const float span = fb ? fb->maxValue - fb->minValue : max - min;
        const float v = fb ? feedback : value;
        context->setColour(c);
        QV_SliderPainting::fillBarFromZero(context, {b.x + 1.0f, b.y + 1.0f, b.w - 2.0f, b.h - 2.0f}, lo, span, v,
                                           vertical);
    }
    const QV_Rect t = track();
    // Edit mode outlines the track only where insets make it smaller than the bounds. The
    // half-pixel shift centres the one-pixel line on whole pixels.
    if (controlHost().getEditMode() && (t.w != b.w || t.h != b.h)) {
        context->setColour(0x440088FFu);
        context->strokeRect({t.x + 0.5f, t.y + 0.5f, t.w - 1.0f, t.h - 1.0f}, 1.0f);
    }
    MC_drawMatrixSpot(context);
}

void QV_View_Slider::drawModulationDepth(QV_Context* context, int, QV_Colour* beamColour,
                                         QV_Colour* highlightColour, float depth) {
    if (!context || depth == 0.0f) return;
    computeHandle();
    const float hh = handleRect.h;
    const vecT<float> c{handleRect.x + handleRect.w * 0.5f, handleRect.y + hh * 0.5f};
    const float s = 1.0f;
    // Depth counts in hundredths of the free height, and positive depth points up. With bounds 120
    // high, a handle of 20 and no insets, a depth of 50 ends the beam 50 pixels above the handle's
    // centre.
    float endY = c.y - depth * 0.01f * s * (bounds_.h - hh - topInset - bottomInset);
    // `lowest` and `highest` are y coordinates, so `lowest` is the upper end on screen. They keep
    // the beam's end half a handle inside the bounds.
    const float lowest = bounds_.y + hh * 0.5f;
    const float highest = bounds_.y + bounds_.h - hh * 0.5f;
    endY = endY < lowest ? lowest : (endY > highest ? highest : endY);
    const vecT<float> beam[2] = {c, {c.x, endY}};
    if (beamColour) context->setColour(beamColour);
    // The wide stroke goes first so that the narrow one lies on top and leaves it showing as an
    // edge. A null colour keeps whatever colour the context already has.
    context->strokePath(beam, 2, false, 3.0f);
    if (highlightColour) context->setColour(highlightColour);
    context->strokePath(beam, 2, false, 1.5f);
}

// --- Attributes, script lines, menus.

int QV_View_Slider::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // The base class fills the array first and its count is where the slider's entries begin, so
    // `out` needs room for seven more. They receive the addresses of this slider's fields.
    int n = QV_View_ModClient::getAttributeNames(out);
    out[n++] = P::floatValue("leftInset", &leftInset, 0, 16, 0, 1);
    out[n++] = P::floatValue("rightInset", &rightInset, 0, 16, 0, 1);
    out[n++] = P::floatValue("topInset", &topInset, 0, 16, 0, 1);
    out[n++] = P::floatValue("bottomInset", &bottomInset, 0, 16, 0, 1);
    out[n++] = P::yesNo("feedbackIsValue", &feedbackIsValue, false);
    out[n++] = P::yesNo("wantRTZ", &wantRTZ, false);
    out[n++] = P::yesNo("enableRelative", &enableRelative, true);
    return n;
}

void QV_View_Slider::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // Answers by adding itself to the menu named by `argument`, which also forms the upper half of
    // the identifier. The message ends here even if no item was added; the base class doesn't get
    // it.
    if (type == QV_ControlMessage::kLinkTargets) {
        QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
        if ((getEditModeWord() & kEditDisposed) == 0 && menus)
            menus->addMenuItem(argument, (argument << 16) | kValueToStringCode, getName(), 0,
                               data == this ? 0x60000 : 0, this);
        return;
    }
    QV_View_ModClient::receiveMessage(sender, type, argument, data);
}

void QV_View_Slider::copyStyleTo(QV_ViewControl* other) {
    // Orientation is all that is copied, and a control that isn't a slider is left alone.
    if (auto* slider = dynamic_cast<QV_View_Slider*>(other)) {
        slider->vertical = vertical;
        slider->upsideDown = upsideDown;
    }
}

void QV_View_Slider::outputControl(FILE* file) {
    QV_View_ModClient::outputControl(file);
    if (!file) return;
    std::fprintf(file, "\nPROPERTY control='%s' name='direction' id='0' value='%s'", getName(),
                 vertical ? "vertical" : "horizontal");
    // Written only when set, so a saved slider without this line keeps the default of false on
    // loading.
    if (upsideDown) std::fprintf(file, "\nPROPERTY control='%s' name='order' id='0' value='upsideDown'", getName());
}

void QV_View_Slider::outputProperties(FILE* file) {
    QV_View_ModClient::outputProperties(file);
    if (file) layerSelection.outputProperties(file, getName());
}

void QV_View_Slider::setProperty(const char* name, int32_t id, const char* text) {
    // Any text other than "vertical" means horizontal. Properties recognised here still go on to
    // the layer selection and the base class.
    if (name && text && std::strcmp(name, "direction") == 0) vertical = std::strcmp(text, "vertical") == 0;
    if (name && text && std::strcmp(name, "order") == 0) upsideDown = std::strcmp(text, "upsideDown") == 0;
    layerSelection.setProperty(*this, name, id, text);
    QV_View_ModClient::setProperty(name, id, text);
}

bool QV_View_Slider::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = QV_KnobMenuEntry::beginEditMenu(*this, point, open);
    if (!menus) return false;
    using M = QV_IMenuBuilder;
    menus->addMenuItem(0, 0, "-", 0, M::kSeparator, nullptr);
    menus->addMenuItem(0, (kSliderVerticalItem << 16) | kEditCode, "vertical", 0,
                       M::kCheckable | (vertical ? M::kChecked : 0), nullptr);
    menus->addMenuItem(0, (kUpsideDownItem << 16) | kEditCode, "upsideDown", 0,
                       M::kCheckable | (upsideDown ? M::kChecked : 0), nullptr);
    menus->addMenuItem(0, 0, "-", 0, M::kSeparator, nullptr);
    addValueToStringChoices(kValuePort, "Value To String", kValueToStringCode);
    layerSelection.performEditMenu(*this, menus, 2);
    // With `open` false the menu is built but not shown.
    if (open) menus->showMenu();
    return true;
}

bool QV_View_Slider::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // The lower 16 bits say which group an item belongs to and the upper 16 which item it is:
    // 0x20005 splits into code 5 and index 2. The unsigned shift keeps large identifiers from
    // giving a negative index.
    const int code = item ? (item->id & 0xFFFF) : 0;
    const int index = item ? int(uint32_t(item->id) >> 16) : 0;
    if (kind == kEditMenuKind && item) {
        if (code == kEditCode && index == kSliderVerticalItem) {
            vertical = !vertical;
            redraw();
            return true;
        }
        if (code == kEditCode && index == kUpsideDownItem) {
            upsideDown = !upsideDown;
            redraw();
            return true;
        }
        // The converter choices ("None" and the converters) come before the "Attach Pane" submenu, so their
        // submenu index is below the panes' and their identifiers are these two.
        if (item->id == kValueToStringCode || item->id == ((1 << 16) | kValueToStringCode)) {
            // The item's data is itself the converter pointer. If it is null, postStepInfo falls
            // back to value names or the plain number.
            if (QV_ParameterPort* port = getPort(kValuePort))
                port->converter = static_cast<QV_ValueToString::Converter*>(item->data);
            redraw();
            return true;
        }
        if (layerSelection.performMenuCommand(kind, chosen, item)) return true;
    }
    // Kind 0 separates snap items from the edit menu's equal identifiers, and the index test keeps
    // the lookup inside the table. In a range of 0 to 10, a position of 0.25 sends 2.5.
    if (kind == 0 && item && code == kEditCode && index >= 2 && index - 2 < snapPoints.count) {
        float v = min + (max - min) * snapPoints.entries[index - 2].position;
        ParameterValueSet(kValuePort, &v);
    }
    return QV_View_ModClient::performMenuCommand(point, kind, chosen, item);
}
