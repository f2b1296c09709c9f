/*
 * Shows one graphic stack and turns pointer drags and wheel turns into changes of its elements and
 * cells. A draw paints background and stack into a kept offscreen context, copies that to the
 * control's bounds, then measures the visible elements again and prints the two cell strips over
 * the result. The input handlers change elements or cell values and ask for a redraw, so the
 * strips show new numbers at the next draw. Mouse drags rely on the gesture that mouseDown stored
 * beforehand. Stack and node view are borrowed pointers, so code here reaches them through
 * getStack and getClientNodeView, which forget a pointer once its target is no longer listed.
 */
#include "QV_View/Controls/Utilities/QV_ViewGraphicControl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QV_View/Controls/Containers/QV_View_NodeView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {
const QV_ViewControl::SlotName kGraphicControlColours[] = {"Background"};
const QV_ViewControl::SlotName kGraphicControlGraphics[] = {"GraphicControlBackground", "EditImage"};
constexpr uint32_t kCellTextColour = 0xE8ECF0FFu;
constexpr float kCellFontSize = 10.0f;
// Half of kStripHeight: a strip is one band of names above one band of values, 20 + 20 = 40.
// Drawing uses this height and hit testing uses kStripHeight, so the two must change together.
constexpr float kCellBand = 20.0f;

// Every element from `first` on, depth first; an element's children are visited when `visit` answers true.
template <typename Visit>
void walkElements(QV_View_StackElement* first, Visit&& visit) {
    // Each entry is the head of a sibling list, so a null root or an element without children just
    // ends the inner loop at once. A sibling list is finished before any child list is opened. The
    // walk reads the next pointer after the visit, so a visitor must not delete or unlink the
    // element it is given.
    std::vector<QV_View_StackElement*> pending{first};
    while (!pending.empty()) {
        QV_View_StackElement* e = pending.back();
        pending.pop_back();
        for (; e; e = e->getNextElement())
            if (visit(e)) pending.push_back(e->getFirstChildElement());
    }
}
}  // namespace

// Rows are name, minimum, maximum and step, indexed by wheelParameter. The defaults in previews
// follow the same order, so a row can only be moved or inserted together with its default.
const QV_ViewGraphicControl::Preview QV_ViewGraphicControl::kPreviews[kPreviewCount] = {
    {"scale", 0.1f, 5.0f, 0.1f},        {"blur", 1.0f, 5.0f, 0.01f},   {"contrast", -1.0f, 1.0f, 0.01f},
    {"brightness", -1.0f, 1.0f, 0.01f}, {"gamma", 0.0f, 3.0f, 0.01f},  {"perlinAlpha", 0.0f, 3.0f, 0.01f},
    {"perlinBeta", 0.0f, 3.0f, 0.01f},  {"perlinN", 0.0f, 8.0f, 1.0f}, {"WorleySeed", 1.0f, 2.0f, 0.01f},
    {"WorleyZoom", 1.0f, 20.0f, 1.0f}};

// These strings double as menu labels and as menu data: a choice hands the pointer back and the
// command handler compares its text, so an entry renamed here must be renamed there too.
const char* const QV_ViewGraphicControl::kElementKinds[kElementKindCount] = {
    "blur", "hsv", "gamma", "noise", "b+c", "turbulence", "gradient", "mask", "glow", "texture"};

QV_ViewControl* QV_ViewGraphicControl::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_ViewGraphicControl(host, bounds);
}

QV_ViewGraphicControl::QV_ViewGraphicControl(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("GraphicControl");
    // The counts 1 and 2 are the lengths of the two name arrays above and must follow them.
    initControl(0, 0, nullptr, 0, nullptr, 1, kGraphicControlColours, 2, kGraphicControlGraphics, false);
    takesWheel_ = true;
    // Binds the cells to their variables before any wheel event or draw can use them; without a
    // stack the bounds are simply zero.
    updateStackProperties();
}

// Finding the stack goes through the host's graphics list, so a control that has a stack set needs
// its host's drawing resources still alive here.
QV_ViewGraphicControl::~QV_ViewGraphicControl() {
    // The stack outlives this control: its elements must not tell a deleted control about changes.
    if (QV_View_StackGraphic* stack = getStack())
        walkElements(stack->getRoot(), [this](QV_View_StackElement* e) {
            // Elements listening to someone else keep their listener.
            if (e->getListener() == this) e->setListener(nullptr);
            return true;
        });
}

