/*
 * Keeps the curve strip's data in step with the engine: it takes in the module descriptor and the
 * position list, and collects one preview polyline per slot through a single curve port. The
 * descriptor supplies the names by which the curve parameters are found. The timer counts down to
 * fetchDuePreviews, fetchPreview asks for a curve, and its value comes back through
 * setParameterValue to takeCurve. takeCurve learns the slot from requestedCurve alone, so that
 * must be set before the value is asked for. New positions or a changed preset mark the previews
 * stale and wake the timer.
 */
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kSplineSelectDescriptorStyles[] = {QV_ParamStyle::k_binary};
constexpr int32_t kSplineSelectPositionStyles[] = {2564};
constexpr int32_t kSplineSelectCurveStyles[] = {516};
constexpr int32_t kSplineSelectMorphStyles[] = {QV_ParamStyle::k_float};
// The ids follow the order of the Port enum, whose values portAt and the switch in
// setParameterValue use as port numbers: id 2 is kRenderCurvePort. Moving an entry here means
// moving it in the enum too.
const QV_PortDescriptor kSplineSelectPorts[] = {{0, "Module Descriptor", 1, kSplineSelectDescriptorStyles},
                                                {1, "Curve Position", 1, kSplineSelectPositionStyles},
                                                {2, "RenderCurve", 1, kSplineSelectCurveStyles},
                                                {3, "CurveMorph", 1, kSplineSelectMorphStyles}};
// The names stand in the order of ColourSlot, and the graphics below in the order of GraphicSlot.
// The constructor passes the enums' counts, 10 and 7, as the lengths of these tables, so a table
// and its enum have to grow together.
const QV_ViewControl::SlotName kSplineSelectColours[] = {
    "Background", "Border",    "Legend",      "SelectLine",  "SelectDot",
    "SelectHighlight", "Connector", "PreviewBack", "PreviewLine", "PreviewHighlight"};
const QV_ViewControl::SlotName kSplineSelectGraphics[] = {"Background",    "Indicator",         "IndicatorHighlight",
                                                          "CurveBack",     "CurveHighlight",    "CurveBackSml",
                                                          "CurveHighlightSml"};

// Copies the bytes instead of reading through a cast pointer, so the address need not be aligned
// for a uint32_t. Four bytes must be readable there.
uint32_t splineSelectMagic(const void* value) {
    uint32_t magic = 0;
    std::memcpy(&magic, value, sizeof magic);
    return magic;
}

// Whether the bound parameter holds at least `size` bytes: a smaller engine block is never read past its end.
bool splineSelectPortHolds(const QV_ParameterPort* record, size_t size) {
    // With no record or no bound parameter there is no size to compare with, and the answer is
    // true. A maximum that is not a number fails the comparison and gives false.
    return !record || !record->parameter || record->parameter->maxValue >= float(size);
}

// The curve names come from engine data: only literal text around exactly one "%d" is formatted, so that the data
// cannot steer the formatting; the name must fit 31 characters.
bool formatSplineSelectName(const char* format, size_t length, int number, char (&out)[32]) {
    // The text is built apart and copied only once accepted, so a refused pattern leaves `out`
    // untouched. "Wave%d" with 3 gives "Wave3"; "Wave%02d", "Wave%%" and plain "Wave" are refused.
    std::string made;
    int conversions = 0;
    for (size_t i = 0; i < length; ++i) {
        if (format[i] != '%') {
            made += format[i];
            continue;
        }
        if (i + 1 >= length || format[i + 1] != 'd' || ++conversions > 1) return false;
        made += std::to_string(number);
        ++i;
    }
    // sizeof out - 1 is 31: the last byte is kept for the terminator, which the copy below takes
    // along.
    if (conversions != 1 || made.size() > sizeof out - 1) return false;
    std::memcpy(out, made.c_str(), made.size() + 1);
    return true;
}

}  // namespace

