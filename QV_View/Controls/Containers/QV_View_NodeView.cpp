/*
 * Shows the listed nodes below root as a scrolling column of rows under a header, and edits that
 * tree with the mouse. No row table is kept: drawing and hit testing both go through nodeAt, which
 * walks the tree afresh and may pull firstRow back on the way. mouseDown chooses paintMode from
 * the column clicked, mouseDrag applies that mode to the rows it crosses, and mouseUp carries out
 * a pending move and puts the mode back to Hide. A double click starts a rename, which
 * receiveMessage completes when the text input ends.
 */
#include "QV_View/Controls/Containers/QV_View_NodeView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Containers/QV_ContainerText.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Graphics/QV_ViewNode.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
const QV_ViewControl::SlotName kNodeViewColours[] = {"BackGround", "Border", "Text", "Cell back", "Cell selected"};
// Indexes into kNodeViewColours, so both must keep the same order, and the count of 5 given to
// initControl must follow the array's length.
enum NodeViewColour { kNodeBackground, kNodeBorder, kNodeText, kNodeCellBack, kNodeCellSelected };
constexpr uint32_t kMoveBand = 0xFFFFFF40u;
constexpr float kTriangleWidth = 12.0f;
constexpr float kTextInset = 10.0f;

QV_ViewNode* asNode(QV_Tree* tree) { return static_cast<QV_ViewNode*>(tree); }
}  // namespace

QV_ViewControl* QV_View_NodeView::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_NodeView(host, bounds);
}

QV_View_NodeView::QV_View_NodeView(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("NodeView");
    initControl(0, 0, nullptr, 0, nullptr, 5, kNodeViewColours, 0, nullptr, false);
}

// activeNode and renaming refer to the tree shown before, so they are cleared with it; otherwise a
// late end of text input would rename a node that is no longer shown. A null node is accepted and
// leaves the view without rows.
void QV_View_NodeView::setRootNode(QV_ViewNode* node) {
    firstRow = 0;
    root = node;
    activeNode = nullptr;
    renaming = false;
    paintMode = k_TreeViewPaintMode_Hide;
    redraw();
}

int32_t QV_View_NodeView::rowsPerPage() const {
    // Whole rows only: a height of 200 with a header of 20 and rows of 16 gives 180 / 16 = 11.
    // draw takes one more pixel off, so at an exact fit of 176 it paints 10 rows while this still
    // answers 11.
    return rowHeight > 0 ? int32_t((bounds_.h - float(headerHeight)) / float(rowHeight)) : 0;
}

// Visits the nodes in display order, parent before children, so count on reaching a child is that
// child's row number. The walk goes on after the match because the callers also need the total. An
// unlisted child is skipped with its whole subtree; a collapsed folder takes a row but its
// children do not.
void QV_View_NodeView::countInto(QV_ViewNode* node, int32_t depth, int32_t maxDepth, int32_t& count,
                                 QV_ViewNode** found, int32_t index, int32_t* foundDepth) {
    for (QV_Tree* tree = node->firstChild; tree; tree = tree->next) {
        QV_ViewNode* child = asNode(tree);
        if (!child->isListed()) continue;
        if (count == index) {
            if (found) *found = child;
            if (foundDepth) *foundDepth = depth;
        }
        ++count;
        // With a maxDepth of 1 the test fails at depth 0 and only root's direct children become
        // rows.
        if (depth < maxDepth - 1 && child->isFolder() && !child->isCollapsed() && child->firstChild)
            countInto(child, depth + 1, maxDepth, count, found, index, foundDepth);
    }
}

// Returns the number of rows below node and sets found to the one at index, or to null when index
// is past the end. foundDepth is written only on a match, so the caller must initialise it.
int32_t QV_View_NodeView::countRows(QV_ViewNode* node, int32_t depth, int32_t maxDepth, QV_ViewNode** found,
                                    int32_t index, int32_t* foundDepth) {
    int32_t count = 0;
    if (found) *found = nullptr;
    if (node) countInto(node, depth, maxDepth, count, found, index, foundDepth);
    return count;
}

