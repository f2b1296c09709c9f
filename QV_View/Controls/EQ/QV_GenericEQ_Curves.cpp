/*
 * Turns one band's settings at a time into a curve in view pixels and draws it. SVG frames ordered
 * by Q are read into lists of splines; makeSpline morphs two neighbouring frames, scales the
 * result to the gain, moves it to the frequency and leaves it in workCurve_, which drawBandCurve
 * samples into response_ and strokes or fills. In serial mode the caller must flatten response_
 * before the first band, because the bands add their deviations from the centre line to it. If
 * makeSpline fails, drawBandShapeFallback and the shape methods supply a computed outline instead.
 */
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Controls/EQ/QV_EQBandShapes.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_MorphBlock.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_View.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr float kCurvesPi = 3.1415927f;
constexpr float kCurvesHalfPi = 1.5707964f;
// Fill and outline colours take one slot per band counted from these two: band index 2 fills with
// slot 16 and is outlined with slot 24.
constexpr int kCurvesFillSlot = 14;     // "EQ_Fill1"
constexpr int kCurvesOutlineSlot = 22;  // "EQ_Outline1"

// Tells makeSpline where the frames of a filter type come from and how they are fitted into the
// plot.
struct CurveSource {
    int list;
    // Height in unscaled pixels, kept negative; makeSpline negates it. It sets the size of the
    // curves whose height does not follow the gain, and has no effect on the others.
    float base;
    bool gainApplies;
    // A mirrored type reuses the frames of its opposite, flipped left to right, so codes 2 and 4
    // share one list and codes 3 and 5 another.
    bool mirrored;
};
// By view code 0..5.
constexpr CurveSource kCurveSources[6] = {
    {QV_View_GenericEQ_View::kPeaking, -120.0f, true, false},
    {QV_View_GenericEQ_View::kBandpassFrames, -120.0f, false, false},
    {QV_View_GenericEQ_View::kShelving, -120.0f, true, true},
    {QV_View_GenericEQ_View::kHighpassFrames, -240.0f, false, true},
    {QV_View_GenericEQ_View::kShelving, -120.0f, true, false},
    {QV_View_GenericEQ_View::kHighpassFrames, -240.0f, false, false},
};

// A flat curve has no height to divide by; the zero returned here collapses the scaled height
// instead of sending infinities into the path.
float curveRatio(float numerator, float divisor) { return divisor == 0.0f ? 0.0f : numerator / divisor; }

// With its handles at one and two thirds of the way, the cubic is a straight line, so it can stand
// in the same path as the curved segments.
SplineSegment straightSegment(vecT<float> a, vecT<float> b) {
    return {a, a + (b - a) * (1.0f / 3.0f), a + (b - a) * (2.0f / 3.0f), b};
}

// 0.5 + 0.5 sin(pi m^2 - pi/2) and its shelfEase form, with the ninth-order sine.
float bellEase(float m) { return QV_EQBandShapes::ease(kCurvesPi * m * m - kCurvesHalfPi); }
// Runs from 0 at o = 0 to 1 at o = 1, but slower than a plain sine ease in the first half: at o =
// 0.5 the angle is 1.25 pi / 3 - pi / 2, about -0.26, which gives roughly 0.37.
float shelfEase(float o) { return QV_EQBandShapes::ease((o * o + 2.0f * o) * kCurvesPi / 3.0f - kCurvesHalfPi); }

// The curve's level at x in pixels. The curve utility starts its search for points lying exactly at x from the
// level 1 (curves in curve units lie in 0..1), which a curve in pixels would report as a spike.
float curveLevelAt(const UnoSpline::Array& curve, float x) {
    // Several points may share one x where the curve steps vertically. The smallest y wins, which
    // is the highest place on screen: points at y 40 and 70 give 40.
    bool onPoint = false;
    float lowest = 0.0f;
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].XY.x == x) {
            lowest = onPoint ? std::min(lowest, curve.Points[i].XY.y) : curve.Points[i].XY.y;
            onPoint = true;
        }
    return onPoint ? lowest : UnoSpline::getValueAt(curve, false, x);
}

}  // namespace