QV_View_UnoSplineSelect::QV_View_UnoSplineSelect(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    initControl(0, kPortCount, kSplineSelectPorts, 0, nullptr, kColourCount, kSplineSelectColours, kGraphicCount,
                kSplineSelectGraphics, true);
    setNumberedName("UnoSplineSelect");
    // The strip starts with a curve at each end of the axis, which also meets the minimum of two
    // active curves that takePositions keeps up.
    entries[0] = {0.0f, kActive};
    entries[1] = {100.0f, kActive};
}

QV_ViewControl* QV_View_UnoSplineSelect::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_UnoSplineSelect(host, bounds);
}

// `out` needs room for 17 entries. The number after the two limits repeats the member's
// initialiser in the class, such as 10 for legendHeight, so the two are to be changed together.
int QV_View_UnoSplineSelect::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("Legend Height", &legendHeight, 0, 32, 10, 1);
    out[n++] = P::floatValue("Legend FontSize", &legendFontSize, 6, 14, 8, 1);
    out[n++] = P::integer("Legend Divisions", &legendDivisions, 1, 10, 10);
    out[n++] = P::floatValue("SelectLine Y", &selectLineY, 0, 50, 20, 1);
    out[n++] = P::floatValue("SelectLine Margin X", &selectLineMarginX, 10, 100, 50, 1);
    out[n++] = P::floatValue("SelectLine Radius", &selectLineRadius, 1, 8, 2, 0.02f);
    out[n++] = P::floatValue("SelectLine Width", &selectLineWidth, 1, 8, 2, 0.1f);
    out[n++] = P::integer("SelectLine Style", &selectLineStyle, 0, 3, 0);
    out[n++] = P::floatValue("Curve Point Radius", &curvePointRadius, 1, 8, 4, 0.1f);
    out[n++] = P::floatValue("Connectors Height", &connectorsHeight, 0, 50, 20, 1);
    out[n++] = P::floatValue("Connectors Line Width", &connectorsLineWidth, 0, 4, 2, 0.1f);
    out[n++] = P::floatValue("Previews Height", &previewsHeight, 0, 100, 50, 1);
    out[n++] = P::floatValue("Max Previews Width", &maxPreviewsWidth, 50, 200, 100, 1);
    out[n++] = P::floatValue("Min Previews Width", &minPreviewsWidth, 10, 200, 100, 1);
    out[n++] = P::floatValue("Front Preview Scale", &frontPreviewScale, 100, 200, 110, 1);
    out[n++] = P::floatValue("Preview Margin X", &previewMarginX, 0, 10, 8, 1);
    out[n++] = P::floatValue("Preview Margin Y", &previewMarginY, 0, 10, 8, 1);
    return n;
}

// --- Curves and positions.

