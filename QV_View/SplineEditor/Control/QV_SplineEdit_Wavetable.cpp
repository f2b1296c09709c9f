/*
 * Renders placed curves into one block of consecutive frames and finds a free file name for the
 * result. renderWavetable fills the frames before the first curve, then morphs each pair of
 * neighbours, then fills the frames after the last, with sampleCurve turning each curve or morph
 * into samples. The caller must pass the curves in rising position and a table with room for
 * kTableSamples floats. Naming is separate: freePathFor takes the plain name from fileNameFor and
 * numbers it while the path exists.
 */
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Wavetable.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveMorph.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace SplineExport {

namespace {

// The frame a position addresses: its integer part inside the table.
int frameOfPosition(float position) {
    // Written as a negation so that NaN also goes to frame 0. In range the fraction is dropped:
    // 99.7 gives 99, and 250 is held at 100.
    if (!(position >= 0.0f)) return 0;
    return std::min(int(position), kFrameCount - 1);
}

float* tableFrame(float* table, int frame) { return table + size_t(frame) * kFrameSize; }

// Samples the curve once and copies that frame to the others. An empty range is normal: a first
// curve on frame 0 makes the caller pass 0 to -1.
void fillFrames(float* table, int first, int last, const UnoSpline::Array& curve) {
    if (first > last) return;
    sampleCurve(curve, tableFrame(table, first));
    for (int f = first + 1; f <= last; ++f) std::copy_n(tableFrame(table, first), kFrameSize, tableFrame(table, f));
}

}  // namespace

void sampleCurve(const UnoSpline::Array& curve, float* frame) {
    // Dividing by 2047 puts sample 0 at x = 0 and the last sample at exactly x = 1.
    for (int k = 0; k < kFrameSize; ++k)
        frame[k] = 2.0f * UnoSpline::getValueAt(curve, true, float(k) / float(kFrameSize - 1)) - 1.0f;
}

void renderWavetable(const std::vector<PlacedCurve>& order, float* table) {
    if (order.empty()) return;
    const PlacedCurve& first = order.front();
    if (order.size() == 1) {
        fillFrames(table, 0, kFrameCount - 1, first.curve);
        return;
    }
    // With the first curve at position 30 this fills frames 0 to 29; frame 30 belongs to the loop
    // below.
    fillFrames(table, 0, frameOfPosition(first.position) - 1, first.curve);
    // The work area is large and the export may run on a host thread with a small stack.
    auto record = std::make_unique<QV_CurveMorphChain::MorphRecord>();
    UnoSpline::Array morphed;
    for (size_t i = 1; i < order.size(); ++i) {
        const PlacedCurve& a = order[i - 1];
        const PlacedCurve& b = order[i];
        QV_STD::printMessage("Curve %d at %f", b.index, double(b.position));
        const int from = frameOfPosition(a.position), to = frameOfPosition(b.position);
        QV_STD::printMessage("filling frames %d to %d", from, to);
        UnoSpline::UNO_MorphLogic* logic = record->logicFor(a.curve.MorphType);
        if (!logic) {
            QV_STD::printMessage("unknown MorphLogic %d", a.curve.MorphType);
            logic = &record->crossfade;
        }
        // Also keeps the factor below from dividing by zero when both curves share a frame.
        if (to <= from) {
            sampleCurve(b.curve, tableFrame(table, to));
            continue;
        }
        record->data.setCurves(a.curve, b.curve);
        logic->set(&record->data);
        logic->createInterconnections();
        for (int f = from; f <= to; ++f) {
            // From frame 20 to frame 40, frame 25 gets 0.25. Both ends are included, so a shared
            // frame is written at 1 by one pair and again at 0 by the next.
            const float factor = float(f - from) / float(to - from);
            // Starts each frame from an empty array so that nothing of the previous frame's morph
            // remains.
            morphed = UnoSpline::Array();
            logic->morphEased(morphed, factor);
            float start = 0.0f, end = 0.0f;
            logic->getLoopRegion(factor, start, end);
            morphed.loopStart = start;
            morphed.loopEnd = end;
            sampleCurve(morphed, tableFrame(table, f));
        }
    }
    const int last = frameOfPosition(order.back().position);
    if (last < kFrameCount - 1) {
        QV_STD::printMessage("also filling %d to 100", last + 1);
        fillFrames(table, last + 1, kFrameCount - 1, order.back().curve);
    }
}

std::string fileNameFor(const std::tm& local) {
    char stamp[64] = {};
    // When strftime returns 0 the buffer's contents are unspecified, so it is emptied before it is
    // used as a string.
    if (std::strftime(stamp, sizeof stamp, "%d-%m-%Y %H-%M-%S", &local) == 0) stamp[0] = 0;
    return std::string("CurveWavetable ") + stamp + ".wav";
}

boost::filesystem::path freePathFor(const boost::filesystem::path& folder, const std::tm& local) {
    const std::string name = fileNameFor(local);
    const std::string stem = name.substr(0, name.size() - 4);
    boost::system::error_code error;
    boost::filesystem::path path = folder / name;
    // With the error_code overload a failed lookup does not throw but reads as "does not exist",
    // which ends the loop with the current path.
    for (int n = 2; boost::filesystem::exists(path, error); ++n) path = folder / (stem + " " + std::to_string(n) + ".wav");
    return path;
}

}  // namespace SplineExport