// Takes y from the top of the rows, not of the view. Besides finding the node it keeps firstRow in
// range, so a call can scroll the view and ask for a redraw.
QV_ViewNode* QV_View_NodeView::nodeAt(float y, int32_t* depth) {
    if (rowHeight <= 0 || !root) return nullptr;
    // Truncation: a point just above the rows (a double click in the header band) reads as the first row.
    const int32_t r = int32_t(y / float(rowHeight));
    const int32_t perPage = rowsPerPage();
    if (r < 0 || r >= perPage) return nullptr;
    QV_ViewNode* found = nullptr;
    int32_t foundDepth = 0;
    const int32_t total = countRows(root, 0, maxDepth(), &found, firstRow + r, &foundDepth);
    if (depth) *depth = foundDepth;
    if (total >= firstRow + perPage) return found;
    // The page is not filled, so the list is moved back until its last row sits at the bottom: 25
    // rows, 10 a page and firstRow 20 give 15. A list shorter than a page goes to 0.
    firstRow = std::max(0, total - perPage);
    redraw();
    if (total < r) {
        QV_STD::printMessage("nthObject > numNodes %d - %d", r, total);
        return nullptr;
    }
    return found;
}

// Changes the descendants of node, not node itself, and enters collapsed folders too, so rows out
// of view are included. Without all, a hidden child is passed over together with everything below
// it.
void QV_View_NodeView::setSelectionRecursive(QV_ViewNode* node, bool selected, bool all) {
    if (!node) return;
    for (QV_Tree* tree = node->firstChild; tree; tree = tree->next) {
        QV_ViewNode* child = asNode(tree);
        if (!child->isListed()) {
            QV_STD::printMessage("invisible - %s", child->getName());
            continue;
        }
        if (all || !child->isHidden()) {
            child->setSelected(selected);
            setSelectionRecursive(child, selected, all);
        }
    }
}

// Climbs from the target to the shown root. Meeting the moved node means that the target is that
// node or lies inside it, and the drop would hang a branch below itself. It also makes a plain
// click harmless, since there the target equals the moved node.
bool QV_View_NodeView::isValidDrop(QV_ViewNode* target, QV_ViewNode* moved) {
    for (QV_Tree* walk = target; walk && walk != root; walk = walk->parent) {
        if (walk == moved) {
            QV_STD::printMessage("Collision: on same!");
            return false;
        }
    }
    return true;
}

// Centres the graphic in the square at the cursor's left end, whose side is the cursor's height:
// 18 high and a graphic of 12 gives an inset of 3. Returns the width drawn, or -1 without a
// graphic, so that the caller knows whether to advance.
float QV_View_NodeView::paintCentred(QV_Context* context, QV_Graphic* graphic, const QV_Rect& cursor) {
    if (!graphic) return -1.0f;
    const float gw = graphic->getWidth();
    const float gh = graphic->getHeight();
    const QV_Rect at{cursor.x + (cursor.h - gh) / 2.0f, cursor.y + (cursor.h - gh) / 2.0f, gw, gh};
    graphic->paintInRect(context, &at, 1.0f);
    return gw;
}

