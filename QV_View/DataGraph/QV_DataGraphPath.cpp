// The data graph's paths: the record's curves in each polygon style, the oscilloscope trace and the point cloud,
// all written into the one fixed path buffer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/DataGraph/QV_DataGraphRecords.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

using PathPoint = vecT<float>;

// The decay curve of the partials display: (x fraction, height fraction).
constexpr float kDecayCurve[10][2] = {
    {0.0f, 1.0f},
    {0.022222223f, 0.8547088f},
    {0.06666667f, 0.6243880f},
    {0.13333334f, 0.3898604f},
    {0.22222222f, 0.2080567f},
    {0.33333334f, 0.0949014f},
    {0.46666667f, 0.0369983f},
    {0.62222224f, 0.0123285f},
    {0.8f, 0.0035112f},
    {1.0f, 0.0008547088f},
};

constexpr int kStylePartials = 10;

// A repeated failure logs on its first occurrence and then once in every 101.
bool rateLimited(int& counter) {
    const bool log = counter % 101 == 0;
    ++counter;
    return log;
}

}  // namespace

// The argument indexes kTexts: 0 horizontal path, 1 scope, 2 spectrum, 3 point cloud. The flags
// are static, so all data graphs share them; a number outside 0 to 3 is ignored.
void QV_View_DataGraph::reportMissingParameter(int which) {
    // These would stop the editor if raised from the view timer: their texts are logged once per kind instead.
    static const char* const kTexts[] = {
        "Assert failed at QV_View/Controls/QV_View_DataGraph line 1272: \"GraphType == GraphType_HorizontalPath but "
        "no parameter\"",
        "Assert failed at QV_View/Controls/QV_View_DataGraph line 700: \"graphType == GraphType_ScopeMinMax but no "
        "parameter\"",
        "Assert failed at QV_View/Controls/QV_View_DataGraph line 758: \"GraphType == "
        "GraphType_AnalyserSpectrum2048 but no parameter\"",
        "Assert failed at QV_View/Controls/QV_View_DataGraph line 2009: \"GraphType == GraphType_PointCloud but no "
        "parameter\"",
    };
    static bool logged[4] = {};
    if (which < 0 || which > 3 || logged[which]) return;
    logged[which] = true;
    QV_STD::printMessage("%s", kTexts[which]);
}

// The last slot is held back so that a separator can still end a path that filled the buffer. A
// false return means the point was dropped and the index has not moved.
bool QV_View_DataGraph::addPoint(int& at, PathPoint point) {
    if (at >= kPathCapacity - 1) return false;
    points[size_t(at++)] = point;
    return true;
}

void QV_View_DataGraph::addSeparator(int& at) {
    if (at < kPathCapacity) points[size_t(at++)] = {kSeparator, kSeparator};
}

void QV_View_DataGraph::calculatePath() {
    static int noGraphCounter = 0;
    switch (graphType) {
        case GraphType_NoGraph:
            if (rateLimited(noGraphCounter))
                QV_STD::printMessage("QV_View_DataGraph::calculatePath() with GraphType == GraphType_NoGraph");
            return;
        case GraphType_HorizontalPath: calculateHorizontalPath(); break;
        case GraphType_ScopeMinMax: calculateScopePath(); break;
        case GraphType_AnalyserSpectrum2048: calculateSpectrumPath(); break;
        case GraphType_PointCloud: calculatePointCloudPath(); break;
        default: break;
    }
    // Slots with fewer than two points keep the start marks, so a minimum above the maximum tells
    // an empty slot.
    for (int g = 0; g < kMaxGraphs; ++g) {
        minY[g] = 10000.0f;
        maxY[g] = -1.0f;
        if (numPoints[g] < 2) continue;
        const int end = std::min(pathStart[g] + numPoints[g], kPathCapacity);
        for (int i = std::max(pathStart[g], 0); i < end; ++i) {
            minY[g] = std::min(minY[g], points[size_t(i)].y);
            maxY[g] = std::max(maxY[g], points[size_t(i)].y);
        }
    }
}

