// The graphic control's press (context menu, cell drags, element drags), its menu commands and its edit menu.
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Containers/QV_View_NodeView.h"
#include "QV_View/Controls/Base/QV_TypeChoiceMenu.h"
#include "QV_View/Controls/Utilities/QV_ViewGraphicControl.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackFilters.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// Packs the item into the upper and the kind into the lower 16 bits, so a kind must stay below
// 65536. Item 503 with kind 5 becomes 32964613, which performMenuCommand splits into 503 and 5
// again.
constexpr int32_t graphicCommandWord(int32_t item, int32_t kind) { return item << 16 | kind; }
}  // namespace

bool QV_ViewGraphicControl::mouseDown(vecT<float> point, uint32_t modifiers) {
    // The first drag event measures from lastPoint_; without this reset the elements would jump by
    // the distance from the previous gesture.
    pressPoint_ = lastPoint_ = point;
    if (modifiers & QV_Keys::kControl) {
        controlHost().beginMenu(this, &point, 0);
        QV_View_StackGraphic* stack = getStack();
        // These entries put something into a stack, so they appear only when there is one; making
        // or choosing a stack is always possible.
        if (stack) {
            const int32_t kinds = controlHost().beginSubMenu(0, "Add New...", nullptr, false);
            for (int i = 0; i < kElementKindCount; ++i) {
                // Only the two filters the graphics offer make an element; the others are shown, not offered.
                const bool offered =
                    std::strcmp(kElementKinds[i], "blur") == 0 || std::strcmp(kElementKinds[i], "hsv") == 0;
                // The name travels as the entry's data and comes back in item->data. It points
                // into a static table, so it outlives the menu.
                controlHost().addMenuEntry(kinds, graphicCommandWord(kAddElementItem, kCommandKind),
                                                    kElementKinds[i], offered ? 0u : QV_Menu::kDisabledFlag,
                                                    const_cast<char*>(kElementKinds[i]));
            }
            controlHost().addMenuEntry(0, graphicCommandWord(kNewFolderItem, kCommandKind),
                                                "New Folder", 0, nullptr);
            const int32_t graphics = controlHost().beginSubMenu(0, "Add Graphic", nullptr, false);
            controlHost().addGraphicsMenu(graphics, graphicCommandWord(kEditImageSlot, kGraphicKind));
        }
        controlHost().addMenuEntry(0, graphicCommandWord(kNewStackItem, kCommandKind), "New Stack", 0,
                                            nullptr);
        // Each entry carries its graphic as data, and the stack now shown is marked. Without a
        // stack the comparison is false for all entries.
        for (QV_Graphic* g = controlHost().drawingResources().getGraphicsRoot(); g; g = g->getNextInList())
            if (std::strcmp(g->getTypeName(), "stack") == 0)
                controlHost().addMenuEntry(0, graphicCommandWord(kChooseStackItem, kCommandKind),
                                                    g->getName(),
                                                    uint32_t(QV_ControlHost::checkableFlags(g == stack)), g);
        return controlHost().showMenu(0) != 0;
    }
    const float y = point.y - bounds_.y;
    // The top strip is asked first and wins where the strips overlap: in a control 60 high the
    // bottom strip starts at 20, yet a press at 30 belongs to the top one. The wheel handler uses
    // the same order.
    if (y >= 0.0f && y < kStripHeight) {
        if (const int i = cellAt(point, kOwnCellCount); i >= 0) {
            dragMode = kOwnCell;
            draggedOwnCell = i;
            QV_STD::printMessage("DragProperty %d", i);
            return true;
        }
    }
    if (y >= bounds_.h - kStripHeight && y <= bounds_.h) {
        QV_View_Property* cells = nullptr;
        // With no selected element the count is 0, so a press in the bottom strip falls through
        // and starts an element drag.
        if (const int i = cellAt(point, elementCells(&cells)); i >= 0) {
            dragMode = kElementCell;
            draggedElementCell = i;
            return true;
        }
    }
    redraw();
    // The pair of keys must be tested before Option alone, which would otherwise catch it. The
    // mode is fixed by the press; mouseDrag ignores the keys, so changing them midway has no
    // effect.
    if ((modifiers & QV_Keys::kOption) && (modifiers & QV_Keys::kShift))
        dragMode = kUniformResize;
    else if (modifiers & QV_Keys::kOption)
        dragMode = kResize;
    else
        dragMode = kMove;
    return true;
}

// Takes ownership of the element: it goes to the stack, or is deleted when there is no stack to
// take it. Callers must not use their pointer afterwards.
void QV_ViewGraphicControl::adoptElement(QV_View_StackElement* element) {
    QV_View_StackGraphic* stack = getStack();
    if (!stack || !element) {
        delete element;
        return;
    }
    // Being the listener is what brings the element's changes to StackHasChanged; the destructor
    // takes it back.
    element->setListener(this);
    element->setHidden(false);
    stack->addElement(element);
    // New folders get their layers at the stack's size.
    stack->setSize(stackRect());
    // Handing over the root again lets the node view pick up the new element.
    if (QV_View_NodeView* nodeView = getClientNodeView()) nodeView->setRootNode(stack->getRoot());
    redraw();
}

void QV_ViewGraphicControl::addGraphicElement(QV_Graphic* graphic) {
    auto* element = new QV_View_StackImage();
    // The element gets the control's rectangle at the origin, the same coordinates draw paints the
    // stack in.
    const QV_Rect rect = stackRect();
    element->setGraphic(graphic, &rect);
    adoptElement(element);
}

