// How the step editor draws: background, grid, the three step styles with dots, caps and the hover ring, and the
// wave display with its trail.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/StepEditor/QV_View_GenericStep.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// Rectangles that share only an edge count as touching. The callers use it to leave out dots
// entirely outside the control.
bool stepRectsTouch(const QV_Rect& a, const QV_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void QV_View_GenericStep::applyColours(QV_Context* context, std::initializer_list<int> slots) {
    // In order; an empty slot keeps the colour already in effect.
    for (int slot : slots)
        if (QV_Colour* colour = getColour(slot)) context->setColour(colour);
}

// Sets area, which the grid, the steps and hit testing all measure from, so it comes before
// everything else. Later layers cover earlier ones: background, border, graphic, centre line,
// grid, then steps or wave.
void QV_View_GenericStep::draw(QV_Context* context) {
    area = {bounds_.x + 5.0f, bounds_.y + 5.0f, bounds_.w - 10.0f, bounds_.h - 10.0f};
    if (QV_Colour* background = getColour(kBackgroundColour)) {
        context->setColour(background);
        context->fillRect(bounds_);
    }
    if (QV_Colour* border = getColour(kBorderColour)) {
        context->setColour(border);
        // Inset by half a pixel so that the stroke, which runs along the middle of its path, stays
        // inside the bounds.
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 0.8f);
    }
    if (QV_Graphic* graphic = getGraphic(0)) graphic->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    if (QV_Colour* dot = getColour(kDotColour)) {
        context->setColour(dot);
        const float m = bounds_.y + 2.5f + (bounds_.h - 5.0f) / 2.0f;
        context->drawLine({bounds_.x + 2.5f, m}, {bounds_.x + bounds_.w - 2.5f, m}, 0.5f);
    }
    drawGrid(context);
    if (waveMode != 0 && stepsBound()) {
        drawSteps(context);
        // Drawn after the steps so that no bar or dot covers it.
        if (hoverNearDot && hoverStep >= 0) drawHoverRing(context);
    } else if (getColour(kDotColour)) {
        // drawWave uses the dot colour without testing it, so it depends on the check above.
        drawWave(context);
    }
    drawn = true;
}

void QV_View_GenericStep::drawGrid(QV_Context* context) {
    QV_Colour* gridColour = getColour(kGridLinesColour);
    if (!gridColour) return;
    // Fewer than one line per half would divide by zero: one it is.
    const int g = std::max(gridLines, 1);
    auto level = [&](int k) {
        // With 4 lines per half and a height of 200 the levels lie 25 pixels apart, k = 4 being
        // the middle. These are the levels snapValue snaps to.
        const float y = area.y + float(k) * area.h / float(2 * g);
        return pixelAlignment == 0 ? y : std::floor(y + 0.5f);
    };
    context->setColour(gridColour);
    for (int k = 0; k <= 2 * g; ++k)
        if (k != g) context->drawLine({area.x, level(k)}, {area.x + area.w, level(k)}, gridLineWidth);
    QV_Colour* base = getColour(kBaseLineColour);
    context->setColour(base ? base : gridColour);
    context->drawLine({area.x, level(g)}, {area.x + area.w, level(g)}, baseLineWidth);
}

void QV_View_GenericStep::drawSteps(QV_Context* context) {
    // The drawing methods below place steps by stepWidth, which may be out of date after a change
    // of count, size or attribute.
    computeStepWidth();
    switch (stepMode) {
        case 0: drawStaircaseOrLine(context, false); break;
        case 1: drawStaircaseOrLine(context, true); break;
        case 2: drawBars(context); break;
        default: QV_STD::printMessage("unknown step mode in generic Step view"); break;
    }
}

