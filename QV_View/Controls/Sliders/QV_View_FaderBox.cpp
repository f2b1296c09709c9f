/*
 * Shows up to sixteen parameters side by side as bars and handles and turns pointer positions into
 * new values for them. Port 0 carries the highlight and port k + 1 belongs to fader k, an offset
 * that every method here has to keep. Mouse events find a fader through faderAt and send its value
 * out with ParameterValueSet, while setParameterValue is where arriving values reach the array
 * that draw reads. The timer polls the highlight port and asks for a redraw when another fader is
 * to be lit.
 */
#include "QV_View/Controls/Sliders/QV_SliderPainting.h"
#include "QV_View/Controls/Sliders/QV_View_FaderBox.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

#include <cmath>
#include <cstring>

#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kHiliteStyles[] = {3, 0};
constexpr int32_t kFaderStyles[] = {1, 2};
const QV_PortDescriptor kFaderBoxPorts[] = {
    {0, "Hilite Step", 2, kHiliteStyles}, {1, "Value 1", 2, kFaderStyles},   {2, "Value 2", 2, kFaderStyles},
    {3, "Value 3", 2, kFaderStyles},      {4, "Value 4", 2, kFaderStyles},   {5, "Value 5", 2, kFaderStyles},
    {6, "Value 6", 2, kFaderStyles},      {7, "Value 7", 2, kFaderStyles},   {8, "Value 8", 2, kFaderStyles},
    {9, "Value 9", 2, kFaderStyles},      {10, "Value 10", 2, kFaderStyles}, {11, "Value 11", 2, kFaderStyles},
    {12, "Value 12", 2, kFaderStyles},    {13, "Value 13", 2, kFaderStyles}, {14, "Value 14", 2, kFaderStyles},
    {15, "Value 15", 2, kFaderStyles},    {16, "Value 16", 2, kFaderStyles},
};
const QV_ViewControl::SlotName kFaderBoxColours[] = {"Background", "Border", "Value", "Hilite"};
const QV_ViewControl::SlotName kFaderBoxGraphics[] = {"SliderBackground", "SliderValue", "SliderHandle"};
}  // namespace

QV_ViewControl* QV_View_FaderBox::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_FaderBox(host, bounds, kMaxFaders);
}

// The count is clamped to 1..16, so cell and timer can divide by it and the arrays are large
// enough. The ranges start as 0..1 until a parameter is connected, and count + 1 ports are
// registered because of the highlight port.
QV_View_FaderBox::QV_View_FaderBox(QV_ControlHost* host, const QV_Rect& bounds, int faders)
    : QV_ViewControl(host, bounds), count(faders < 1 ? 1 : (faders > kMaxFaders ? kMaxFaders : faders)) {
    for (int k = 0; k < kMaxFaders; ++k) max[k] = 1.0f;
    setNumberedName("FaderBox16");
    initControl(0, count + 1, kFaderBoxPorts, 0, nullptr, 4, kFaderBoxColours, 3, kFaderBoxGraphics, true);
}