// The caller must have checked that getParamInfo(kPortValue) is not null, as maxValue is read
// through it. A false return comes before the first member is written, so the values of the
// previous record stay.
bool QV_View_DataGraph::readRecord() {
    QV_ParameterInfo* parameter = getParamInfo(kPortValue);
    const void* record = getParameterValue(kPortValue);
    QV_DataGraphRecord::Header header;
    if (!record || !QV_DataGraphRecord::readHeader(record, size_t(std::max(parameter->maxValue, 0.0f)), header))
        return false;
    sampleRate = header.sampleRate;
    for (int g = 0; g < header.numGraphs; ++g) {
        zeroLine[g] = header.zeroLine[g];
        yScale[g] = header.scale[g];
        validCount[g] = header.validCount[g];
        std::memcpy(graphName[g], header.names[g], sizeof graphName[g]);
    }
    std::memcpy(axisParameters, header.axisParameters, sizeof axisParameters);
    QV_STD::snprintf(graphTitle, sizeof graphTitle, "%s", header.title);
    numGraphs = header.numGraphs;
    samplesPerGraph_ = header.samplesPerGraph;
    recordKind0_ = header.kind[0];
    std::memcpy(recordKinds_, header.kind, sizeof recordKinds_);
    std::memcpy(outlineForms_, header.outlineForm, sizeof outlineForms_);
    // Samples are stored graph after graph: with 512 samples per graph, graph 2 starts at 1024.
    // The buffer grows but does not shrink here, so entries past total can be left from an earlier
    // record.
    const size_t total = size_t(numGraphs) * size_t(std::max(samplesPerGraph_, 0));
    if (samples_.size() < total) samples_.resize(total);
    for (int g = 0; g < numGraphs; ++g)
        QV_DataGraphRecord::readSamples(record, header, g, samples_.data() + size_t(g) * size_t(samplesPerGraph_));
    return true;
}

void QV_View_DataGraph::calculateHorizontalPath() {
    if (!getParamInfo(kPortValue)) {
        reportMissingParameter(0);
        return;
    }
    if (!readRecord()) {
        noData = 1;
        return;
    }
    if (recordKind0_ == QV_DataGraphRecord::kKindPartials) polygonLine = kStylePartials;
    // Taking one off the size and starting at 0.5 puts the edges on pixel centres: a view 200 wide
    // runs from 0.5 to 199.5.
    const float W = bounds_.w - 1.0f;
    const float H = bounds_.h - 1.0f;
    const bool direct = drawsDirectly();
    const float x0 = (direct ? bounds_.x : 0.0f) + 0.5f;
    const float y0 = (direct ? bounds_.y : 0.0f) + 0.5f;
    const int n = samplesPerGraph_;
    const float xStep = W / float(n - 1);
    int at = 0;
    switch (polygonLine) {
        case 1: calculateBandPath(at, x0, y0, W, H); break;
        case 2:
        case 3: calculateEnvelopePath(at, x0, y0, W, H); break;
        case 4: calculateOutlinePath(at, x0, y0, W, H, xStep); break;
        case kStylePartials:
            calculatePartialsPath(x0, y0, W, H);
            at = pathStart[2] + numPoints[2];
            break;
        default: calculateLinePath(at, x0, y0, W, H, xStep); break;
    }
    if (at >= 3) noData = 0;
}

void QV_View_DataGraph::calculateLinePath(int& at, float x0, float y0, float W, float H, float xStep) {
    (void)W;
    const int n = samplesPerGraph_;
    // The fractions become sample positions from 0 to n: 0.25 of 512 samples is 128, and 1 gives n
    // itself, one past the last sample.
    meterOnSample = int(std::min(1.0f, std::max(0.0f, meterOn)) * float(n));
    meterOffSample = int(std::min(1.0f, std::max(0.0f, meterOff)) * float(n));
    for (int g = 0; g < numGraphs; ++g) {
        pathStart[g] = at;
        numPoints[g] = 0;
        if (!graphEmpty(g)) {
            float x = x0;
            for (int k = 0; k < n; ++k, x += xStep) {
                // y runs downwards, so a sample of 1 lies on the top edge y0 and a sample of 0 on
                // the bottom edge. The separator after the line is not counted in numPoints.
                if (!addPoint(at, {x, y0 + (1.0f - sample(g, k)) * H})) break;
                ++numPoints[g];
            }
        }
        addSeparator(at);
    }
    pathKind = kPathPolylines;
}

