// The layout container base: the lazy layout pass, marking, visibility, the click-through hit rule, the row
// split among weighted columns, and the placement helpers the containers share.
#include <cmath>
#include <cstdint>

#include "QV_View/Layout/QV_Layout.h"

namespace QV_Layout {

namespace {
// Postpones arranging to the paint call: adding a child, a create command or a recorded bounds or
// delete step sets needsLayout, and paintInRect runs layout before the base class paints. layout
// goes depth first, so arrange finds nested layouters with their own pass done. distributeRow
// relies on the same mark: it switches columns in or out through inLayout, sizes them and leaves
// their contents to their next pass.
constexpr int32_t kCreateControlCommand = 1;
// The edit undo kinds that change what the container holds or where.
constexpr int kUndoResize = 0;
constexpr int kUndoMove = 1;
constexpr int kUndoDelete = 4;
}  // namespace

Base::Base(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    // Children lie inside the container's bounds.
    container_ = true;
}

bool Base::layout(QV_Context* context, const QV_Rect* clip) {
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        if (auto* layouter = dynamic_cast<ILayouter*>(child)) layouter->layout(context, clip);
    // Must follow the loop: a nested container may change its own size while arranging (a line
    // flow sets its height from its lines), and the arranging here reads the children's sizes.
    arrange();
    needsLayout = false;
    return true;
}

std::vector<QV_ViewControl*> Base::getChildren() {
    std::vector<QV_ViewControl*> children;
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        children.push_back(child);
    return children;
}

void Base::setNeedsLayout() {
    needsLayout = true;
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        if (auto* nested = dynamic_cast<Base*>(child)) nested->setNeedsLayout();
}

int Base::countVisibleChildren() const {
    int count = 0;
    for (const QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        count += child->isVisible(true) ? 1 : 0;
    return count;
}

void Base::add(QV_Tree* child) {
    // Added first, so that the walk in setNeedsLayout also reaches the new child when it is a
    // container.
    QV_ViewControl::add(child);
    setNeedsLayout();
}

void Base::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                       bool withSiblings) {
    // While any edit-mode bit is set the user may be moving things around: lay out at every paint.
    if (isVisible(true) && (needsLayout || getEditModeWord() != 0)) layout(context, &clip);
    QV_ViewControl::paintInRect(context, clip, drawSelf, drawOverlays, withSiblings);
}

bool Base::isVisible(bool strict) const { return inLayout && QV_ViewControl::isVisible(strict); }

bool Base::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // Only the low 16 bits of the id are compared: 0x00050001 masks to 1 and marks, 0x00050002
    // does not. A null item marks nothing.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kCreateControlCommand) setNeedsLayout();
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void Base::pushEditUndo(const char* stepName, int kind, bool withChildren, bool withSiblings) {
    if (kind == kUndoMove || kind == kUndoResize || kind == kUndoDelete) setNeedsLayout();
    QV_ViewControl::pushEditUndo(stepName, kind, withChildren, withSiblings);
}

void distributeRow(const RowDescription& row, std::span<const ColumnEntry> columns, const QV_Rect& area) {
    // Summed in 64 bits, so that adding up 32-bit weights does not overflow.
    int64_t total = 0;
    for (const ColumnEntry& entry : columns) total += entry.weight;
    if (columns.empty() || total == 0) return;

    // An area 330 wide with spacing 10, marginH 5 and weights 1 and 2 gives cells of (330 - (20 +
    // 10)) / 3 = 100: the first column is 100 wide at 5, the second floor(10 + 200) = 210 wide at
    // 115, ending at 325.
    const float cell = (area.w - (float(total - 1) * row.spacing + 2.0f * row.marginH)) / float(total);
    const float height = float(double(area.h) - 2.0 * double(row.marginV));
    float x = area.x + row.marginH;
    for (const ColumnEntry& entry : columns) {
        Base* column = entry.column;
        if (!column) continue;
        if (entry.weight == 0) {
            column->inLayout = false;
            continue;
        }
        // Brings back a column that an earlier split with weight 0 took out.
        column->inLayout = true;
        column->setNeedsLayout();
        const float width = std::floor(float(entry.weight - 1) * row.spacing + float(entry.weight) * cell);
        moveControlTo(column, x, area.y + row.marginV);
        setControlSize(column, width, height);
        x += width + row.spacing;
    }
}

QV_ViewControl* passClickThrough(const QV_ViewControl* control, QV_ViewControl* found) {
    if (found == control && (control->getEditModeWord() & QV_ViewControl::kEditable) == 0) return nullptr;
    return found;
}

void moveControlTo(QV_ViewControl* control, float x, float y) {
    const QV_Rect& bounds = control->getBounds();
    const float dx = x - bounds.x;
    const float dy = y - bounds.y;
    if (dx != 0.0f || dy != 0.0f) control->moveBy(false, false, dx, dy);
}

void setControlSize(QV_ViewControl* control, float width, float height) {
    QV_Rect bounds = control->getBounds();
    // A control already at its size is neither redrawn nor told of a change, so repeated passes
    // over a settled layout stay quiet.
    if (bounds.w == width && bounds.h == height) return;
    // Asked for before and after the change, since a smaller control no longer covers all of its
    // old area.
    control->redraw();
    bounds.w = width;
    bounds.h = height;
    control->setBounds(bounds);
    control->boundsChanged();
    control->redraw();
}

}  // namespace QV_Layout