float QV_View_GenericEQ_View::plotLeft() const { return xMargin_ * scaleX_ + bounds_.x; }
// The 1 is taken off so that the centre falls on a pixel row: a height of 201 gives row 100 below
// the top.
float QV_View_GenericEQ_View::plotCentre() const { return bounds_.y + (bounds_.h - 1.0f) / 2.0f; }

// Rebuilds all four lists with their reference levels from graphic slots 1 to 4. A slot without a
// multi-frame graphic leaves its list empty, and makeSpline then returns false for the types that
// use it.
void QV_View_GenericEQ_View::loadCurveFrames() {
    for (int l = 0; l < 4; ++l) {
        frameLists_[size_t(l)].clear();
        frameBaseY_[size_t(l)].clear();
        frameExtremeY_[size_t(l)].clear();
    }
    for (int slot = 1; slot <= 4; ++slot) {
        auto* multi = dynamic_cast<QV_MultiFrameGraphic*>(getGraphic(slot));
        if (!multi) continue;
        std::vector<UnoSpline::Array>& list = frameLists_[size_t(slot - 1)];
        for (int f = 0; f < multi->getFrameCount(); ++f) {
            const auto* svg = dynamic_cast<const QV_View_SVG*>(multi->getFrame(f));
            if (!svg) {
                QV_STD::printMessage("not a SVG: %s frame %d", multi->getName(), f);
                // A skipped frame makes the list shorter, and Q is then spread over the frames
                // that did load.
                continue;
            }
            UnoSpline::Array curve = UnoSpline::fromSVGGraphic(*svg);
            const int n = curve.validCount();
            if (n < 1) continue;
            float largest = curve.Points[0].XY.x;
            for (int i = 0; i < n; ++i) largest = std::max(largest, curve.Points[i].XY.x);
            // Half the width of the drawing is added on each side, so a curve from 0 to 100 runs
            // from -50 to 150. makeSpline needs these tails to cover the plot wherever the band's
            // frequency lies.
            const float half = (largest - curve.Points[0].XY.x) / 2.0f;
            UnoSpline::Point last = curve.Points[n - 1];
            last.XY.x += half;
            UnoSpline::addPoint(curve, last, -1);
            if (slot - 1 == kHighpassFrames) {
                // Here the existing first point moves outward, and no further point is added in
                // front of it.
                curve.Points[0].XY.x -= half;
            } else {
                UnoSpline::Point first = curve.Points[0];
                first.XY.x -= half;
                UnoSpline::addPoint(curve, first, -1);
            }
            UnoSpline::removeBadPoints(curve);
            list.push_back(curve);
        }
    }
    for (int l = 0; l < 4; ++l) {
        std::vector<UnoSpline::Array>& frames = frameLists_[size_t(l)];
        std::vector<float>& a = frameBaseY_[size_t(l)];
        std::vector<float>& b = frameExtremeY_[size_t(l)];
        if (frames.empty()) continue;
        // These two lists are levelled against frame 0 below, which reads its points 0, 1 and 2; a
        // frame 0 with fewer than three points takes the simple branch instead.
        const bool uniform = l == kBandpassFrames || l == kHighpassFrames;
        if (!uniform || frames[0].validCount() < 3) {
            for (const UnoSpline::Array& frame : frames) {
                const int n = frame.validCount();
                a.push_back(n > 0 ? frame.Points[0].XY.y : 0.0f);
                // The extreme is the far end of a shelf or the middle point of a bell. The
                // distance from the first point's level to it is what makeSpline scales to the
                // gain.
                const int extreme = l == kShelving ? n - 1 : n / 2;
                b.push_back(n > 0 ? frame.Points[extreme].XY.y : 0.0f);
            }
            continue;
        }
        // Frame 0 makes the pass-band edge and rise of every frame the same.
        UnoSpline::Array& f0 = frames[0];
        f0.Points[1].OV = {0.0f, 0.0f};
        // Copied because the loops below also overwrite frame 0, and the later frames must still
        // be given the values it had before that.
        const UnoSpline::Array reference = f0;
        const int n = reference.validCount();
        const UnoSpline::Point& p0 = reference.Points[0];
        const UnoSpline::Point& p1 = reference.Points[1];
        const UnoSpline::Point& p2 = reference.Points[2];
        const UnoSpline::Point& pc = reference.Points[n / 2];
        // The slope between p1 and the point halfway to p2 is carried back over the distance to
        // p0. With p0.x = -50, p1 = (0, 10), xm = 10 and ym = 4, edge is 6 * 60 / 10 = 36.
        const float xm = (p1.XY.x + p2.XY.x) / 2.0f;
        const float ym = curveLevelAt(reference, xm);
        const float edge = curveRatio((p1.XY.y - ym) * (xm - p0.XY.x), xm - p1.XY.x);
        if (l == kBandpassFrames) {
            // The same slope carried forward from p1 to the middle point. It is stored as the base
            // level for each frame, so it does not change with Q.
            const float rise = curveRatio((ym - p1.XY.y) * (pc.XY.x - p1.XY.x), xm - p1.XY.x);
            for (UnoSpline::Array& frame : frames) {
                a.push_back(rise);
                b.push_back(pc.XY.y);
                const int count = frame.validCount();
                frame.Points[0].XY = {p0.XY.x, edge};
                if (count > 1) {
                    UnoSpline::Point& q1 = frame.Points[1];
                    q1.XY = p1.XY;
                    q1.IV = p1.IV;
                    q1.MV = p1.MV;
                    q1.flags = p1.flags;
                    q1.OV = {0.0f, 0.0f};
                }
                // n counts the points of frame 0, and another frame may have fewer, so both
                // indices are checked against that frame's own count before writing.
                if (n - 2 >= 0 && n - 2 < count) {
                    const UnoSpline::Point& r = reference.Points[n - 2];
                    UnoSpline::Point& q = frame.Points[n - 2];
                    q.XY = r.XY;
                    q.OV = r.OV;
                    q.MV = r.MV;
                    q.flags = r.flags;
                    // Handles are fractions of the span between two points, so 1 places the
                    // incoming handle on the point itself, as 0 does for an outgoing one.
                    q.IV = {1.0f, 1.0f};
                }
                if (n - 1 < count) frame.Points[n - 1].XY = {reference.Points[n - 1].XY.x, edge};
            }
        } else {
            for (UnoSpline::Array& frame : frames) {
                const int count = frame.validCount();
                a.push_back(frame.Points[count - 1].XY.y);
                b.push_back(frame.Points[std::min(n / 2, count - 1)].XY.y);
                frame.Points[0].XY = {p0.XY.x, edge};
                // Both handles of the first segment now lie on its starting point, which makes
                // that segment a straight line down to point 1's position.
                frame.Points[0].OV = {0.0f, 0.0f};
                if (count > 1) frame.Points[1].IV = {0.0f, 0.0f};
            }
        }
    }
}