// --- The stack and the node view, checked before use.

QV_View_StackGraphic* QV_ViewGraphicControl::getStack() {
    // Only addresses are compared until a match is found, so a stack that was already deleted is
    // never dereferenced. Forgetting the pointer also means the message is printed once per lost
    // stack. Callers must expect null and should keep the result no longer than the current
    // operation.
    if (!stack_) return nullptr;
    for (QV_Graphic* g = controlHost().drawingResources().getGraphicsRoot(); g; g = g->getNextInList())
        if (g == stack_) return stack_;
    QV_STD::printMessage("QV_ViewGraphicControl %s: its stack is gone", getName());
    stack_ = nullptr;
    return nullptr;
}

// Only stores the pointer; sizing the stack, feeding the node view and redrawing are done by
// showStack.
void QV_ViewGraphicControl::setStack(QV_View_StackGraphic* stack) { stack_ = stack; }

QV_View_NodeView* QV_ViewGraphicControl::getClientNodeView() {
    if (clientNodeView_ && !isInEditorTree(clientNodeView_)) clientNodeView_ = nullptr;
    return clientNodeView_;
}

void QV_ViewGraphicControl::setClientNodeView(QV_View_NodeView* nodeView) { clientNodeView_ = nodeView; }

QV_Rect QV_ViewGraphicControl::stackRect() const { return {0.0f, 0.0f, bounds_.w, bounds_.h}; }

template <typename Visit>
void QV_ViewGraphicControl::forEachMovable(Visit&& visit) {
    QV_View_StackGraphic* stack = getStack();
    if (!stack) return;
    walkElements(stack->getRoot(), [&](QV_View_StackElement* e) {
        // A hidden element cuts off its whole branch while its siblings are still visited. A
        // folder is entered but not itself passed on, and any other element is passed on without
        // looking at its children.
        if (e->isHidden()) return false;
        if (e->isFolder()) return true;
        visit(e);
        return false;
    });
}

void QV_ViewGraphicControl::moveElements(float dx, float dy) {
    forEachMovable([&](QV_View_StackElement* e) { e->moveBy(dx, dy); });
}

// Works in two passes, because one common change is applied to all elements and the smallest one
// must be known first. With a narrowest width of 30 and dw = -25, the limit is 10 - 30 = -20, so
// every element loses 20. If the narrowest is already 6 wide, the limit becomes 0 and nothing
// shrinks. Growth is not limited.
void QV_ViewGraphicControl::resizeElements(float dw, float dh, bool keepCentre) {
    bool any = false;
    float narrowest = 0.0f, lowest = 0.0f;
    forEachMovable([&](QV_View_StackElement* e) {
        const QV_Rect& r = e->getBounds();
        // The first element seeds both minima; starting from the initial zeros would make every
        // minimum zero.
        narrowest = any ? std::min(narrowest, r.w) : r.w;
        lowest = any ? std::min(lowest, r.h) : r.h;
        any = true;
    });
    if (!any) return;
    if (dw < 0.0f) dw = std::max(dw, std::min(0.0f, kMinimumSide - narrowest));
    if (dh < 0.0f) dh = std::max(dh, std::min(0.0f, kMinimumSide - lowest));
    forEachMovable([&](QV_View_StackElement* e) {
        e->resizeBy(dw, dh);
        if (keepCentre) e->moveBy(-dw / 2.0f, -dh / 2.0f);
    });
}

// --- Cells.

void QV_ViewGraphicControl::updateStackProperties() {
    bool any = false;
    QV_Rect u{};
    forEachMovable([&](QV_View_StackElement* e) {
        const QV_Rect& r = e->getBounds();
        if (!any) {
            u = r;
            any = true;
            return;
        }
        // The far edges must be taken before x and y move, since they are derived from the old
        // origin. Joining {10, 10, 20, 20} with {0, 5, 15, 40} gives right 30 and bottom 45, hence
        // {0, 5, 30, 40}.
        const float right = std::max(u.x + u.w, r.x + r.w), bottom = std::max(u.y + u.h, r.y + r.h);
        u.x = std::min(u.x, r.x);
        u.y = std::min(u.y, r.y);
        u.w = right - u.x;
        u.h = bottom - u.y;
    });
    stackBounds_ = any ? u : QV_Rect{};
    using P = QV_View_Property;
    // The cells hold pointers, not copies, so they show whatever these variables contain when the
    // strip is drawn. Their order must match OwnCell.
    ownCells_[kCellX] = P::floatValue("x", &stackBounds_.x, -1000.0f, 2000.0f, 0.0f, 1.0f);
    ownCells_[kCellY] = P::floatValue("y", &stackBounds_.y, -1000.0f, 2000.0f, 0.0f, 1.0f);
    ownCells_[kCellW] = P::floatValue("w", &stackBounds_.w, 8.0f, 2000.0f, 100.0f, 1.0f);
    ownCells_[kCellH] = P::floatValue("h", &stackBounds_.h, 8.0f, 2000.0f, 100.0f, 1.0f);
    // Runs from 0 to 100 in the strip; draw scales it to the 0 to 1 range for painting.
    ownCells_[kCellValue] = P::floatValue("value", &opacity, 0.0f, 100.0f, 0.0f, 1.0f);
}