void QV_View_NodeView::drawRow(QV_Context* context, QV_ViewNode* node, int32_t depth, const QV_Rect& row) {
    if (QV_Colour* cell = getColour(node->isSelected() ? kNodeCellSelected : kNodeCellBack)) {
        context->setColour(cell);
        context->fillRect(row);
    }
    if (QV_Colour* border = getColour(kNodeBorder)) {
        context->setColour(border);
        context->drawLine({row.x, row.y}, {row.x + row.w, row.y}, 1.0f);
        context->setColour(0.0f, 0.0f, 0.0f, 1.0f);
        const float bottom = row.y + float(rowHeight) - 1.0f;
        context->drawLine({row.x, bottom}, {row.x + row.w, bottom}, 1.0f);
    }
    // q is what remains of the row; each element drawn takes its width off the left, so the order
    // of the steps below is the order on screen.
    QV_Rect q{row.x + 1.0f, row.y + 1.0f, row.w - 2.0f, row.h - 2.0f};
    QV_Graphic* eye = controlHost().drawingResources().findGraphic(node->isHidden() ? "empty" : "eye");
    if (paintCentred(context, eye, q) < 0.0f) {
        QV_STD::printMessage("no eye");
    } else {
        // Advances by the cell's height and not the eye's own width. With the two one-pixel insets
        // the column ends exactly rowHeight from the view's left edge, which is the limit
        // mouseDown tests for the eye.
        q.x += q.h;
        q.w -= q.h;
    }
    q.x += float(depth * indent);
    q.w -= float(depth * indent);
    const int32_t children = node->countChildren();
    // The triangle starts at rowHeight + depth * indent from the left edge and is at most 10 wide;
    // the collapse test in mouseDown uses the same sum, so change both together.
    if (treeMode && node->isFolder() && children > 0) {
        context->setColour(0.0f, 0.0f, 0.0f, 1.0f);
        const float middle = (float(rowHeight) - 8.0f) / 2.0f;
        if (node->isCollapsed()) {
            const vecT<float> p{q.x + 1.0f, q.y + middle};
            const vecT<float> points[3] = {p, {p.x, p.y + 10.0f}, {p.x + 8.0f, p.y + 5.0f}};
            context->fillPath(points, 3);
        } else {
            const vecT<float> p{q.x, q.y + middle + 1.0f};
            const vecT<float> points[3] = {p, {p.x + 5.0f, p.y + 8.0f}, {p.x + 10.0f, p.y}};
            context->fillPath(points, 3);
        }
        q.x += kTriangleWidth;
        q.w -= kTriangleWidth;
    }
    QV_Graphic* icon = node->getIcon();
    if (!icon) icon = controlHost().drawingResources().findGraphic("GUI_ItemIcon");
    const float iconWidth = paintCentred(context, icon, q);
    if (iconWidth < 0.0f) {
        QV_STD::printMessage("no icon");
    } else {
        q.x += iconWidth;
        q.w -= iconWidth;
    }
    QV_Colour* text = getColour(kNodeText);
    context->setColour(text ? text : controlHost().drawingResources().findColour("black"));
    const QV_Rect nameRect{q.x + kTextInset, q.y, q.w - kTextInset - q.h, q.h};
    context->drawText(node->getName(), &nameRect, 0, 1);
    if (children > 0) {
        char count[16];
        QV_STD::snprintf(count, sizeof count, "> %d", children);
        const QV_Rect countRect{q.x + q.w - kTextInset - q.h, q.y, kTextInset + q.h, q.h};
        context->drawText(count, &countRect, 0, 1);
    }
}

void QV_View_NodeView::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect b = bounds_;
    if (QV_Colour* fill = getColour(kNodeBackground)) {
        context->setColour(fill);
        context->fillRect(b);
    }
    context->setFontSize(12.0f);
    const int32_t rows = rowHeight > 0 ? int32_t((b.h - float(headerHeight) - 1.0f) / float(rowHeight)) : 0;
    QV_Rect row{b.x + 1.0f, b.y + float(headerHeight), b.w - 2.0f, float(rowHeight)};
    for (int32_t i = 0; i < rows; ++i, row.y += float(rowHeight)) {
        int32_t depth = 0;
        // i * rowHeight divides back to row i in nodeAt, which adds firstRow. A null node means
        // the list has ended, so the rest of the area stays background.
        QV_ViewNode* node = nodeAt(float(i * rowHeight), &depth);
        if (!node) break;
        drawRow(context, node, depth, row);
    }
    if (paintMode == k_TreeViewPaintMode_Move) {
        context->setColour(kMoveBand);
        context->fillRect({b.x + 1.0f, dragY - float(rowHeight) / 2.0f, b.w - 2.0f, float(rowHeight)});
        const float top = b.y + float(headerHeight);
        // Snaps the insertion line to the nearest row edge. With rows of 16 and dragY 42 below the
        // top, 2.625 + 0.5 truncates to 3 and the line is at 48, under the third row; mouseUp
        // likewise places the node after or into that row.
        const float line = float(rowHeight) * std::trunc((dragY - top) / float(rowHeight) + 0.5f) + top;
        context->setColour(0.0f, 0.0f, 0.0f, 1.0f);
        context->drawLine({b.x + 1.0f, line}, {b.x + b.w - 1.0f, line}, 2.0f);
    }
    if (!root) return;
    QV_Colour* text = getColour(kNodeText);
    context->setColour(text ? text : controlHost().drawingResources().findColour("black"));
    QV_Rect header{b.x, b.y, b.w, float(headerHeight)};
    if (root->parent) {
        const QV_Rect up{b.x, b.y, float(headerHeight), float(headerHeight)};
        context->drawText("up", &up, 1, 1);
        header.x += float(headerHeight);
        header.w -= float(headerHeight);
    }
    context->drawText(root->getName(), &header, 1, 1);
}