// Leaves the finished curve of one band in workCurve_, in view pixels and cropped to the plot.
// Side 0 is the plain band, 1 and 2 are its two stereo variants. Returns false, with no usable
// curve, for a type outside 0..5 or an empty frame list.
bool QV_View_GenericEQ_View::makeSpline(int band, bool meter, int side) {
    float f = meter ? freqM_[size_t(band)] : frequency_[size_t(band)];
    float g = meter ? gainM_[size_t(band)] : gain_[size_t(band)];
    if (side == 2) {
        // The shift is split evenly between the sides: frequency 98 with a shift of 10 gives 93 on
        // side 1, and 103 on side 2, which is held at 100. A pan of 40 moves the gain by 10 either
        // way.
        f = std::clamp(f + 0.5f * stereoShift_[size_t(band)], 0.0f, 100.0f);
        g += 0.25f * pan_[size_t(band)];
    } else if (side == 1) {
        f = std::clamp(f - 0.5f * stereoShift_[size_t(band)], 0.0f, 100.0f);
        g -= 0.25f * pan_[size_t(band)];
    }
    const int type = filterType_[size_t(band)];
    // In serial mode the vertical drag of a pass filter edits Q, so its gain must not move the
    // curve.
    if (!parallel_ && (type == kLowPass || type == kHighPass)) g = 0.0f;
    // Dragging keeps Q inside 0..100; a value from elsewhere must not pick a frame outside the list.
    const float q = std::clamp(meter ? qM_[size_t(band)] : q_[size_t(band)], 0.0f, 100.0f);
    if (type > 5 || type < 0) {
        QV_STD::printMessage(
            "ALERT! No source for Filtertype in QV_View_GenericEQ_View::makeSpline - band: %d, filterTypes: %d", band,
            type);
        return false;
    }
    const CurveSource& source = kCurveSources[type];
    lastGainApplies_ = source.gainApplies;
    // Frames are read on first use, not when the view is made.
    if (frameLists_[size_t(source.list)].empty()) loadCurveFrames();
    const std::vector<UnoSpline::Array>& frames = frameLists_[size_t(source.list)];
    if (frames.empty()) return false;
    const int count = int(frames.size());
    // Q 37 over 11 frames gives position 3.7, so frames 3 and 4 are mixed with fraction 0.7. At Q
    // 100 the position is 10 and both indices are 10, which keeps the upper one inside the list.
    const float pos = q * float(count - 1) / 100.0f;
    const int lo = int(pos);
    const int hi = pos < float(count - 1) ? int(pos + 1.0f) : int(pos);
    const float frac = pos - float(lo);
    lastLow_ = lo;
    lastHigh_ = hi;
    lastFraction_ = frac;
    morphBlock_->data.setCurves(frames[size_t(lo)], frames[size_t(hi)]);
    morph_->set(&morphBlock_->data);
    morph_->createInterconnections();
    morph_->morphEased(workCurve_, frac);
    if (source.mirrored) UnoSpline::flipHorizontal(workCurve_);

    const std::vector<float>& a = frameBaseY_[size_t(source.list)];
    const std::vector<float>& b = frameExtremeY_[size_t(source.list)];
    // The reference levels are interpolated between the same two frames: levels 20 and 30 with
    // fraction 0.7 give 27.
    const float aRef = a[size_t(lo)] + (a[size_t(hi)] - a[size_t(lo)]) * frac;
    const float bRef = b[size_t(lo)] + (b[size_t(hi)] - b[size_t(lo)]) * frac;
    const QV_Rect box = UnoSpline::getBounds(workCurve_);
    const float top = box.y;
    const float bottom = box.y + box.h;
    const float x0 = plotLeft();
    const float centre = plotCentre();
    const float s = -source.base * scaleY_;
    float h = 0.0f, y = 0.0f;
    if (!source.gainApplies) {
        UnoSpline::flipVertical(workCurve_);
        // Scales so that the distance from top to aRef becomes s. With top 0, aRef 60, bottom 80
        // and s 120, h is 160 and y lies 40 above the gain line, which puts the lower edge 120
        // below it.
        h = curveRatio(bottom - top, aRef - top) * s;
        y = centre - 2.0f * g * scaleY_ - (h - s);
    } else if (g >= 0.0f) {
        UnoSpline::flipVertical(workCurve_);
        const float gg = 2.0f * g * scaleY_;
        // Base to extreme must span 2 pixels per dB. With top 0, aRef 10, bRef 90, bottom 100,
        // gain 12 and scale 1, gg is 24, k 27 and h 30; y is 27 above the centre, so the base
        // lands on the centre and the extreme 24 above it.
        const float k = curveRatio(bottom - aRef, bRef - aRef) * gg;
        h = curveRatio(bottom - top, bottom - aRef) * k;
        y = centre - gg - (k - gg);
    } else {
        // A cut is not flipped: the frame keeps its own direction, and the rectangle's lower edge
        // lies k below the centre.
        const float gg = -2.0f * g * scaleY_;
        const float t = curveRatio(bottom - aRef, bRef - aRef);
        const float k = t * gg;
        h = t * k;
        y = centre - (h - k);
    }
    // The rectangle is twice as wide as the plot and centred on the band. At frequency 0 it covers
    // -200 to 200 and at 100 it covers 0 to 400, so the 200 pixels of the plot are filled in both
    // cases.
    UnoSpline::fitIntoRect(workCurve_, {x0 + 2.0f * (f - 100.0f) * scaleX_, y, 400.0f * scaleX_, h});
    // drawBandCurve walks the points by index from left to right, so they are put in order before
    // the crop.
    UnoSpline::sortPoints(workCurve_, 1);
    UnoSpline::cropToRange(workCurve_, x0, x0 + 200.0f * scaleX_);
    return true;
}

