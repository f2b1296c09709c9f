/*
 * Draws a four-band equaliser from computed filter responses and lets the mouse edit it. Incoming
 * port values change bands_, and each draw turns those bands into handle positions and curves,
 * which are then summed into the mixed curve. The mouse methods test against the handle list left
 * by the last draw, change a band, ask for a redraw and send the new value to its port. Values
 * that arrive during a drag or hover are held and delivered when neither is active any more.
 */
#include "QV_View/Controls/EQ/QV_View_SplineEQ.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <new>

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/EQ/NaturalCubicSpline.h"
#include "QV_View/Controls/EQ/QV_EQFastMath.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"

using QV_EQFastMath::fastLog2;

namespace {

constexpr float kSplinePi = 3.14159265358979f;
constexpr int32_t kSplineFloatStyle[] = {1};
const QV_ViewControl::SlotName kSplineColourNames[] = {
    "Background",     "Zero Line",      "Mixed Curve",    "Handle1",        "Handle2",        "Handle3",
    "Handle4",        "Curve1",         "Curve2",         "Curve3",         "Curve4",         "Fill1",
    "Fill2",          "Fill3",          "Fill4",          "HoveredHandle1", "HoveredHandle2", "HoveredHandle3",
    "HoveredHandle4", "HoveredCurve1",  "HoveredCurve2",  "HoveredCurve3",  "HoveredCurve4",  "HoveredFill1",
    "HoveredFill2",   "HoveredFill3",   "HoveredFill4"};
const QV_ViewControl::SlotName kSplineGraphicNames[] = {"Background"};

// Names are numbered from 1 while ports count from 0, so the first gain port is called "Gain Band
// 1".
void addSplineBandPorts(QV_PortDescriptor* table, int first, const char* word, int count) {
    for (int i = 0; i < count; ++i) {
        QV_PortDescriptor& port = table[first + i];
        QV_STD::snprintf(port.name, sizeof port.name, "%s Band %d", word, i + 1);
    }
}

}  // namespace

QV_View_SplineEQ::QV_View_SplineEQ(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("EQ_Spline_View");
    // The table is raw memory, so each descriptor is constructed in place before its fields are
    // set. The highest index named below is 3 * kNumBands + 2, so kNumPorts must be at least one
    // more than that.
    void* block = QV_MemoryRecord::allocate(sizeof(QV_PortDescriptor) * kNumPorts, alignof(QV_PortDescriptor),
                                            __FILE__, __LINE__);
    portTable_ = static_cast<QV_PortDescriptor*>(block);
    for (int i = 0; i < kNumPorts; ++i) {
        new (&portTable_[i]) QV_PortDescriptor();
        portTable_[i].index = i;
        portTable_[i].numTypes = 1;
        portTable_[i].types = kSplineFloatStyle;
    }
    addSplineBandPorts(portTable_, 0, "Freq", kNumBands);
    addSplineBandPorts(portTable_, kNumBands, "Gain", kNumBands);
    addSplineBandPorts(portTable_, 2 * kNumBands, "Q", kNumBands);
    QV_STD::snprintf(portTable_[3 * kNumBands].name, 32, "%s", "Global Gain");
    QV_STD::snprintf(portTable_[3 * kNumBands + 1].name, 32, "%s", "Snapshot Morph");
    QV_STD::snprintf(portTable_[3 * kNumBands + 2].name, 32, "%s", "Morph Gain 1");
    initControl(0, kNumPorts, portTable_, 0, nullptr, 27, kSplineColourNames, 1, kSplineGraphicNames, false);
    takesWheel_ = true;
    // The last number of each band is its own position in the array. draw compares it with
    // hoveredBand_, so the two must stay equal.
    bands_[0] = {2, 100.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0};
    bands_[1] = {0, 500.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1};
    bands_[2] = {0, 2000.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2};
    bands_[3] = {4, 10000.0f, 0.0f, 0.0f, 1.0f, 0.0f, 3};
    // The frequency axis is logarithmic, so its lower limit has to stay above zero.
    minHz_ = std::clamp(minHz_, 10.0f, 30000.0f);
    updatePlotArea();
}

QV_View_SplineEQ::~QV_View_SplineEQ() {
    handleList_.clear();
    bandCurveList_.clear();
    // The block is released without running descriptor destructors, so a descriptor must not own
    // anything that needs one.
    QV_MemoryRecord::free(portTable_, __FILE__, __LINE__);
}

