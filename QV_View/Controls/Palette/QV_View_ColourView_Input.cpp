// The colour view's drawing, gradient handles, mouse and wheel.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace {

// Handles are within reach this far beyond their radius.
constexpr float kColourHandleReach = 4.0f;
// Stepping over immutable colours gives up after this many.
constexpr int kColourWheelMaxSteps = 300;

}  // namespace

// Drawing, hit testing and the drawing area all depend on this one test, so a change of hovering
// also changes the layout and needs a redraw.
bool QV_View_ColourView::handlesShown() const {
    return editedColour && editedColour->isGradient() && mainEditor && hovering;
}

// While handles show, the area shrinks at top and bottom so that handles at locations 0 and 1
// still fit inside the bounds. With a radius of 6 the inset is 8, and a height of 100 becomes 84.
QV_Rect QV_View_ColourView::drawRect() const {
    QV_Rect r = bounds_;
    if (handlesShown()) {
        const float inset = handleRadius + 2.0f;
        r.y += inset;
        r.h -= 2.0f * inset;
    }
    return r;
}

// The inverse of the height used in buildHandles: with r.y = 8 and r.h = 84, y = 50 gives 0.5.
// Points above or below the area end at 0 or 1.
float QV_View_ColourView::locationAt(float y) const {
    const QV_Rect r = drawRect();
    const float location = (y - r.y) / r.h;
    // True only for NaN, which 0 / 0 gives when the area has no height and y lies on its edge;
    // std::clamp would let it through. Other heights over zero give infinities, which the clamp
    // handles.
    if (!(location == location)) return 0.0f;
    return std::clamp(location, 0.0f, 1.0f);
}

void QV_View_ColourView::draw(QV_Context* context) {
    const QV_Rect r = drawRect();
    const QV_Rect inset{r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f};
    // Painted from back to front: graphic or checkerboard, then the background colour, then the
    // edited colour, then handles. Translucent colours depend on this order.
    if (QV_Graphic* background = getGraphic(0)) {
        background->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    } else {
        // Black everywhere, then white in the upper left and lower right quarters, makes a two by
        // two checkerboard that shows through translucent colours.
        context->setColour(0x000000FFu);
        context->fillRect(inset);
        context->setColour(0xFFFFFFFFu);
        const float halfW = inset.w * 0.5f, halfH = inset.h * 0.5f;
        context->fillRect({inset.x, inset.y, halfW, halfH});
        context->fillRect({inset.x + halfW, inset.y + halfH, halfW, halfH});
    }
    if (QV_Colour* background = getColour(0)) {
        context->setColour(background);
        context->fillRect(inset);
    }
    if (editedColour) {
        context->setColour(editedColour);
        context->fillRect(inset);
    }
    if (handlesShown()) drawHandles(context);
}

// Rebuilt for each drawing and each hit test, so handles follow the current bounds and locations.
// Without handles the list is empty and hitHandle finds nothing.
void QV_View_ColourView::buildHandles() {
    handlePoints.clear();
    if (!handlesShown()) return;
    const QV_Rect r = drawRect();
    const int n = editedColour->getNumElements();
    // Handles spread sideways by index, so elements at equal locations do not cover each other.
    // With a width of 100, radius 6, ring width 2 and 5 elements the step is (100 - 12 - 6) / 4 =
    // 20.5. A single element avoids the division by zero.
    const float step = n > 1 ? (r.w - 2.0f * handleRadius - 3.0f * handleRingWidth) / float(n - 1) : 0.0f;
    for (int i = 0; i < n; ++i) {
        const QV_Colour* element = editedColour->getElement(i);
        // A missing element still gets a point, which keeps handle index and element index the
        // same.
        const float location = element ? element->getLocation() : 0.0f;
        handlePoints.push_back({r.x + handleRadius + float(i) * step, r.y + location * r.h});
    }
}

void QV_View_ColourView::drawHandles(QV_Context* context) {
    buildHandles();
    // During a drag the dragged handle stays lit, whatever is selected.
    const int lit = draggedElement >= 0 ? draggedElement : selectedElement;
    for (size_t i = 0; i < handlePoints.size(); ++i) {
        const bool highlighted = int(i) == lit;
        const float outer = highlighted ? 0.0f : 1.0f;
        const float inner = highlighted ? 1.0f : 0.0f;
        const vecT<float> centre = handlePoints[i];
        context->setColour(outer, outer, outer, 1.0f);
        context->fillCircle(centre, handleRadius);
        context->setColour(inner, inner, inner, 1.0f);
        context->fillCircle(centre, handleRadius * 0.5f);
        // Drawn at full radius over the two-tone disc, so the disc shows only as far as the
        // element is translucent.
        if (QV_Colour* element = editedColour->getElement(int(i))) {
            const auto c = element->getRGBA();
            context->setColour(c[0], c[1], c[2], c[3]);
            context->fillCircle(centre, handleRadius);
        }
        // The ring is white on the lit handle and black on the others.
        context->setColour(inner, inner, inner, 1.0f);
        context->strokeCircle(centre, handleRadius, handleRingWidth);
    }
}