// The active band keeps its colour as set. For the others the alpha is divided by the luminance,
// so that dark colours stay visible: with alpha 1 and bandOutlineAlpha_ 0.2, luminance 0.5 gives
// 0.4, and luminance 0.1 gives 2, held at 1.
void QV_View_GenericEQ_View::setOutlineColour(QV_Context* context, int band) {
    QV_Colour* colour = getColour(kCurvesOutlineSlot + band);
    if (!colour) return;
    if (band == activeBand_) {
        context->setColour(colour);
        return;
    }
    const float r = colour->getRed(), g = colour->getGreen(), b = colour->getBlue();
    const float luminance = 0.299f * r + 0.587f * g + 0.114f * b;
    // A black outline has no luminance to divide by: it keeps its alpha.
    const float alpha = luminance > 0.0f ? colour->getAlpha() * bandOutlineAlpha_ / luminance : colour->getAlpha();
    context->setColour(r, g, b, std::clamp(alpha, 0.0f, 1.0f));
}

// Returns false only when no spline could be made, which tells the caller to use the computed
// shape. A band that is off returns true, as there is nothing to draw.
bool QV_View_GenericEQ_View::drawBandCurve(QV_Context* context, int band, int n, bool meter, int side) {
    const int type = filterType_[size_t(band)];
    if (type == kOff) return true;
    if (!makeSpline(band, meter, side)) return false;
    const float x0 = plotLeft();
    const float centre = plotCentre();
    if (n > 0 && !parallel_) {
        // The limit guards response_ against a larger n. With n = 1 the loop does not run, so the
        // division by n - 1 is not reached.
        const int limit = std::min(n, int(response_.size()));
        for (int i = 0; i + 1 < limit; ++i) {
            const float x = x0 + float(i) * 200.0f * scaleX_ / float(n - 1);
            // The sample goes one place to the right, and the first place is then filled from its
            // neighbour.
            response_[size_t(i + 1)].y += curveLevelAt(workCurve_, x) - centre;
        }
        if (limit > 1) response_[0].y = response_[1].y;
        // A serial meter shows only the sum of all bands, which draw strokes once after the last
        // one.
        if (meter) return true;
    }
    float base = centre;
    // In parallel mode the pass shapes stand on a line far below the centre, so their fill reaches
    // down instead of stopping at the centre line.
    if (parallel_ && (type == kBandPass || type == kLowPass || type == kHighPass)) base = centre + 400.0f * scaleY_;
    const int m = workCurve_.validCount();
    if (m < 1) return true;
    const float xEnd = x0 + 200.0f * scaleX_;
    const vecT<float> first = workCurve_.Points[0].XY;
    const vecT<float> last = workCurve_.Points[m - 1].XY;
    path_.clear();
    if (first.y != base) {
        const float xs = std::min(x0, first.x);
        path_.push_back(straightSegment({xs, base}, {xs, first.y}));
    }
    if (x0 < first.x) {
        QV_STD::printMessage("Spline over-trimmed at start");
        path_.push_back(straightSegment({x0, first.y}, first));
    }
    for (int i = 0; i + 1 < m; ++i) {
        const UnoSpline::Point& p = workCurve_.Points[i];
        const UnoSpline::Point& next = workCurve_.Points[i + 1];
        const vecT<float> span = next.XY - p.XY;
        // Turns the fractional handles into pixels: a span of (30, -12) with an outgoing handle of
        // (0.5, 0) puts the control point 15 to the right on the same level.
        path_.push_back({p.XY, p.XY + span * p.OV, p.XY + span * next.IV, next.XY});
    }
    if (last.x < xEnd) {
        QV_STD::printMessage("Spline under-trimmed at end");
        path_.push_back(straightSegment(last, {xEnd, last.y}));
    }
    // Stereo and meter curves are stroked in the colour the caller has already set, and they have
    // no fill.
    if (side != 0 || meter) {
        context->strokeSplines(path_, false, bandOutlineWidth_);
        return true;
    }
    if (getColour(kCurvesOutlineSlot + band)) {
        setOutlineColour(context, band);
        context->strokeSplines(path_, false, bandOutlineWidth_);
    }
    // The right-hand edge down to the base is added only after the outline was stroked, so it
    // closes the fill without showing as a line.
    if (last.y != base) {
        const float x = std::max(last.x, xEnd);
        path_.push_back(straightSegment({x, last.y}, {x, base}));
    }
    if (QV_Colour* fill = getColour(kCurvesFillSlot + band)) {
        context->setColour(fill);
        context->fillSplines(path_);
    }
    return true;
}

