/*
 * Edits an interval with a lower and an upper end and keeps it in step with parameters and with
 * attached client views. The interval can arrive through the min and max ports, through zoom and
 * scroll, or from a client through SetMinMax, and minValue and maxValue are the shared state that
 * these paths write and the geometry reads. Clients and slider point at each other, so attaching,
 * detaching and destruction have to clear both sides. Zoom and scroll are a second form of the
 * same interval, and a flag keeps the two conversions from feeding each other.
 */
#include "QV_View/Controls/Sliders/QV_SliderPainting.h"
#include "QV_View/Controls/Sliders/QV_View_RangeSlider.h"

#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Controls/Sliders/iRangeSliderClient.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kRangeValueStyles[] = {1};
constexpr int32_t kRangeFixedStyles[] = {3};
const QV_PortDescriptor kRangeSliderPorts[] = {
    {0, "Min Value", 1, kRangeValueStyles}, {1, "Max Value", 1, kRangeValueStyles},
    {2, "Zoom", 1, kRangeValueStyles},      {3, "Scroll", 1, kRangeValueStyles},
    {4, "Fixed Max", 1, kRangeFixedStyles}, {5, "Fixed Bar", 1, kRangeFixedStyles},
};
const QV_ViewControl::SlotName kRangeSliderColours[] = {"Background", "Border", "Value", "Bar", "Shade"};
const QV_ViewControl::SlotName kRangeSliderGraphics[] = {"SliderBackground", "SliderMin", "SliderMax", "FixedMax"};

// Visits the tree depth-first (children before following siblings).
template <typename Visit>
void walkControls(QV_ViewControl* control, Visit& visit) {
    for (; control; control = control->getNextControl()) {
        visit(control);
        walkControls(control->getFirstChildControl(), visit);
    }
}
}  // namespace

QV_ViewControl* QV_View_RangeSlider::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_RangeSlider(host, bounds);
}

QV_View_RangeSlider::QV_View_RangeSlider(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("RangeSlider");
    initControl(0, 6, kRangeSliderPorts, 0, nullptr, 5, kRangeSliderColours, 4, kRangeSliderGraphics, true);
}

// Without this, clients would keep a pointer to a destroyed slider. A client that by now points at
// another slider keeps that pointer.
QV_View_RangeSlider::~QV_View_RangeSlider() {
    for (iRangeSliderClient*& client : clients) {
        if (!client) continue;
        QV_STD::printMessage("disConnect!");
        if (client->slider == this) {
            QV_STD::printMessage("RangeSlider %X -> NULL", lowBits(this));
            client->slider = nullptr;
        }
        client = nullptr;
    }
}

// Fills seven entries and returns that number, so out needs room for them. The entries are given
// the addresses of this object's fields.
int QV_View_RangeSlider::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("triangle Height", &triangleHeight, 3, 16, 6, 1);
    out[n++] = P::floatValue("Glue Distance", &glueDistance, 3, 24, 6, 1);
    out[n++] = P::yesNo("Vertical", &vertical, true);
    out[n++] = P::yesNo("Flip Triangles", &flipTriangles, false);
    out[n++] = P::yesNo("Drag Middle", &dragMiddle, false);
    out[n++] = P::yesNo("Slidable", &slidable, false);
    out[n++] = P::yesNo("Is Scrollbar", &isScrollbar, false);
    return n;
}

// --- Ports.

float QV_View_RangeSlider::currentOr(int port, float fallback) {
    if (!getParamInfo(port)) return fallback;
    const void* address = QV_ViewControl::getParameterValue(port);
    if (!address) return fallback;
    float v;
    std::memcpy(&v, address, sizeof v);
    return v;
}

bool QV_View_RangeSlider::connectParameterPort(int port, QV_ParameterInfo* param) {
    // The base class goes first because currentOr below looks the port up through getParamInfo.
    const bool connected = QV_ViewControl::connectParameterPort(port, param);
    if (port == kFixedMaxPort || port == kFixedBarPort) wakeTimer();
    if (param && port == kMinPort) {
        minLow = param->minValue;
        minHigh = param->maxValue;
        minValue = currentOr(kMinPort, minValue);
    } else if (param && port == kMaxPort) {
        maxLow = param->minValue;
        maxHigh = param->maxValue;
        maxValue = currentOr(kMaxPort, maxValue);
    }
    return connected;
}