// Gives the index of the nearest handle within reach, or -1. With a radius of 6 a point must be
// less than 10 away.
int QV_View_ColourView::hitHandle(vecT<float> point) {
    buildHandles();
    int hit = -1;
    float nearest = 10000.0f;
    for (size_t i = 0; i < handlePoints.size(); ++i) {
        const float d = std::hypot(point.x - handlePoints[i].x, point.y - handlePoints[i].y);
        // Strictly nearer: of equal distances the earlier handle stays.
        if (d < handleRadius + kColourHandleReach && d < nearest) {
            nearest = d;
            hit = int(i);
        }
    }
    return hit;
}

// --- Mouse.

bool QV_View_ColourView::mouseDown(vecT<float> point, uint32_t modifiers) {
    draggedElement = -1;
    // With port zero linked and no main editor role, a click only opens the menu.
    if (portZeroLinked() && !mainEditor) {
        performContextMenu(&point, modifiers);
        return true;
    }
    if (handlesShown()) {
        selectedElement = hitHandle(point);
        if (selectedElement >= 0) {
            draggedElement = selectedElement;
            // The element is selected before the menu opens, so that Copy Hex and Paste Hex apply
            // to it.
            if (modifiers != 0) performContextMenu(&point, modifiers);
            return true;
        }
    }
    // A plain click off the handles switches the editor between its two displays. Without an
    // edited colour it goes on to open the context menu as well.
    if (modifiers == 0) {
        showHsv = !showHsv;
        updateColourTree(editedColour);
        updateEditor();
        if (editedColour) {
            sendToRegistry(0, QV_ControlMessage::kEditColour, -1, editedColour);
            return true;
        }
    }
    performContextMenu(&point, modifiers);
    return true;
}

bool QV_View_ColourView::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // A drag counts only if mouseDown caught a handle. The result is false in either case, and
    // locationAt keeps the element between 0 and 1.
    if (draggedElement < 0 || !editedColour) return false;
    // Only the handles' height moves: no undo step is recorded for it.
    if (QV_Colour* element = editedColour->getElement(draggedElement)) element->setLocation(locationAt(point.y));
    updateEditor();
    return false;
}

void QV_View_ColourView::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    // With nothing selected, dragged or hovered there is no change to show, so the redraw is
    // saved.
    if (draggedElement < 0 && selectedElement < 0 && !hovering) return;
    // Handles vanish on release; the next mouseMoved sets hovering and brings them back.
    hovering = false;
    selectedElement = -1;
    draggedElement = -1;
    redraw();
}

bool QV_View_ColourView::mouseEnter(vecT<float> point, uint32_t modifiers) {
    mouseMoved(point, modifiers);
    return true;
}

void QV_View_ColourView::mouseMoved(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Kept for the menu opened without a point and for sampling a gradient in copyHexColour.
    mousePosition = point;
    if (!hovering) {
        // Must be set before hitHandle below, which finds no handles while hovering is false.
        hovering = true;
        redraw();
    }
    if (editedColour && editedColour->isGradient() && mainEditor) {
        const int hit = hitHandle(point);
        // Redraws only when the handle under the mouse changes, not for each movement.
        if (hit != selectedElement) {
            selectedElement = hit;
            redraw();
        }
    }
}

void QV_View_ColourView::mouseLeave() {
    hovering = false;
    redraw();
}

// --- Wheel.

QV_Colour* QV_View_ColourView::stepColour(QV_Colour* from, int direction) const {
    QV_Colour* first = controlHost().drawingResources().findColour(nullptr);
    if (!from) return first;
    QV_Tree* next = direction > 0 ? from->next : from->prev;
    auto* colour = dynamic_cast<QV_Colour*>(next);
    return colour ? colour : first;
}

bool QV_View_ColourView::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)modifiers;
    (void)phase;
    if (dy == 0.0f) return true;
    const int direction = dy > 0.0f ? 1 : -1;
    QV_Colour* colour = stepColour(editedColour, direction);
    // Only the main editor skips colours that are not alive. As stepColour starts over at the end
    // of the list, the step limit is what ends the loop when no colour is alive.
    for (int steps = 0; mainEditor && colour && !colour->isAlive() && steps < kColourWheelMaxSteps; ++steps)
        colour = stepColour(colour, direction);
    if (colour) setEditedColour(colour);
    return true;
}