// The array handed out is a member that the next call fills again, so a caller must finish with it
// first. The pointer is set even when the count is 0.
int QV_ViewGraphicControl::elementCells(QV_View_Property** cells) {
    *cells = elementCells_;
    QV_View_StackGraphic* stack = getStack();
    QV_View_StackElement* current = stack ? stack->getSelectedElement() : nullptr;
    return current ? current->getProperties(elementCells_) : 0;
}

void QV_ViewGraphicControl::changeCell(QV_View_Property& cell, float d) {
    if (!cell.value) return;
    switch (cell.kind) {
        // The direction sets the state instead of toggling it, so a long upward drag stays On
        // through all its events.
        case QV_View_Property::kYesNo: *static_cast<bool*>(cell.value) = d > 0.0f; break;
        case QV_View_Property::kInteger: {
            // The change is cut to a whole number before it is added: with step 1, d = 2.7 adds 2
            // and d = 0.4 adds nothing.
            auto* v = static_cast<int32_t*>(cell.value);
            *v = int32_t(std::clamp(float(*v + int32_t(d * cell.step)), cell.min, cell.max));
            break;
        }
        case QV_View_Property::kFloat: {
            auto* v = static_cast<float*>(cell.value);
            *v = std::clamp(*v + d * cell.step, cell.min, cell.max);
            break;
        }
        default: break;
    }
}

void QV_ViewGraphicControl::formatCellValue(const QV_View_Property& cell, char* out, int size) {
    if (size <= 0) return;
    // A cell without a value thus yields an empty text rather than leftovers from the previous
    // cell in a shared buffer.
    out[0] = 0;
    if (!cell.value) return;
    switch (cell.kind) {
        case QV_View_Property::kFloat:
            std::snprintf(out, size_t(size), "%f", double(*static_cast<const float*>(cell.value)));
            break;
        case QV_View_Property::kInteger: {
            const int32_t v = *static_cast<const int32_t*>(cell.value);
            // A value with a name is shown by name, any other as its number: with three names, 2
            // prints the third name and 3 prints "3".
            if (cell.names && v >= 0 && v < QV_countNames(cell.names))
                std::snprintf(out, size_t(size), "%s", cell.names[v]);
            else
                std::snprintf(out, size_t(size), "%d", v);
            break;
        }
        // For text cells the value pointer is the string itself, not a pointer to one.
        case QV_View_Property::kText:
            std::snprintf(out, size_t(size), "%s", static_cast<const char*>(cell.value));
            break;
        case QV_View_Property::kYesNo:
            std::snprintf(out, size_t(size), "%s", *static_cast<const bool*>(cell.value) ? "On" : "Off");
            break;
        default: std::snprintf(out, size_t(size), "n a"); break;
    }
}

// Only the horizontal position is tested, so callers check the strip's height range themselves.
// With x = 100, width 500 and five cells, a point at 350 gives 250 / 100, cell 2, while the right
// edge at 600 gives 5 and is rejected. The first test also keeps the division away from zero.
int QV_ViewGraphicControl::cellAt(vecT<float> point, int count) const {
    if (count <= 0 || bounds_.w <= 0.0f) return -1;
    const int i = int((point.x - bounds_.x) / (bounds_.w / float(count)));
    return i >= 0 && i < count ? i : -1;
}

// --- Drawing.