void QV_View_RangeSlider::setParameterValue(int port, const void* arriving) {
    QV_ViewControl::setParameterValue(port, arriving);
    if (!arriving) return;
    float v;
    std::memcpy(&v, arriving, sizeof v);
    if (port == kMinPort) minValue = v;
    if (port == kMaxPort) maxValue = v;
    // Zoom and scroll values that arrive while sendZoomScroll is sending do not recompute the
    // interval they were made from.
    if ((port != kZoomPort && port != kScrollPort) || sendingZoomScroll) return;
    const QV_ParameterInfo* parameter = getParamInfo(port);
    if (!parameter) return;
    // Zoom or scroll parameters of no width say nothing about the range.
    if (port == kZoomPort) {
        if (parameter->maxValue == 0.0f) return;
        // A twentieth of the parameter's maximum is one halving of the visible width, so the full
        // value stands for 20 halvings.
        zoom = v / (parameter->maxValue * 0.05f);
    } else {
        if (parameter->maxValue == parameter->minValue) return;
        scroll = (v - parameter->minValue) / (parameter->maxValue - parameter->minValue);
    }
    // b is the visible share of the span and c the share that lies before it. Zoom 1 with scroll
    // 0.5 gives b = 0.5 and c = 0.25, which shows 0.25 to 0.75 of the span.
    const float b = std::exp2(-zoom);
    const float c = (1.0f - b) * scroll;
    minValue = c * span();
    maxValue = (b + c) * span();
    redraw();
}

// Stores the end before sending it, so the slider holds the new value even when the port has no
// parameter.
void QV_View_RangeSlider::sendEnd(int port, float v) {
    if (port == kMinPort) minValue = v;
    if (port == kMaxPort) maxValue = v;
    if (getParamInfo(port)) ParameterValueSet(port, &v);
}

// The reverse of the conversion in setParameterValue. It needs both parameters and a range wider
// than zero; otherwise nothing is sent.
void QV_View_RangeSlider::sendZoomScroll() {
    const QV_ParameterInfo* zoomParameter = getParamInfo(kZoomPort);
    const QV_ParameterInfo* scrollParameter = getParamInfo(kScrollPort);
    const double R = double(maxHigh) - double(minLow);
    if (!zoomParameter || !scrollParameter || !(R > 0.0)) return;
    // Shrinking the ends by k and adding 0.01 to the width keeps the logarithm finite when both
    // ends meet. With R = 100 and both ends at 50, the width is 0.01, about 13.3 halvings, and s
    // is 0.5. The full interval 0 to 100 still gives a width of 100.
    const double k = (R - 0.01) / R;
    const double a0 = k * double(minValue);
    const double a1 = k * double(maxValue);
    const double width = a1 + 0.01 - a0;
    if (!(width > 0.0)) return;
    const double octaves = std::log2(R / width);
    // At full width there is nothing to scroll and R - width would be a zero divisor.
    const double s = width == R ? 0.0 : a0 / (R - width);
    float zoomValue = float(octaves * double(zoomParameter->maxValue) * 0.05);
    float scrollValue = float(double(scrollParameter->maxValue - scrollParameter->minValue) * s +
                              double(scrollParameter->minValue));
    // The flag has to span both calls: between them zoom is new but scroll is still old, and an
    // interval worked out from that pair would be wrong.
    sendingZoomScroll = true;
    ParameterValueSet(kZoomPort, &zoomValue);
    ParameterValueSet(kScrollPort, &scrollValue);
    sendingZoomScroll = false;
}

// --- The range and its clients.

bool QV_View_RangeSlider::isClient(const void* object) const {
    if (!object) return false;
    for (const iRangeSliderClient* client : clients)
        if (client && static_cast<const void*>(client) == object) return true;
    return false;
}

// The sender is left out because the range came from it.
void QV_View_RangeSlider::tellClients(const void* sender) {
    for (iRangeSliderClient* client : clients)
        if (client && static_cast<const void*>(client) != sender) client->setVisibleRange(minValue, maxValue);
}

void QV_View_RangeSlider::logMinAboveFixedMax(float min) {
    // A stuck engine value would ask again on every tick: the call stack goes to the log at most once a second.
    const auto now = std::chrono::steady_clock::now();
    // The flag lets the first report through, when there is no earlier time to compare with. The
    // message below is held back together with the call stack.
    if (backtraceLogged_ && now - lastBacktrace_ < std::chrono::seconds(1)) return;
    backtraceLogged_ = true;
    lastBacktrace_ = now;
    QV_STD::printBacktrace();
    QV_STD::printMessage("inMinValue > rightHandleFixed %.7f %.7f", double(min), double(fixedMax));
}

