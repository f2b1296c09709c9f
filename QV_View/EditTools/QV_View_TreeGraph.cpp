/*
 * Lists the visible children of one control as fixed-height rows below a header and turns mouse
 * input into edits of those children. Drawing and hit testing both start from listedRoot, build
 * the child list anew and add scrollOffset_ to the row number, so edits to the tree show up
 * without a cached list to keep in step. A press picks a paint mode, drags apply it to the rows
 * they cross, and the release carries out a move and clears the mode. Selection and hiding live in
 * the edit flags of the listed controls, not in this view.
 */
#include "QV_View/EditTools/QV_View_TreeGraph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Objects/QV_Tree.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
// The order must match the Colour enum, whose values index these names, and the count must match
// the 5 passed to initControl.
const QV_ViewControl::SlotName kTreeGraphColours[] = {"BackGround", "Border", "Text", "Cell back", "Cell selected"};

// The visible children of the node, in order.
std::vector<QV_ViewControl*> listedChildren(QV_ViewControl* root) {
    std::vector<QV_ViewControl*> children;
    // A null root gives an empty list, so callers need no check of their own.
    if (!root) return children;
    for (QV_ViewControl* child = root->getFirstChildControl(); child; child = child->getNextControl())
        if (child->isVisible(false)) children.push_back(child);
    return children;
}

// The smallest rectangle holding both. {0, 0, 10, 10} and {5, -5, 10, 10} give {0, -5, 15, 15}.
QV_Rect unionOf(const QV_Rect& a, const QV_Rect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// A graphic placed at the left of the content, centred vertically; the left edge moves past it.
void placeGraphic(QV_Context* context, QV_Graphic* graphic, QV_Rect& content) {
    const float w = graphic->getWidth(), h = graphic->getHeight();
    const QV_Rect where{content.x, content.y + (content.h - h) / 2, w, h};
    graphic->paint(context, &where, 0, 0, 1.0f, 0.0f, 1.0f);
    content.x += w;
    content.w -= w;
}
}  // namespace

QV_ViewControl* QV_View_TreeGraph::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_TreeGraph(host, bounds);
}

QV_View_TreeGraph::QV_View_TreeGraph(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("TreeGraph");
    initControl(0, 0, nullptr, 0, nullptr, 5, kTreeGraphColours, 0, nullptr, false);
}

// Call this instead of reading rootNode_, which can point to a deleted control. The pointer is
// only looked up in the tree before it is used, and the fallback is stored for the next call.
QV_ViewControl* QV_View_TreeGraph::listedRoot() {
    // The node may have been deleted by an edit since it was chosen: only a node still in the tree is used.
    if (rootNode_ && !isInEditorTree(rootNode_)) rootNode_ = nullptr;
    if (!rootNode_) rootNode_ = controlHost().getEditRoot();
    return rootNode_;
}

// The cast drops a partly visible last row: a height of 250 with a 24 header and 40 per row gives
// 5.
int QV_View_TreeGraph::visibleRowCount() const { return int((bounds_.h - float(headerHeight)) / float(rowHeight)); }

QV_ViewControl* QV_View_TreeGraph::nodeAtRow(float y, float x) {
    (void)x;
    const int rows = visibleRowCount();
    // Rounding down with floor matters for a y just above the first row: -1 gives row -1 and is
    // refused, while a plain cast would give row 0.
    const int row = int(std::floor(y / float(rowHeight)));
    if (row < 0 || row >= rows) return nullptr;
    const std::vector<QV_ViewControl*> children = listedChildren(listedRoot());
    const int count = int(children.size());
    // With 5 rows, offset 4 and 7 children, 7 is less than 9, so the offset is pulled back to 2
    // and the last child sits in the last row. With fewer children than rows it becomes 0.
    if (count < rows + scrollOffset_) {
        const int pulled = std::max(0, count - rows);
        if (pulled != scrollOffset_) {
            scrollOffset_ = pulled;
            redraw();
        }
    }
    const int index = scrollOffset_ + row;
    return index < count ? children[size_t(index)] : nullptr;
}

