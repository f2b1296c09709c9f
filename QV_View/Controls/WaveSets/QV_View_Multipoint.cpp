/*
 * Holds the wave data of the editor and turns it into curves, samples and previews. Engine blocks
 * arrive through setParameterValue, are copied into waveSet or waveValues, and every wave is then
 * marked so that a linked strip fetches new previews. Edits go the other way: they change the
 * member block in place and send its address to the engine. The curve code is layered: pointAt
 * resolves neighbours and blending, segmentCurve makes a cubic from that, and the path, sample and
 * value methods evaluate the cubic. The mode decides which of the two blocks is rendered and
 * edited.
 */
#include "QV_View/Controls/WaveSets/QV_View_Multipoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/WaveSets/QV_View_MultiOrder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kMultipointCurveStyles[] = {0x204};
constexpr int32_t kMultipointTableStyles[] = {0x404};
constexpr int32_t kMultipointSelectStyles[] = {QV_ParamStyle::k_float};
constexpr int32_t kMultipointModeStyles[] = {QV_ParamStyle::k_integer};
// The numbers 0 to 3 are the ones setParameterValue tests and the send methods use, so they must
// change together.
const QV_PortDescriptor kMultipointPorts[] = {{0, "Curve", 1, kMultipointCurveStyles},
                                              {1, "Wavetables", 1, kMultipointTableStyles},
                                              {2, "Select", 1, kMultipointSelectStyles},
                                              {3, "Mode", 1, kMultipointModeStyles}};
// The drawing code asks for colours by their position here, so reordering the list would recolour
// the control.
const QV_ViewControl::SlotName kMultipointColours[] = {"Background", "Border",    "Dot",        "Line",
                                                       "Text",       "SelectDot", "MorphCurve", "Curve Fill"};
const QV_ViewControl::SlotName kMultipointGraphics[] = {"Background"};

// The buffer renderWave and getWaveSummary hand out; one for the process, used on the editor's thread only.
float gWaveRenderBuffer[QV_View_Multipoint::kRenderSamples];

}  // namespace

const QV_View_Property::NameCell QV_View_Multipoint::dotShapeNames[3] = {"square", "circle", ""};

QV_View_Multipoint::QV_View_Multipoint(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    // The counts 4, 8 and 1 restate the lengths of the port, colour and graphic lists and must
    // follow them when a list grows.
    initControl(0, 4, kMultipointPorts, 0, nullptr, 8, kMultipointColours, 1, kMultipointGraphics, false);
    setNumberedName("MultiPoint");
    waveSet.pointCount = 4;
    static const float kX[4] = {0.0f, 0.1f, 0.5f, 0.9f};
    static const float kY[4] = {0.0f, 0.5f, 0.0f, -0.5f};
    // All 16 waves start with the same four points. The shapes stay at zero from the member
    // initialiser, which makes the segments straight.
    for (int w = 0; w < kWaves; ++w)
        for (int i = 0; i < 4; ++i) {
            waveSet.x[w][i] = kX[i];
            waveSet.y[w][i] = kY[i];
        }
}

QV_View_Multipoint::~QV_View_Multipoint() {
    // The strip keeps a pointer to this control; it must not outlive the link.
    if (strip) strip->clientGone(this);
}

QV_ViewControl* QV_View_Multipoint::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Multipoint(host, bounds);
}

int QV_View_Multipoint::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("line width", &lineWidth, 1, 10, 1, 0.1f);
    out[n++] = P::floatValue("dot size", &dotSize, 3, 10, 5, 0.1f);
    out[n++] = P::integer("dot shape", &dotShape, 0, 1, 0, dotShapeNames);
    return n;
}

int QV_View_Multipoint::modeFor(float value) {
    const int k = int(std::trunc(value + 0.1f)) - 1;
    if (k == 0) return kOpen;
    if (k == 1 || k == 2) return kValues;
    return kClosed;
}

// The count comes straight from the engine's block, so loops and array accesses use this limited
// count instead of the raw field.
int QV_View_Multipoint::points() const { return std::clamp(int(waveSet.pointCount), 0, int(kPoints)); }

QV_Rect QV_View_Multipoint::plotRect() const {
    return {bounds_.x + 5.0f, bounds_.y + 5.0f, bounds_.w - 10.0f, bounds_.h - 10.0f};
}

