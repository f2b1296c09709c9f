// The shape lab's construction, layout, input, listener ports, messages, shape selection and colour views.
#include "QV_View/Controls/Shapes/QV_View_ShapeView.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

const QV_ViewControl::SlotName kShapeLabBackgroundSlot[1] = {"Background"};
const int32_t kShapeLabTwoTypes[2] = {0, 1};
const int32_t kShapeLabOneType[1] = {0};
// The first number of a row is the index listenerValueChanged() switches on; the third is the
// length of the type list after it and has to match that array.
const QV_PortDescriptor kShapeLabListenerPorts[5] = {
    {0, "Value", 2, kShapeLabTwoTypes},          {1, "Preview Width", 2, kShapeLabTwoTypes},
    {2, "Preview Height", 2, kShapeLabTwoTypes}, {3, "Prev Graphic", 1, kShapeLabOneType},
    {4, "Next Graphic", 1, kShapeLabOneType},
};
constexpr uint32_t kShapeLabTypeFlags = 0x1700;

// Halves away from zero.
float shapeLabRound(float v) { return std::round(v); }

// Accepts an object only if it is a QV_Shape and also reports the shape kind; null gives null.
// Both the menu offers and the stepping use it, so they agree on what can be shown.
QV_Shape* asShownShape(QV_Object* object) {
    auto* shape = dynamic_cast<QV_Shape*>(object);
    return shape && shape->getBitmapFlag() == QV_Shape::kShapeKind ? shape : nullptr;
}

}  // namespace

QV_View_ShapeView::QV_View_ShapeView(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("ShapeView");
    initControl(kShapeLabTypeFlags, 0, nullptr, 5, kShapeLabListenerPorts, 1, kShapeLabBackgroundSlot, 1,
                kShapeLabBackgroundSlot, false);
    // Lays out the squares and strips and creates the offscreen context. During construction this
    // call reaches this class's own version, never one of a derived class.
    boundsChanged();
}

// Defined here, where QV_Context is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
QV_View_ShapeView::~QV_View_ShapeView() = default;

QV_ViewControl* QV_View_ShapeView::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ShapeView(host, bounds);
}

void QV_View_ShapeView::boundsChanged() {
    const QV_Rect& b = bounds_;
    origin_ = {b.x, b.y};
    // The preview side is limited by a third of the width and by the height less 40 for the
    // strips. Bounds of 640 x 300 give min(213 - 4, 260) = 209, r = 215, and squares at x offsets
    // 0, 215 and 430.
    const float s = std::min(std::floor(b.w / 3.0f) - 4.0f, b.h - 40.0f);
    previewSize_ = s;
    const float r = std::floor((b.w - s) * 0.5f);
    centreSquare_ = {b.x + r, b.y, s, s};
    rightSquare_ = {b.x + 2.0f * r, b.y, s, s};
    // The colour strip gets about 40 percent of the remaining height in whole units and the
    // parameter strip the rest, so both together fill it: 91 splits into 36 and 55.
    const float h2 = float(std::floor(double(b.h - s) * 0.4));
    const float h1 = (b.h - s) - h2;
    parameterStrip_ = {b.x, b.y + s, b.w, h1};
    colourStrip_ = {b.x, b.y + s + h1, b.w, h2};
    // Later size changes keep the context and resize it, so a pointer from getOffscreen() stays
    // valid across them.
    if (offscreen_) {
        offscreen_->setScale(1.0f, float(int(b.w)), float(int(b.h)));
        offscreen_->setSize(int(b.w), int(b.h));
    } else {
        QV_Rect rect = b;
        offscreen_.reset(controlHost().drawingResources().createDrawContext(&rect));
    }
}

QV_Rect QV_View_ShapeView::getPreviewRect() const {
    const float s = previewSize_;
    // The inset on each side runs from 40 percent of the square at port value 0 to nothing at 1.
    // With s = 200 the width is 40 at 0, 120 at 0.5 and 200 at 1, always centred.
    const float ix = shapeLabRound(0.4f * s * (1.0f - previewWidth_));
    const float iy = shapeLabRound(0.4f * s * (1.0f - previewHeight_));
    return {centreSquare_.x + ix, centreSquare_.y + iy, s - 2.0f * ix, s - 2.0f * iy};
}

int QV_View_ShapeView::cellIndex(const QV_Rect& strip, float x, int n) {
    int i = strip.w > 0.0f ? int(std::trunc((x - strip.x) * float(n) / strip.w)) : 0;
    // The upper limit comes last so that n = 0 ends at -1, which callers take as no cell. In a
    // strip of width 300 with 6 cells, x offset 149 gives cell 2, and the right edge at 300 gives
    // 6, cut to 5.
    i = std::max(i, 0);
    if (i >= n) i = n - 1;
    return i;
}