std::vector<int> QV_View_UnoSplineSelect::getSortedActiveCurves() const {
    std::vector<int> order;
    order.reserve(kMaxCurves);
    for (int i = 0; i < numCurves; ++i)
        if (entries[i].flags & kActive) order.push_back(i);
    // A position that is not a number sorts as 0, so that the order stays a strict one.
    auto key = [this](int i) { return std::isnan(entries[i].position) ? 0.0f : entries[i].position; };
    // With active slots 0, 1 and 2 at 50, not-a-number and 0, the keys are 50, 0 and 0 and the
    // order becomes 1, 2, 0: the tie keeps slot order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

int QV_View_UnoSplineSelect::countActive() const {
    int n = 0;
    for (int i = 0; i < numCurves; ++i)
        if (entries[i].flags & kActive) ++n;
    return n;
}

// Sets selectedCurve and the flags together, because takePositions compares the flagged slot of an
// incoming list with selectedCurve to see whether the selection changed.
void QV_View_UnoSplineSelect::selectCurve(int slot) {
    selectedCurve = slot;
    for (int i = 0; i < numCurves; ++i) {
        if (i == slot)
            entries[i].flags |= kSelected;
        else
            entries[i].flags &= ~kSelected;
    }
}

// -1 is what fetchDuePreviews tests for to know that there is no selected curve to follow.
void QV_View_UnoSplineSelect::clearSelection() {
    selectedCurve = -1;
    for (int i = 0; i < numCurves; ++i) entries[i].flags &= ~kSelected;
}

void QV_View_UnoSplineSelect::sendPositions() { ParameterValueSet(kPositionsPort, reinterpret_cast<float*>(entries)); }

void QV_View_UnoSplineSelect::showPosition(int slot) {
    if (slot < 0 || slot >= numCurves) return;
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    if (!record) return;
    char text[64];
    // "%f" writes six decimals, so 12.5 is shown as "12.500000"; longer text is cut to fit the
    // buffer.
    std::snprintf(text, sizeof text, "%f", double(entries[slot].position));
    record->setLabel("Curve");
    record->setValueText(text);
    controlHost().postInfoDisplayRecord(0, true);
}

// --- Ports and values.

bool QV_View_UnoSplineSelect::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == kPositionsPort && param) {
        // The maximum of a curve-position list is its size in bytes, eight per slot.
        const float bytes = param->maxValue;
        // The value is limited before the cast, since converting a float outside the range of
        // unsigned is undefined. A size of 80 bytes gives 10 slots; a negative or non-finite one
        // gives none.
        const unsigned size = std::isfinite(bytes) && bytes > 0.0f ? unsigned(std::min(bytes, 1.0e6f)) : 0u;
        int slots = int(size / sizeof(QV_CurvePosition));
        if (slots > kMaxCurves) {
            QV_STD::printMessage("QV_View_UnoSplineSelect: %d curve positions, only %d are used", slots, kMaxCurves);
            slots = kMaxCurves;
        }
        // Set before the base binds the port, because binding can deliver the list at once and
        // takePositions copies as many entries as numCurves says.
        numCurves = slots;
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_UnoSplineSelect::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    if (!record || !takeValueOnThisThread(*record, value) || !value) return;
    switch (port) {
        case kDescriptorPort:
            if (splineSelectMagic(value) != QV_ModuleDescriptor::kMagic ||
                !splineSelectPortHolds(record, sizeof(QV_ModuleDescriptor))) {
                QV_STD::printMessage(
                    "QV_View_UnoSplineSelect::setParameterValue Port %d is not an ModuleDescriptor", 0);
                return;
            }
            std::memcpy(&descriptor, value, sizeof descriptor);
            // A new descriptor may bring another name pattern, so a refusal may be logged once
            // more.
            formatRefusedLogged_ = false;
            std::fill(std::begin(curveParameters_), std::end(curveParameters_), nullptr);
            return;
        case kPositionsPort:
            takePositions(value);
            return;
        case kRenderCurvePort:
            takeCurve(value);
            return;
        default:
            return;
    }
}

void QV_View_UnoSplineSelect::takePositions(const void* value) {
    // numCurves was derived from the size of the bound list, so it bounds the copy on the engine's
    // side, and kMaxCurves bounds it on the side of entries.
    const int count = std::clamp(numCurves, 0, int(kMaxCurves));
    // The strip sends its own list through here too.
    if (value != entries) std::memcpy(entries, value, size_t(count) * sizeof(QV_CurvePosition));
    int active = 0, selected = 0, last = -1;
    for (int i = 0; i < count; ++i) {
        if (entries[i].flags & kActive) ++active;
        if (entries[i].flags & kSelected) {
            ++selected;
            last = i;
        }
    }
    // Fewer than two active curves leave nothing to morph between, so slots 0 and 1 are switched
    // on whatever their positions are. This changes the local list and does not send it.
    if (active < 2) {
        entries[0].flags |= kActive;
        entries[1].flags |= kActive;
    }
    if (selected > 1) QV_STD::printMessage("QV_View_UnoSplineSelect::setParameterValue numSelected > 1");
    // When several slots are flagged, the highest one is taken. selectCurve then removes the flag
    // from the others.
    if (last != selectedCurve) {
        if (last < 0)
            clearSelection();
        else
            selectCurve(last);
    }
    // The position list does not tell which curves changed, so every slot is fetched again.
    markAllStale();
    redraw();
}