QV_ViewControl* QV_View_SplineEQ::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_SplineEQ(host, bounds);
}

// Runs at the start of each draw, so changed bounds take effect there. The constructor calls it
// too, because applyValue needs height_ for the global gain, possibly before the first draw.
void QV_View_SplineEQ::updatePlotArea() {
    left_ = bounds_.x + inset_;
    top_ = bounds_.y + inset_;
    width_ = bounds_.w - 2.0f * inset_;
    height_ = bounds_.h - 2.0f * inset_;
}

// Pitch 36 gives 110 * 2^((36 + 57 - 69) / 12) = 110 * 4 = 440 Hz. mouseDrag holds the inverse,
// and both must change together.
float QV_View_SplineEQ::pitchToFrequency(float pitch) {
    return 110.0f * QV_EQFastMath::fastPow2((pitch + 57.0f - 69.0f) / 12.0f);
}

// The result counts from the left edge of the plot, so callers add left_ to get view coordinates.
// Frequencies outside the axis land on its nearer end.
float QV_View_SplineEQ::frequencyToX(float hz) const {
    const float lo = fastLog2(minHz_);
    return (fastLog2(std::clamp(hz, minHz_, maxHz_)) - lo) / (fastLog2(maxHz_) - lo) * width_;
}

float QV_View_SplineEQ::xToFrequency(float x) const {
    const float lo = fastLog2(minHz_);
    return std::exp2(lo + (fastLog2(maxHz_) - lo) * x / width_);
}

// y grows downwards from the plot's top: maxdB_ gives 0 and mindB_ gives height_.
float QV_View_SplineEQ::gainToY(float dB) const { return height_ - (dB - mindB_) * height_ / (maxdB_ - mindB_); }

// The exponent is chosen so that 50 percent is a Q of exactly 4: 0.5^(1/k) equals (4 - minQ_) /
// (maxQ_ - minQ_). This needs 4 to lie strictly between minQ_ and maxQ_. qToPercent is the inverse
// and must use the same k.
float QV_View_SplineEQ::percentToQ(float percent) const {
    const float k = -std::log(2.0f) / std::log((4.0f - minQ_) / (maxQ_ - minQ_));
    return minQ_ + (maxQ_ - minQ_) * std::pow(percent / 100.0f, 1.0f / k);
}

float QV_View_SplineEQ::qToPercent(float q) const {
    const float k = -std::log(2.0f) / std::log((4.0f - minQ_) / (maxQ_ - minQ_));
    return 100.0f * std::pow(std::clamp((q - minQ_) / (maxQ_ - minQ_), 0.0f, 1.0f), k);
}

void QV_View_SplineEQ::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    if (!record || !takeValueOnThisThread(*record, value)) return;
    // Each port keeps only its latest held value, so several changes during one gesture arrive as
    // one.
    if (dragging_ || hovering_) {
        // Shown once the gesture ends, so the display does not keep a stale value.
        if (value) {
            std::memcpy(&heldValue_[size_t(port)], value, sizeof(float));
            held_[size_t(port)] = true;
        }
        return;
    }
    applyParameterValue(port, value);
    if (value) {
        float v;
        std::memcpy(&v, value, sizeof v);
        applyValue(port, v);
    }
    redraw();
}

// Ports run in blocks of kNumBands: pitch, gain, then Q in percent, followed by the single ports.
// Band ports beyond kShownBands are accepted but change nothing here.
void QV_View_SplineEQ::applyValue(int port, float v) {
    if (port < kNumBands) {
        if (port >= kShownBands) return;
        bands_[size_t(port)].pitch = v;
        bands_[size_t(port)].frequency = pitchToFrequency(v);
    } else if (port < 2 * kNumBands) {
        if (port - kNumBands < kShownBands) bands_[size_t(port - kNumBands)].gain = v;
    } else if (port < 3 * kNumBands) {
        if (port - 2 * kNumBands < kShownBands) bands_[size_t(port - 2 * kNumBands)].q = percentToQ(v);
    } else if (port == 3 * kNumBands) {
        // The global gain is kept as a shift in pixels, negative for upwards. With a range of -24
        // to 24 dB, a value of 12 gives height_ / 2 - 0.75 * height_, a quarter of the plot up.
        globalGainOffset_ = height_ / 2.0f - height_ * (v - mindB_) / (maxdB_ - mindB_);
    } else if (port == 3 * kNumBands + 1) {
        QV_STD::printMessage("MORPH: %f", double(v));
        morphValue_ = v;
    }
}