// A positive count moves towards the first child, a negative one towards the last. The lower limit
// is applied here; the call to nodeAtRow is made for its side effect of applying the upper one,
// and its result is dropped.
void QV_View_TreeGraph::scrollBy(int rows) {
    scrollOffset_ = std::max(0, scrollOffset_ - rows);
    nodeAtRow(0, 0);
    redraw();
}

bool QV_View_TreeGraph::isHiddenInEditor(const QV_ViewControl& node) {
    return (node.getEditFlags() & kHiddenFlag) != 0;
}

// Changes the one bit and keeps the other edit flags. The node itself is asked to redraw, since
// the flag belongs to it and not to its row.
void QV_View_TreeGraph::setHiddenInEditor(QV_ViewControl& node, bool hidden) {
    node.redraw();
    node.setEditFlags(hidden ? (node.getEditFlags() | kHiddenFlag) : (node.getEditFlags() & ~kHiddenFlag));
}

bool QV_View_TreeGraph::isNodeSelected(const QV_ViewControl& node) const {
    return (node.getEditFlags() & kSelectedFlag) != 0;
}

void QV_View_TreeGraph::select(QV_ViewControl* node, bool selected) {
    controlHost().selectControl(node, selected);
}

void QV_View_TreeGraph::draw(QV_Context* context) {
    if (QV_Colour* back = getColour(kBackGround)) {
        context->setColour(back);
        context->fillRect(bounds_);
    }
    // Set once for all rows, so drawRow has to put size 12 back whenever it changes it.
    context->setFontSize(12);
    const std::vector<QV_ViewControl*> children = listedChildren(listedRoot());
    // Rows that do not fit whole are left out, and one unit at the bottom stays free.
    const int rows = int((bounds_.h - float(headerHeight) - 1) / float(rowHeight));
    for (int i = 0; i < rows; ++i) {
        const size_t index = size_t(scrollOffset_ + i);
        if (index >= children.size()) break;
        const QV_Rect row{bounds_.x + 1, bounds_.y + float(headerHeight + i * rowHeight), bounds_.w - 2,
                          float(rowHeight)};
        drawRow(context, *children[index], row);
    }
}