void QV_ViewGraphicControl::draw(QV_Context* context) {
    const auto start = std::chrono::steady_clock::now();
    const QV_Rect local = stackRect();
    // The context is made at the first draw and then kept. If none can be made, the stack is not
    // painted but the strips still are.
    if (!offscreen_) {
        QV_Rect size = local;
        offscreen_.reset(controlHost().drawingResources().createDrawContext(&size));
        fitOffscreen();
    }
    if (offscreen_) {
        // The context still holds the previous picture, which would otherwise show through
        // wherever the new one is transparent.
        offscreen_->clear();
        if (QV_Colour* background = getColour(0)) {
            offscreen_->setColour(background);
            offscreen_->fillRect(local);
        }
        if (QV_Graphic* background = getGraphic(0)) background->paintInRect(offscreen_.get(), &local, 1.0f);
        if (QV_View_StackGraphic* stack = getStack()) stack->paintStack(offscreen_.get(), &local, opacity * 0.01f);
        if (context) QV_drawLayerInto(offscreen_.get(), context, bounds_, 0);
    }
    // Must come before the strips, which print the bounds measured here.
    updateStackProperties();
    if (context) {
        drawStackProperties(context);
        drawElementProperties(context);
    }
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    QV_STD::printMessage("GraphicControl::draw took %d Microseconds\n", int(took.count()));
}

void QV_ViewGraphicControl::drawStrip(QV_Context* context, QV_View_Property* cells, int count, float top) {
    if (count <= 0) return;
    context->setFontSize(kCellFontSize);
    context->setColour(kCellTextColour);
    // The same division as in cellAt, so that a press lands on the cell drawn under it.
    const float width = bounds_.w / float(count);
    char text[256];
    for (int i = 0; i < count; ++i) {
        const QV_Rect nameBand{bounds_.x + float(i) * width, top, width, kCellBand};
        const QV_Rect valueBand{nameBand.x, top + kCellBand, width, kCellBand};
        context->drawText(cells[i].name, &nameBand, 1, 1);
        formatCellValue(cells[i], text, int(sizeof text));
        context->drawText(text, &valueBand, 1, 1);
    }
}

void QV_ViewGraphicControl::drawStackProperties(QV_Context* context) {
    drawStrip(context, ownCells_, kOwnCellCount, bounds_.y);
}

void QV_ViewGraphicControl::drawElementProperties(QV_Context* context) {
    QV_View_Property* cells = nullptr;
    const int count = elementCells(&cells);
    drawStrip(context, cells, count, bounds_.y + bounds_.h - kStripHeight);
}

void QV_ViewGraphicControl::fitOffscreen() {
    if (!offscreen_) return;
    const float scale = controlHost().drawingResources().getGUIScale();
    // Fractions of a pixel are dropped: a width of 333 at scale 1.5 is 499.5 and becomes 499. The
    // same whole numbers go into size and scale to keep both in agreement.
    const int pw = int(bounds_.w * scale), ph = int(bounds_.h * scale);
    offscreen_->setSize(pw, ph);
    offscreen_->setScale(scale, float(pw), float(ph));
}

void QV_ViewGraphicControl::boundsChanged() {
    fitOffscreen();
    if (QV_View_StackGraphic* stack = getStack()) stack->setSize(stackRect());
    redraw();
}

// Reached from elements that have this control as listener. A redraw is enough, because draw
// measures the elements and fetches the cells again.
void QV_ViewGraphicControl::StackHasChanged() {
    QV_STD::printMessage("QV_ViewGraphicControl::StackHasChanged()");
    redraw();
}

// --- Input.

bool QV_ViewGraphicControl::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const float dx = point.x - lastPoint_.x, dy = point.y - lastPoint_.y;
    // Distances count from the previous event, not from the press, so each event adds only its own
    // part.
    lastPoint_ = point;
    switch (dragMode) {
        case kElementCell: {
            QV_View_Property* cells = nullptr;
            // The index dates from the press, and the selected element or its number of cells may
            // have changed since, so it is checked against a fresh count.
            if (draggedElementCell >= 0 && draggedElementCell < elementCells(&cells))
                changeCell(cells[draggedElementCell], -dy);
            break;
        }
        case kMove: moveElements(dx, dy); break;
        // The y axis points down, hence the minus: dragging right widens and dragging up
        // heightens.
        case kResize: resizeElements(dx, -dy, true); break;
        // Only vertical movement counts; dragging up by 5 adds 5 to both width and height, an
        // equal amount rather than an equal ratio.
        case kUniformResize: resizeElements(-dy, -dy, true); break;
        case kOwnCell:
            switch (draggedOwnCell) {
                case kCellX: moveElements(-dy, 0.0f); break;
                // The one cell that follows the pointer, as y itself grows downwards; in the
                // others dragging up raises the number.
                case kCellY: moveElements(0.0f, dy); break;
                case kCellW: resizeElements(-dy, 0.0f, false); break;
                case kCellH: resizeElements(0.0f, -dy, false); break;
                // The only one of these cells changed directly. The other four act on the
                // elements, and the next draw measures the result.
                case kCellValue: changeCell(ownCells_[kCellValue], -dy); break;
                default: break;
            }
            break;
        default: break;
    }
    redraw();
    return true;
}

