// The editor's inspector shows the selected control's colours, graphics, ports and properties in rows that are
// ordinary controls of the tree, found by name; rows missing for a larger control are made from the row above.
#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr float kInspectorRowHeight = 20.0f;
// Rows are shown and hidden by their layer mask, not by their visible flag.
constexpr uint32_t kInspectorShownLayer = 1;
constexpr uint32_t kInspectorHiddenLayer = 4;

void showInspectorRow(QV_ViewControl& row, bool shown) {
    row.setLayerMask(shown ? kInspectorShownLayer : kInspectorHiddenLayer);
    row.redraw();
}

}  // namespace

// Returns null without a host, a root or a match, and callers test for that. The cast is
// unchecked, so an inspector name must belong to a view control.
QV_ViewControl* QV_ViewControl::findInspectorControl(const char* name) {
    QV_ViewControl* root = host_ ? host_->getRootViewControl() : nullptr;
    return root ? static_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
}

// Walks the row names from 0, fills each row found or cloned, and returns how many are shown,
// which sets the list's height. With count 3 and all rows present, rows 0 to 2 show and the result
// is 3; with count 0 row 0 still shows, and the result is 1.
int QV_ViewControl::fillInspectorRows(const char* rowFormat, const char* labelFormat, InspectKind kind, int rows,
                                      int count) {
    char name[32];
    int counted = 0;
    QV_ViewControl* previous = nullptr;
    for (int i = 0; i < rows; ++i) {
        QV_STD::snprintf(name, sizeof name, rowFormat, i);
        QV_ViewControl* row = findInspectorControl(name);
        // Clones are made only for entries that exist and need an earlier row as their pattern, so
        // row 0 has to be in the tree already. The copy gets its own name and is moved down one
        // row height from its pattern.
        if (!row && i < count && previous) {
            row = previous->clone(false, nullptr, 0.0f, 0.0f);
            if (row) {
                row->setName(name);
                row->moveBy(false, false, 0.0f, kInspectorRowHeight);
            }
        }
        if (row) {
            const bool shown = i < count || i == 0;
            // The index -1 tells a row that it has no entry to show, which also covers row 0 of an
            // empty list.
            row->inspect(kind, this, i < count ? i : -1);
            showInspectorRow(*row, shown);
            if (shown) ++counted;
            previous = row;
        }
        if (!labelFormat) continue;
        // Labels count from 1 and rows from 0, so row 0 goes with the label ending in 1.
        QV_STD::snprintf(name, sizeof name, labelFormat, i + 1);
        if (QV_ViewControl* label = findInspectorControl(name)) {
            label->receiveMessage(this, QV_ControlMessage::kEditColour, i, i < count ? getColour(i) : nullptr);
            showInspectorRow(*label, i < count || i == 0);
        }
    }
    return counted;
}

void QV_ViewControl::showColourRider() {
    // At most 32 colours get a row; further ones are left out.
    const int rows = fillInspectorRows("*i*CtrlColour%d", "*i*Ctrl_Co%d", InspectKind::Colour, 32, numColours_);
    layoutInspectorRider("*i*ColoursRider", "*i*CtrlColours", rows);
}

void QV_ViewControl::showInInspector() {
    showColourRider();
    int rows = fillInspectorRows("*i*CtrlGraphic%d", nullptr, InspectKind::Graphic, 32, numGraphics_);
    layoutInspectorRider("*i*GraphicsRider", "*i*CtrlGraphics", rows);
    rows = fillInspectorRows("*i*CtrlParam%d", nullptr, InspectKind::Port, 64, numPorts_);
    layoutInspectorRider("*i*ParamsRider", "*i*CtrlParams", rows);
    fillInspectorProperties();
}

void QV_ViewControl::fillInspectorProperties() {
    QV_ViewControl* nameRow = findInspectorControl("*i*CtrlName");
    // The name row is also the pattern for property rows, so without it the list is laid out with
    // no rows.
    if (!nameRow) {
        layoutInspectorRider("*i*CtrlRider", "*i*CtrlProps", 0);
        return;
    }
    nameRow->inspect(InspectKind::Name, this, 0);
    QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
    const int count = getAttributeNames(properties);
    char name[32];
    for (int j = 0; j < count; ++j) {
        QV_STD::snprintf(name, sizeof name, "*i*CtrlProperty%d", j);
        QV_ViewControl* row = findInspectorControl(name);
        if (!row) {
            QV_STD::printMessage("creating clone for props!");
            // The offset counts from the name row, not from the row above: property 0 sits 20
            // below it, property 2 sits 60 below.
            row = nameRow->clone(false, nullptr, 0.0f, kInspectorRowHeight * float(j + 1));
            if (!row) continue;
            row->setName(name);
        }
        showInspectorRow(*row, true);
        row->inspect(InspectKind::Property, this, j);
    }
    // Rows left from a control with more properties are hidden, not deleted. The search stops at
    // the first missing name, as rows are numbered without gaps.
    for (int j = count; j < iView_PropertyInterface::kMaxProperties; ++j) {
        QV_STD::snprintf(name, sizeof name, "*i*CtrlProperty%d", j);
        QV_ViewControl* row = findInspectorControl(name);
        if (!row) break;
        showInspectorRow(*row, false);
    }
    // One row more than the properties, for the name row on top.
    layoutInspectorRider("*i*CtrlRider", "*i*CtrlProps", count + 1);
}

void QV_ViewControl::layoutInspectorRider(const char* riderName, const char* listName, int rows) {
    QV_ViewControl* list = findInspectorControl(listName);
    if (!list) return;
    QV_Rect listBounds = list->getBounds();
    listBounds.h = float(rows) * kInspectorRowHeight;
    list->setBounds(listBounds);
    QV_ViewControl* rider = findInspectorControl(riderName);
    if (!rider) {
        QV_STD::printMessage("Rider NULL");
        return;
    }
    QV_Rect riderBounds = rider->getBounds();
    // A rider on layer 1 is folded and keeps only the height of its heading.
    if (rider->getCurrentLayer() == 1) {
        riderBounds.h = kInspectorRowHeight;
    } else {
        const char* listLayer = list->getLayerName(list->getCurrentLayer());
        const bool collapsed = listLayer && std::strcmp(listLayer, "-") == 0;
        // The extra row is the rider's heading: 4 rows give 80 + 20 = 100. A list whose current
        // layer is named "-" counts as folded too.
        riderBounds.h = collapsed ? kInspectorRowHeight : float(rows) * kInspectorRowHeight + kInspectorRowHeight;
        if (rider->isVisible()) list->setVisible(true, kAllLayers, false);
    }
    rider->setBounds(riderBounds);
    // Puts the list's top one row below the rider's top: with the rider at 200 and the list at
    // 190, it moves by 30.
    list->moveBy(false, false, 0.0f, riderBounds.y + kInspectorRowHeight - listBounds.y);
    // A list may sit in a scroll view that ends before its last row: the view learns the list's new length.
    if (QV_ViewControl* holder = list->getParentControl())
        holder->receiveMessage(list, QV_ControlMessage::kBoundsChanged, 0, nullptr);
}