void QV_View_SplineEQ::deliverHeldValues() {
    if (dragging_ || hovering_) return;
    for (int port = 0; port < kNumPorts; ++port) {
        if (!held_[size_t(port)]) continue;
        // The flag is cleared before the value goes back through setParameterValue, which applies
        // it directly because no gesture is active.
        held_[size_t(port)] = false;
        float value = heldValue_[size_t(port)];
        setParameterValue(port, &value);
    }
}

// Computes the band as a state-variable filter rewritten as a biquad and samples its magnitude.
// The curve is relative to the plot and leaves out the global shift, while the handle is in view
// coordinates with the shift included. Each call also appends to handleList_, so bands must be
// computed in order, once per draw.
void QV_View_SplineEQ::calculateBandCurve(const SplineEQBand& band, std::vector<vecT<float>>& curve,
                                          vecT<float>& handle) {
    const float handleX = frequencyToX(band.frequency);
    handle = {handleX + left_, gainToY(band.gain) + top_ + globalGainOffset_};
    handleList_.push_back(handle);

    // This is the square root of the linear gain, so a * a is the full gain: 12 dB gives a of
    // about 2 and a * a of about 4.
    const double a = std::pow(10.0, double(band.gain) / 40.0);
    // A frequency at or above half the sample rate would put the tangent's pole into the response.
    const float hz = std::clamp(band.frequency, minHz_, maxHz_);
    const double bigK = QV_EQFastMath::fastTan(kSplinePi * hz / sampleRate_);
    // Shelves map the whole Q range linearly onto 0.1 to 2.0.
    const double shelfQ = 0.1 + 1.9 * double(band.q - minQ_) / double(maxQ_ - minQ_);
    double g = bigK, k = 0.0, m0 = 1.0, m1 = 0.0, m2 = 0.0;
    switch (band.type) {
        case 2:
            g = bigK / std::sqrt(a);
            k = 1.0 / shelfQ;
            m1 = k * (a - 1.0);
            m2 = a * a - 1.0;
            break;
        case 4:
            g = bigK * std::sqrt(a);
            k = 1.0 / shelfQ;
            m0 = a * a;
            m1 = k * (1.0 - a) * a;
            m2 = 1.0 - a * a;
            break;
        default:
            k = 1.0 / (double(band.q) * a);
            m1 = k * (a * a - 1.0);
            break;
    }
    const double a0 = 1.0 + k * g + g * g, a1 = 2.0 * (g * g - 1.0), a2 = 1.0 - k * g + g * g;
    const double b0 = m0 * a0 + m1 * g + m2 * g * g, b1 = m0 * a1 + 2.0 * m2 * g * g, b2 = m0 * a2 - m1 * g + m2 * g * g;

    // The 200 even steps stop one short of the right edge, so the edge is added separately. The
    // handle's own x is added so that a narrow peak is sampled at its tip. Sorting then puts both
    // in place among the steps.
    std::array<float, 202> xs;
    xs[0] = handleX;
    xs[1] = width_;
    for (int i = 0; i < 200; ++i) xs[size_t(2 + i)] = float(i) * width_ / 200.0f;
    std::sort(xs.begin(), xs.end());
    samples_.clear();
    for (float x : xs) {
        const double w = 2.0 * double(kSplinePi) * double(xToFrequency(x)) / double(sampleRate_);
        const std::complex<double> z1 = std::polar(1.0, -w);
        const std::complex<double> z2 = z1 * z1;
        const double magnitude = std::abs((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2));
        samples_.push_back({x, gainToY(float(20.0 * std::log10(magnitude)))});
    }
    NaturalCubicSpline::resample(samples_, curve);
    curve.erase(std::remove_if(curve.begin(), curve.end(), [this](const vecT<float>& p) { return p.x < 0.0f || p.x > width_; }),
                curve.end());
}