// Reduces a graph to its minimum and maximum per column. Columns are at least W / 2000 wide, which
// limits their number to about 2000, and an averageFactor above 1 makes neighbouring sample
// windows overlap.
void QV_View_DataGraph::calculateBandPath(int& at, float x0, float y0, float W, float H) {
    const int n = samplesPerGraph_;
    const float c = std::max(W / 2000.0f, xResolution);
    int columns = int(W / c);
    const int L = int(float(n) * c / W * averageFactor);
    // The step q spaces the windows so that the last one still ends inside the record. With n =
    // 4096, W = 1024, c = 1 and averageFactor 1, L is 4 and q = 4092 / 1024 = 3.996, so column
    // 1023 starts at sample 4088.
    const float q = columns > 0 ? float(n - L) / float(columns) : 0.0f;
    for (int g = 0; g < numGraphs; ++g) {
        pathStart[g] = at;
        numPoints[g] = 0;
        // A graph that does not fit is cut to the columns that do.
        const int N = std::max(0, std::min(columns, (kPathCapacity - 1 - at) / 2));
        if (!graphEmpty(g) && N > 0) {
            float p = 0.0f;
            float previousLo = sample(g, 0), previousHi = sample(g, 0);
            for (int j = 0; j < N; ++j) {
                const int first = std::min(std::max(int(p), 0), n - 1);
                const int count = L <= 1 ? 1 : std::min(L, n - first);
                float lo = sample(g, first), hi = lo;
                for (int k = 1; k < count; ++k) {
                    lo = std::min(lo, sample(g, first + k));
                    hi = std::max(hi, sample(g, first + k));
                }
                // Stretching a column to the extremes of the one before keeps the band joined
                // across jumps: after 0.1 to 0.2, a column of 0.7 to 0.8 is drawn from 0.1 to 0.8.
                // The unstretched extremes are stored, so a peak spreads by one column.
                const float upper = std::max(hi, previousHi);
                const float lower = std::min(lo, previousLo);
                const float x = x0 + float(j) * c;
                // Upper points fill the front and lower points the mirrored slots at the back,
                // which gives one loop in a single pass: with N = 100, column 0 uses slots 0 and
                // 199, column 99 slots 99 and 100. Positive offsets push the edges apart, so a
                // flat signal still has thickness.
                points[size_t(at + j)] = {x - polyXoff, y0 + (1.0f - upper) * H - polyYoff};
                points[size_t(at + 2 * N - 1 - j)] = {x + polyXoff, y0 + (1.0f - lower) * H + polyYoff};
                previousLo = lo;
                previousHi = hi;
                p += q;
            }
            at += 2 * N;
            numPoints[g] = 2 * N;
        }
        addSeparator(at);
    }
    pathKind = kPathPolygons;
}

