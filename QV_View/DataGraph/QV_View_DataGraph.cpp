/*
 * Sets up the control's ports, colour slots and editable attributes, and picks the kind of graph
 * from the source port that is bound. The constructor registers the slot tables and ends in
 * boundsChanged, which derives the level table and the graph image's size from the bounds. The
 * graph mode and its preference item are function statics, so all data graphs in the process share
 * them. The mode in turn decides, together with the value port, whether drawing skips the graph
 * image.
 */
#include "QV_View/DataGraph/QV_View_DataGraph.h"

#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/DataGraph/QV_DataGraphRecords.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kStyleInteger = 0;
constexpr int32_t kStyleFloat = 1;
constexpr int32_t kStyleMeter = 3;
constexpr int32_t kStyleBinary = 4;
constexpr int32_t kStyleGraphRecord = 260;
constexpr int32_t kStyleText = 1540;
constexpr int32_t kStylePoints = 1796;

constexpr int32_t kGraphRecordStyles[] = {kStyleGraphRecord};
constexpr int32_t kMeterStyles[] = {kStyleMeter};
constexpr int32_t kBinaryStyles[] = {kStyleBinary};
constexpr int32_t kFloatStyles[] = {kStyleFloat};
constexpr int32_t kPointStyles[] = {kStylePoints};
constexpr int32_t kIntegerStyles[] = {kStyleInteger};
constexpr int32_t kTextStyles[] = {kStyleText};

// The row order follows the Port enum, whose numbers connectParameterPort switches on, so a new
// port needs its row and its enum value at the same place.
const QV_PortDescriptor kPorts[QV_View_DataGraph::kNumPorts] = {
    {0, "DataGraph Value", 1, kGraphRecordStyles},
    {1, "Oscilloscope", 1, kGraphRecordStyles},
    {2, "DoUpdate", 1, kMeterStyles},
    {3, "Plain Spectrum", 1, kBinaryStyles},
    {4, "Blur", 1, kFloatStyles},
    {5, "Meter Value (On)", 1, kMeterStyles},
    {6, "Points", 1, kPointStyles},
    {7, "Meter Value (Off)", 1, kMeterStyles},
    {8, "ScopeSource1", 1, kIntegerStyles},
    {9, "ScopeSource2", 1, kIntegerStyles},
    {10, "ScopeSource3", 1, kIntegerStyles},
    {11, "ScopeSource4", 1, kIntegerStyles},
    {12, "Wheel", 1, kFloatStyles},
    {13, "Grid Y Level", 1, kIntegerStyles},
    {14, "Sample Path", 1, kTextStyles},
};

// The order is that of ColourSlot, because colours are looked up by slot number.
const QV_ViewControl::SlotName kColourNames[QV_View_DataGraph::kNumColours] = {
    "Background", "Border", "Value", "Value2", "Marks", "Grid", "Value3", "Value4"};
const QV_ViewControl::SlotName kGraphicNames[2] = {"DataGraphBackground", "DataGraphAlphaMask"};

// Products whose stored preferences and trail colours depend on their name. Stored "Graph Mode" values rely on
// these defaults, so they stay as they are.
struct ProductVariant {
    const char* name;
    bool fastByDefault;
    bool alternateColours;
};
constexpr ProductVariant kProductVariants[] = {
    {"Talvin3", true, false},
    {"Pindra3", true, false},
    {"Quenlo", false, true},
    {"Pronkel", false, true},
    {"Quenlix", false, true},
};

// Compares the whole name, case included. A null or unlisted name gives null, which callers treat
// as a product without special settings.
const ProductVariant* findProductVariant(const char* product) {
    if (!product) return nullptr;
    for (const ProductVariant& variant : kProductVariants)
        if (std::strcmp(variant.name, product) == 0) return &variant;
    return nullptr;
}

}  // namespace

QV_ViewControl* QV_View_DataGraph::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_DataGraph(host, bounds);
}