// Adds the bands' heights above the middle line, which adds their decibels. With half = 100,
// curves at y 80 and 110 give 20 - 10 = 10, so the sum lies at y 90. The middle stands for 0 dB
// only while mindB_ and maxdB_ are symmetric, and point i of a curve is taken as pixel column i.
void QV_View_SplineEQ::sumBandCurves(std::vector<vecT<float>>& out) const {
    out.clear();
    const float half = height_ / 2.0f;
    for (int i = 0; float(i) < width_; ++i) {
        float sum = 0.0f;
        // A band whose list is shorter adds nothing for the columns it lacks.
        for (const std::vector<vecT<float>>& curve : bandCurveList_)
            if (size_t(i) < curve.size()) sum += half - curve[size_t(i)].y;
        out.push_back({float(i), half - sum});
    }
}

void QV_View_SplineEQ::setSlotColour(QV_Context* context, int slot) {
    if (QV_Colour* colour = getColour(slot)) context->setColour(colour);
    else context->setColour(0x000000FFu);
}

void QV_View_SplineEQ::drawBand(QV_Context* context, int i, bool hovered) {
    std::vector<vecT<float>> curve;
    vecT<float> handle;
    calculateBandCurve(bands_[size_t(i)], curve, handle);
    // Stored before the shift to view coordinates below, because sumBandCurves works relative to
    // the plot.
    bandCurveList_.push_back(curve);
    const float zeroY = top_ + height_ / 2.0f + globalGainOffset_;
    for (vecT<float>& p : curve) p = {p.x + left_, p.y + top_ + globalGainOffset_};
    std::vector<vecT<float>> polygon;
    polygon.reserve(curve.size() + 2);
    // Starting and ending on the zero line makes the fill cover the area between that line and the
    // curve, for boosts and cuts alike.
    polygon.push_back({left_, zeroY});
    polygon.insert(polygon.end(), curve.begin(), curve.end());
    polygon.push_back({left_ + width_, zeroY});
    // Slots follow the order of kSplineColourNames: fills start at 11 and curves at 7, with their
    // hovered versions at 23 and 19.
    setSlotColour(context, hovered ? 23 + i : 11 + i);
    context->fillPath(polygon.data(), int(polygon.size()));
    setSlotColour(context, hovered ? 19 + i : 7 + i);
    context->strokePath(curve.data(), int(curve.size()), false, 1.0f);
}

void QV_View_SplineEQ::drawFrequencyReadout(QV_Context* context, const SplineEQBand& band, vecT<float> handle) {
    char text[32];
    QV_STD::snprintf(text, sizeof text, "%d Hz", int(band.frequency + 0.5f));
    // With less than 40 pixels left on the right, the text moves to the left of the handle.
    const float x = left_ + width_ < handle.x + 40.0f ? handle.x - 20.0f : handle.x + 20.0f;
    const float base = handle.y > top_ + height_ / 2.0f ? handle.y + 5.0f : handle.y - 20.0f;
    // With top_ 0 and height_ 200, a handle at y 150 puts the text at 155. One at 195 would cross
    // the bottom and gets 180, and one at 25 is too near the top and gets 15.
    float y = base - 20.0f;
    if (base - 10.0f < top_) y = base + 10.0f;
    else if (base + 10.0f <= top_ + height_) y = base;
    const QV_Rect rect{x, y, 20.0f, 10.0f};
    context->drawText(text, &rect, 1, 1);
}

void QV_View_SplineEQ::drawHandle(QV_Context* context, int i, bool hovered) {
    const vecT<float> centre = handleList_[size_t(i)];
    setSlotColour(context, hovered ? 15 + i : 3 + i);
    if (hovered) drawFrequencyReadout(context, bands_[size_t(i)], centre);
    context->fillCircle(centre, handleRadius_ - 4.0f);
    context->strokeCircle(centre, handleRadius_, 2.0f);
}

void QV_View_SplineEQ::draw(QV_Context* context) {
    updatePlotArea();
    handleList_.clear();
    bandCurveList_.clear();
    for (int i = 0; i < kShownBands; ++i) drawBand(context, i, bands_[size_t(i)].index == hoveredBand_);
    // A second loop is needed because handles must cover all the curves, and drawHandle reads
    // positions that drawBand has stored.
    for (int i = 0; i < kShownBands; ++i) drawHandle(context, i, bands_[size_t(i)].index == hoveredBand_);
    const float zeroY = top_ + height_ / 2.0f + globalGainOffset_;
    setSlotColour(context, 1);
    context->drawLine({left_, zeroY}, {left_ + width_, zeroY}, 2.0f);
    std::vector<vecT<float>> mixed;
    sumBandCurves(mixed);
    for (vecT<float>& p : mixed) p = {p.x + left_, p.y + top_ + globalGainOffset_};
    setSlotColour(context, 2);
    if (!mixed.empty()) context->strokePath(mixed.data(), int(mixed.size()), false, 2.0f);
}