void QV_View_GenericEQ_View::drawResponseCurve(QV_Context* context) {
    // Works on a copy, because simplifying removes points while response_ must keep one entry per
    // index for the next pass.
    simplified_.assign(response_.begin(), response_.end());
    QV_Geometry::simplifyPath(simplified_, 0, 0.1f);
    if (simplified_.size() > 1) context->strokePath(simplified_.data(), int(simplified_.size()), false, meterLineWidth_);
}

void QV_View_GenericEQ_View::addFilterShape(vecT<float>* points, int count, int type, float position, float gain,
                                            float q) {
    switch (type) {
        case kPeak: addPeakShape(points, count, position, gain, q); break;
        case kBandPass: addBandPassShape(points, count, position, gain, q); break;
        case kLowShelf: addLowShelfShape(points, count, position, gain, q); break;
        case kLowPass: addLowPassShape(points, count, position, gain, q); break;
        case kHighShelf: addHighShelfShape(points, count, position, gain, q); break;
        case kHighPass: addHighPassShape(points, count, position, gain, q); break;
        default: break;
    }
}

// Width shrinks with Q. For n = 100, q = 50 and scaleX_ = 1, w is 4, hw 12 and s 0.08: the gain is
// full at c and has nearly vanished 12 points away. Near an end of the run the bell is cut off,
// not moved.
void QV_View_GenericEQ_View::addPeakShape(vecT<float>* points, int n, float x, float g, float q) {
    const int c = std::clamp(int(x), 0, n);
    const float w = 1.0f + 0.06f * q;
    const int hw = int(0.5f * float(n) / w);
    const float s = 0.02f * w / scaleX_;
    for (int i = c; i < std::min(c + hw, n); ++i) points[i].y -= bellEase(1.0f - float(i - c) * s) * g * scaleY_;
    for (int i = std::max(c - hw, 0); i < c; ++i) points[i].y -= bellEase(float(i - (c - hw)) * s) * g * scaleY_;
}

