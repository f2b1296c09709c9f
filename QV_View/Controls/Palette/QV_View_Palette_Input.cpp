/*
 * Turns pointer, wheel, hover and key input on a palette into value changes that are reported to
 * its first client. A press finds its item through itemAt and leaves its state in dragItem_,
 * pressPoint_, handlerTracking_, itemDragging_ and pressedMomentaryId_; the later moves and the
 * release work from that state alone. An item's own mouse handler is asked first, then the stack
 * popup, then the behaviour of the item's kind. A carried item draws a square in an overlay and
 * ends as a drop on the control under the pointer.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Vertical pixels per value step of a number drag.
constexpr float kPaletteDragStep = 10.0f;
constexpr float kPaletteFeedbackSide = 32.0f;
constexpr float kPaletteAcceptedSide = 40.0f;

// All four edges count as inside, so a point on a border shared by two items lies in both; itemAt
// settles this by taking the earlier one.
bool paletteItemContains(const PaletteItem& item, vecT<float> p) {
    return p.x >= item.x && p.x <= item.x + item.width && p.y >= item.y && p.y <= item.y + item.height;
}

QV_Rect paletteSquareAround(vecT<float> p, float side) { return {p.x - side * 0.5f, p.y - side * 0.5f, side, side}; }

}  // namespace

// Returns the first match in list order, or -1. Invisible items, items whose group is out of range
// and stack members that are not shown cannot be hit.
int QV_View_Palette::itemAt(vecT<float> point) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        const PaletteItem& entry = *items_[i];
        if (entry.visible && groupInRange(entry) && entry.isShownMember() && paletteItemContains(entry, point))
            return int(i);
    }
    return -1;
}

// Clamps to the item's range: value 8 with 5 steps and maximum 10 gives 10. The client is told
// even if the value stayed the same.
void QV_View_Palette::stepValue(PaletteItem& item, int steps) {
    // An empty range leaves the minimum.
    item.value = std::max(item.minimum, std::min(item.value + steps, item.maximum));
    if (iPaletteClient* client = firstClient()) client->itemSelected(int(item.id), item.value);
}

// Returns true when the press was taken. Without a client, or on a disabled item, nothing is
// taken, and dragItem_ is already back at -1, so later moves find no item.
bool QV_View_Palette::mouseDown(vecT<float> point, uint32_t modifiers) {
    iPaletteClient* client = firstClient();
    if (!client) return false;
    dragItem_ = -1;
    const int index = itemAt(point);
    pressPoint_ = point;
    if (index < 0) return false;
    PaletteItem& item = *items_[size_t(index)];
    if (!item.enabled) {
        QV_STD::printMessage("Click, but item not available: %s", item.name);
        return false;
    }
    // A handler that does not want the press leaves it to the built-in behaviour below. One that
    // wants it but then returns false from handleMouseDown ends the press, with no fallback.
    if (item.mouseHandler && item.mouseHandler->wantsMouseDown(pressPoint_, modifiers, &item)) {
        handlerTracking_ = item.mouseHandler->handleMouseDown(pressPoint_, modifiers, &item);
        if (!handlerTracking_) return false;
        dragItem_ = index;
        return true;
    }
    if (item.isStacked()) {
        // The arrow is the square at the item's far x and far y corner. If arrowSize were 8, an
        // item at x 10 with width 50 would have it from x 52 to 60.
        const QV_Rect arrow{item.x + item.width - arrowSize, item.y + item.height - arrowSize, arrowSize, arrowSize};
        const bool onArrow = point.x >= arrow.x && point.x <= arrow.x + arrow.w && point.y >= arrow.y &&
                             point.y <= arrow.y + arrow.h;
        // With the control key the whole item opens the popup, not just the arrow. A plain press
        // elsewhere falls through to the item's kind.
        if ((modifiers & QV_Keys::kControl) != 0 || onArrow)
            return openStackPopUp(index, &point, modifiers, true) != 0;
    }
    switch (item.kind) {
        case PaletteKind::kHeading:
            return false;
        case PaletteKind::kToggle:
        case PaletteKind::kSelectable:
            // Only the wanted state is sent; item.selected itself is not written here.
            client->itemSelected(int(item.id), item.selected ? 0 : 1);
            break;
        case PaletteKind::kValueMenu:
            if (item.valueNames) return openItemMenu(index, &point, modifiers) != 0;
            break;
        case PaletteKind::kMomentary:
            // The id is kept rather than the item, so the release still works if the client
            // replaces its items during the call below.
            pressedMomentaryId_ = item.id;
            client->itemSelected(int(item.id), 1);
            redraw();
            break;
        case PaletteKind::kNumber:
            // The press alone changes nothing; mouseDrag steps the value from pressPoint_.
            dragItem_ = index;
            break;
        default:
            break;
    }
    // The client may have rebuilt its list.
    if (size_t(index) >= items_.size() || items_[size_t(index)] != &item) return true;
    itemDragging_ = false;
    // This comes after the kind's own action, so a draggable toggle reports its click and can also
    // be carried. A draggable number is carried instead of stepped, as mouseDrag tests
    // itemDragging_ first.
    if (item.draggable) {
        dragItem_ = index;
        itemDragging_ = true;
        overlayShown_ = false;
    }
    return true;
}

iInternalPaletteDrag* QV_View_Palette::dropTargetAt(vecT<float> point) const {
    QV_ViewControl* root = controlHost().getRootViewControl();
    QV_ViewControl* under = root ? root->getControlInPoint(point, false, nullptr) : nullptr;
    return dynamic_cast<iInternalPaletteDrag*>(under);
}

void QV_View_Palette::updateDragFeedback(vecT<float> point) {
    const PaletteItem& item = *items_[size_t(dragItem_)];
    iInternalPaletteDrag* target = dropTargetAt(point);
    // The old square must be invalidated before dragFeedback_ is overwritten, or its area would be
    // lost and stay on screen.
    if (overlayShown_) controlHost().invalidateRect(dragFeedback_);
    dragFeedback_ = paletteSquareAround(point, kPaletteFeedbackSide);
    if (target && target->acceptsDrop(item.dragKind, point)) {
        QV_STD::printMessage("Yo...");
        dragFeedback_ = paletteSquareAround(point, kPaletteAcceptedSide);
    } else {
        QV_STD::printMessage(target ? "Nay..." : "Nope...");
    }
    // The overlay is added on the first move, not on the press, so a plain click never shows one.
    if (!overlayShown_) {
        controlHost().addOverlay(this, true, true);
        overlayShown_ = true;
    }
    controlHost().invalidateRect(dragFeedback_);
}

// The overlayShown_ test lets mouseUp call this after a press that never showed an overlay.
void QV_View_Palette::hideDragOverlay() {
    if (!overlayShown_) return;
    controlHost().removeOverlay(this);
    overlayShown_ = false;
    controlHost().invalidateRect(dragFeedback_);
}

bool QV_View_Palette::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (pressedMomentaryId_ >= 0) return true;
    // The index is checked again on each move because the list may have shrunk since the press.
    if (dragItem_ < 0 || size_t(dragItem_) >= items_.size()) return false;
    PaletteItem& item = *items_[size_t(dragItem_)];
    if (handlerTracking_ && item.mouseHandler) item.mouseHandler->handleMouseDrag(point);
    if (itemDragging_) {
        updateDragFeedback(point);
        return true;
    }
    // pressPoint_ follows by 10 pixels per step, so the remainder carries over to the next move.
    // Press at y 100 and move to 75: dy is 25, giving two steps, pressPoint_.y 80 and 5 left.
    // Moving on to 69 makes dy 11, one more step. Exactly 10 gives none.
    float dy = pressPoint_.y - point.y;
    int steps = 0;
    while (dy < -kPaletteDragStep) {
        --steps;
        pressPoint_.y += kPaletteDragStep;
        dy += kPaletteDragStep;
    }
    while (dy > kPaletteDragStep) {
        ++steps;
        pressPoint_.y -= kPaletteDragStep;
        dy -= kPaletteDragStep;
    }
    if (steps != 0) stepValue(item, steps);
    return true;
}

void QV_View_Palette::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // The release of a momentary item only clears the pressed look; no second value goes to the
    // client.
    if (pressedMomentaryId_ >= 0) {
        pressedMomentaryId_ = -1;
        redraw();
        return;
    }
    PaletteItem* item = (dragItem_ >= 0 && size_t(dragItem_) < items_.size()) ? items_[size_t(dragItem_)] : nullptr;
    if (handlerTracking_) {
        if (item && item->mouseHandler) item->mouseHandler->handleMouseUp(point);
        handlerTracking_ = false;
    }
    if (itemDragging_ && item) {
        // The target is looked up and asked again at the release point, which may differ from that
        // of the last move.
        iInternalPaletteDrag* target = dropTargetAt(point);
        if (target && target->acceptsDrop(item->dragKind, point))
            target->drop(item->dragPayload, item->dragKind, point);
        else
            QV_STD::printMessage(target ? "Nay..." : "Nope...");
    }
    hideDragOverlay();
    dragItem_ = -1;
    itemDragging_ = false;
}

bool QV_View_Palette::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)modifiers;
    (void)phase;
    // The hit test uses the host's mouse position, not the point passed in.
    const int index = itemAt(controlHost().getMousePosition());
    if (index < 0) return false;
    PaletteItem& item = *items_[size_t(index)];
    if (!item.enabled) {
        QV_STD::printMessage("MouseWheel, but item not available: %s", item.name);
        return true;
    }
    // Fractions are cut towards zero: 1.7 gives one step and 0.6 gives none, though stepValue
    // still reports the unchanged value.
    const int steps = int(dy);
    if (item.kind == PaletteKind::kValueMenu || item.kind == PaletteKind::kNumber) stepValue(item, steps);
    return true;
}

bool QV_View_Palette::mouseEnter(vecT<float> point, uint32_t modifiers) {
    mouseHover(point, modifiers);
    return true;
}

void QV_View_Palette::mouseHover(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const int index = itemAt(point);
    PaletteItem* item = index >= 0 ? items_[size_t(index)] : nullptr;
    // hovered_ survives a move over empty space, so coming back to the same item does not post its
    // record again.
    if (!item || item == hovered_) return;
    hovered_ = item;
    if (item->kind == PaletteKind::kHeading || item->kind == PaletteKind::kPlain ||
        item->kind == PaletteKind::kSeparator)
        return;
    item->flash = 0.0f;
    unsettle();
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    if (!record) return;
    // An item counted out of the groups has no heading to name it.
    const std::string group = groupInRange(*item) ? localize(groups_[size_t(item->group)].name) : std::string();
    record->setLabel(group.c_str());
    record->setValueText(localize(item->name));
    controlHost().postInfoDisplayRecord(0, true);
}

bool QV_View_Palette::handleKeyEvent(int character, uint32_t modifiers) {
    QV_STD::printMessage("QV_View_Palette::handleKeyEvent ( UInt32 inCharCode, UInt32 inModifiers )");
    iPaletteClient* client = firstClient();
    return client && client->handleKeyEvent(unsigned(character), modifiers) != 0;
}

// Makes the item the only front member of its stack. The client receives 1 if any member was
// selected or wasActive is set, so a choice within an active stack stays active; otherwise it
// receives 0.
void QV_View_Palette::selectItem(PaletteItem* item, bool wasActive) {
    if (!item) return;
    bool anySelected = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] != item) continue;
        for (int m : getStackMembers(int(i))) {
            anySelected = anySelected || items_[size_t(m)]->selected;
            items_[size_t(m)]->stackFront = false;
        }
        break;
    }
    item->stackFront = true;
    if (iPaletteClient* client = firstClient()) client->itemSelected(int(item->id), (anySelected || wasActive) ? 1 : 0);
    redraw();
}

int32_t QV_View_Palette::openStackPopUp(int index, vecT<float>* point, unsigned modifiers, bool wasActive) {
    (void)modifiers;
    QV_Menu::Menu menu(getHost());
    // Disabled members are left out, while separators are kept. Each action holds a pointer to its
    // member, which must still exist when the action runs.
    for (int m : getStackMembers(index)) {
        PaletteItem* member = items_[size_t(m)];
        if (member->kind == PaletteKind::kSeparator)
            menu.addSeparator();
        else if (member->enabled)
            menu.addAction(std::string(member->name), true, [this, member, wasActive] { selectItem(member, wasActive); });
    }
    controlHost().openMenu(point ? point : &pressPoint_, 0, &menu);
    return 1;
}

int32_t QV_View_Palette::openItemMenu(int index, vecT<float>* point, unsigned modifiers) {
    (void)modifiers;
    PaletteItem* item = items_[size_t(index)];
    QV_Menu::Menu menu(getHost());
    // An empty name ends the list, and the position is the value: names "A", "B", "" offer 0 and
    // 1. The choice is stored directly, without the clamping of stepValue.
    for (int i = 0; item->valueNames && item->valueNames[i][0] != '\0'; ++i) {
        QV_Menu::Action* action = menu.addAction(std::string(item->valueNames[i]), true, [this, item, i] {
            item->value = i;
            if (iPaletteClient* client = firstClient()) client->itemSelected(int(item->id), i);
            redraw();
        });
        if (i == item->value) action->setChecked(true);
    }
    controlHost().openMenu(point ? point : &pressPoint_, 0, &menu);
    return 1;
}