// The hit area is a square around the handle, and the lowest band wins where handles overlap.
// Before the first draw the list is empty and nothing is hit.
int QV_View_SplineEQ::findHandle(vecT<float> point) const {
    for (size_t i = 0; i < handleList_.size(); ++i)
        if (std::fabs(point.x - handleList_[i].x) <= handleRadius_ && std::fabs(point.y - handleList_[i].y) <= handleRadius_)
            return int(i);
    return -1;
}

bool QV_View_SplineEQ::mouseDown(vecT<float> point, uint32_t) {
    const int hit = findHandle(point);
    if (hit < 0) return false;
    draggedBand_ = hit;
    dragging_ = true;
    return true;
}

bool QV_View_SplineEQ::mouseDrag(vecT<float> point, uint32_t) {
    if (!dragging_ || draggedBand_ < 0 || draggedBand_ >= kShownBands) return false;
    // Clamping to the plot keeps a drag beyond its edge at the end of the range.
    const float frequency = xToFrequency(std::clamp(point.x - left_, 0.0f, width_));
    float gain = mindB_ + (maxdB_ - mindB_) * (1.0f - std::clamp(point.y - top_, 0.0f, height_) / height_);
    SplineEQBand& band = bands_[size_t(draggedBand_)];
    band.frequency = frequency;
    band.pitch = 12.0f * (fastLog2(frequency) - fastLog2(440.0f)) + 69.0f - 33.0f;
    band.gain = gain;
    redraw();
    float pitch = band.pitch;
    ParameterValueSet(draggedBand_, &pitch);
    ParameterValueSet(kNumBands + draggedBand_, &gain);
    return false;
}

void QV_View_SplineEQ::mouseUp(vecT<float>, uint32_t) {
    // Must be cleared first, since deliverHeldValues does nothing during a drag. If the pointer
    // still hovers over a handle, the values wait until it leaves.
    dragging_ = false;
    deliverHeldValues();
}

void QV_View_SplineEQ::mouseHover(vecT<float> point, uint32_t) {
    const int hit = findHandle(point);
    hoveredBand_ = hit;
    hovering_ = hit >= 0;
    redraw();
    deliverHeldValues();
}

void QV_View_SplineEQ::mouseLeave() {
    hovering_ = false;
    hoveredBand_ = -1;
    redraw();
    deliverHeldValues();
}

bool QV_View_SplineEQ::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    if (hoveredBand_ < 0 || hoveredBand_ >= kNumBands || hoveredBand_ >= kShownBands) return false;
    SplineEQBand& band = bands_[size_t(hoveredBand_)];
    // The wheel steps in percent rather than in Q, so from a Q of 4 a dy of 1 goes from 50 to 51
    // percent. The port carries that percentage, which applyValue converts back.
    const float percent = std::clamp(qToPercent(band.q) + dy, 0.0f, 100.0f);
    band.q = percentToQ(percent);
    band.qPercent = percent;
    redraw();
    float value = band.qPercent;
    ParameterValueSet(2 * kNumBands + hoveredBand_, &value);
    return true;
}

void QV_View_SplineEQ::doubleClick(vecT<float> point, uint32_t) {
    // Unlike findHandle, this does not stop at the first hit, so overlapping handles under the
    // pointer all return to 0 dB.
    for (size_t i = 0; i < handleList_.size() && i < size_t(kShownBands); ++i) {
        if (std::fabs(point.x - handleList_[i].x) > handleRadius_ || std::fabs(point.y - handleList_[i].y) > handleRadius_)
            continue;
        bands_[i].gain = 0.0f;
        redraw();
        float gain = 0.0f;
        ParameterValueSet(kNumBands + int(i), &gain);
    }
}

bool QV_View_SplineEQ::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen || kind == 0) return true;
    // Only the low 16 bits of the id are compared. This edit-menu item is reported as handled
    // without reaching the base class.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == 5) return true;
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}