// Works from left to right: each part drawn moves the left edge of content past itself, so the
// text starts after whichever of the eye, icon and miniature were drawn. The count marker is
// placed from the row's right edge instead.
void QV_View_TreeGraph::drawRow(QV_Context* context, QV_ViewControl& child, const QV_Rect& row) {
    if (QV_Colour* cell = getColour(isNodeSelected(child) ? kCellSelected : kCellBack)) {
        context->setColour(cell);
        context->fillRect(row);
    }
    if (QV_Colour* border = getColour(kBorder)) {
        context->setColour(border);
        // The half unit centres the line of width 1 inside the row's first unit instead of across
        // its edge.
        context->drawLine({row.x, row.y + 0.5f}, {row.x + row.w, row.y + 0.5f}, 1);
        context->setColour(0.0f, 0.0f, 0.0f, 1.0f);
        context->drawLine({row.x, row.y + row.h - 0.5f}, {row.x + row.w, row.y + row.h - 0.5f}, 1);
    }
    QV_Rect content{row.x + 1, row.y + 1, row.w - 2, row.h - 2};
    if (QV_Graphic* eye = controlHost().drawingResources().findGraphic(isHiddenInEditor(child) ? "empty" : "eye"))
        placeGraphic(context, eye, content);
    else
        QV_STD::printMessage("no eye");
    // Some types answer no name at all: they take the generic icon.
    const char* typeName = child.getTypeName();
    const std::string typeIcon = std::string("GUI_ItemIcon") + (typeName ? typeName : "");
    QV_Graphic* icon = controlHost().drawingResources().findGraphic(typeIcon.c_str());
    // A type without an icon of its own falls back to the generic one.
    if (!icon) icon = controlHost().drawingResources().findGraphic("GUI_ItemIcon");
    if (icon) placeGraphic(context, icon, content);
    else QV_STD::printMessage("no icon");

    if (QV_ViewControl* parentControl = child.getParentControl()) {
        // The union is used because a child can reach outside its parent; both outlines then still
        // fit the miniature.
        const QV_Rect box = unionOf(parentControl->getRect(), child.getRect());
        if (box.w > 0 && box.h > 0) {
            // Scales to the row height, then limits the width to twice that height. With 40 per
            // row, content.h is 38: a 400 by 200 box gets scale 0.17 and becomes 68 by 34, while a
            // 1000 by 200 box would be 170 wide and is scaled down to about 76 by 15.
            float scale = (content.h - 4) / box.h;
            if (box.w * scale > 2 * content.h) scale = 2 * content.h / box.w;
            const float w = std::floor(box.w * scale), h = std::floor(box.h * scale);
            const QV_Rect mini{content.x, std::floor(content.y + (content.h - h) / 2), w, h};
            context->setColour(0.0f, 0.0f, 0.0f, 1.0f);
            context->strokeRect(mini, 1);
            const QV_Rect c = child.getRect();
            // Offsets are taken from the corner of the union, so they are not negative. The
            // minimum of 2 keeps a tiny child visible.
            const QV_Rect inner{mini.x + std::floor((c.x - box.x) * scale), mini.y + std::floor((c.y - box.y) * scale),
                                std::max(2.0f, std::floor(c.w * scale)), std::max(2.0f, std::floor(c.h * scale))};
            context->setColour(1.0f, 1.0f, 1.0f, 1.0f);
            context->strokeRect(inner, 1);
            content.x += w + 12;
            content.w -= w + 12;
        }
    }
    // Marked nodes take the fixed colour ahead of the view's own text colour, and black is looked
    // up only when that one is missing.
    if ((child.getEditFlags() & kMarkedFlags) != 0) {
        context->setColour(uint32_t(kMarkedColour));
    } else if (QV_Colour* text = getColour(kText)) {
        context->setColour(text);
    } else if (QV_Colour* black = controlHost().drawingResources().findColour("black")) {
        context->setColour(black);
    }
    // A control with label text shows it above its name in smaller type; without it the name
    // stands alone.
    const char* displayText = QV_getLabelText(&child);
    if (displayText && *displayText) {
        const QV_Rect upper{content.x, content.y + 3, content.w, content.h - 3};
        context->drawText(displayText, &upper, 0, 0);
        context->setFontSize(10);
        context->drawText(child.getName(), &content, 0, 2);
        context->setFontSize(12);
    } else {
        context->drawText(child.getName(), &content, 0, 1);
    }
    const int grandChildren = child.countChildren();
    if (grandChildren > 0) {
        // Sixteen bytes are enough: the largest int takes ten digits, with "> " and the terminator
        // 13.
        char marker[16];
        std::snprintf(marker, sizeof marker, "> %d", grandChildren);
        // This square is the same area that mouseDown tests for opening the child's level.
        const QV_Rect last{row.x + row.w - float(rowHeight), row.y, float(rowHeight), row.h};
        context->drawText(marker, &last, 1, 1);
    }
}

bool QV_View_TreeGraph::mouseDown(vecT<float> point, uint32_t modifiers) {
    const float top = bounds_.y + float(headerHeight);
    if (point.y < top) {
        // A press on the header goes up one level and stays put when there is no parent. The
        // offset is reset because it belonged to the previous list.
        if (QV_ViewControl* root = listedRoot(); root && root->getParentControl()) rootNode_ = root->getParentControl();
        scrollOffset_ = 0;
        redraw();
        return false;
    }
    QV_ViewControl* child = nodeAtRow(point.y - top, point.x - bounds_.x);
    if (!child) return false;
    QV_STD::printMessage("TOUCH %s", child->getName());
    if (point.x >= bounds_.x + bounds_.w - float(rowHeight) && child->countChildren() > 0) {
        rootNode_ = child;
        scrollOffset_ = 0;
        redraw();
        return false;
    }
    const bool shift = (modifiers & QV_Keys::kShift) != 0;
    if (point.x < bounds_.x + float(rowHeight)) {
        // The first row decides for the whole stroke: starting on a hidden node shows every row
        // crossed, starting on a visible one hides them, so crossing a row twice does not toggle
        // it back.
        const bool wasHidden = isHiddenInEditor(*child);
        setHiddenInEditor(*child, !wasHidden);
        paintMode_ = wasHidden ? kShow : kHide;
    } else if (isNodeSelected(*child)) {
        if (shift) {
            select(child, false);
            paintMode_ = kDeselect;
        } else {
            // A plain press on a selected node leaves the selection alone and prepares a move;
            // dragY_ starts at the press point so that a release has a position even without a
            // drag.
            paintMode_ = kMove;
            dragY_ = point.y;
            draggedNode_ = child;
        }
    } else {
        paintMode_ = kSelect;
        // With shift the stroke adds to the selection. Without it, the null call goes first,
        // before the child is selected, and the stroke becomes a move.
        if (!shift) {
            select(nullptr, false);
            paintMode_ = kMove;
            dragY_ = point.y;
            draggedNode_ = child;
        }
        select(child, true);
    }
    redraw();
    return true;
}