// A null parameter leaves the last range in place.
bool QV_View_FaderBox::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (param && port >= 1 && port <= count) {
        min[port - 1] = param->minValue;
        max[port - 1] = param->maxValue;
        defaultValue[port - 1] = param->defaultValue;
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_FaderBox::setParameterValue(int port, const void* arriving) {
    if (arriving && port >= 1 && port <= count) std::memcpy(&value[port - 1], arriving, sizeof(float));
    QV_ViewControl::setParameterValue(port, arriving);
}

QV_Rect QV_View_FaderBox::cell(int k) const {
    const QV_Rect inner{bounds_.x + 1.0f, bounds_.y + 1.0f, bounds_.w - 2.0f, bounds_.h - 2.0f};
    if (vertical) {
        const float cw = inner.w / float(count);
        // Each cell gives up one pixel, half on either side: an inner width of 160 with 16 faders
        // makes steps of 10 and cells 9 wide.
        return {inner.x + 0.5f + float(k) * cw, inner.y, cw - 1.0f, inner.h};
    }
    const float ch = inner.h / float(count);
    return {inner.x, inner.y + 0.5f + float(k) * ch, inner.w, ch - 1.0f};
}

// Tests only the axis along the row. A pointer that has left the box at the top or bottom of a
// vertical fader still finds it, and mouseDrag then clamps the value to the end of its range.
int QV_View_FaderBox::faderAt(vecT<float> point) const {
    for (int k = 0; k < count; ++k) {
        const QV_Rect c = cell(k);
        const float p = vertical ? point.x : point.y;
        const float start = vertical ? c.x : c.y;
        const float length = vertical ? c.w : c.h;
        if (p >= start && p < start + length) return k;
    }
    return -1;
}

bool QV_View_FaderBox::mouseDown(vecT<float> point, uint32_t modifiers) {
    // With Control held the press is reported as not handled and no value changes.
    if ((modifiers & QV_Keys::kControl) != 0) return false;
    mouseDrag(point, modifiers);
    return true;
}

bool QV_View_FaderBox::mouseDrag(vecT<float> point, uint32_t) {
    const int k = faderAt(point);
    // In a gap nothing is set, but the drag still counts as handled.
    if (k < 0) return true;
    const QV_Rect inner{bounds_.x + 1.0f, bounds_.y + 1.0f, bounds_.w - 2.0f, bounds_.h - 2.0f};
    // Screen y grows downwards, so the vertical case is flipped: with inner.y = 1 and inner.h =
    // 100, y = 26 gives t = 0.75, which in a range of 0..2 becomes v = 1.5.
    float t = vertical ? 1.0f - (point.y - inner.y) / inner.h : (point.x - inner.x) / inner.w;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float v = min[k] + (max[k] - min[k]) * t;
    if (v != value[k]) ParameterValueSet(k + 1, &v);
    return true;
}

void QV_View_FaderBox::mouseUp(vecT<float> point, uint32_t modifiers) { mouseDrag(point, modifiers); }

void QV_View_FaderBox::timer() {
    if (!getParamInfo(0)) return;
    const void* engine = getParameterValue(0);
    if (!engine) return;
    float x;
    std::memcpy(&x, engine, sizeof x);
    // Converting a float outside the range of int is undefined, so NaN, infinities and magnitudes
    // above 2.0e9 are dropped before the cast.
    if (!std::isfinite(x) || std::fabs(x) > 2.0e9f) return;
    // Steps wrap round the box: with 16 faders, 18.7 is cut to 18 and lights fader 2.
    int k = int(x) % count;
    if (k < 0) k = -1;  // a negative remainder highlights nothing
    if (k == highlighted) return;
    highlighted = k;
    // Port 0 lies outside the fader ports, so this changes no fader's value and just passes the
    // step on to the base class.
    setParameterValue(0, &x);
    redraw();
}

// Paints from back to front: the backdrop, then for each cell the value graphic, the bar and the
// handle. A fader whose range has no width gets no bar, and its handle rests at position 0.
void QV_View_FaderBox::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect& b = bounds_;
    if (QV_Graphic* g = getGraphic(kBackgroundGraphic)) g->paintInRect(context, &b, 1.0f);
    QV_SliderPainting::paintBackdrop(context, b, getColour(kBackgroundColour), getColour(kBorderColour));
    QV_Graphic* handle = getGraphic(kHandleGraphic);
    for (int k = 0; k < count; ++k) {
        const float r = max[k] - min[k];
        const float p = r != 0.0f ? (value[k] - min[k]) / r : 0.0f;
        const QV_Rect c = cell(k);
        if (QV_Graphic* g = getGraphic(kValueGraphic)) g->paintInRect(context, &c, p);
        QV_Colour* colour = getColour(kValueColour);
        if (colour && r != 0.0f) {
            if (k == highlighted && getColour(kHiliteColour)) colour = getColour(kHiliteColour);
            context->setColour(colour);
            const QV_Rect R{c.x + 1.0f, c.y + 1.0f, c.w - 2.0f, c.h - 2.0f};
            const float length = std::fabs(value[k] / r) * R.h;
            if (vertical && k == highlighted && length < 1.0f) {
                // The highlighted fader stays visible: one pixel centred on its position.
                const float z = R.y + R.h + min[k] * R.h / r;
                // In a range 0..1 with R.h = 100, the value 0.005 gives a length of 0.5 and a
                // middle 0.25 above the zero line, so the mark runs from 0.75 above it to 0.25
                // below.
                const float middle = value[k] > 0.0f ? z - length * 0.5f : z + length * 0.5f;
                context->fillRect({R.x, middle - 0.5f, R.w, 1.0f});
            } else {
                QV_SliderPainting::fillBarFromZero(context, R, min[k], r, value[k], vertical);
            }
        }
        if (QV_SliderPainting::hasSize(handle)) {
            const QV_Rect h = QV_SliderPainting::handleRect(*handle, c, p, vertical);
            handle->paintInRect(context, &h, p);
        }
    }
}

void QV_View_FaderBox::outputControl(FILE* file) {
    QV_ViewControl::outputControl(file);
    if (file)
        std::fprintf(file, "\nPROPERTY control='%s' name='direction' id='0' value='%s'", getName(),
                     vertical ? "vertical" : "horizontal");
}

void QV_View_FaderBox::setProperty(const char* name, int32_t id, const char* text) {
    // Any text other than "vertical" makes the box horizontal. The base class sees the property in
    // either case.
    if (name && text && std::strcmp(name, "direction") == 0) vertical = std::strcmp(text, "vertical") == 0;
    QV_ViewControl::setProperty(name, id, text);
}

bool QV_View_FaderBox::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = QV_KnobMenuEntry::beginEditMenu(*this, point, open);
    if (!menus) return false;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    // The low 16 bits of the id hold the edit code and the high bits the item number;
    // performMenuCommand takes them apart in the same way.
    menus->addMenuItem(0, (1 << 16) | kEditCode, "vertical", 0,
                       QV_IMenuBuilder::kCheckable | (vertical ? QV_IMenuBuilder::kChecked : 0), nullptr);
    if (open) menus->showMenu();
    return true;
}

bool QV_View_FaderBox::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // A call without a choice changes nothing and is reported as handled.
    if (!chosen) return true;
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kEditCode) {
        if ((uint32_t(item->id) >> 16) == 1) {
            vertical = !vertical;
            redraw();
        }
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