// Takes a new interval from a client or another sender. A fixed maximum is applied first, then the
// sender's limits are taken over if it is a client, and only then is the interval checked. With
// both end parameters connected it is sent or refused as a whole; without them it is moved back
// into the range.
void QV_View_RangeSlider::SetMinMax(const void* sender, float min, float max) {
    // The value -1 means that no maximum is fixed. Otherwise the upper end is pinned to it and the
    // lower end may not pass it.
    if (fixedMax != -1.0f) {
        max = fixedMax;
        if (min > fixedMax) {
            logMinAboveFixedMax(min);
            min = fixedMax;
        }
    }
    for (iRangeSliderClient* client : clients)
        if (client && static_cast<const void*>(client) == sender) {
            // The limits leave room for the smallest span: a range end of 1000 and a minimum span
            // of 10 let the lower end run 0 to 990 and the upper end 10 to 1000.
            minimumSpan = client->getMinimumSpan();
            minLow = 0.0f;
            minHigh = client->getRangeEnd() - minimumSpan;
            maxHigh = client->getRangeEnd();
            maxLow = minimumSpan;
        }
    const QV_ParameterInfo* lower = getParamInfo(kMinPort);
    const QV_ParameterInfo* upper = getParamInfo(kMaxPort);
    if (lower && upper) {
        if (min >= lower->minValue && max <= upper->maxValue) {
            sendEnd(kMinPort, min);
            sendEnd(kMaxPort, max);
            tellClients(sender);
        } else {
            QV_STD::printMessage("QV_View_RangeSlider::SetMinMax not in Range...");
        }
        return;
    }
    // This is the width before the call, not the requested one. With 20 to 50 showing and an upper
    // limit of 100, a request for 80 to 110 becomes 70 to 100, so pushing against an end moves the
    // interval without squeezing it.
    const float width = maxValue - minValue;
    if (min < minLow) {
        min = minLow;
        max = width + minLow;
    }
    if (max > maxHigh) {
        max = maxHigh;
        min = maxHigh - width;
    }
    // An interval wider than the range fails here: a width of 120 against a limit of 100 gives a
    // lower end of -20, and the old values stay.
    if (min >= 0.0f && max <= maxHigh) {
        minValue = min;
        maxValue = max;
        tellClients(sender);
        redraw();
    } else {
        QV_STD::printMessage("QV_View_RangeSlider::SetMinMax not in Range... !(paramInfoUpper && paramInfoLower)");
    }
}

// Detaches the client first in either case, so attaching it again cannot take up two slots.
// Attaching also resets the interval to the client's whole range, which means that with several
// clients the last one attached sets the limits.
void QV_View_RangeSlider::attachClient(iRangeSliderClient* client, bool attach) {
    if (!client) return;
    for (iRangeSliderClient*& slot : clients) {
        if (slot != client) continue;
        slot = nullptr;
        QV_STD::printMessage("disConnect!");
        if (client->slider == this) {
            QV_STD::printMessage("RangeSlider %X -> NULL", lowBits(this));
            client->slider = nullptr;
        }
    }
    if (!attach) return;
    int free = -1;
    for (int i = 0; i < kMaxClients && free < 0; ++i)
        if (!clients[i]) free = i;
    // With every slot taken the client is not connected, and its slider pointer is not set here.
    if (free < 0) return;
    client->connectSlider(this, true);
    clients[free] = client;
    minimumSpan = client->getMinimumSpan();
    minLow = 0.0f;
    minHigh = client->getRangeEnd() - minimumSpan;
    maxHigh = client->getRangeEnd();
    maxLow = minimumSpan;
    minValue = 0.0f;
    maxValue = maxHigh;
}

// --- Geometry and drawing.

float QV_View_RangeSlider::positionOf(float v) const {
    const float tH = triangleHeight;
    const float s = span();
    const float u = s != 0.0f ? v / s : 0.0f;
    return vertical ? bounds_.y + tH + (1.0f - u) * (bounds_.h - 2.0f * tH)
                    : bounds_.x + tH + u * (bounds_.w - 2.0f * tH);
}