bool QV_View_TreeGraph::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_STD::printMessage("QV_View_TreeGraph::mouseDrag");
    // Outside the view's width the drag has no effect but still counts as handled.
    if (point.x < bounds_.x || point.x > bounds_.x + bounds_.w) return true;
    const float top = bounds_.y + float(headerHeight);
    if (point.y < top) {
        // Each drag event above the rows scrolls one step back, and each one below the last child
        // scrolls one step on.
        scrollBy(1);
        return true;
    }
    QV_ViewControl* child = nodeAtRow(point.y - top, point.x - bounds_.x);
    if (!child) {
        if (point.y > top) scrollBy(-1);
        return true;
    }
    switch (paintMode_) {
        case kHide: setHiddenInEditor(*child, true); break;
        case kShow: setHiddenInEditor(*child, false); break;
        case kSelect:
            QV_STD::printMessage("k_TreeViewPaintMode_Select");
            if (!isNodeSelected(*child)) {
                QV_STD::printMessage("yep");
                select(child, true);
            }
            break;
        case kDeselect:
            if (isNodeSelected(*child)) select(child, false);
            break;
        // Nothing is reordered during the drag; this notes the height over the last row crossed
        // for mouseUp.
        case kMove: dragY_ = point.y; break;
        default: break;
    }
    redraw();
    return true;
}

void QV_View_TreeGraph::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const float top = bounds_.y + float(headerHeight);
    if (point.x >= bounds_.x && point.x <= bounds_.x + bounds_.w) {
        QV_ViewControl* target = point.y < top ? nullptr : nodeAtRow(point.y - top, point.x - bounds_.x);
        if (point.y < top) {
            scrollBy(1);
        } else if (!target) {
            scrollBy(-1);
        } else if (paintMode_ == kMove && draggedNode_ && isInEditorTree(draggedNode_)) {
            if (target == draggedNode_) {
                QV_STD::printMessage("on same!");
            } else {
                // The half of the row decides the side. With the view at y 0, the header 24 high
                // and 40 per row, a dragY_ of 110 gives 2.15 and inserts before the target, while
                // 130 gives 2.65 and inserts after it.
                const float inRows = (dragY_ - top) / float(rowHeight);
                const float fraction = inRows - std::floor(inRows);
                if (fraction < 0.5f) {
                    QV_STD::printMessage("inserting before %s", target->getName());
                    QV_Tree::insertBefore(draggedNode_, target);
                } else {
                    QV_STD::printMessage("inserting after %s", target->getName());
                    QV_Tree::insertAfter(draggedNode_, target);
                }
            }
        }
    }
    // Reached on every release, also outside the view's width, so no stroke or dragged pointer
    // lives on into the next press.
    paintMode_ = kNone;
    draggedNode_ = nullptr;
    redraw();
    if (QV_ViewControl* root = listedRoot()) root->redraw();
}

bool QV_View_TreeGraph::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point, (void)modifiers, (void)phase;
    scrollBy(controlHost().normalizedWheelSteps(dx, dy).dy);
    return true;
}
