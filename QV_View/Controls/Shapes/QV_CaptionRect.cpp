/*
 * Draws a panel whose upper band and lower body have separate colours, inside a bevelled frame.
 * paintShape turns the relative border and radius into pixels, then hands over to paintRounded or,
 * for a radius below one pixel, to paintSquare. Both fill first and stroke the frame last, so that
 * the frame covers the edges of the fills. The three parameters are nudged, written and read here
 * next to those of the base class.
 */
#include "QV_View/Controls/Shapes/QV_CaptionRect.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Controls/Shapes/QV_RoundRectOutline.h"
#include "QV_View/Drawing/QV_Context.h"

namespace {
// Capacity of both point arrays in paintRounded. The outline may not have more points than this,
// and half of it plus the two split points must fit as well.
constexpr int kCaptionPoints = 320;
}  // namespace

QV_CaptionRect::QV_CaptionRect(QV_GuiObjectHost* host, int32_t setting) : QV_Shape(host, setting) {
    setNumberedName("Captioned Rect");
}

const char* QV_CaptionRect::getTypeName() const { return "captioned rect"; }

int QV_CaptionRect::getNumColours() const { return 4; }

int QV_CaptionRect::getNumParameters() { return 3; }

const char* QV_CaptionRect::getParameterName(int index) {
    const char* const names[3] = {"border", "radius", "caption"};
    return index >= 0 && index < 3 ? names[index] : "huh?";
}

// The two fractions move in hundredths and the caption in whole units: a delta of 5 adds 0.05 to
// border but 5 to caption. For any other index value stays null, and reportOwnNudge is still
// called with it.
void QV_CaptionRect::nudgeParameter(int index, float delta) {
    float* value = nullptr;
    if (index == 0 || index == 1) {
        value = index == 0 ? &border : &radius;
        *value = std::clamp(*value + delta * 0.01f, 0.0f, 1.0f);
    } else if (index == 2) {
        value = &caption;
        *value = std::clamp(*value + delta, 5.0f, 100.0f);
    }
    reportOwnNudge(index, value);
}

void QV_CaptionRect::writeScriptLines(FILE* file) {
    if (!file) return;
    QV_Shape::writeScriptLines(file);
    // Two decimals are kept, so a border of 0.123 is written as 0.12 and a saved script can differ
    // slightly from the live value.
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='border' id='0' value='%.2f'", name_, double(border));
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='radius' id='0' value='%.2f'", name_, double(radius));
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='caption' id='0' value='%.2f'", name_, double(caption));
}

void QV_CaptionRect::readProperty(const char* name, int32_t id, const char* value) {
    QV_Shape::readProperty(name, id, value);
    if (!name || !value) return;
    // The ranges that nudgeParameter keeps are not applied in this method; the painting code
    // limits border and radius to the size of the rectangle.
    if (std::strcmp(name, "radius") == 0) scanFinite(value, radius);
    else if (std::strcmp(name, "border") == 0) scanFinite(value, border);
    else if (std::strcmp(name, "caption") == 0) scanFinite(value, caption);
}

void QV_CaptionRect::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second,
                                float, float) {
    if (!context) return;
    QV_Colour* body = colour ? colour : colours_[0];
    QV_Colour* band = second ? second : colours_[1];
    // Full scale is 25 pixels for the border and 100 for the radius, each limited to half of the
    // shorter side. With both at 0.1 that gives 2.5 and 10 pixels; on a rectangle 16 high the
    // radius drops to 8.
    const float b = std::min({border * 25.0f, rect.w / 2.0f, rect.h / 2.0f});
    const float q = std::min({radius * 100.0f, rect.w / 2.0f, rect.h / 2.0f});
    if (int(q) != 0) paintRounded(context, rect, b, q, body, band);
    else paintSquare(context, rect, b, body, band);
}