// k falls from 1 at q = 0 to 1/6 at q = 100. With n = 100 and x = 50, the flat part ends at 30 and
// the slope is 85 points long at q = 0; at q = 100 these are 42 and 18. The slope has at least 5
// points, so the division is defined.
void QV_View_GenericEQ_View::addLowShelfShape(vecT<float>* points, int n, float x, float g, float q) {
    const float qn = q / 100.0f;
    const float k = 1.0f / (5.0f * qn * qn + 1.0f);
    const int e = std::clamp(int(x - 5.0f - 0.15f * float(n) * k), 0, n);
    const int l = int(0.8f * float(n) * k + 5.0f);
    for (int i = 0; i < e; ++i) points[i].y -= g * scaleY_;
    for (int i = e; i < std::min(n, e + l); ++i) points[i].y -= shelfEase(1.0f - float(i - e) / float(l)) * g * scaleY_;
}

void QV_View_GenericEQ_View::addHighShelfShape(vecT<float>* points, int n, float x, float g, float q) {
    const float qn = q / 100.0f;
    const float k = 1.0f / (5.0f * qn * qn + 1.0f);
    const int l = int(0.8f * float(n) * k + 5.0f);
    const int flat = std::max(n - std::max(int(x + 5.0f + 0.15f * float(n) * k), 0), 0);
    for (int i = n - flat; i < n; ++i) points[i].y -= g * scaleY_;
    const int steps = std::min(n, flat + l) - flat;
    for (int j = 0; j < steps; ++j) {
        // The slope is written from the plateau's edge towards the left and stops at the start of
        // the run.
        const int i = n - flat - 1 - j;
        if (i < 0) break;
        points[i].y -= shelfEase(1.0f - float(j) / float(l)) * g * scaleY_;
    }
}