// Tests the header first, then the right end, the eye, the triangle and last the selection, so an
// earlier zone wins where two overlap. It returns true just in the branches that set a paintMode
// for mouseDrag to continue. Clearing renaming here drops a rename still open, whose text is then
// ignored.
bool QV_View_NodeView::mouseDown(vecT<float> p, uint32_t modifiers) {
    activeNode = nullptr;
    renaming = false;
    redraw();
    if (!root) return false;
    const QV_Rect b = bounds_;
    if (p.y - b.y <= float(headerHeight)) {
        if (p.x >= b.x && p.x <= b.x + float(headerHeight)) {
            if (root->parent) {
                root = asNode(root->parent);
                firstRow = 0;
            }
        } else {
            root->deselectAll();
        }
        return false;
    }
    const float dx = p.x - b.x;
    int32_t depth = 0;
    QV_ViewNode* node = nodeAt(p.y - b.y - float(headerHeight), &depth);
    if (!node) {
        root->deselectAll();
        return false;
    }
    const bool hasChildren = node->firstChild != nullptr;
    // Makes the clicked node the new root; the header's "up" square leads back to its parent. A
    // node without children falls through to the tests below.
    if (dx > b.w - float(rowHeight) && hasChildren) {
        root = node;
        firstRow = 0;
        return false;
    }
    if (dx < float(rowHeight)) {
        node->invalidate();
        const bool wasHidden = node->isHidden();
        node->setHidden(!wasHidden);
        // The mode records the state just given to this row, so a drag spreads that state instead
        // of toggling each row it meets.
        paintMode = wasHidden ? k_TreeViewPaintMode_Show : k_TreeViewPaintMode_Hide;
        return true;
    }
    // With an indent of 12, rows of 16 and depth 2 the limit is 24 + 16 + 10 = 50, so the blank
    // indent left of the triangle toggles the folder too.
    if (node->isFolder() && hasChildren && dx < std::trunc(float(depth * indent + rowHeight) + 10.0f)) {
        node->setCollapsed(!node->isCollapsed());
        return false;
    }
    const bool shift = (modifiers & QV_Keys::kShift) != 0;
    if (node->isSelected()) {
        if (shift) {
            node->setSelected(false);
            paintMode = k_TreeViewPaintMode_Deselect;
        } else {
            // The node is already selected, so the other selected nodes keep their state; still,
            // just activeNode is moved on release.
            paintMode = k_TreeViewPaintMode_Move;
            dragY = p.y;
            activeNode = node;
        }
        return true;
    }
    paintMode = k_TreeViewPaintMode_Select;
    if (!shift) {
        // Passing all as true also clears hidden nodes, which would otherwise stay selected beside
        // the new choice.
        setSelectionRecursive(root, false, true);
        paintMode = k_TreeViewPaintMode_Move;
        dragY = p.y;
        activeNode = node;
    }
    node->setSelected(true);
    return true;
}

// Goes through mouseWheel so that dragging past an edge gets the same normalisation and the same
// limits on firstRow as the wheel.
void QV_View_NodeView::scrollRows(int32_t dy) { mouseWheel({0.0f, 0.0f}, 0.0f, float(dy), 0, 0); }

bool QV_View_NodeView::mouseDrag(vecT<float> p, uint32_t modifiers) {
    (void)modifiers;
    const QV_Rect b = bounds_;
    if (p.x < b.x || p.x > b.x + b.w) return false;
    // Over the header the list scrolls one way, and below the last row or page the other, one step
    // for each drag event; no row is changed by such an event.
    if (p.y - b.y <= float(headerHeight)) {
        scrollRows(1);
        return true;
    }
    int32_t depth = 0;
    QV_ViewNode* node = nodeAt(p.y - b.y - float(headerHeight), &depth);
    if (!node) {
        scrollRows(-1);
        return true;
    }
    switch (paintMode) {
    case k_TreeViewPaintMode_Hide:
    case k_TreeViewPaintMode_Show:
        node->invalidate();
        node->setHidden(paintMode == k_TreeViewPaintMode_Hide);
        break;
    case k_TreeViewPaintMode_Select:
        if (!node->isSelected()) {
            node->setSelected(true);
            node->invalidate();
        }
        break;
    case k_TreeViewPaintMode_Deselect:
        if (node->isSelected()) {
            node->setSelected(false);
            node->invalidate();
        }
        break;
    case k_TreeViewPaintMode_Move:
        dragY = p.y;
        break;
    default:
        break;
    }
    redraw();
    return true;
}