void QV_View_Multipoint::copyBlock(int port, const void* value, void* block, int size) {
    const QV_ParameterInfo* parameter = getParamInfo(port);
    if (!value || !parameter) {
        QV_STD::printMessage("QV_View_Multipoint::setParameterValue ( int inNumPort, void* inValue ) value NULL");
        return;
    }
    // For the two block ports the parameter's maximum is read as the size in bytes. A negative one
    // becomes 0, since it would turn into a huge size_t in the copy. A size below the block's
    // leaves the tail of the block as it was.
    const int bytes = int(std::max(0.0f, parameter->maxValue));
    if (port == 1 && bytes != size) QV_STD::printMessage("oops... Wavevalues size is %d\n", bytes);
    // The block holds exactly its size; a larger parameter cannot write past it.
    std::memcpy(block, value, size_t(std::min(bytes, size)));
    if (port == 0 && (waveSet.pointCount < 0 || waveSet.pointCount > kPoints))
        QV_STD::printMessage("QV_View_Multipoint: wave set with %d points, %d used", int(waveSet.pointCount),
                             points());
    markAllWavesChanged();
}

void QV_View_Multipoint::setParameterValue(int port, const void* value) {
    QV_ViewControl::setParameterValue(port, value);
    if (port == 0) {
        // sendWaveSet passes the address of this very block. If it comes back here there is
        // nothing to copy, and memcpy on overlapping memory would be undefined.
        if (value != &waveSet) copyBlock(0, value, &waveSet, int(sizeof waveSet));
        return;
    }
    if (port == 1) {
        if (value != &waveValues) copyBlock(1, value, &waveValues, int(sizeof waveValues));
        return;
    }
    if (port != 2 && port != 3) return;
    float v = 0.0f;
    if (value) std::memcpy(&v, value, sizeof v);
    // A NaN or infinity would otherwise reach the rounding and conversion to int below, which have
    // no defined result for it.
    if (!std::isfinite(v)) v = 0.0f;
    const QV_ParameterInfo* parameter = getParamInfo(port);
    if (port == 2 && parameter) {
        // The fraction is kept for the morph curve while the selection is rounded: position 2.6
        // selects wave index 3, and the morph is drawn 0.6 of the way from index 2 to index 3.
        wavePosition = v - parameter->minValue;
        // A position below the minimum selects the first wave.
        const int w = std::max(0, int(std::round(wavePosition)));
        if (w != selectedWave) {
            selectedWave = std::min(w, kWaves - 1);
            if (strip) strip->setSelectedWave(selectedWave);
        }
    } else if (port == 3 && parameter) {
        const int m = modeFor(v);
        if (m != mode) {
            mode = m;
            // Previews are rendered according to the mode, so a change makes all of them stale
            // even though no wave data changed.
            markAllWavesChanged();
        }
    }
    redraw();
}

void QV_View_Multipoint::setSelectedWave(int wave) {
    selectedWave = std::clamp(wave, 0, kWaves - 1);
    if (getParamInfo(2)) {
        // The port counts from its minimum, which setParameterValue subtracts again: with a
        // minimum of 1, wave index 3 is sent as 4.
        float v = float(selectedWave) + getMinValue(2);
        ParameterValueSet(2, &v);
    }
    redraw();
}

// The link is a plain pointer that is not owned. Pass null before the strip is destroyed, because
// later marks and the destructor call through it. A new strip is told the current selection at
// once.
void QV_View_Multipoint::setMultiOrder(QV_View_MultiOrder* link) {
    strip = link;
    if (strip) strip->setSelectedWave(selectedWave);
}

void QV_View_Multipoint::markWaveChanged(int wave) {
    if (strip) strip->markWaveChanged(wave);
}

void QV_View_Multipoint::markAllWavesChanged() {
    for (int w = 0; w < kWaves; ++w) markWaveChanged(w);
}

void QV_View_Multipoint::sendWaveSet() {
    if (getParamInfo(0)) ParameterValueSet(0, reinterpret_cast<float*>(&waveSet));
}

void QV_View_Multipoint::sendWaveValues() {
    if (getParamInfo(1)) ParameterValueSet(1, reinterpret_cast<float*>(&waveValues));
}