void QV_View_UnoSplineSelect::takeCurve(const void* value) {
    // -1 means that no curve has been asked for yet, so there is no slot to file the value under.
    if (requestedCurve < 0) return;
    // Cleared before the value is checked: a refused curve is not asked for again in each batch,
    // only when it is next marked stale, selected or still missing.
    if (requestedCurve < kMaxCurves) needsRefresh[requestedCurve] = 0;
    // The selected curve is fetched again every few ticks to follow its edits: unchanged, it is what was taken
    // last, byte for byte, and shows nothing new (an open editor that nobody touches stays unpainted).
    if (requestedCurve == takenSlot && size_t(requestedCurve) < previews.size() &&
        splineSelectPortHolds(portAt(kRenderCurvePort), sizeof takenCurve) &&
        std::memcmp(value, &takenCurve, sizeof takenCurve) == 0)
        return;
    UnoSpline::Array curve;
    bool valid = splineSelectMagic(value) == UnoSpline::kMagic &&
                 splineSelectPortHolds(portAt(kRenderCurvePort), sizeof curve);
    if (valid) {
        // The count is tested in the copy, so the count that passes is the one buildPreview works
        // with.
        std::memcpy(&curve, value, sizeof curve);
        valid = curve.count >= 0 && curve.count <= UnoSpline::kMaxPoints;
    }
    if (!valid) {
        QV_STD::printMessage("QV_UnorderedSplineEditor::setParameterValue Port %d is not an Unordered Spline",
                             int(kRenderCurvePort));
        return;
    }
    const size_t slot = size_t(requestedCurve);
    if (slot < previews.size()) {
        buildPreview(curve, fetchedPreview);
        // Remembered even when the polyline turns out equal, so that the next fetch of the same
        // bytes already ends at the memcmp above.
        takenCurve = curve;
        takenSlot = int(slot);
        if (fetchedPreview == previews[slot]) return;
        // Swapping hands the slot its new polyline without copying points, and the old one's
        // buffer serves the next fetch.
        std::swap(previews[slot], fetchedPreview);
    } else if (slot == previews.size()) {
        // Previews grow strictly in slot order: with three stored, only slot 3 can be added. A
        // slot further on is not stored, since the vector index is the slot number.
        previews.emplace_back();
        buildPreview(curve, previews.back());
        takenCurve = curve;
        takenSlot = int(slot);
    }
    redraw();
}

void QV_View_UnoSplineSelect::markAllStale() {
    for (int& stale : needsRefresh) stale = 1;
    // A countdown of 0 makes the next timer run fetch. The wake is needed because timer may have
    // asked to be passed by for several ticks.
    refreshCountdown = 0;
    wakeTimer();
}

void QV_View_UnoSplineSelect::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // The slots are marked before the base sees the message. The old previews stay on show until
    // their curves have been fetched again.
    if (type == QV_Message_PresetChanged) markAllStale();
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// --- Fetching previews.

QV_ParameterInfo* QV_View_UnoSplineSelect::findCurveParameter(int slot) {
    const bool cacheable = slot >= 0 && slot < kMaxCurves;
    // Null stands both for "not looked up yet" and for "not found", so a failed search is repeated
    // at the next fetch.
    if (cacheable && curveParameters_[slot]) return curveParameters_[slot];
    const size_t formatLength = strnlen(descriptor.curveNamePattern, sizeof descriptor.curveNamePattern);
    // No descriptor yet: nothing to look for.
    if (formatLength == 0) return nullptr;
    char name[32];
    // A pattern that fills its whole field has no terminator and is refused. Names count from 1,
    // so slot 0 looks for number 1.
    if (formatLength == sizeof descriptor.curveNamePattern ||
        !formatSplineSelectName(descriptor.curveNamePattern, formatLength, slot + 1, name)) {
        if (!formatRefusedLogged_)
            QV_STD::printMessage("QV_View_UnoSplineSelect: curve name format refused");
        formatRefusedLogged_ = true;
        return nullptr;
    }
    // The module name is read as at most 7 characters, with or without its terminator.
    char module[8] = {};
    std::memcpy(module, descriptor.curveSetName, strnlen(descriptor.curveSetName, 7));
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ParameterInfo* found = engine ? engine->findParameter(module, name) : nullptr;
    if (cacheable) curveParameters_[slot] = found;
    return found;
}