bool QV_ViewGraphicControl::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point, (void)dx, (void)modifiers, (void)phase;
    // The host's pointer position decides which cell is meant, not the point passed in.
    const vecT<float> at = controlHost().getMousePosition();
    const float y = at.y - bounds_.y;
    QV_View_Property* cells = nullptr;
    const int count = elementCells(&cells);
    if (y >= 0.0f && y < kStripHeight) {
        if (const int i = cellAt(at, kOwnCellCount); i >= 0) changeCell(ownCells_[i], dy);
    } else if (y >= bounds_.h - kStripHeight && y <= bounds_.h && cellAt(at, count) >= 0) {
        // A valid cell index implies a count above zero, so cells is filled here. With no selected
        // element the test above fails and the wheel over the bottom strip goes to the preview
        // parameter.
        changeCell(cells[cellAt(at, count)], dy);
    } else if (dy != 0.0f && wheelParameter >= 0 && wheelParameter < kPreviewCount) {
        const Preview& p = kPreviews[wheelParameter];
        float& v = previews[wheelParameter];
        // One event is one step, however large dy is, and the range ends hold: perlinN at 8 stays
        // at 8 when wheeled up.
        v = std::clamp(v + (dy > 0.0f ? p.step : -p.step), p.minimum, p.maximum);
        QV_STD::printMessage("%s: %f", p.name, double(v));
    }
    redraw();
    return true;
}

// --- Messages and script properties.

void QV_ViewGraphicControl::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kGraphicChanged) redraw();
    // Compares addresses only and calls nothing on the view being deleted. The base class still
    // gets the message afterwards.
    if (type == QV_ControlMessage::kDeleted && sender && clientNodeView_ &&
        sender == static_cast<QV_Object*>(static_cast<QV_ViewControl*>(clientNodeView_)))
        clientNodeView_ = nullptr;
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

void QV_ViewGraphicControl::outputControl(FILE* file) {
    QV_ViewControl::outputControl(file);
    if (!file || blendMode == 0) return;
    const int count = QV_countNames(kQV_BlendModeNames.data());
    // The menu can store numbers up to 99, so the value is checked against the name table before
    // it is used as an index.
    if (blendMode < 0 || blendMode >= count) return;
    std::fprintf(file, "\nPROPERTY control='%s' name='blendMode' id='0' value='%s'", getName(),
                 kQV_BlendModeNames[size_t(blendMode)]);
}

void QV_ViewGraphicControl::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    // The view is saved by name, since setProperty looks it up by name again; one that has left
    // the tree is not written.
    if (QV_View_NodeView* nodeView = getClientNodeView(); file && nodeView)
        std::fprintf(file, "\nPROPERTY control='%s' name='clientNodeView' id='1' value='%s'", getName(),
                     nodeView->getName());
}

void QV_ViewGraphicControl::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value) return;
    if (std::strcmp(name, "blendMode") == 0) {
        const int index = QV_indexOfName(kQV_BlendModeNames.data(), value);
        // An unknown name leaves the current mode as it was.
        if (index >= 0 && index < QV_countNames(kQV_BlendModeNames.data()))
            blendMode = index;
        else
            QV_STD::printMessage("QV_ViewGraphicControl %s: no blend mode '%s'", getName(), value);
    } else if (std::strcmp(name, "clientNodeView") == 0) {
        QV_ViewControl* root = controlHost().getRootViewControl();
        // The view must already be in the tree when this property is read. A missing name and a
        // control of another type both give null, which also detaches any earlier view.
        auto* found = root ? dynamic_cast<QV_View_NodeView*>(QV_GuiObject::findObjectByName(root, value)) : nullptr;
        clientNodeView_ = found;
        if (!found) {
            std::printf("WOOOPS... %s wants clientNodeView %s, but it doesn't exist...\n", getName(), value);
            std::fflush(stdout);
        }
    }
}