// The path buffer gets its full 32768 points here, as nothing may reallocate it later.
QV_View_DataGraph::QV_View_DataGraph(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds), points(size_t(kPathCapacity)) {
    setNumberedName(getTypeName());
    initControl(0, kNumPorts, kPorts, 0, nullptr, kNumColours, kColourNames, 2, kGraphicNames, true);
    const ProductVariant* variant = findProductVariant(controlHost().productName());
    alternateColours = variant && variant->alternateColours ? 1 : 0;
    spectrumWork_.assign(size_t(QV_SpectrumRecord::kMaxValues), 0.0f);
    numGraphs = 1;
    pathKind = kPathPolylines;
    lineWidthGraph = lineWidthNormal = lineWidthThick = 1.0f;
    redrawsBeforeStandby = 5;
    // Fills levelToY, which is all zeros until now, for the initial bounds. There is no graph
    // image yet, so that part is skipped.
    boundsChanged();
}

QV_View_DataGraph::~QV_View_DataGraph() {
    // The "Graph Mode" item outlives every control: other data graphs may still hold it.
    delete graphImage;
    delete alphaMaskContext;
    // The name list came from the host and is not a C++ object, so it goes back through the memory
    // record and not through delete.
    if (scopeSourceNames) QV_MemoryRecord::free(scopeSourceNames, __FILE__, __LINE__);
}

// Appends this class's attributes behind those of the base, so the caller's array needs room for
// both sets. The entries run from 0 to 18 and must match kAttributes (19), which the returned
// total relies on. Each entry holds the address of its field, and the third number after that
// address is the default.
int QV_View_DataGraph::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    const int n = QV_FontControl::getAttributeNames(out);
    P* a = out + n;
    a[0] = P::floatValue("min dB", &minDB, -100, 10, -24, 1);
    a[1] = P::floatValue("range dB", &rangeDB, 6, 120, 48, 1);
    a[2] = P::floatValue("Line Width Graph", &lineWidthGraph, 0.5f, 5, 1, 0.1f);
    a[3] = P::floatValue("Line Width Normal", &lineWidthNormal, 0.5f, 5, 1, 0.1f);
    a[4] = P::floatValue("Line Width Thick", &lineWidthThick, 0.5f, 5, 1, 0.1f);
    a[5] = P::integer("Redraws before Standby", &redrawsBeforeStandby, 1, 100, 5);
    a[6] = P::integer("PolygonLine", &polygonLine, 0, 5, 0);
    a[7] = P::integer("OffsetFunction", &offsetFunction, 0, 5, 0);
    a[8] = P::floatValue("OffsetFunctionDepth", &offsetFunctionDepth, 0, 100, 0, 1);
    a[9] = P::floatValue("Poly Xoff", &polyXoff, -10, 10, 0, 0.05f);
    // The starting values are the defaults: a default other than the starting value would not be written and
    // the control would reload differently.
    a[10] = P::floatValue("Poly Yoff", &polyYoff, 0.5f, 10, 1.2f, 0.05f);
    a[11] = P::floatValue("AverageFactor", &averageFactor, 1, 20, 7, 0.1f);
    a[12] = P::floatValue("xResolution", &xResolution, 0.1f, 1, 0.1f, 0.1f);
    a[13] = P::integer("Label Position", &labelPosition, 0, 2, 0);
    a[14] = P::floatValue("hexagonClip", &hexagonClip, 0, 50, 0, 0.1f);
    a[15] = P::integer("Glow Function", &glowFunction, 0, 1, 0);
    a[16] = P::integer("Screen", &screen, 0, 1, 0);
    a[17] = P::floatValue("Point Threshold", &pointThreshold, 1, 50, 5, 0.1f);
    a[18] = P::floatValue("Point Radius", &pointRadius, 1, 10, 2.5f, 0.1f);
    return n + kAttributes;
}