void QV_View_NodeView::mouseUp(vecT<float> p, uint32_t modifiers) {
    (void)modifiers;
    const QV_Rect b = bounds_;
    const bool inside = p.x >= b.x && p.x <= b.x + b.w;
    // A release over the header or past the rows scrolls and returns before the drop, so a pending
    // move is given up.
    if (inside && root && p.y - b.y <= float(headerHeight)) {
        scrollRows(1);
        paintMode = k_TreeViewPaintMode_Hide;
        return;
    }
    int32_t depth = 0;
    QV_ViewNode* target = inside && root ? nodeAt(p.y - b.y - float(headerHeight), &depth) : nullptr;
    if (inside && root && !target) {
        scrollRows(-1);
        paintMode = k_TreeViewPaintMode_Hide;
        return;
    }
    if (target && activeNode && paintMode == k_TreeViewPaintMode_Move && isValidDrop(target, activeNode)) {
        const float position = (dragY - (b.y + float(headerHeight))) / float(rowHeight);
        // f is how far down the row dragY lies, from 0 to below 1. The upper half inserts before
        // the target; the lower half goes in as first child of a folder, or after a node that is
        // not a folder. Dropped into a collapsed folder, the node has no row until that folder is
        // opened.
        const float f = position - std::floor(position);
        if (f < 0.5f) {
            QV_STD::printMessage("inserting before %s", target->getName());
            QV_Tree::insertBefore(activeNode, target);
        } else if (target->isFolder() && target->firstChild) {
            QV_STD::printMessage("inserting into folder before %s", target->firstChild->getName());
            QV_Tree::insertBefore(activeNode, target->firstChild);
        } else if (target->isFolder()) {
            QV_STD::printMessage("inserting into folder %s", target->getName());
            QV_Tree::unlink(activeNode);
            target->add(activeNode);
        } else {
            QV_STD::printMessage("inserting after %s", target->getName());
            QV_Tree::insertAfter(activeNode, target);
        }
        activeNode->notifyChanged();
    }
    paintMode = k_TreeViewPaintMode_Hide;
    activeNode = nullptr;
    redraw();
    if (root) root->invalidate();
}

bool QV_View_NodeView::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)modifiers;
    (void)phase;
    const int32_t iy = controlHost().normalizedWheelSteps(dx, dy).dy;
    firstRow = std::max(0, firstRow - iy);
    // Called for its effect on firstRow alone: the line above stops at the first row, nodeAt at
    // the last page. With 25 rows and 10 a page, 18 becomes 15.
    nodeAt(0.0f, nullptr);
    redraw();
    return true;
}

void QV_View_NodeView::doubleClick(vecT<float> p, uint32_t modifiers) {
    (void)modifiers;
    QV_ViewNode* node = nodeAt(p.y - bounds_.y - float(headerHeight), nullptr);
    if (!node || !node->isRenamable()) return;
    activeNode = node;
    renaming = true;
    // The input edits this copy and not the node's name, so the node keeps its old name until the
    // end message arrives. A name too long for the buffer is cut, and accepting it stores the
    // shortened name.
    QV_copyName(renameBuffer, node->getName());
    controlHost().startTextInputInplace(this, kRenameSize, renameBuffer, 0);
}

void QV_View_NodeView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // The message is consumed here even when no rename is open; with kEditable set it goes to the
    // base class instead. renaming stays set afterwards, until the next mouseDown or setRootNode.
    if (type == QV_ControlMessage::kTextInputEnded && (editMode_ & kEditable) == 0) {
        if (renaming && activeNode) {
            activeNode->setName(renameBuffer);
            redraw();
        }
        return;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}