QV_Rect QV_View_RangeSlider::barRect() const {
    const float pMin = positionOf(minValue);
    const float pMax = positionOf(maxValue);
    // On a vertical slider the upper end has the smaller y, so the bar starts at pMax.
    return vertical ? QV_Rect{bounds_.x, pMax, bounds_.w, pMin - pMax} : QV_Rect{pMin, bounds_.y, pMax - pMin, bounds_.h};
}

// The handles lie outside the bar, this one below it or to its left. Even when both ends are equal
// they touch without overlapping, and each can still be picked up.
QV_Rect QV_View_RangeSlider::lowerHandle() const {
    const float p = positionOf(minValue);
    const float tH = triangleHeight;
    return vertical ? QV_Rect{bounds_.x, p, bounds_.w, tH} : QV_Rect{p - tH, bounds_.y, tH, bounds_.h};
}

QV_Rect QV_View_RangeSlider::upperHandle() const {
    const float p = positionOf(maxValue);
    const float tH = triangleHeight;
    return vertical ? QV_Rect{bounds_.x, p - tH, bounds_.w, tH} : QV_Rect{p, bounds_.y, tH, bounds_.h};
}

float QV_View_RangeSlider::lowerCentre() const {
    // The sign follows lowerHandle, which extends downwards on a vertical slider and to the left
    // on a horizontal one.
    return positionOf(minValue) + (vertical ? 0.5f : -0.5f) * triangleHeight;
}

float QV_View_RangeSlider::upperCentre() const {
    return positionOf(maxValue) + (vertical ? -0.5f : 0.5f) * triangleHeight;
}

void QV_View_RangeSlider::paintTriangle(QV_Context* context, const QV_Rect& r, bool upper) {
    const vecT<float> tl{r.x, r.y}, tr{r.x + r.w, r.y}, bl{r.x, r.y + r.h}, br{r.x + r.w, r.y + r.h};
    // The right angle lies on the side that touches the bar.
    vecT<float> corners[3];
    // In each case corners 1 and 2 form the edge against the bar and corner 0 is the far point.
    // Flipping moves just corner 0 to the other side, so the triangle is mirrored and stays in its
    // rectangle.
    if (!upper && vertical) {
        corners[0] = flipTriangles ? bl : br, corners[1] = tl, corners[2] = tr;
    } else if (!upper) {
        corners[0] = flipTriangles ? bl : tl, corners[1] = br, corners[2] = tr;
    } else if (vertical) {
        corners[0] = flipTriangles ? tl : tr, corners[1] = bl, corners[2] = br;
    } else {
        corners[0] = flipTriangles ? br : tr, corners[1] = tl, corners[2] = bl;
    }
    context->fillPath(corners, 3);
}

void QV_View_RangeSlider::draw(QV_Context* context) {
    // Written as a negation so that a NaN span is refused as well.
    if (!context || !(span() > 0.0f)) return;
    const QV_Rect& b = bounds_;
    if (QV_Graphic* g = getGraphic(kBackgroundGraphic)) g->paintInRect(context, &b, 1.0f);
    QV_SliderPainting::paintBackdrop(context, b, getColour(kBackgroundColour), getColour(kBorderColour));
    const QV_Rect bar = barRect();
    if (QV_Colour* c = getColour(kShadeColour)) {
        context->setColour(c);
        // On a vertical slider this is the part above the bar, which holds the larger values. Both
        // shades reach under the handles and are therefore painted before them.
        const QV_Rect before = vertical ? QV_Rect{b.x, b.y, b.w, bar.y - b.y} : QV_Rect{b.x, b.y, bar.x - b.x, b.h};
        const QV_Rect after = vertical ? QV_Rect{b.x, bar.y + bar.h, b.w, b.y + b.h - bar.y - bar.h}
                                       : QV_Rect{bar.x + bar.w, b.y, b.x + b.w - bar.x - bar.w, b.h};
        if (before.w > 0.0f && before.h > 0.0f) context->fillRect(before);
        if (after.w > 0.0f && after.h > 0.0f) context->fillRect(after);
    }
    if (QV_Colour* c = getColour(kBarColour)) {
        context->setColour(c);
        context->fillRect(bar);
    }
    const bool focused = hasKeyboardFocus();
    const QV_Rect lower = lowerHandle();
    const QV_Rect upper = upperHandle();
    // The focus outline goes down before the handle, so the handle is painted over it. Selecting
    // the whole range outlines both handles.
    if (focused && (selectedElement == kLowerHandle || selectedElement == kWholeRange)) {
        context->setColour(1.0f, 1.0f, 1.0f, 0.25f);
        context->strokeRect(lower, 1.0f);
    }
    if (QV_Graphic* g = getGraphic(kMinGraphic)) {
        g->paintInRect(context, &lower, 1.0f);
    } else if (QV_Colour* c = getColour(kValueColour)) {
        context->setColour(c);
        paintTriangle(context, lower, false);
    }
    if (focused && (selectedElement == kUpperHandle || selectedElement == kWholeRange)) {
        context->setColour(1.0f, 1.0f, 1.0f, 0.25f);
        context->strokeRect(upper, 1.0f);
    }
    // The fixed-maximum graphic is used only when a maximum is set and the graphic exists;
    // otherwise the ordinary one serves, and failing that a triangle.
    QV_Graphic* top = fixedMax >= 0.0f && getGraphic(kFixedMaxGraphic) ? getGraphic(kFixedMaxGraphic)
                                                                        : getGraphic(kMaxGraphic);
    if (top) {
        top->paintInRect(context, &upper, 1.0f);
    } else if (QV_Colour* c = getColour(kValueColour)) {
        context->setColour(c);
        paintTriangle(context, upper, true);
    }
}

