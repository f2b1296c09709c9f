/*
 * Turns a binary record of point series into pixel coordinates and decides, on the view timer,
 * when the graph is rendered and redrawn. readRecord picks up the record's pointer and byte size,
 * and seriesField, mapPoints and anySeriesEnabled work on those, so it has to come first. Offsets
 * found in the record are checked against that size before they are followed. The timer spaces
 * renderFrame and redraw with two countdowns, or lets the DoUpdate parameter trigger rendering
 * when there is one. The graph mode is a single value for the whole process, picked from a menu,
 * stored as a preference and also used to pace rendering.
 */
#include "QV_View/DataGraph/QV_View_MultiDataGraph.h"

#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {

constexpr int32_t kMultiGraphDataStyles[] = {QV_ParamStyle::k_binary};
constexpr int32_t kMultiGraphUpdateStyles[] = {QV_ParamStyle::k_meter};
constexpr int32_t kMultiGraphBlurStyles[] = {QV_ParamStyle::k_float};
// The numbers 0 to 3 match the Port enum in the header, which the lookups below use, so the two
// have to change together.
const QV_PortDescriptor kMultiGraphPorts[] = {{0, "RenderData", 1, kMultiGraphDataStyles},
                                              {1, "RenderConfig", 1, kMultiGraphDataStyles},
                                              {2, "DoUpdate", 1, kMultiGraphUpdateStyles},
                                              {3, "Blur", 1, kMultiGraphBlurStyles}};
const QV_ViewControl::SlotName kMultiGraphColours[] = {
    "Graph Colour 0", "Graph Colour 1", "Graph Colour 2", "Graph Colour 3", "Graph Colour 4",
    "Graph Colour 5", "Graph Colour 6", "Graph Colour 7", "Graph Colour 8", "Graph Colour 9",
    "Background",     "Border",         "Marks",          "Grid",           "Blur"};
const QV_ViewControl::SlotName kMultiGraphGraphics[] = {"DataGraphBackground", "DataGraphAlphaMask"};

}  // namespace

QV_View_MultiDataGraph::QV_View_MultiDataGraph(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds) {
    // The counts 4, 15 and 2 are the lengths of the tables passed beside them and must follow any
    // change there.
    initControl(0, 4, kMultiGraphPorts, 0, nullptr, 15, kMultiGraphColours, 2, kMultiGraphGraphics, true);
    setNumberedName("MultiDataGraph");
    // A virtual call made during construction runs this class's boundsChanged and renderFrame, not
    // a subclass's overrides.
    boundsChanged();
}

QV_View_MultiDataGraph::~QV_View_MultiDataGraph() = default;

QV_ViewControl* QV_View_MultiDataGraph::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_MultiDataGraph(host, bounds);
}

int32_t& QV_View_MultiDataGraph::graphMode() {
    static int32_t mode = kFast;
    return mode;
}

QV_MultiGraphModePreference& QV_View_MultiDataGraph::modePreference() {
    // Never deleted: every instance may hold it until the process ends.
    static QV_MultiGraphModePreference item;
    return item;
}

int QV_View_MultiDataGraph::getAttributeNames(QV_View_Property* out) {
    // The base class fills the first n entries and the two widths follow, so out needs room for n
    // + 2.
    const int n = QV_FontControl::getAttributeNames(out);
    out[n] = QV_View_Property::floatValue("Line Width Normal", &lineWidthNormal, 0.5f, 5, 1, 0.1f);
    out[n + 1] = QV_View_Property::floatValue("Line Width Thick", &lineWidthThick, 0.5f, 5, 1, 0.1f);
    return n + 2;
}

void QV_View_MultiDataGraph::getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) {
    static bool made = false;
    QV_MultiGraphModePreference& item = modePreference();
    // The shared item is filled in on the first call only; later calls, from any instance, just
    // push the same pointer.
    if (!made) {
        made = true;
        item.name = QV_PreferenceKeys::kMultiDataGraphMode.key;
        item.defaultText = "glow";
        item.kind = 1;
        item.scope = QV_PreferenceDescriptor::kPerType;
        item.valueCount = getParamInfo(kRenderData) ? 5 : 3;
    }
    out.push_back(&item);
}

void QV_View_MultiDataGraph::preferenceChanged(const char* name, void* value) {
    QV_STD::printMessage("notifyPreferenceChanged %s, %s", name ? name : "",
                         value ? static_cast<const char*>(value) : "");
    QV_FontControl::preferenceChanged(name, value);
}

void QV_View_MultiDataGraph::boundsChanged() {
    const float scale = std::max(1.0f, controlHost().drawingResources().getGUIScale());
    const int w = int(bounds_.w * scale), h = int(bounds_.h * scale);
    // Contexts that do not exist yet are skipped; the others get the size in device pixels, with a
    // scale never below 1.
    for (auto* context : {&frame_, &lines_, &background_})
        if (*context) {
            (*context)->setSize(w, h);
            (*context)->setScale(scale, float(w), float(h));
        }
    // Forgets the version seen before the resize, so unchanged data does not count as already
    // drawn at the new size.
    linesValid_ = false;
    hasLastVersion_ = false;
    renderFrame();
    redraw();
}