// Draws the filled shape, then its outline, then the dots. The staircase holds each value for a
// full step; the line runs from value to value and treats the row as a loop, so its last segment
// returns to the first step's value.
void QV_View_GenericStep::drawStaircaseOrLine(QV_Context* context, bool linear) {
    const int n = std::clamp(numSteps, 1, kMaxSteps);
    const float w = stepWidth;
    const float y0 = zeroY();
    auto x = [&](int i) { return area.x + float(i) * w; };
    const float xEnd = x(n - 1) + w;
    path_.clear();
    if (QV_Colour* fill = getColour(kFillColour)) {
        context->setColour(fill);
        // The polygon starts and ends on the zero line, so the fill lies between that line and the
        // values, above or below it.
        path_.push_back({area.x, y0 + 0.5f});
        for (int i = 0; i < n; ++i) {
            const float y = valueY(stepValues[i]) + 0.5f;
            if (linear) {
                path_.push_back({x(i), y});
            } else {
                // Two points per step make the flat tread; the riser comes from joining it to the
                // next step's first point.
                path_.push_back({x(i) + 0.5f, y});
                path_.push_back({x(i) + w + 0.5f, y});
            }
        }
        if (linear) path_.push_back({xEnd, valueY(stepValues[0]) + 0.5f});
        path_.push_back({linear ? xEnd : x(n - 1) + w + 0.5f, y0 + 0.5f});
        context->fillPath(path_.data(), int(path_.size()));
    }
    if (QV_Colour* line = getColour(kLineColour)) {
        context->setColour(line);
        if (linear) {
            for (int i = 0; i + 1 < n; ++i)
                context->drawLine({x(i) + 0.5f, valueY(stepValues[i]) + 0.5f},
                                  {x(i + 1) + 0.5f, valueY(stepValues[i + 1]) + 0.5f}, lineWidth);
            // Closes the loop at the right edge, matching the extra point in the fill.
            context->drawLine({x(n - 1) + 0.5f, valueY(stepValues[n - 1]) + 0.5f},
                              {xEnd + 0.5f, valueY(stepValues[0]) + 0.5f}, lineWidth);
        } else {
            context->drawLine({x(0) + 0.5f, y0 + 0.5f}, {x(0) + 0.5f, valueY(stepValues[0]) + 0.5f}, lineWidth);
            for (int i = 0; i < n; ++i) {
                const float y = valueY(stepValues[i]) + 0.5f;
                context->drawLine({x(i) + 0.5f, y}, {x(i) + w + 0.5f, y}, lineWidth);
                // Each tread is followed by a vertical line to the next value, and the last one
                // drops back to the zero line.
                const float next = i + 1 < n ? valueY(stepValues[i + 1]) + 0.5f : y0 + 0.5f;
                context->drawLine({x(i) + w + 0.5f, y}, {x(i) + w + 0.5f, next}, lineWidth);
            }
        }
    }
    drawDots(context);
}

void QV_View_GenericStep::drawDots(QV_Context* context) {
    if (!getColour(kDotColour)) return;
    const int n = std::clamp(numSteps, 1, kMaxSteps);
    const float half = dotSize / 2.0f;
    for (int i = 0; i < n; ++i) {
        // Dots sit on the left edge of their step, where the line has its corners, not in the
        // middle as with bars.
        const vecT<float> c{area.x + float(i) * stepWidth, valueY(stepValues[i])};
        const QV_Rect square{c.x - half, c.y - half, dotSize, dotSize};
        if (!stepRectsTouch(square, bounds_)) continue;
        // The colour is set anew for each dot, since the previous one may have changed it. Later
        // slots override earlier ones when they are filled, so a selected dot shows the meter
        // colour if there is one and the selection colour otherwise.
        applyColours(context, {kDotColour});
        if (i == meterStep && !selectionActive) applyColours(context, {kMeterColour});
        if (selectionActive && selected[i]) applyColours(context, {kSelectDotColour, kMeterColour});
        if (dotShape == 1)
            context->fillCircle(c, half);
        else
            context->fillRect(square);
    }
}

void QV_View_GenericStep::addStadium(float x0, float x1, float y, float r) {
    // Two half circles of 11 points each, joined: the left one from the top round to the bottom, then the right.
    path_.clear();
    for (int k = 0; k <= 10; ++k) {
        const float a = float(0.5 * kPi + 0.1 * kPi * double(k));
        // The sine is subtracted because y grows downwards, which puts the angle of half pi at the
        // top. The points replace whatever path_ held, so the caller has to paint them before the
        // next shape is built.
        path_.push_back({x0 + r * std::cos(a), y - r * std::sin(a)});
    }
    for (int k = 0; k <= 10; ++k) {
        const float a = float(1.5 * kPi + 0.1 * kPi * double(k));
        path_.push_back({x1 + r * std::cos(a), y - r * std::sin(a)});
    }
}

// Bars grow from the zero line to their value. Dots follow in a second pass, so a neighbouring bar
// cannot cover them.
void QV_View_GenericStep::drawBars(QV_Context* context) {
    const int n = std::clamp(numSteps, 1, kMaxSteps);
    const float bar = barWidth();
    const float y0 = zeroY();
    if (getColour(kLineColour)) {
        for (int i = 0; i < n; ++i) {
            const bool chosen = selectionActive && selected[i];
            applyColours(context, {i == hoverStep ? kMeterStepColour : kLineColour});
            if (i == meterStep && !chosen) applyColours(context, {kMeterColour, kMeterStepColour});
            // The last filled slot wins, so the selection's step colour takes precedence and the
            // others stand in when it is empty.
            if (chosen) applyColours(context, {kSelectDotColour, kMeterColour, kMeterStepColour, kSelectStepColour});
            const float x = area.x + float(i) * stepWidth;
            const float y = valueY(stepValues[i]);
            const bool above = y < y0;
            // Half a pixel is added at both ends, so a value on the zero line still leaves a bar
            // one pixel high.
            const float top = above ? y - 0.5f : y0 - 0.5f;
            const float bottom = above ? y0 + 0.5f : y + 0.5f;
            context->fillRect({x, top, bar, bottom - top});
        }
    }
    if (QV_Colour* dot = getColour(kDotColour)) {
        context->setColour(dot);
        const float half = dotSize / 2.0f;
        for (int i = 0; i < n; ++i) {
            const bool chosen = selectionActive && selected[i];
            if (i == meterStep) {
                applyColours(context, {kMeterColour});
                if (chosen) applyColours(context, {kSelectDotColour});
            } else {
                applyColours(context, {kDotColour});
                if (chosen) applyColours(context, {kMeterColour, kSelectDotColour});
            }
            const float x = area.x + float(i) * stepWidth;
            const vecT<float> c{x + bar / 2.0f, valueY(stepValues[i])};
            // A bar no wider than the dot gets a separate dot centred on it; a wider bar gets a
            // cap across its full width.
            if (bar <= dotSize) {
                const QV_Rect square{c.x - half, c.y - half, dotSize, dotSize};
                if (!stepRectsTouch(square, bounds_)) continue;
                if (dotShape == 1)
                    context->fillCircle(c, half);
                else
                    context->fillRect(square);
            } else if (dotShape == 1) {
                // The round ends are centred half a dot inside the bar, so the cap is as wide as
                // the bar: for a bar of 20 and a dot of 5 the centres are at 2.5 and 17.5.
                addStadium(x + half, x + bar - half, c.y, half);
                context->fillPath(path_.data(), int(path_.size()));
            } else {
                context->fillRect({x, c.y - half, bar, dotSize});
            }
        }
    }
}