namespace {
// The low-pass shape over the run, written through `at` (identity, or the mirror for the high pass).
template <class At>
void analyticPassShape(vecT<float>* points, int n, float x, float g, float q, float widthFactor, float sY, At at) {
    // For n = 100 and x = 50 the slope runs from 20 to 80 at q = 0, and from 35 to 65 at q = 60,
    // where f is 15.
    const int d = int(x);
    const int e = int(0.3f * float(n));
    const int f = int(widthFactor * q);
    const int a = std::max(std::min(d - e + f, n), 0);
    const int m = std::clamp(d, 0, n);
    const int o = std::clamp(d + e - f, 0, n);
    // Negative offsets point up the screen, so the plateau lies g + 48 pixels above the baseline.
    const float b = -(g + 48.0f);
    const float qn = q / 100.0f;
    // Level at the corner: 6 pixels below the plateau at q = 0, level with it at q = 50 and 18
    // above it at q = 100.
    const float c = b + 6.0f - 24.0f * qn * qn;
    for (int i = 0; i < a; ++i) at(i, b * sY);
    if (m - a > 1)
        for (int i = a; i < m; ++i) {
            const float t = float(i - a) / float(m - a);
            // Starts flat at b and reaches c with slope -b / 2, the slope with which the next
            // cubic leaves c on its way to 0.
            at(i, (b + (3.0f * c - 2.5f * b) * t * t + (1.5f * b - 2.0f * c) * t * t * t) * sY);
        }
    if (o - m > 1)
        for (int i = m; i < o; ++i) {
            const float s = float(i - m) / float(o - m);
            at(i, (c - 0.5f * b * s + (b - 2.0f * c) * s * s + (c - 0.5f * b) * s * s * s) * sY);
        }
}
}  // namespace

void QV_View_GenericEQ_View::addLowPassShape(vecT<float>* points, int n, float x, float g, float q) {
    analyticPassShape(points, n, x, g, q, 0.26f, scaleY_, [points](int i, float dy) { points[i].y += dy; });
}