// Requires at least kSize (68) bytes, which is what lets the fixed header fields be read later
// without further checks. The record is not copied here: record_ is the pointer getParameterValue
// returned.
bool QV_View_MultiDataGraph::readRecord() {
    const QV_ParameterInfo* parameter = getParamInfo(kRenderData);
    record_ = parameter ? static_cast<const uint8_t*>(getParameterValue(kRenderData)) : nullptr;
    recordSize_ = parameter && parameter->maxValue > 0.0f ? size_t(parameter->maxValue) : 0;
    if (recordSize_ < QV_MultiGraphRecord::kSize) record_ = nullptr;
    return record_ != nullptr;
}

// Copies one field of a series entry, or returns false and leaves out untouched. Comparing series
// with recordSize_ / stride first keeps the multiplication from overflowing. With 400 bytes, a
// first entry at 68 and a stride of 36, series 8 starts at 356 and fits, while series 9 starts at
// 392 and is refused because only 8 bytes remain.
bool QV_View_MultiDataGraph::seriesField(int series, size_t offset, size_t bytes, void* out) const {
    using namespace QV_MultiGraphRecord;
    if (!record_) return false;
    uint32_t count = 0;
    uint64_t first = 0, stride = 0;
    std::memcpy(&count, record_ + kSeriesCount, sizeof count);
    std::memcpy(&first, record_ + kSeriesOffset, sizeof first);
    std::memcpy(&stride, record_ + kSeriesStride, sizeof stride);
    if (series < 0 || uint32_t(series) >= count) return false;
    // Engine data: every offset is checked against the parameter's size before it is read.
    if (stride != 0 && uint64_t(series) > (recordSize_ / stride)) return false;
    const uint64_t base = first + uint64_t(series) * stride;
    if (base > recordSize_ || recordSize_ - base < kSeriesSize || offset + bytes > kSeriesSize) return false;
    std::memcpy(out, record_ + base + offset, bytes);
    return true;
}

// A RenderConfig value of at least 24 bytes wins, four floats and two ints copied in the struct's
// member order, so reordering QV_MultiGraphAxes breaks it. Next come the record's own axes if
// flagged, then the linear 0 to 1 defaults.
QV_MultiGraphAxes QV_View_MultiDataGraph::axes() const {
    QV_MultiGraphAxes a;
    const QV_ParameterInfo* config = const_cast<QV_View_MultiDataGraph*>(this)->getParamInfo(kRenderConfig);
    if (config && config->maxValue >= 24.0f) {
        if (const auto* data =
                static_cast<const uint8_t*>(const_cast<QV_View_MultiDataGraph*>(this)->getParameterValue(kRenderConfig))) {
            std::memcpy(&a, data, sizeof a);
            return a;
        }
    }
    if (record_ && record_[QV_MultiGraphRecord::kHasAxes]) {
        std::memcpy(&a.yMin, record_ + QV_MultiGraphRecord::kAxes, 16);
        std::memcpy(&a.xLog, record_ + QV_MultiGraphRecord::kXLog, 4);
        std::memcpy(&a.yLog, record_ + QV_MultiGraphRecord::kYLog, 4);
    }
    return a;
}