// Draws minimum and maximum pairs: sample 2i is the low and 2i + 1 the high of pair i. Pairs are
// gathered into columns, and the taps thicken the result.
void QV_View_DataGraph::calculateEnvelopePath(int& at, float x0, float y0, float W, float H) {
    const int P = samplesPerGraph_ / 2;
    // f is the number of columns per pixel, limited to three. W = 200 with 1000 pairs gives f = 3,
    // N = 600 and columns a third of a pixel wide; 100 pairs give f = 0.5 and columns two pixels
    // wide.
    const float f = std::min(float(P) / W, 3.0f);
    const int N = int(float(int(W)) * f);
    const float columnWidth = 1.0f / f;
    const float pairStep = W / float(P - 1);
    const float lw = lineWidthNormal;
    float taps[5];
    int numTaps;
    if (polygonLine == 2) {
        const float t[4] = {0.5f * lw, lw, lw, 0.5f * lw};
        std::copy(t, t + 4, taps);
        numTaps = 4;
    } else {
        const float t[5] = {0.3f, 0.75f * lw, lw, 0.75f * lw, 0.3f};
        std::copy(t, t + 5, taps);
        numTaps = 5;
    }
    // Taps are thicknesses in pixels; dividing by H turns them into the height fractions that
    // samples use. A tap of 2 at H = 100 becomes 0.02.
    for (int t = 0; t < numTaps; ++t) taps[t] /= H;
    for (int g = 0; g < numGraphs; ++g) {
        pathStart[g] = at;
        numPoints[g] = 0;
        if (graphEmpty(g) || N <= 0 || P < 2) {
            addSeparator(at);
            continue;
        }
        // Upper points go forwards from `at`, lower points are collected and appended reversed.
        const int room = std::max(0, (kPathCapacity - 1 - at) / 2);
        const int maxColumns = std::min(N, room);
        traces_.clear();
        float historyLo[5], historyHi[5];
        std::fill(historyLo, historyLo + numTaps, 100.0f);
        std::fill(historyHi, historyHi + numTaps, -100.0f);
        float lo = 100.0f, hi = -100.0f;
        bool filled = false;
        float a = 0.0f;
        float x = x0;
        int columns = 0;
        for (int i = 0; i <= P && columns < maxColumns; ++i) {
            const bool last = i == P;
            // a is the width gathered for the open column. With pairStep 0.2002 and columnWidth
            // 0.3333, pair 0 fits, pair 1 reaches 0.4004, closes the column and opens the next
            // with a = 0.0671, and pair 2 joins that one at 0.2673.
            a += pairStep;
            if (a < columnWidth && !last) {
                lo = std::min(lo, sample(g, 2 * i));
                hi = std::max(hi, sample(g, 2 * i + 1));
                filled = true;
                continue;
            }
            // A column that took no pair yet (the first step) gives no point: its extremes are the start marks.
            if (filled) {
                float upper = hi + taps[numTaps - 1];
                float lower = lo - taps[numTaps - 1];
                // History index 0 is the oldest column and the last index the one just before, so
                // a peak is widened over the columns that follow it. In style 2 a high value
                // raises the upper edge by a full lineWidthNormal two columns later, through
                // taps[2].
                for (int t = 0; t < numTaps; ++t) {
                    upper = std::max(upper, historyHi[t] + taps[t]);
                    lower = std::min(lower, historyLo[t] - taps[t]);
                }
                for (int t = 0; t + 1 < numTaps; ++t) {
                    historyLo[t] = historyLo[t + 1];
                    historyHi[t] = historyHi[t + 1];
                }
                historyLo[numTaps - 1] = lo;
                historyHi[numTaps - 1] = hi;
                points[size_t(at + columns)] = {x, y0 + (1.0f - upper) * H};
                traces_.push_back({x, y0 + (1.0f - lower) * H});
                ++columns;
            }
            a -= columnWidth;
            x += columnWidth;
            // The step past the last pair only completes the pending column.
            if (last) break;
            // The pair that overflowed the old column opens the next one, so it is not lost. The
            // extra step i == P has to leave before this read, because there is no pair P.
            lo = sample(g, 2 * i);
            hi = sample(g, 2 * i + 1);
            filled = true;
        }
        at += columns;
        for (auto it = traces_.rbegin(); it != traces_.rend(); ++it) points[size_t(at++)] = *it;
        numPoints[g] = 2 * columns;
        addSeparator(at);
    }
    pathKind = kPathPolygons;
}