void QV_View_UnoSplineSelect::fetchPreview(int slot) {
    QV_ParameterInfo* found = findCurveParameter(slot);
    if (!found) return;
    // Set before both ways of getting the value, since either can reach takeCurve before this
    // method returns.
    requestedCurve = slot;
    // The selected curve is fetched every few ticks: taking it out of the binding table and putting it back each
    // time would only find the same place again.
    const QV_ParameterPort* bound = portAt(kRenderCurvePort);
    QV_View_Interface* engine = controlHost().getViewInterface();
    // The port is bound to this very parameter already, so its value is read and passed on as if
    // binding had delivered it. A null value leaves the preview as it is.
    if (bound && bound->parameter == found && engine) {
        // Meters are not read back on binding either.
        const bool readBack = found->style != QV_ParamStyle::k_meter && found->style != QV_ParamStyle::k_meterBlock;
        if (const void* value = readBack ? engine->getParameterValue(found->ParamID) : nullptr)
            setParameterValue(kRenderCurvePort, value);
        return;
    }
    // The base is called directly, as this class's own override only adds work for the positions
    // port.
    QV_ViewControl::connectParameterPort(kRenderCurvePort, found);
}

void QV_View_UnoSplineSelect::timer() {
    const bool moving = animatePreviews();
    if (moving) redraw();
    // The ticks the editor passed the strip by count down too: the fetch comes at the tick it always came at.
    const int skipped = int(std::min<uint32_t>(ticksSinceTimerRun(lastTimerRun), 1000)) - 1;
    // `skipped` leaves out the current tick, which the decrement below counts. After a fetch the
    // countdown is 5; six ticks later 5 are skipped, it reaches 0 and the next fetch is made. The
    // inner min stops the catch-up at 0 and leaves a countdown that is already 0 or less alone.
    refreshCountdown = std::max(refreshCountdown - skipped, std::min(refreshCountdown, 0));
    if (refreshCountdown-- <= 0) fetchDuePreviews();
    // Nothing moves and the next fetch is refreshCountdown + 1 ticks away: the ticks in between pass it by.
    if (!moving && refreshCountdown > 0) timerDueIn(uint32_t(refreshCountdown) + 1);
}

void QV_View_UnoSplineSelect::fetchDuePreviews() {
    // Set first as the usual pause; a batch of stale previews lengthens it to 10 further down.
    refreshCountdown = 5;
    const int stored = int(previews.size());
    // Missing previews come before stale ones, one slot per fetch. A slot whose curve cannot be
    // read is tried again at the next one, and the slots after it wait.
    if (stored < numCurves) {
        fetchPreview(stored);
        return;
    }
    bool batch = false;
    for (int k = 0; k < numCurves; ++k)
        if (needsRefresh[k]) {
            // The flag is cleared in takeCurve, not here, so a slot for which no value arrives
            // stays stale and is tried again in the next batch.
            fetchPreview(k);
            batch = true;
        }
    if (batch)
        refreshCountdown = 10;
    else if (selectedCurve >= 0)
        fetchPreview(selectedCurve);
}

// --- The edit menu.

bool QV_View_UnoSplineSelect::performEditMenu(vecT<float> point, bool open) {
    if (!open) return QV_ViewControl::performEditMenu(point, false);
    QV_IMenuBuilder* menus = beginEditMenu(point, true);
    // The base runs between beginEditMenu and showMenu, and with false even when opening, so the
    // menu is shown from here. Without a builder nothing is shown, but the request still counts as
    // handled.
    QV_ViewControl::performEditMenu(point, false);
    if (menus) menus->showMenu();
    return true;
}

bool QV_View_UnoSplineSelect::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // Only the low 16 bits hold the command: an id of 0x30010 also gives 16, the redraw command.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kRedrawCommand) {
        redraw();
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