// Settles the graph type before the base class stores the binding. A null parameter means
// unbinding.
bool QV_View_DataGraph::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (!param) {
        bool otherSource = false;
        // The port being released is left out because the base has not let go of it yet. If
        // another source is still bound, graphType stays as it is; only losing the last one resets
        // it.
        for (int source : {int(kPortValue), int(kPortOscilloscope), int(kPortSpectrum), int(kPortPoints)})
            if (source != port && getParamInfo(source)) otherSource = true;
        if (!otherSource) graphType = GraphType_NoGraph;
        return QV_ViewControl::connectParameterPort(port, param);
    }
    switch (port) {
        case kPortSpectrum:
            // The parameter's maximum serves as its record size and must be exactly 32840. On a
            // mismatch the first graph's point count drops to 0, and the early return keeps both
            // the old graph type and the old binding.
            if (param->maxValue != kSpectrumRecordSize) {
                QV_STD::printMessage("QV_View_DataGraph::connectParameterPort %s Param 3 / %s is wrong type", name_,
                                     param->longName);
                numPoints[0] = 0;
                return false;
            }
            graphType = GraphType_AnalyserSpectrum2048;
            break;
        case kPortPoints: graphType = GraphType_PointCloud; break;
        case kPortOscilloscope: graphType = GraphType_ScopeMinMax; break;
        case kPortValue: graphType = GraphType_HorizontalPath; break;
        default:
            // The first of the four selectors to be bound supplies the names; the others reuse
            // that list.
            if (port >= kPortScopeSource1 && port <= kPortScopeSource4 && !scopeSourceNames)
                scopeSourceNames = controlHost().createValueNameList(param);
            break;
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_DataGraph::setParameterValue(int port, const void* value) {
    QV_ViewControl::setParameterValue(port, value);
}

// Recomputes what depends on the size. Level 0 lies at the bottom edge and level 255 at the top:
// at a height of 255 the step is 1, so level 128 lands at y 127.
void QV_View_DataGraph::boundsChanged() {
    noData = 1;
    const float h = bounds_.h;
    float level = h;
    for (float& y : levelToY) {
        y = level;
        level -= h / 255.0f;
    }
    if (graphImage) {
        const float scale = controlHost().drawingResources().getGUIScale();
        // The image is sized in device pixels, with fractions cut off: 300 by 200 at scale 1.5
        // becomes 450 by 300.
        const int width = int(bounds_.w * scale);
        const int height = int(bounds_.h * scale);
        graphImage->setSize(width, height);
        graphImage->setScale(scale, float(width), float(height));
    }
    redraw();
}

// Created on first use and kept until the process ends, so pointers handed out by
// getPreferenceDescriptors outlive any single control.
QV_DataGraphModePreference& QV_View_DataGraph::modePreference() {
    static QV_DataGraphModePreference item;
    return item;
}

// Returns a reference, so writing through it changes the mode of every data graph. The mode is
// fast until something sets it.
int32_t& QV_View_DataGraph::graphMode() {
    static int32_t mode = kModeFast;
    return mode;
}

// Yields the mode's index, so "fire" gives 3. "glow" gives 2, or 11 with glow function 1. Null or
// unknown text gives -1, which cannot be confused with eco at 0.
int32_t QV_View_DataGraph::modeFromText(const char* text, int32_t glowFunctionValue) {
    if (!text) return -1;
    const QV_DataGraphModePreference& item = modePreference();
    for (int i = 0; i < QV_DataGraphModePreference::kModes; ++i)
        if (std::strcmp(text, item.values[i]) == 0)
            return i == kModeGlow && glowFunctionValue != 0 ? 10 + glowFunctionValue : i;
    return -1;
}

// Needs a parameter on the value port as well as the right mode, so an oscilloscope trace alone
// uses the graph image even in eco.
bool QV_View_DataGraph::drawsDirectly() const {
    const int32_t mode = graphMode();
    return (mode == kModeEco || mode == kModeFast) && ports_ && ports_[kPortValue].parameter;
}

void QV_View_DataGraph::getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) {
    // The item is made once for the process; the first control to ask fixes its default and its choices.
    static bool made = false;
    QV_DataGraphModePreference& item = modePreference();
    if (!made) {
        made = true;
        const ProductVariant* variant = findProductVariant(controlHost().productName());
        item.name = QV_PreferenceKeys::kDataGraphMode.key;
        // Without a matching product the default is "glow".
        item.defaultText = variant && variant->fastByDefault ? "fast" : "glow";
        item.kind = 1;
        item.scope = QV_PreferenceDescriptor::kPerType;
        // The choices are counted from the front of the values array, so 3 offers eco, fast and
        // glow. modeFromText still recognises all five texts.
        item.valueCount = getParamInfo(kPortOscilloscope) ? 5 : 3;
    }
    out.push_back(&item);
}