void QV_View_GenericStep::drawHoverRing(QV_Context* context) {
    // The step count may have shrunk since the pointer last moved, leaving hoverStep past the end.
    if (hoverStep >= std::clamp(numSteps, 1, kMaxSteps)) return;
    if (QV_Colour* ring = getColour(kSelectDotColour) ? getColour(kSelectDotColour) : getColour(kDotColour))
        context->setColour(ring);
    else
        context->setColour(1.0f, 0.5f, 0.0f, 1.0f);
    // One pixel inside the sensing radius, but never below 2, so that the ring stays visible.
    const float r = std::max(2.0f, dotSenseRadius - 1.0f);
    const float bar = barWidth();
    const float x = area.x + float(hoverStep) * stepWidth;
    const float y = valueY(stepValues[hoverStep]);
    if (bar <= r) {
        const vecT<float> c{x + bar / 2.0f, y};
        const QV_Rect square{c.x - r, c.y - r, 2.0f * r, 2.0f * r};
        if (!stepRectsTouch(square, bounds_)) return;
        if (dotShape == 1)
            context->strokeCircle(c, r, 2.0f);
        else
            context->strokeRect(square, 2.0f);
        return;
    }
    if (dotShape == 1) {
        // Centred on the bar's ends and not inside them, so the ring stands out by r on each side,
        // as the square outline below does.
        addStadium(x, x + bar, y, r);
        context->strokePath(path_.data(), int(path_.size()), true, 2.0f);
        return;
    }
    const vecT<float> outline[] = {{x - r, y + r}, {x - r, y - r}, {x + bar + r, y - r}, {x + bar + r, y + r}};
    context->strokePath(outline, 4, true, 2.0f);
}

// Draws the current value as a vertical line from the zero level, with up to seven earlier ones
// fading behind it. The history advances with each drawing, so how fast it fades follows the
// redraws that timer requests.
void QV_View_GenericStep::drawWave(QV_Context* context) {
    QV_Colour* dot = getColour(kDotColour);
    // Shifted from the oldest end; going the other way would copy the newest entry into every
    // place.
    for (int k = 7; k > 0; --k) {
        trailX[k] = trailX[k - 1];
        trailY[k] = trailY[k - 1];
    }
    const QV_ParameterInfo* valueParameter = getParamInfo(kWaveValPort);
    const float lo = valueParameter ? valueParameter->minValue : -1.0f;
    const float hi = valueParameter ? valueParameter->maxValue : 1.0f;
    // A parameter whose limits are equal would otherwise divide by zero.
    const float span = hi != lo ? hi - lo : 1.0f;
    const float H = bounds_.h - 5.0f;
    // The height of value 0 within the range. For -1 to 1 and a height of 100 it is 50 below the
    // top, and a value of 0.5 then reaches 25 above it; for 0 to 1 it is the bottom edge.
    const float z = bounds_.y + 2.5f + hi / span * H;
    trailX[0] = bounds_.x + 2.5f + (bounds_.w - 5.0f) * wavePhase;
    trailY[0] = z - waveValue / span * H;
    const auto rgba = dot->getRGBA();
    float fade = 1.0f;
    for (int k = 1; k < 8; ++k) {
        fade *= 0.7f;
        // Entries start at 0, so this skips places the history has not reached yet.
        if (trailX[k] == 0.0f) continue;
        // Opacity falls by a factor of 0.7 per place: 0.7, 0.49, and about 0.08 for the oldest.
        context->setColour(rgba[0], rgba[1], rgba[2], rgba[3] * fade);
        context->drawLine({trailX[k], z}, {trailX[k], trailY[k]}, 2.0f);
    }
    // The newest line comes last, at full strength, so the trail never covers it.
    context->setColour(dot);
    context->drawLine({trailX[0], z}, {trailX[0], trailY[0]}, 2.0f);
}
