/*
 * Draws a filled and framed rectangle with round or square corners, and a square colour swatch.
 * Both shapes keep border and radius as fractions and turn them into pixels while painting, which
 * makes the scales of 25 and 100 a shared convention. The rectangle first passes its colours
 * through an Opacity object, then fills, then strokes. The swatch places its square by percentages
 * of the given rectangle and lays its colour over a checkerboard.
 */
#include "QV_View/Controls/Shapes/QV_RoundRect.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Controls/Shapes/QV_RoundRectOutline.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_RoundRect::QV_RoundRect(QV_GuiObjectHost* host, int32_t setting) : QV_Shape(host, setting) {
    setNumberedName("Rounded Rect");
}

const char* QV_RoundRect::getTypeName() const { return "rounded rect"; }

int QV_RoundRect::getNumColours() const { return 2; }

int QV_RoundRect::getNumParameters() { return 2; }

const char* QV_RoundRect::getParameterName(int index) {
    if (index == 0) return "border";
    if (index == 1) return "radius";
    return "huh?";
}

void QV_RoundRect::nudgeParameter(int index, float delta) {
    // An index other than 0 or 1 gives a null value, which changes nothing here but still reaches
    // reportOwnNudge.
    float* value = index == 0 ? &border : index == 1 ? &radius : nullptr;
    if (value) *value = std::clamp(*value + delta * 0.01f, 0.0f, 1.0f);
    reportOwnNudge(index, value);
}

void QV_RoundRect::writeScriptLines(FILE* file) {
    if (!file) return;
    QV_Shape::writeScriptLines(file);
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='border' id='0' value='%.2f'", name_, double(border));
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='radius' id='0' value='%.2f'", name_, double(radius));
}

void QV_RoundRect::readProperty(const char* name, int32_t id, const char* value) {
    QV_Shape::readProperty(name, id, value);
    if (!name || !value) return;
    if (std::strcmp(name, "radius") == 0) scanFinite(value, radius);
    else if (std::strcmp(name, "border") == 0) scanFinite(value, border);
}

void QV_RoundRect::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second,
                              float, float alpha) {
    if (colour) QV_STD::printMessage("inBG != nullptr");
    Opacity opacity(context, alpha);
    if (!context || opacity.drawsNothing()) return;
    // Colours passed in take precedence over the shape's own slots 0 and 1. Either may still be
    // null, and that part is then left out.
    QV_Colour* fill = colour ? colour : colours_[0];
    if (fill && opacity.makesCopies()) QV_STD::printMessage("making a copy of BG");
    fill = opacity.apply(fill);
    QV_Colour* frame = opacity.apply(second ? second : colours_[1]);
    // A border of 0.2 is 5 pixels and a radius of 0.1 is 10, but on a rectangle 6 high both shrink
    // to 3, half the height.
    const float b = std::min({border * 25.0f, rect.w / 2.0f, rect.h / 2.0f});
    const float q = std::min({radius * 100.0f, rect.w / 2.0f, rect.h / 2.0f});
    if (int(q) != 0) {
        // Inset by half the border, so that a stroke of width b centred on this outline ends at
        // the edge of rect. The fill reaches the same line, and the frame then covers its rim.
        const QV_Rect working{rect.x + b / 2.0f, rect.y + b / 2.0f, rect.w - b, rect.h - b};
        // The outline builder must not return more than 256 points here.
        vecT<float> points[256];
        if (fill) {
            context->setColour(fill);
            // The builder fills points and returns their count before fillPath starts, since
            // arguments are evaluated before the call.
            context->fillPath(points, buildRoundRectOutline(points, working, q - b / 2.0f));
        }
        if (frame) {
            context->setColour(frame);
            // The outline is built again because the fill branch may have been skipped, which
            // would leave points without an outline.
            context->strokePath(points, buildRoundRectOutline(points, working, q - b / 2.0f), true, b);
        }
        return;
    }
    if (fill) {
        context->setColour(fill);
        // Unlike the rounded case, the fill stops at the inner edge of the frame, a full b inside
        // rect.
        context->fillRect({rect.x + b, rect.y + b, rect.w - 2.0f * b, rect.h - 2.0f * b});
    }
    if (frame) {
        context->setColour(frame);
        context->strokeRect({rect.x + b / 2.0f, rect.y + b / 2.0f, rect.w - b, rect.h - b}, b);
    }
}

const char* QV_ColourSwatch::getTypeName() const { return "colour swatch"; }

void QV_ColourSwatch::setSizesInPixels(float borderPixels, float radiusPixels) {
    // The inverse of the scales used in painting: 2 border pixels are stored as 0.08, and paint
    // multiplies by 25 to get 2 again.
    border = borderPixels / 25.0f;
    radius = radiusPixels / 100.0f;
}

void QV_ColourSwatch::paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) {
    if (!context || !rect) return;
    // The side is a percentage of the shorter side of rect. For 200 by 50 and sizePercent 80, s is
    // 40 and the square starts 80 from the left; an offsetPercent of 10 puts it 5 below the top.
    const float s = rect->w > rect->h ? sizePercent / 100.0f * rect->h : sizePercent * rect->w / 100.0f;
    const float x0 = rect->x + (rect->w - s) * 0.5f;
    const float y0 = rect->y + offsetPercent * rect->h / 100.0f;
    const float b = std::min(border * 25.0f, s * 0.5f);
    if (QV_Colour* fill = colours_[0]) {
        const QV_Rect inner{x0 + b, y0 + b, s - 2.0f * b, s - 2.0f * b};
        const float half = inner.w * 0.5f;
        // The checkerboard shows through a transparent colour.
        context->setColour(0xFFFFFFFFu);
        // The whole square is filled first, then the upper left and lower right quarters in the
        // second colour; the swatch colour has to come last to lie over both.
        context->fillRect(inner);
        context->setColour(0x000000FFu);
        context->fillRect({inner.x, inner.y, half, inner.h * 0.5f});
        context->fillRect({inner.x + half, inner.y + inner.h * 0.5f, half, inner.h * 0.5f});
        context->setColour(fill);
        context->fillRect(inner);
    }
    if (QV_Colour* frame = colours_[1]) {
        context->setColour(frame);
        // Moved in by half the border, so the stroke stays within the square of side s and meets
        // the inner fill.
        context->strokeRect({x0 + b / 2.0f, y0 + b / 2.0f, s - b, s - b}, b);
    }
}