QV_View_Multipoint::PointRef QV_View_Multipoint::pointAt(int wave, int k, float t) const {
    const int n = points();
    const bool closed = mode != kOpen;
    if (k < 0) k = closed ? n - 1 : 0;
    // In a closed wave the end point k = n already stands for point 0, so the one after it is
    // point 1: with n = 4, k = 5 gives 1. A single point is its own neighbour.
    if (k > n) k = closed ? (n > 1 ? 1 : 0) : n;
    // The last wave's blend partner is wave 0, which has no influence while t is 0.
    const int w0 = std::clamp(wave, 0, kWaves - 1), w1 = (w0 + 1) % kWaves;
    auto blend = [t](float a, float b) { return a + t * (b - a); };
    auto field = [&](const float (&array)[kWaves][kPoints], int index) {
        return blend(array[w0][index], array[w1][index]);
    };
    // With no points there is no entry to read, so this must come before the field accesses; k may
    // even be -1 here.
    if (n == 0) return {1.0f, closed ? 0.0f : 1.0f, 0.0f, 0.0f};
    if (k == n) {
        // The end point: at the right edge, with the first point's value (closed) or on the bottom edge (open).
        return {1.0f, closed ? field(waveSet.y, 0) : 1.0f, field(waveSet.inShape, 0), 0.0f};
    }
    return {field(waveSet.x, k), field(waveSet.y, k), field(waveSet.inShape, k), field(waveSet.outShape, k)};
}

namespace {

struct SegmentCurve {
    float x0, x1, y0, m0, c2, c3;
    float at(float s) const { return y0 + m0 * s + c2 * s * s + c3 * s * s * s; }
};

SegmentCurve segmentCurve(const QV_View_Multipoint& mp, int i0, int i1, int wave, float t) {
    const QV_View_Multipoint::PointRef p0 = mp.pointAt(wave, i0, t), p1 = mp.pointAt(wave, i1, t);
    const float yp = mp.pointAt(wave, i0 - 1, t).y, y2 = mp.pointAt(wave, i1 + 1, t).y;
    const float y0 = p0.y, y1 = p1.y, a = p0.out, b = p1.in;
    const float q0 = (2.0f * y0 - y1) + 3.0f * a * (yp - (2.0f * y0 - y1));
    const float q1 = (2.0f * y1 - y0) + 3.0f * b * (y2 - (2.0f * y1 - y0));
    const float m0 = (y1 - q0) / 2.0f, m1 = (q1 - y0) / 2.0f;
    return {p0.x, p1.x, y0, m0, 3.0f * (y1 - y0) - 2.0f * m0 - m1, 2.0f * (y0 - y1) + m0 + m1};
}

}  // namespace

float QV_View_Multipoint::curveValueAt(int i0, int i1, int wave, float x) const {
    const SegmentCurve c = segmentCurve(*this, i0, i1, wave, 0.0f);
    // Two points at the same x would divide by zero, so the middle of the segment is taken. An x
    // outside the segment is not limited and extends the cubic.
    const float s = c.x1 == c.x0 ? 0.5f : (x - c.x0) / (c.x1 - c.x0);
    return c.at(s);
}

float QV_View_Multipoint::segmentValue(int i, int wave, float t, float s) const {
    return segmentCurve(*this, i, i + 1, wave, t).at(s);
}

int QV_View_Multipoint::buildSegmentPath(vecT<float>* out, int i, int wave, int maxPoints, float t) const {
    const QV_Rect plot = plotRect();
    const SegmentCurve c = segmentCurve(*this, i, i + 1, wave, t);
    auto screen = [&](float x, float y) {
        return vecT<float>{plot.x + 0.5f + x * plot.w, plot.y + (y + 1.0f) * plot.h / 2.0f};
    };
    const vecT<float> a = screen(c.x0, c.at(0.0f)), b = screen(c.x1, c.at(1.0f));
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Segments whose ends lie less than about a third of a pixel apart yield no points, and out
    // stays untouched; callers must accept a count of 0.
    if (dx * dx + dy * dy < 0.1f || maxPoints <= 0) return 0;
    vecT<float> samples[32];
    for (int k = 0; k < 32; ++k) {
        const float s = float(k) / 31.0f;
        samples[k] = screen(c.x0 + s * (c.x1 - c.x0), c.at(s));
    }
    const int count = QV_Geometry::optimizePath(samples, 32, 0.5f, 0.2f);
    // When the thinned path does not fit, only its last point is written, so a caller that joins
    // segments still reaches the segment's end without overrunning its buffer.
    if (count >= maxPoints) {
        out[0] = samples[count - 1];
        return 1;
    }
    std::copy(samples, samples + count, out);
    return count;
}