bool QV_View_ShapeView::inside(const QV_Rect& strip, vecT<float> p) {
    // All four edges count as inside. The strips share an edge, and mouseDown() asks the parameter
    // strip first, so a press exactly there goes to a parameter.
    return strip.x <= p.x && p.x <= strip.x + strip.w && strip.y <= p.y && p.y <= strip.y + strip.h;
}

// --- Input.

bool QV_View_ShapeView::mouseDown(vecT<float> point, uint32_t) {
    if (!shape_) {
        // -1 keeps mouseDrag() from nudging anything after this press.
        pressedParameter_ = -1;
        runShapeMenu(point);
        return false;
    }
    if (inside(parameterStrip_, point)) {
        lastPoint_ = point;
        pressedParameter_ = cellIndex(parameterStrip_, point.x, parameterCount_);
        if (pressedParameter_ >= 0) {
            shape_->nudgeParameter(pressedParameter_, 0.0f);
            return true;
        }
    }
    // Also reached from inside the parameter strip when the shape has no parameters. A press that
    // finds no cell in either strip ends at the shape menu.
    pressedParameter_ = -1;
    if (inside(colourStrip_, point)) {
        lastPoint_ = point;
        const int slot = cellIndex(colourStrip_, point.x, shape_->getNumColours());
        if (slot >= 0) {
            runColourMenu(point, slot);
            return false;
        }
    }
    runShapeMenu(point);
    return false;
}

bool QV_View_ShapeView::mouseDrag(vecT<float> point, uint32_t) {
    if (pressedParameter_ >= 0) {
        // y grows downwards, so moving up raises the value: from 120 to 117 gives +3. lastPoint_
        // follows every move, so the deltas add up to the distance dragged.
        const float d = lastPoint_.y - point.y;
        if (d != 0.0f && shape_) {
            shape_->nudgeParameter(pressedParameter_, d);
            redraw();
        }
        lastPoint_ = point;
    }
    return false;
}

// Applies the movement since the last drag event, which would otherwise be lost.
void QV_View_ShapeView::mouseUp(vecT<float> point, uint32_t modifiers) { mouseDrag(point, modifiers); }

bool QV_View_ShapeView::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    // The cell is chosen by the host's mouse position, not by the point passed in.
    const vecT<float> position = controlHost().getMousePosition();
    if (shape_ && inside(parameterStrip_, position)) {
        lastPoint_ = position;
        pressedParameter_ = cellIndex(parameterStrip_, position.x, parameterCount_);
        if (pressedParameter_ >= 0) {
            shape_->nudgeParameter(pressedParameter_, dy);
            redraw();
        }
    } else {
        pressedParameter_ = -1;
    }
    return true;  // not passed on to the parent
}

bool QV_View_ShapeView::mouseEnter(vecT<float>, uint32_t) { return true; }

void QV_View_ShapeView::mouseHover(vecT<float> point, uint32_t) {
    int candidate = -1;
    if (shape_ && inside(colourStrip_, point)) {
        lastPoint_ = point;
        candidate = cellIndex(colourStrip_, point.x, shape_->getNumColours());
    }
    // Redraws only when the slot changes, not at each movement within a cell. drawPreviews() reads
    // the slot to show that colour alone.
    if (candidate != hoveredColour_) {
        hoveredColour_ = candidate;
        redraw();
    }
}

void QV_View_ShapeView::mouseLeave() {
    if (hoveredColour_ < 0) return;
    hoveredColour_ = -1;
    redraw();
}

// --- Ports and messages.

void QV_View_ShapeView::listenerValueChanged(int index, void* data, QV_ListenerRecord*) {
    // Missing data counts as 0, which the two stepping ports below ignore.
    const float v = data ? *static_cast<const float*>(data) : 0.0f;
    const float s = previewSize_;
    switch (index) {
        case 0: value_ = v; break;
        case 1:
            previewWidth_ = v;
            // Follows the width range of getPreviewRect(), 20 to 100 percent of the square.
            // Rounding differs, since the inset is rounded there: s = 209 and v = 0.25 give 84
            // here and 83 in the preview.
            if (shape_) shape_->setWidth(shapeLabRound(s * 0.2f + v * s * 0.8f));
            break;
        case 2:
            previewHeight_ = v;
            if (shape_) shape_->setHeight(shapeLabRound(s * 0.2f + v * s * 0.8f));
            break;
        case 3:
            QV_STD::printMessage("PREVIOUS Graphic");
            // Acts on a nonzero value only, so a button going back to 0 does not step a second
            // time.
            if (v != 0.0f) selectPreviousShape();
            break;
        case 4:
            QV_STD::printMessage("NEXT Graphic");
            if (v != 0.0f) selectNextShape();
            break;
        default: break;
    }
    redraw();
}