void QV_CaptionRect::paintRounded(QV_Context* context, const QV_Rect& rect, float b, float q, QV_Colour* body,
                                  QV_Colour* band) {
    // The outline is the centre line of the frame: inset by b / 2, with a radius smaller by the
    // same amount, so that a stroke of width b reaches the outer edge of rect. With q = 10 and b =
    // 2.5, r is 8.75.
    const float r = q - b / 2.0f;
    const QV_Rect working{rect.x + b / 2.0f, rect.y + b / 2.0f, rect.w - b, rect.h - b};
    vecT<float> outline[kCaptionPoints] = {};
    vecT<float> part[kCaptionPoints] = {};
    if (body || band) {
        // c is the straight stretch between the top corners and the split, at least one pixel so
        // that the split stays below the corner arcs. With caption = 12, r = 8.75 and enough
        // height, c is 3.25 and the split lies 12 below working.y. With caption = 5 it would be
        // negative, so c becomes 1 and the split lies 9.75 below.
        const float c = std::max(1.0f, std::min(working.h - r, caption - r));
        const int n = buildRoundRectOutline(outline, working, r);
        const int m = n / 2;
        const float split = working.y + r + c;
        const float left = working.x, right = working.x + working.w;
        if (band) {
            // This relies on the order of the outline: its first half runs over the top from left
            // to right. The two split points then close the band from right to left.
            std::copy(outline, outline + m, part);
            part[m] = {right, split};
            part[m + 1] = {left, split};
            context->setColour(band);
            context->fillPath(part, m + 2);
        }
        if (body) {
            // The second half of the outline continues from the bottom right to the bottom left,
            // so the split edge goes first, from left to right, to keep the polygon from crossing
            // itself.
            part[0] = {left, split};
            part[1] = {right, split};
            std::copy(outline + m, outline + n, part + 2);
            context->setColour(body);
            context->fillPath(part, n - m + 2);
        }
    }
    QV_Colour* light = colours_[2];
    if (!light) return;
    // Built again because the fill block above is skipped when there is neither a body nor a band
    // colour.
    const int n = buildRoundRectOutline(outline, working, r);
    QV_Colour* shade = colours_[3];
    if (!shade) {
        context->setColour(light);
        context->strokePath(outline, n, true, b);
        return;
    }
    // Both halves start in the middle of a corner: bottom left for the light one, top right for the shaded one.
    const int g = n / 8;
    const int half = n / 2 + 1;
    // With n = 40, g is 5 and half is 21: the light part takes points 35 to 39 and 0 to 15, the
    // shaded part 15 to 35. The extra point makes both parts share their ends, so no segment is
    // left out between them.
    for (int i = 0; i < half; ++i) part[i] = outline[(n - g + i) % n];
    context->setColour(light);
    context->strokePath(part, half, false, b);
    for (int i = 0; i < half; ++i) part[i] = outline[(n - g + n / 2 + i) % n];
    context->setColour(shade);
    context->strokePath(part, half, false, b);
}

void QV_CaptionRect::paintSquare(QV_Context* context, const QV_Rect& rect, float b, QV_Colour* body,
                                 QV_Colour* band) {
    const QV_Rect inner{rect.x + b, rect.y + b, rect.w - 2.0f * b, rect.h - 2.0f * b};
    // The band takes at most the whole inner height. Inside 35 pixels a caption of 12 leaves 23
    // for the body; a caption of 100 leaves nothing, and the body is skipped below.
    const QV_Rect bandRect{inner.x, inner.y, inner.w, std::min(inner.h, caption)};
    if (band) {
        context->setColour(band);
        context->fillRect(bandRect);
    }
    const QV_Rect bodyRect{inner.x, inner.y + bandRect.h, inner.w, inner.h - bandRect.h};
    if (body && bodyRect.h > 0.0f) {
        context->setColour(body);
        context->fillRect(bodyRect);
    }
    QV_Colour* light = colours_[2];
    // Without the light colour there is no frame at all, even if slot 3 is set.
    if (!light) return;
    const QV_Rect f{rect.x + b / 2.0f, rect.y + b / 2.0f, rect.w - b, rect.h - b};
    QV_Colour* shade = colours_[3];
    context->setColour(light);
    if (!shade) {
        context->strokeRect(f, b);
        return;
    }
    // Both paths run from the bottom left to the top right corner, one by way of the top left, the
    // other by way of the bottom right.
    const vecT<float> upper[3] = {{f.x, f.y + f.h}, {f.x, f.y}, {f.x + f.w, f.y}};
    context->strokePath(upper, 3, false, b);
    const vecT<float> lower[3] = {{f.x, f.y + f.h}, {f.x + f.w, f.y + f.h}, {f.x + f.w, f.y}};
    context->setColour(shade);
    context->strokePath(lower, 3, false, b);
}