// Thickens each graph into a polygon with the outline builders. The log flags are reset first, so
// they follow the present record, and one graph of the log frequency kind is enough to set them.
void QV_View_DataGraph::calculateOutlinePath(int& at, float x0, float y0, float W, float H, float xStep) {
    const int n = samplesPerGraph_;
    logX = 0;
    logFrequencyGrid = 0;
    for (int g = 0; g < numGraphs; ++g) {
        pathVectors[g].clear();
        pathStart[g] = at;
        numPoints[g] = 0;
        int m = n;
        float d = xStep;
        if (recordKinds_[g] == QV_DataGraphRecord::kKindLogFrequency) {
            logX = 1;
            logFrequencyGrid = 1;
        } else if (recordKinds_[g] == QV_DataGraphRecord::kKindPlain) {
            const float valid = validCount[g];
            if (float(n) < valid) {
                QV_STD::printMessage("more samples than expected: %d vs %d", int(valid), n);
            } else {
                // The valid samples are stretched over the full width: 256 valid out of 512 give a
                // step of W / 255 and not W / 511. A count above n is logged, and n samples are
                // drawn at xStep.
                m = int(valid);
                d = W / float(m - 1);
            }
        }
        if (m <= 0 || graphEmpty(g)) {
            addSeparator(at);
            continue;
        }
        if (outlineForms_[g] == QV_DataGraphRecord::kOutlineTwoTraces) {
            traces_.clear();
            for (int i = 0; i < m; ++i) traces_.push_back({x0 + float(i) * d, y0 + (1.0f - sample(g, i)) * H});
            // The depth is given in percent, so 50 reaches the builder as 0.5. In this form
            // pathVectors[g] stays empty, as the points go through traces_.
            buildTwoTraceOutline(traces_, outline_, lineWidthGraph, offsetFunction, offsetFunctionDepth * 0.01f);
        } else {
            std::vector<PathPoint>& line = pathVectors[g];
            for (int i = 0; i < m; ++i) {
                float y = y0 + (1.0f - sample(g, i)) * H;
                // NaN fails ordinary comparisons and needs its own test; pinning the value instead
                // of skipping it keeps the point at its x position.
                if (std::isnan(y) || y > 5000.0f) y = 5000.0f;
                line.push_back({x0 + float(i) * d, y});
            }
            // Samples spaced wider than pointThreshold get a quarter of the width: 100 samples
            // over 400 pixels are 4 apart, so a threshold of 2 makes the line thin.
            const float width = pointThreshold < bounds_.w / float(m) ? lineWidthGraph * 0.25f : lineWidthGraph;
            buildLineOutline(line, outline_, width, offsetFunction, offsetFunctionDepth * 0.01f);
        }
        for (const PathPoint& p : outline_) {
            if (!addPoint(at, p)) break;
            ++numPoints[g];
        }
        addSeparator(at);
    }
    pathKind = kPathPolygons;
}

// Draws partials in a slanted view with three slots: 0 the level stems, 1 the decay curves, 2 the
// base lines and the front axis. Separators are counted in numPoints here, unlike in the other
// styles, because a slot holds many short lines.
void QV_View_DataGraph::calculatePartialsPath(float x0, float y0, float W, float H) {
    const int n = samplesPerGraph_;
    // Positions, levels and lengths are graphs 0, 1 and 2; a graph the record lacks counts as zeros.
    auto value = [&](int graph, int i) { return graph < numGraphs ? sample(graph, i) : 0.0f; };
    for (int g = 0; g < 3; ++g) numPoints[g] = 0;
    pathStart[0] = 0;
    // Positions are scaled by the largest one shown; the floor of 0.1 keeps the later division
    // from being by zero.
    float J = 0.1f;
    for (int i = 0; i < n; ++i)
        if (value(1, i) > 0.0f) J = std::max(J, value(0, i));
    // B and K are the ends of the front axis, and D is the direction of depth. With W = 200, H =
    // 100 and x0 = y0 = 0, B is (0, 60), K (100, 100) and D (100, -50); a partial at half of J
    // stands at (50, 80).
    const PathPoint B{x0, y0 + 0.6f * H};
    const PathPoint K{x0 + W / 2.0f, y0 + H};
    const PathPoint D{W / 2.0f, -H / 2.0f};
    auto position = [&](int i) {
        const float t = value(0, i) / J;
        return PathPoint{B.x + t * (K.x - B.x), B.y + t * (K.y - B.y)};
    };
    int at = 0;
    auto put = [&](int slot, PathPoint p) {
        if (addPoint(at, p)) ++numPoints[slot];
    };
    auto separator = [&](int slot) {
        const int before = at;
        addSeparator(at);
        if (at > before) ++numPoints[slot];
    };
    for (int i = 0; i < n; ++i) {
        if (!(value(1, i) > 0.0f)) continue;
        const PathPoint p = position(i);
        put(0, p);
        put(0, {p.x, p.y - 0.3f * H * value(1, i)});
        separator(0);
    }
    pathStart[1] = at;
    for (int i = 0; i < n; ++i) {
        if (!(value(1, i) > 0.0f)) continue;
        const PathPoint p = position(i);
        const float e = value(2, i);
        // The curve starts at the tip of the stem and sinks towards the base line while moving
        // along D. For a partial at (50, 80) with level and length 1 it runs from (50, 50) to
        // about (150, 29.97), just above the end of the base line at (150, 30).
        for (const auto& k : kDecayCurve)
            put(1, {p.x + e * k[0] * D.x, p.y - 0.3f * H * value(1, i) * k[1] + e * k[0] * D.y});
        separator(1);
    }
    pathStart[2] = at;
    int lastShown = -1;
    for (int i = 0; i < n; ++i) {
        if (!(value(1, i) > 0.0f)) continue;
        const PathPoint p = position(i);
        const float e = value(2, i);
        put(2, p);
        put(2, {p.x + e * D.x, p.y + e * D.y});
        separator(2);
        // Partial 0 is left out because firstShown covers it. If it is the only one shown, the
        // axis runs from it to K; if it is not shown, the axis starts at B.
        if (i != 0) lastShown = i;
    }
    const bool firstShown = n > 0 && value(1, 0) > 0.0f;
    put(2, firstShown ? position(0) : B);
    put(2, lastShown >= 0 ? position(lastShown) : K);
    separator(2);
    pathKind = kPathPolylines;
}

