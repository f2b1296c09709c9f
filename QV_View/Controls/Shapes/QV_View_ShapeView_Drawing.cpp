// The shape lab's drawing: the three previews through the offscreen context, the benchmark lines, and the
// parameter and colour strips.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QV_View/Controls/Shapes/QV_View_ShapeView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr uint32_t kShapeLabDimWhite = 0xFFFFFF40u;
constexpr uint32_t kShapeLabLightWhite = 0xFFFFFFC0u;

// Moves each side outwards by d around the same centre; a negative d shrinks. {10, 10, 20, 20}
// with -2 becomes {12, 12, 16, 16}.
QV_Rect shapeGrownRect(const QV_Rect& r, float d) { return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d}; }

}  // namespace

void QV_View_ShapeView::draw(QV_Context* target) {
    // The previews go straight to the target in native mode and otherwise to the offscreen
    // context, with the target as a fallback when there is none. Past the checks below, drawing is
    // not null, but target still may be.
    QV_Context* drawing = preferNative_ ? target : offscreen_.get();
    if (preferNative_ && !target) {
        QV_STD::printMessage("Woops, inContext == NULL");
        return;
    }
    if (!drawing) drawing = target;
    if (!drawing) return;
    const QV_Rect& b = bounds_;
    if (!preferNative_ && offscreen_) {
        // Shifts the origin so that the view's top left corner falls on pixel (0, 0) of the
        // offscreen context; with b.x = 100, x = 130 lands at 30. drawBenchmark() relies on the
        // same shift.
        offscreen_->setOrigin(-b.x, -b.y);
        offscreen_->clear();
        // The limits keep the index inside the table; the initial index 2 selects 0.125.
        offscreen_->setSimplifyTolerance(kTolerances[std::clamp(toleranceIndex_, 0, kToleranceCount - 1)]);
    }
    // The background is painted on the target before the offscreen layer is put over it;
    // afterwards it would cover the previews.
    if (target) {
        if (QV_Graphic* background = getGraphic(0)) background->paintInRect(target, &b, 1.0f);
        if (QV_Colour* fill = getColour(0)) {
            target->setColour(fill);
            target->fillRect(shapeGrownRect(b, -1.0f));
        }
    }
    if (!shape_) {
        drawing->setFontSize(24);
        drawing->setColour(kShapeLabDimWhite);
        drawing->drawText("no shape selected", &b, 0, 1);
    } else {
        drawPreviews(drawing, target);
    }
    // The strips follow the layer and are drawn directly on the target, so they lie on top and do
    // not pass through the offscreen context.
    if (!preferNative_ && offscreen_ && target) QV_drawLayerInto(offscreen_.get(), target, b, 0);
    if (shape_ && target) drawStrips(target);
}

void QV_View_ShapeView::drawPreviews(QV_Context* drawing, QV_Context*) {
    // Hover: only the hovered slot shows; an empty hovered slot shows translucent white.
    QV_Colour* remembered[QV_Shape::kMaxColours] = {};
    // Cut to the size of remembered, which the loops below index by slot.
    const int colours = std::min(shape_->getNumColours(), int(QV_Shape::kMaxColours));
    const bool hovering = hoveredColour_ >= 0;
    if (hovering) {
        // All colours are saved before the first one is replaced, because the shape itself is
        // changed for the hover display and has to get them back at the end.
        for (int j = 0; j < colours; ++j) remembered[j] = shape_->getColour(j);
        for (int j = 0; j < colours; ++j) {
            if (j != hoveredColour_) {
                shape_->setColour(j, controlHost().drawingResources().findColour("invisible"));
                shape_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, shape_);
            } else if (!remembered[j] && !shape_->getColourFlag(j)) {
                shape_->setColour(j, controlHost().drawingResources().findColour("trans white"));
                shape_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, shape_);
            }
        }
    }
    const float s = previewSize_;
    drawing->setFontSize(8);
    drawing->setColour(kShapeLabDimWhite);
    const QV_Rect left = shapeGrownRect({origin_.x, origin_.y, s, s}, 0.7f);
    drawing->strokeRect(left, 1.0f);
    if (backgroundSquare_) backgroundSquare_->paintInRect(drawing, &left, 0.0f);
    // The left preview shows value 0, the right one 1 and the centre one value_. They share one
    // shape, so the value is passed with each call instead of being stored.
    shape_->paintInRect(drawing, &left, 0.0f);
    drawing->setColour(kShapeLabDimWhite);
    drawing->strokeRect(rightSquare_, 1.0f);
    if (backgroundSquare_) backgroundSquare_->paintInRect(drawing, &rightSquare_, 1.0f);
    shape_->paintInRect(drawing, &rightSquare_, 1.0f);

    const QV_Rect preview = getPreviewRect();
    uint32_t points = 0, optimised = 0;
    uint64_t start = 0;
    if (benchmark_) {
        // The point counters run on across paintings, so their present values are kept and
        // subtracted later, while the pixel count is set to zero. The two side previews are
        // already painted and do not enter the differences.
        points = drawing->getPointsDrawn();
        optimised = drawing->getPointsDropped();
        drawing->resetFilledPixelCount();
        start = QV_STD::absoluteTime();
    }
    shape_->paintInRect(drawing, &preview, value_);
    if (benchmark_) drawBenchmark(drawing, preview, points, optimised, start);
    // The centre frame and background square come after the benchmark, so their points and pixels
    // are not counted as the shape's.
    drawing->setColour(kShapeLabDimWhite);
    drawing->strokeRect(preview, 1.0f);
    if (backgroundSquare_) backgroundSquare_->paintInRect(drawing, &preview, value_);
    // Must be reached whenever the colours were replaced: a return in between would leave the
    // shape with the hover colours. Slots are written back even if unchanged, empty ones as null.
    if (hovering)
        for (int j = 0; j < colours; ++j) {
            shape_->setColour(j, remembered[j]);
            shape_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, shape_);
        }
}