// --- Script lines and menus.

void QV_View_RangeSlider::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (!file) return;
    for (int slot = 0; slot < kMaxClients; ++slot) {
        // A client that is not a control has no name to save, and an empty slot gives null here
        // too.
        auto* control = dynamic_cast<QV_ViewControl*>(clients[slot]);
        if (!control) continue;
        QV_STD::printMessage("Name %d %s", slot, control->getName());
        std::fprintf(file, "\nPROPERTY control='%s' name='client' id='%d' value='%s'", getName(), slot,
                     control->getName());
    }
}

void QV_View_RangeSlider::setProperty(const char* name, int32_t id, const char* text) {
    // Finds the client by name and ignores the slot number, so the first control with that name in
    // tree order wins. The control must already exist when the line is read; if it does not, the
    // line goes on to the base class.
    if (name && text && std::strcmp(name, "client") == 0) {
        QV_ViewControl* found = nullptr;
        auto visit = [&](QV_ViewControl* control) {
            if (!found && std::strcmp(control->getName(), text) == 0) found = control;
        };
        walkControls(controlHost().getRootViewControl(), visit);
        if (found) {
            if (auto* client = dynamic_cast<iRangeSliderClient*>(found))
                attachClient(client, true);
            else
                QV_STD::printMessage(
                    "NULL -> iRangeSliderClient* client = dynamic_cast<iRangeSliderClient*>( inClient );");
            return;
        }
    }
    QV_ViewControl::setProperty(name, id, text);
}

bool QV_View_RangeSlider::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = QV_KnobMenuEntry::beginEditMenu(*this, point, open);
    if (!menus) return false;
    const int submenu = menus->beginSubMenu(0, "Range Slider Clients", 0, false);
    int visited = 0;
    int found = 0;
    auto visit = [&](QV_ViewControl* control) {
        ++visited;
        auto* client = dynamic_cast<iRangeSliderClient*>(control);
        // Disposed controls are still in the tree but are not offered.
        if (!client || (control->getEditModeWord() & kEditDisposed) != 0) return;
        ++found;
        const bool attached = client->slider == this;
        // The item carries the control as a QV_ViewControl pointer. performMenuCommand must cast
        // it back to exactly that type before it looks for the client interface.
        menus->addMenuItem(submenu, kClientCode, control->getName(), 0, attached ? 0x60000 : 0, control);
    };
    walkControls(controlHost().getRootViewControl(), visit);
    QV_STD::printMessage("RangeSlider_MenuMaker visitied %d controls, found %d sliders", visited, found);
    if (open) menus->showMenu();
    return true;
}

bool QV_View_RangeSlider::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // The whole id has to match, not just its low 16 bits, because client items carry no item
    // number and are told apart by their data.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kClientCode && item->id == kClientCode) {
        if (auto* client = dynamic_cast<iRangeSliderClient*>(static_cast<QV_ViewControl*>(item->data))) {
            // Choosing an attached client detaches it, and choosing another one attaches it.
            attachClient(client, client->slider != this);
            redraw();
        }
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