void QV_View_ShapeView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_ControlMessage::kGraphicChanged:
            // Compares addresses, so the cast selects the QV_Graphic part of the shape before it
            // is matched with the untyped data.
            if (shape_ && data == static_cast<QV_Graphic*>(shape_)) redraw();
            break;
        case QV_ControlMessage::kOfferColours:
            if (shape_ && data && dynamic_cast<QV_Colour*>(sender)) {
                const int parent = *static_cast<const int*>(data);
                for (int i = 0; i < shape_->getNumColours(); ++i) {
                    QV_Colour* colour = shape_->getColour(i);
                    if (!colour) continue;
                    // The slot travels in the upper 16 bits and the command type in the lower
                    // ones: slot 2 gives 2 * 65536 + 18 = 131090. Empty slots get no entry.
                    controlHost().addMenuEntry(parent + i, (i << 16) | kAssignColourCommand,
                                                        colour->getName(), 0, colour);
                }
            }
            break;
        case QV_ControlMessage::kOfferGraphics:
            if (QV_Shape* shape = asShownShape(sender); shape && data)
                controlHost().addMenuEntry(*static_cast<const int*>(data), kSelectShapeCommand,
                                                    shape->getName(), 0, shape);
            break;
        case QV_ControlMessage::kColourAndInspect:
            if (argument >= 0 && shape_ && argument < shape_->getNumColours()) {
                shape_->setColour(argument, static_cast<QV_Colour*>(data));
                shape_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, shape_);
            }
            break;
        default: break;
    }
    // The base class sees every message, including those handled above, so no case may return
    // early.
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// --- Shapes and colours.

void QV_View_ShapeView::selectShape(QV_Shape* shape) {
    shape_ = shape;
    // Without a shape the old count stays. That has no effect, because input and drawing check
    // shape_ before they use it. shape_ itself is set first, since updateColourViews() reads it.
    if (shape) parameterCount_ = shape->getNumParameters();
    setLabelText(shape ? shape->getName() : "shape lab");
    updateColourViews();
    redraw();
    controlHost().drawingResources().setLastShownShape(shape);
}

// The list is collected anew for each step, so shapes created, removed or renamed meanwhile are
// taken into account. Going back is done by sorting in reverse and still taking the following
// entry: with Arc, Bar and cog, from Bar, forward gives cog and backward gives Arc.
void QV_View_ShapeView::stepShape(bool forward) {
    std::vector<QV_Shape*> shapes;
    for (QV_Graphic* g = controlHost().drawingResources().getGraphicsRoot(); g; g = g->getNextInList())
        if (QV_Shape* shape = asShownShape(g); shape && shape->isActive() && shape->isAlive()) shapes.push_back(shape);
    std::stable_sort(shapes.begin(), shapes.end(), [forward](QV_Shape* a, QV_Shape* b) {
        const int order = strcasecmp(a->getName(), b->getName());
        return forward ? order < 0 : order > 0;
    });
    QV_Shape* chosen = nullptr;
    if (shapes.size() == 1) {
        chosen = shapes[0];
    } else if (!shapes.empty()) {
        auto at = std::find(shapes.begin(), shapes.end(), shape_);
        // A shown shape that is last or not listed leads to the front, which is also where
        // stepping starts when nothing is shown. An empty list leaves chosen null and clears the
        // lab.
        chosen = at == shapes.end() || at + 1 == shapes.end() ? shapes.front() : *(at + 1);
    }
    selectShape(chosen);
}

void QV_View_ShapeView::selectNextShape() { stepShape(true); }
void QV_View_ShapeView::selectPreviousShape() { stepShape(false); }

// Does more than the kColourAndInspect message: it also refreshes the colour views and records the
// colour as last chosen. A null colour takes the same path.
void QV_View_ShapeView::assignColour(QV_Colour* colour, int index) {
    if (!shape_) return;
    shape_->setColour(index, colour);
    shape_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, shape_);
    updateColourViews();
    controlHost().drawingResources().setLastChosenColour(colour);
}

void QV_View_ShapeView::updateColourViews() {
    QV_ViewControl* root = controlHost().getRootViewControl();
    char name[32];
    for (int i = 0; i < kColourViews; ++i) {
        std::snprintf(name, sizeof name, "*i*Col_Co%d", i + 1);
        auto* view = dynamic_cast<QV_ViewControl*>(root ? QV_GuiObject::findObjectByName(root, name) : nullptr);
        if (!view) {
            QV_STD::printMessage("no colour view %s", name);
            continue;
        }
        // Views beyond the shape's slots are sent null, so they do not keep the colours of a shape
        // shown earlier. A view that was not found is skipped without stopping the others.
        if (shape_ && i < shape_->getNumColours()) {
            QV_STD::printMessage("setting colour for shape c #%d", i);
            view->receiveMessage(this, QV_ControlMessage::kEditColour, i, shape_->getColour(i));
        } else {
            view->receiveMessage(this, QV_ControlMessage::kEditColour, i, nullptr);
        }
    }
}