// Expects a stack the editor already holds, because the next getStack drops any other. A null
// stack is stored as well, and nothing further happens.
void QV_ViewGraphicControl::showStack(QV_View_StackGraphic* stack) {
    stack_ = stack;
    if (!stack) return;
    stack->setSize(stackRect());
    if (QV_View_NodeView* nodeView = getClientNodeView()) nodeView->setRootNode(stack->getRoot());
    redraw();
}

bool QV_ViewGraphicControl::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // A menu closed without a choice counts as handled and changes nothing.
    if (!chosen) return true;
    if (!item) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // The unsigned casts keep a set top bit from being spread into the index by the shift.
    const int32_t code = int32_t(uint32_t(item->id) & 0xFFFFu);
    const int32_t index = int32_t(uint32_t(item->id) >> 16);
    if (kind == kEditMenuKind) {
        if (code == kCommandKind) {
            redraw();
            return true;
        }
        // The answer to the "Attach NodeView" entries that performEditMenu adds.
        if (code == kAttachNodeViewKind && index == 0) {
            // Only a node view still in the tree is taken.
            auto* chosenView = dynamic_cast<QV_View_NodeView*>(static_cast<QV_ViewControl*>(item->data));
            clientNodeView_ = chosenView && isInEditorTree(chosenView) ? chosenView : nullptr;
            QV_STD::printMessage("Yay! clientNodeView = (QV_View_NodeView*) inQV_MenuItem->data;");
            // The new view receives the tree at once; otherwise it would get it only when an
            // element is added or a stack is shown.
            if (QV_View_StackGraphic* stack = getStack(); stack && clientNodeView_)
                clientNodeView_->setRootNode(stack->getRoot());
            redraw();
            return true;
        }
        return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    }
    if (kind != 0) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // Command numbers below 50 are graphic slots too, so both forms end in the same place.
    const bool graphicPath = code == kGraphicKind || (code == kCommandKind && index < 50);
    if (graphicPath) {
        auto* graphic = static_cast<QV_Graphic*>(item->data);
        if (!graphic) return true;
        QV_STD::printMessage("setting EditGraphic: %s", graphic->getName());
        // With a stack, the chosen graphic becomes a new element and the slot number is ignored;
        // without one it fills that slot of the control.
        if (!getStack())
            setGraphic(graphic, index);
        else
            addGraphicElement(graphic);
        redraw();
        return true;
    }
    if (code != kCommandKind) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    QV_ControlHost* editor = getHost();
    switch (index) {
        case kNewStackItem: {
            QV_STD::printMessage("creating new StackGraphic");
            auto* stack = new QV_View_StackGraphic(editor, controlHost().drawingResources().getCurrentThemeIndex());
            // Gives the new stack its first folder before it is shown.
            stack->addElement(new QV_View_StackFolder());
            // Registration comes before showing: getStack accepts only stacks in the graphics
            // list, so an unregistered one would be forgotten at the next draw.
            controlHost().drawingResources().addGraphic(stack);
            showStack(stack);
            return true;
        }
        case kNewFolderItem:
            // Asked first, so that no folder is made just to be deleted by adoptElement.
            if (!getStack()) return true;
            QV_STD::printMessage("creating new Folder");
            adoptElement(new QV_View_StackFolder());
            return true;
        case kChooseStackItem: {
            // The entry's stack is taken only while the editor still holds it.
            stack_ = dynamic_cast<QV_View_StackGraphic*>(static_cast<QV_Graphic*>(item->data));
            showStack(getStack());
            return true;
        }
        case kAddElementItem: {
            const char* name = static_cast<const char*>(item->data);
            if (!getStack() || !name) return true;
            QV_Graphic* filter = nullptr;
            const int32_t setting = controlHost().drawingResources().getCurrentThemeIndex();
            if (std::strcmp(name, "blur") == 0)
                filter = new QV_View_StackBlur(editor, setting);
            else if (std::strcmp(name, "hsv") == 0)
                filter = new QV_View_StackHSV(editor, setting);
            // Names other than the two filters end here, before anything is registered or added.
            if (!filter) return true;
            // The filter is entered in the editor's graphics first and then wrapped in an image
            // element like any other graphic.
            controlHost().drawingResources().addGraphic(filter);
            addGraphicElement(filter);
            return true;
        }
        default: break;
    }
    // The remaining numbers are ranges with an offset: 57 selects preview 7, 101 blend mode 1 and
    // 200 filter 0. Numbers from 60 to 100 are swallowed without a change, and those no range or
    // case claims go to the base class.
    if (index >= 50 && index <= 59)
        wheelParameter = index - 50;
    else if (index >= 101 && index <= 199)
        blendMode = index - 100;
    else if (index >= 200 && index <= 499)
        filterIndex = index - 200;
    else if (index > 59 && index < 101)
        return true;  // past the ten wheel parameters
    else
        return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    redraw();
    return true;
}

// Adds this control's entries after those of the base class. Without a menu builder it reports
// false and adds nothing.
bool QV_ViewGraphicControl::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // Passing false lets the base add its entries without showing the menu, which is shown once,
    // at the end, and only if this call was asked to open it.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    // The kind given here is the code performMenuCommand looks for, and the view now attached is
    // passed along as the current choice.
    QV_addTypeChoiceMenu(*this, *menus, "Attach NodeView", "NodeView", getClientNodeView(), kAttachNodeViewKind);
    return open ? menus->showMenu() != 0 : true;
}