float* QV_View_Multipoint::renderWave(int wave) {
    float* buffer = gWaveRenderBuffer;
    wave = std::clamp(wave, 0, kWaves - 1);
    if (mode == kValues) {
        for (int k = 0; k < kRenderSamples; ++k) buffer[k] = waveValues.values[wave][k * 127 / kRenderSamples];
        return buffer;
    }
    const int n = points();
    for (int i = 0; i < n; ++i) {
        const SegmentCurve c = segmentCurve(*this, i, i + 1, wave, 0.0f);
        const int start = std::clamp(int(std::floor(256.0f * c.x0)), 0, kRenderSamples);
        // The last segment runs to the end of the buffer, whatever rounding does. With the default
        // points, x = 0.1 and 0.5 become samples 25 and 128, so the second segment fills 25 to
        // 127. A segment narrower than one sample can have start equal to end; the loop is then
        // skipped and the division never happens.
        const int end =
            i == n - 1 ? kRenderSamples : std::clamp(int(std::floor(256.0f * c.x1)), 0, kRenderSamples);
        for (int k = start; k < end; ++k) buffer[k] = -c.at(float(k - start) / float(end - start));
    }
    return buffer;
}

// Splits the 256 samples into n ranges and keeps the strongest sample of each, sign included. For
// n = 20 the step is 12.8, so the first ranges are 0 to 11 and 12 to 24. The result overwrites the
// rendered wave in the shared buffer, so copy it before rendering another.
float* QV_View_Multipoint::getWaveSummary(int wave, int n) {
    float* buffer = renderWave(wave);
    n = std::clamp(n, 1, kRenderSamples);
    const float step = float(kRenderSamples) / float(n);
    float end = 0.0f;
    int from = 0;
    for (int k = 0; k < n; ++k) {
        end += step;
        const int to = std::min(int(std::floor(end)), kRenderSamples);
        float peak = 0.0f;
        for (int j = from; j < to; ++j)
            if (std::fabs(buffer[j]) > std::fabs(peak)) peak = buffer[j];
        // Index k never lies beyond the range just read, so the summary can share the buffer.
        buffer[k] = peak;
        from = std::max(from, to);
    }
    return buffer;
}

void QV_View_Multipoint::moveWave(int from, int to) {
    if (from < 0 || from >= kWaves || to < 0 || to >= kWaves) return;
    if (mode == kValues) {
        QV_moveRow(&waveValues.values[0][0], QV_WaveValueBlock::kValues, from, to);
        sendWaveValues();
        return;
    }
    // The four arrays describe the same points and must be rotated alike, or positions, values and
    // shapes of different waves would mix. Moving wave 2 to 5 puts the old 3, 4 and 5 at 2, 3 and
    // 4.
    for (auto* array : {&waveSet.x, &waveSet.y, &waveSet.inShape, &waveSet.outShape})
        QV_moveRow(&(*array)[0][0], kPoints, from, to);
    sendWaveSet();
}

void QV_View_Multipoint::copyWave(int from, int to) {
    if (from == to || from < 0 || from >= kWaves || to < 0 || to >= kWaves) return;
    if (mode == kValues) {
        // Only towards higher waves, as the editor always did.
        if (from < to) std::memcpy(waveValues.values[to], waveValues.values[from], sizeof waveValues.values[to]);
        sendWaveValues();
        return;
    }
    for (auto* array : {&waveSet.x, &waveSet.y, &waveSet.inShape, &waveSet.outShape})
        std::memcpy((*array)[to], (*array)[from], sizeof((*array)[to]));
    sendWaveSet();
}

// Replaces the waves strictly between a and b, given in either order, by a linear blend. For 2 and
// 6, waves 3, 4 and 5 get t = 0.25, 0.5 and 0.75. The two end waves are not written, so they can
// be read throughout the loop. Neighbouring waves have nothing between them, and nothing is sent.
void QV_View_Multipoint::interpolateWaves(int a, int b) {
    const int lo = std::max(0, std::min(a, b)), hi = std::min(kWaves - 1, std::max(a, b));
    if (hi - lo < 2) return;
    auto fill = [lo, hi](float* base, int stride) {
        for (int w = lo + 1; w < hi; ++w) {
            const float t = float(w - lo) / float(hi - lo);
            for (int k = 0; k < stride; ++k) {
                const float first = base[lo * stride + k], last = base[hi * stride + k];
                base[w * stride + k] = first + t * (last - first);
            }
        }
    };
    if (mode == kValues) {
        fill(&waveValues.values[0][0], QV_WaveValueBlock::kValues);
        sendWaveValues();
        return;
    }
    for (auto* array : {&waveSet.x, &waveSet.y, &waveSet.inShape, &waveSet.outShape}) fill(&(*array)[0][0], kPoints);
    sendWaveSet();
}