// A missing parameter leaves the old path in place, while a missing record empties slot 0.
void QV_View_DataGraph::calculateScopePath() {
    QV_ParameterInfo* parameter = getParamInfo(kPortOscilloscope);
    if (!parameter) {
        reportMissingParameter(1);
        return;
    }
    numPoints[0] = 0;
    pathStart[0] = 0;
    const auto* levels = static_cast<const uint8_t*>(getParameterValue(kPortOscilloscope));
    if (!levels) return;
    // A record shorter than 512 levels gives only the levels it holds.
    const int count = std::min(512, int(std::max(parameter->maxValue, 0.0f)));
    const float x0 = drawsDirectly() ? bounds_.x : 0.0f;
    // 512 levels span 511 steps with a margin of 2 pixels on both sides: a width of 515 gives a
    // step of 1 and x from 2 to 513.
    const float step = (bounds_.w - 4.0f) / 511.0f;
    float x = x0 + 2.0f;
    int at = 0;
    for (int k = 0; k < count; ++k, x += step) addPoint(at, {x, levelToY[levels[k]]});
    numPoints[0] = at;
    addSeparator(at);
    pathKind = kPathPolylines;
}

void QV_View_DataGraph::calculatePointCloudPath() {
    QV_ParameterInfo* parameter = getParamInfo(kPortPoints);
    if (!parameter) {
        reportMissingParameter(3);
        return;
    }
    numPoints[0] = 0;
    pathStart[0] = 0;
    const auto* values = static_cast<const uint8_t*>(getParameterValue(kPortPoints));
    if (!values) return;
    // maxValue counts floats here, two per point, so 2048 means 1024 pairs of 8 bytes.
    const int pairs = int(std::max(parameter->maxValue, 0.0f) * 0.5f);
    const float w = bounds_.w, h = bounds_.h;
    int at = 0;
    for (int i = 0; i < pairs; ++i) {
        float xy[2];
        std::memcpy(xy, values + size_t(i) * 8, sizeof xy);
        const float x = xy[0], y = xy[1];
        // Points at or beyond 100 in either direction are dropped and not clamped, and NaN fails
        // these comparisons too. The range fills the view: at w = 200, x = 0 lands on 100 and x =
        // 50 on 150.
        if (y < 100.0f && x > -100.0f && x < 100.0f && y > -100.0f)
            if (!addPoint(at, {x * w / 200.0f + w / 2.0f, y * h / 200.0f + h / 2.0f})) break;
    }
    numPoints[0] = at;
    addSeparator(at);
    pathKind = kPathPixels;
}