int QV_View_MultiDataGraph::mapPoints(int series, std::vector<vecT<float>>& out) {
    using namespace QV_MultiGraphRecord;
    uint64_t pointsOffset = 0;
    uint32_t count = 0;
    if (!seriesField(series, kPointsOffset, 8, &pointsOffset) || !seriesField(series, kPointCount, 4, &count))
        return 0;
    uint64_t first = 0, stride = 0;
    std::memcpy(&first, record_ + kSeriesOffset, 8);
    std::memcpy(&stride, record_ + kSeriesStride, 8);
    const uint64_t base = first + uint64_t(series) * stride;
    // pointsOffset counts from the series entry, not from the start of the record. Dividing the
    // remaining bytes by 8, the size of an x, y pair, avoids overflowing count * 8.
    if (pointsOffset > recordSize_ - base || (recordSize_ - base - pointsOffset) / 8 < count) return 0;
    const QV_MultiGraphAxes a = axes();
    // Equal bounds on a linear axis would divide by zero below. The flag limits the message to one
    // until a series maps again.
    if ((!a.xLog && a.xMax == a.xMin) || (!a.yLog && a.yMax == a.yMin)) {
        if (!equalAxesLogged_)
            QV_STD::printMessage("QV_View_MultiDataGraph %s: equal axis bounds, series %d skipped", getName(), series);
        equalAxesLogged_ = true;
        return 0;
    }
    equalAxesLogged_ = false;
    const float w = bounds_.w, h = bounds_.h;
    // Returns one over the number of decades between the bounds. A lower bound of 0 has no
    // logarithm and becomes 1e-13, so 0 to 1 spans 13 decades.
    auto logScale = [](float lo, float hi, double* low) {
        *low = (lo == 0.0f || hi == 0.0f) ? 1e-13 : double(lo);
        const double span = std::log10(double(hi)) - std::log10(*low);
        return span == 0.0 ? 1e13 : 1.0 / span;
    };
    double xLow = 0, yLow = 0;
    const double xScale = a.xLog ? logScale(a.xMin, a.xMax, &xLow) : 0.0;
    const double yScale = a.yLog ? logScale(a.yMin, a.yMax, &yLow) : 0.0;
    out.resize(count);
    const uint8_t* p = record_ + base + pointsOffset;
    for (uint32_t k = 0; k < count; ++k) {
        float x = 0, y = 0;
        std::memcpy(&x, p + 8 * k, 4);
        std::memcpy(&y, p + 8 * k + 4, 4);
        // Keeps a 2 pixel margin. On a log axis from 10 to 1000 with w = 204, x = 100 lies halfway
        // and lands at 2 + 0.5 * 200 = 102. Values outside the axes are not clamped.
        const float px = a.xLog ? float(2.0 + (std::log10(double(x) + 1e-13) - std::log10(xLow)) * xScale * (w - 4))
                                : 2.0f + (x - a.xMin) / (a.xMax - a.xMin) * (w - 4.0f);
        // Pixel y grows downwards, so the value is subtracted: with h = 100, yMin lands at 98 and
        // yMax at 2.
        const float py = a.yLog ? float(std::floor(h - 2.0f) -
                                        (std::log10(double(y) + 1e-13) - std::log10(yLow)) * yScale * (h - 4))
                                : std::floor(h - 2.0f) - (y - a.yMin) / (a.yMax - a.yMin) * (h - 4.0f);
        out[k] = {px, py};
    }
    return int(count);
}

// Needs a record accepted by readRecord, as the count is read without a null check. The cap of
// 4096 bounds the loop when the count is huge.
bool QV_View_MultiDataGraph::anySeriesEnabled() const {
    uint32_t count = 0;
    std::memcpy(&count, record_ + QV_MultiGraphRecord::kSeriesCount, 4);
    for (uint32_t i = 0; i < count && i < 4096; ++i) {
        uint8_t enabled = 0;
        if (seriesField(int(i), QV_MultiGraphRecord::kEnabled, 1, &enabled) && enabled) return true;
    }
    return false;
}

void QV_View_MultiDataGraph::timer() {
    // The test comes before the decrement, so a period of 1 gives a redraw tick on every third
    // call. It keeps counting while the control is hidden.
    const bool redrawTick = redrawCountdown-- < 0;
    if (redrawTick) redrawCountdown = redrawPeriod;
    if (!isVisible()) return;
    if (getParamInfo(kDoUpdate)) {
        if (getValue(kDoUpdate) != 0.0f) {
            renderFrame();
            redraw();
        } else if (redrawTick) {
            redraw();
        }
        return;
    }
    if (renderCountdown-- > 0) {
        if (redrawTick) redraw();
        return;
    }
    // Eco renders on every third visible tick, the other modes on every second.
    renderCountdown = graphMode() == kEco ? 2 : 1;
    renderFrame();
    redraw();
}

bool QV_View_MultiDataGraph::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (!(modifiers & QV_Keys::kControl)) {
        redraw();
        return false;
    }
    controlHost().beginMenu(this, &point, 0);
    const int shown = getParamInfo(kRenderData) ? 5 : 3;
    int32_t current = 0;
    // Each id carries the mode in its high 16 bits and the command in its low 16: mode 2 gives 52
    // << 16 | 5.
    for (int i = 0; i < shown; ++i) {
        const bool checked = graphMode() == i;
        const int32_t entry =
            controlHost().addMenuEntry(0, ((kModeItem + i) << 16) | kMenuCommand, modePreference().values[i],
                                       QV_IMenuBuilder::kCheckable | (checked ? QV_IMenuBuilder::kChecked : 0), nullptr);
        if (checked) current = entry;
    }
    return controlHost().showMenu(current) != 0;
}

bool QV_View_MultiDataGraph::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    const uint32_t code = item ? uint32_t(item->id) : 0;
    const int entry = int(code >> 16);
    // Undoes the packing from mouseDown. Entries 55 to 59 are consumed without changing the mode,
    // and a null item gives code 0, which goes to the base class.
    if (kind == 0 && chosen && (code & 0xFFFFu) == uint32_t(kMenuCommand) && entry >= kModeItem &&
        entry < kModeItem + 10) {
        const int mode = entry - kModeItem;
        if (mode < QV_MultiGraphModePreference::kModes) {
            graphMode() = mode;
            controlHost().preferences().setPreferenceValue(QV_PreferenceKeys::kMultiDataGraphMode.group, QV_PreferenceKeys::kMultiDataGraphMode.key,
                                                           modePreference().values[mode], 0, 1, true);
        }
        return true;
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}