// Mirrors the low pass: for n = 100 and x = 30 the corner is computed at 70 and written to index
// 100 - 70 = 30.
void QV_View_GenericEQ_View::addHighPassShape(vecT<float>* points, int n, float x, float g, float q) {
    // Index n itself lies outside the run.
    analyticPassShape(points, n, float(n) - x, g, q, 0.26f, scaleY_, [points, n](int j, float dy) {
        if (n - j < n) points[n - j].y += dy;
    });
}

void QV_View_GenericEQ_View::addBandPassShape(vecT<float>* points, int n, float x, float g, float q) {
    const int d = int(x);
    const int e = int(0.3f * float(n));
    const int f = int(0.24f * q);
    const int a = std::max(std::min(d - e + f, n), 0);
    const int m = std::clamp(d, 0, n);
    const int o = std::clamp(d + e - f, 0, n);
    const float qn = q / 100.0f;
    // Peak height above the baseline, for g = 0: 48 pixels at q = 0 and 72 at q = 100. Both flanks
    // are smooth steps that meet at this height.
    const float b = -24.0f * qn * qn - (g + 48.0f);
    for (int i = a; i < m; ++i) {
        const float t = float(i - a) / float(m - a);
        points[i].y += b * (3.0f * t * t - 2.0f * t * t * t) * scaleY_;
    }
    for (int i = m; i < o; ++i) {
        const float s = float(i - m) / float(o - m);
        points[i].y += b * (1.0f - 3.0f * s * s + 2.0f * s * s * s) * scaleY_;
    }
}

// buffer needs n + 2 entries: the curve lies in 1..n, with an anchor on the baseline at each end
// to close the fill.
void QV_View_GenericEQ_View::drawBandShapeFallback(QV_Context* context, int band, vecT<float>* buffer, int n,
                                                   int xStart, int baseY) {
    const float x0 = plotLeft();
    const float yb = float(baseY);
    buffer[0] = {x0, yb};
    buffer[n + 1] = {float(xStart) - 2.0f, yb};
    for (int i = 1; i <= n; ++i) buffer[i] = {0.0f, 0.0f};
    addFilterShape(buffer + 1, n, filterType_[size_t(band)], freqM_[size_t(band)] * scaleX_, 2.0f * gainM_[size_t(band)],
                   qM_[size_t(band)]);
    // Must come before the next loop, while the entries are still offsets; afterwards they are
    // positions with the baseline included.
    if (!parallel_)
        for (int i = 0; i < n && size_t(i) < response_.size(); ++i) response_[size_t(i)].y += buffer[i + 1].y;
    for (int i = 1; i <= n; ++i) buffer[i] = {x0 + 2.0f * float(i - 1), buffer[i].y + yb};
    if (QV_Colour* fill = getColour(kCurvesFillSlot + band)) {
        context->setColour(fill);
        context->fillPath(buffer, n + 2);
    }
    if (!getColour(kCurvesOutlineSlot + band)) return;
    setOutlineColour(context, band);
    if (bandOutlineCompleteEQ_ && band == activeBand_) {
        context->strokePath(buffer + 1, n, false, bandOutlineWidth_);
        return;
    }
    // Looks for the stretch that leaves the baseline by more than 0.3 pixels, so the flat parts
    // get no outline. If entries 20 to 40 are off it, f is 20, r is 41 and entries 21 to 41 are
    // stroked.
    int f = -1;
    for (int i = 0; i < n + 2 && f < 0; ++i)
        if (std::fabs(buffer[i].y - yb) > 0.3f) f = i;
    if (f < 0) return;
    int r = -1;
    for (int i = f + 1; i < n + 2 && r < 0; ++i)
        if (std::fabs(buffer[i].y - yb) <= 0.3f) r = i;
    const int end = r >= 0 ? r : n;
    if (end >= f + 1) context->strokePath(buffer + f + 1, end - f, false, bandOutlineWidth_);
}