void QV_View_ShapeView::drawBenchmark(QV_Context* drawing, const QV_Rect& preview, uint32_t points,
                                      uint32_t optimised, uint64_t startNanos) {
    int counted = 0;
    // Without pixel access the count stays 0 and the percentage below falls back to 0.
    if (const uint8_t* pixels = drawing->getPixels()) {
        const vec2 o = drawing->getOrigin();
        const int row = drawing->getPixelRowLength(), w = drawing->getPixelWidth(), h = drawing->getPixelHeight();
        const int y0 = int(std::trunc(preview.y)), x0 = int(std::trunc(preview.x));
        const int rows = int(std::trunc(preview.h)), columns = int(std::trunc(preview.w));
        for (int y = y0; y < y0 + rows; ++y)
            for (int x = x0; x < x0 + columns; ++x) {
                // Adding the origin turns view coordinates into pixel coordinates: with an origin
                // of -100, x = 130 is column 30. Parts of the preview outside the buffer are
                // skipped before they are read.
                const int px = x + int(o.x), py = y + int(o.y);
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                counted += pixels[(size_t(py) * size_t(row) + size_t(px)) * 4 + 3] != 0;
            }
    }
    const uint64_t elapsed = QV_STD::absoluteTime() - startNanos;
    const int cover = drawing->getFilledPixelCount();
    char lines[5][80];
    std::snprintf(lines[0], sizeof lines[0], "Rendered micros: %d", int(elapsed / 1000));
    std::snprintf(lines[1], sizeof lines[1], "Points: %d", int(drawing->getPointsDrawn() - points));
    std::snprintf(lines[2], sizeof lines[2], "Optimized: %d", int(drawing->getPointsDropped() - optimised));
    std::snprintf(lines[3], sizeof lines[3], "Tolerance [px]: %.4f", double(drawing->getSimplifyTolerance()));
    // The guard avoids a division by zero when no pixel was covered; 300 on 400 prints 75.
    std::snprintf(lines[4], sizeof lines[4], "Cover: ca. %d on %d px (percent %d)", cover, counted,
                  counted ? cover * 100 / counted : 0);
    drawing->setFontSize(16);
    drawing->setColour(kShapeLabDimWhite);
    for (int i = 0; i < 5; ++i) {
        const QV_Rect line{centreSquare_.x, centreSquare_.y + 20.0f * float(i), previewSize_, 50.0f};
        drawing->drawText(lines[i], &line, 0, 1);
    }
}

void QV_View_ShapeView::drawStrips(QV_Context* target) {
    // Filled for every drawing: a table kept across drawings would point into a shape that may be gone.
    QV_View_Property entries[iView_PropertyInterface::kMaxProperties];
    // The count limits which entries are read below, so it is kept within the array.
    const int described =
        std::clamp(shape_->getAttributeNames(entries), 0, int(iView_PropertyInterface::kMaxProperties));
    target->setFontSize(8);
    target->setColour(kShapeLabDimWhite);
    // A shape without parameters is skipped here, as the cell width would divide by zero. The
    // count is the one selectShape() stored, the same that mouseDown() uses to find a cell, so
    // drawn and pressed cells agree.
    if (parameterCount_ != 0) {
        const float w = parameterStrip_.w / float(parameterCount_);
        char text[32];
        for (int j = 0; j < parameterCount_; ++j) {
            const QV_Rect cell{parameterStrip_.x + w * float(j), parameterStrip_.y, w, parameterStrip_.h};
            target->setColour(kShapeLabDimWhite);
            target->strokeRect(cell, 1.0f);
            target->setColour(kShapeLabLightWhite);
            const QV_Rect upper{cell.x, cell.y, cell.w, cell.h / 2.0f};
            target->drawText(shape_->getParameterName(j), &upper, 0, 1);
            // A parameter without a described entry still gets its frame and name, but no value.
            // Names and entries are matched by index, so both have to be in the same order.
            if (j < described) {
                QV_View_Property::formatValue(entries[j], text, sizeof text);
                target->drawText(text, &cell, 0, 1);
            }
        }
    }
    const int n = shape_->getNumColours();
    // Leaves before the division by n when the shape has no colour slots.
    if (n == 0) return;
    const float w = colourStrip_.w / float(n);
    char name[33];
    for (int j = 0; j < n; ++j) {
        const QV_Rect cell{colourStrip_.x + w * float(j), colourStrip_.y, w, colourStrip_.h};
        // An empty slot shows its frame and name without a fill. The fill is inset by 2 on each
        // side, which leaves the frame visible between neighbouring colours.
        if (QV_Colour* colour = shape_->getColour(j)) {
            target->setColour(colour);
            target->fillRect(shapeGrownRect(cell, -2.0f));
        }
        target->setColour(kShapeLabDimWhite);
        target->strokeRect(cell, 1.0f);
        target->setColour(kShapeLabLightWhite);
        shape_->getColourName(j, name, sizeof name);
        target->drawText(name, &cell, 0, 1);
    }
}
