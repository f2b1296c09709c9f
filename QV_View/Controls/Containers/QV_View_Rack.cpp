/*
 * Scroll, open and select requests change only state such as scrollOffset, openUnits and
 * glideFactor; layoutUnits later turns that state into child positions and visibility, normally on
 * the timer and once directly from addControl. Each layout pass also measures contentHeight, which
 * the clamp, the scroll bar and the next pass's inset read, so these work with the height of the
 * last pass. Units are bits of the layer masks, with names looked up by text when messages arrive.
 * Painting is split: draw opens a clip around the children and drawOverlay closes it, so the two
 * must stay paired.
 */
#include "QV_View/Controls/Containers/QV_View_Rack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Containers/QV_ContainerDrawing.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Controls/Containers/QV_ContainerText.h"
#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"

namespace {
const QV_ViewControl::SlotName kRackColours[] = {"Background", "Border", "ScrollBorder", "ScrollBar"};
const QV_ViewControl::SlotName kRackGraphics[] = {"RackBackground"};
// Indexes into kRackColours, so both must keep the same order, and the count of 4 given to
// initControl must match.
enum RackColour { kRackBackground, kRackBorder, kRackScrollBorder, kRackScrollBar };
// Low half of the rack's menu ids; the entry number sits in the high half. Entry 2 gives (2 << 16)
// | 5 = 131077, which performMenuCommand splits back into 5 and 2.
constexpr int kRackCommand = 5;
constexpr float kFitInset = 6.0f;
// A vertical distance of this size or less is covered in one step; without it the shrinking glide
// steps would truncate to zero before the child arrived.
constexpr float kGlideThreshold = 10.0f;
constexpr float kSettledGlide = 0.35f;
constexpr float kSelectGlide = 0.75f;
constexpr float kLineWidth = 0.8f;
enum RackEditItem { kItemMovable = 1, kItemEmbed = 2, kItemHideOnInit = 3, kItemRename = 4 };
}  // namespace

QV_ViewControl* QV_View_Rack::create(QV_ControlHost* host, const QV_Rect& bounds) { return new QV_View_Rack(host, bounds); }

QV_View_Rack::QV_View_Rack(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Rack");
    container_ = true;
    initControl(0, 0, nullptr, 0, nullptr, 4, kRackColours, 1, kRackGraphics, true);
    // Units get their default names, "RackUnit 1" to "RackUnit 32", before any layer exists, so
    // findUnit can match units beyond layerCount_ too.
    for (int i = 0; i < kMaxUnits; ++i) QV_STD::snprintf(unitNames[i], kNameSize, "RackUnit %d", i + 1);
}

int QV_View_Rack::findUnit(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < kMaxUnits; ++i)
        if (std::strncmp(unitNames[i], name, kNameSize) == 0) return i;
    return -1;
}

// Keeps the offset between bounds_.h - contentHeight and 0. With a height of 300 and content of
// 500 the range is -200 to 0, so -250 becomes -200. When the content is shorter than the rack the
// lower limit is positive and the outer min makes the result 0.
float QV_View_Rack::clampOffset(float offset) const {
    return std::min(0.0f, std::max(offset, bounds_.h - contentHeight));
}

// Invalidates the rack's whole rect, which covers both the old and the new place of the child as
// far as the rack shows them.
void QV_View_Rack::moveChildClipped(QV_ViewControl* child, float dx, float dy) {
    child->moveBy(false, false, dx, dy);
    controlHost().invalidateRect(bounds_);
}

void QV_View_Rack::setChildVisibleClipped(QV_ViewControl* child, bool visible) {
    child->setVisible(visible, kAllLayers, false);
    controlHost().invalidateRect(bounds_);
}

void QV_View_Rack::selectLayer(int unit) {
    // The index is later used as a shift count and as an index into unitNames, so anything outside
    // 0..31 is ignored here.
    if (unit < 0 || unit >= kMaxUnits) return;
    currentLayer_ = uint8_t(unit);
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLayerChanged, unit, nullptr);
    redraw();
}

// Counts one more layer and makes it current, which also broadcasts the layer change. At 32 layers
// it does nothing.
void QV_View_Rack::addLayer() {
    if (layerCount_ >= kMaxUnits) return;
    ++layerCount_;
    selectLayer(layerCount_ - 1);
}

const char* QV_View_Rack::getLayerName(int layer) {
    return layer >= 0 && layer < kMaxUnits ? unitNames[layer] : nullptr;
}

// Needs a unit in 0..31 because of the shift; both callers pass a findUnit result they have
// checked. It changes the offset or the child order only, and the next layout pass moves the
// children.
void QV_View_Rack::bringUnitIntoView(int unit) {
    const uint32_t bit = 1u << unit;
    for (QV_ViewControl* child = getFirstChildControl(); child;) {
        // moveToFront below changes the child's neighbours, so the next sibling has to be fetched
        // first.
        QV_ViewControl* following = child->getNextControl();
        if ((child->getLayerMask() & bit) != 0) {
            const QV_Rect& at = child->getBounds();
            if (autoScrollMode == kSelectedOnTop) {
                // The front of the child order is stacked first, so it shows only with the content
                // scrolled to its start.
                scrollOffset = 0.0f;
                QV_Tree::moveToFront(child);
                redraw();
            } else if (autoScrollMode == kAutoScroll) {
                const bool inside = at.y >= bounds_.y && at.y + at.h <= bounds_.y + bounds_.h;
                if (!inside && scrolls()) {
                    // Centres the child. With the rack at y 0 and 300 high, a child at y 400 and
                    // 100 high changes an offset of 0 by -400 + 100 to -300, which puts it at y
                    // 100 with 100 above and below. The clamp wins near the ends of the content.
                    scrollOffset = clampOffset(scrollOffset + (bounds_.y - at.y) + (bounds_.h - at.h) / 2.0f);
                    redraw();
                }
            }
        }
        child = following;
    }
}

// Opening and closing just flip the unit's bit; the children follow on the next layout pass.
// Selecting an already selected unit sends no messages but still brings it into view. An unknown
// name changes nothing except the glide speed.
void QV_View_Rack::setUnitState(const char* name, int32_t operation) {
    glideFactor = kSelectGlide;
    const int unit = findUnit(name);
    if (unit < 0) return;
    if (operation == kClose || operation == kOpen) {
        if (operation == kOpen) openUnits |= 1u << unit;
        else openUnits &= ~(1u << unit);
        redraw();
        return;
    }
    if (operation != kSelect) return;
    // The old name is announced with 0 before the buffer is overwritten, because selectedUnit
    // itself is the message data; the new one follows with 1.
    if (std::strncmp(selectedUnit, unitNames[unit], kNameSize) != 0) {
        if (selectedUnit[0] != '\0')
            sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kNameSelected, 0, selectedUnit);
        QV_copyName(selectedUnit, unitNames[unit]);
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kNameSelected, 1, selectedUnit);
    }
    if (autoScrollMode != kNoAutoScroll) bringUnitIntoView(unit);
}

// Walks the children once, keeping in top the place where the next open child belongs. top grows
// from the target places and not from the gliding positions, so a child still on its way does not
// disturb the ones below it.
void QV_View_Rack::layoutUnits() {
    // Uses the height measured by the previous pass; a change of fit found in this pass is made
    // good at the end.
    const float inset = contentHeight <= bounds_.h ? kFitInset : 0.0f;
    const float bottom = bounds_.y + bounds_.h;
    float top = bounds_.y + scrollOffset;
    bool moved = false;
    bool anyOpen = false;
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        if ((child->getLayerMask() & openUnits) == 0) {
            // A child of closed units is hidden where it stands and takes no height, so the open
            // ones below close the gap.
            if (child->isVisible()) setChildVisibleClipped(child, false);
            continue;
        }
        anyOpen = true;
        const QV_Rect at = child->getBounds();
        const float dx = bounds_.x + inset - at.x;
        float dy = top - at.y;
        if (dx != 0.0f || dy != 0.0f) {
            // Long ways are covered by a fraction per pass. At a factor of 0.35 a distance of 100
            // moves 35, then 22, 15, 9, 6 and 4, which leaves 9, and that is taken in one step.
            if (std::fabs(dy) > kGlideThreshold) dy *= glideFactor;
            dy = std::trunc(dy);
            moveChildClipped(child, dx, dy);
            moved = true;
        }
        const QV_Rect& now = child->getBounds();
        // Tested on the bounds after the move, so visibility follows where the child is now and
        // not its target. Children scrolled wholly out of the rack are hidden.
        const bool overlaps = now.y <= bottom && now.y + now.h >= bounds_.y;
        if (child->isVisible() != overlaps) setChildVisibleClipped(child, overlaps);
        top += now.h;
    }
    // The faster factor set by a selection, the wheel or a drag lasts until a pass moves nothing;
    // then the slower one applies to the next change.
    if (!moved) glideFactor = kSettledGlide;
    // top started at bounds_.y + scrollOffset, so the difference is the sum of the open children's
    // heights, whatever the scroll position.
    contentHeight = anyOpen ? top - (bounds_.y + scrollOffset) : 0.0f;
    // Closing a unit can shorten the content under the current offset. Content that fits goes back
    // to 0, otherwise the offset is pulled up to its lower limit so that no gap stays at the
    // bottom.
    if (contentHeight <= bounds_.h) scrollOffset = 0.0f;
    else if (scrollOffset < bounds_.h - contentHeight) scrollOffset = bounds_.h - contentHeight;
    const bool fitsNow = contentHeight <= bounds_.h;
    if (fitsNow != contentFits) {
        contentFits = fitsNow;
        redraw();
        // The children were placed with the inset of the old fit, so they are shifted sideways by
        // the difference at once instead of waiting for the next tick.
        const float shift = fitsNow ? kFitInset : -kFitInset;
        for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
            moveChildClipped(child, shift, 0.0f);
    }
}

void QV_View_Rack::timer() {
    // A hidden rack skips the layout, which would otherwise make its open children visible again.
    if (isVisible()) layoutUnits();
}

bool QV_View_Rack::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)modifiers;
    (void)phase;
    const int32_t iy = controlHost().normalizedWheelSteps(dx, dy).dy;
    // One step moves the content by 30; a positive step raises the offset towards 0, the start of
    // the content.
    if (scrolls()) scrollOffset = clampOffset(scrollOffset + float(iy) * kWheelStep);
    redraw();
    // A factor of 1 makes the children jump the whole way on the next pass, so the content keeps
    // up with the wheel instead of gliding behind it.
    glideFactor = 1.0f;
    controlHost().setWheelControl(this);
    return true;
}

bool QV_View_Rack::mouseDown(vecT<float> point, uint32_t modifiers) {
    // Control-click opens the rack's own menu as kind 0, the value performMenuCommand tests for.
    if ((modifiers & QV_Keys::kControl) != 0) {
        controlHost().beginMenu(this, &point, 0);
        const int flags = QV_IMenuBuilder::kCheckable;
        controlHost().addMenuEntry(0, (1 << 16) | kRackCommand, "auto scroll",
                                            flags | (autoScrollMode == kAutoScroll ? QV_IMenuBuilder::kChecked : 0),
                                            nullptr);
        controlHost().addMenuEntry(0, (2 << 16) | kRackCommand, "selected on top",
                                            flags | (autoScrollMode == kSelectedOnTop ? QV_IMenuBuilder::kChecked : 0),
                                            nullptr);
        controlHost().showMenu(0);
        return false;
    }
    // mouseDrag measures from this point, so it must be set before the first drag.
    lastMousePoint = point;
    // True for the rightmost 12 units of the rack: at x 0 and width 200, from just above 188. A
    // press there starts a scroll only when there is something to scroll.
    if (point.x - bounds_.x - bounds_.w > -kBarWidth && scrolls()) {
        glideFactor = 1.0f;
        return true;
    }
    return false;
}

bool QV_View_Rack::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // The pointer moves the thumb, so its way is scaled up to the content: 10 down with a height
    // of 300 and content of 600 lowers the offset by 20. The test keeps a zero height out of the
    // division.
    if (bounds_.h > 0.0f)
        scrollOffset = clampOffset(std::trunc(scrollOffset - (point.y - lastMousePoint.y) * contentHeight / bounds_.h));
    redraw();
    glideFactor = 1.0f;
    lastMousePoint = point;
    return true;
}

bool QV_View_Rack::isAncestorOrSelf(const QV_ViewControl* control) const {
    for (const QV_ViewControl* walk = this; walk; walk = walk->getParentControl())
        if (walk == control) return true;
    return false;
}

// Besides its own handling, each message goes on to the base class at the end, including an
// embedding that was refused.
void QV_View_Rack::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    const char* text = static_cast<const char*>(data);
    switch (type) {
    case QV_ControlMessage::kModuleState:
        // The argument is the UnitOperation. A null or unknown name gives -1 and is dropped here,
        // before setUnitState can touch the glide speed.
        if (findUnit(text) >= 0) setUnitState(text, argument);
        break;
    case QV_ControlMessage::kEmbedToLayer: {
        auto* control = dynamic_cast<QV_ViewControl*>(sender);
        if (!control) break;
        QV_STD::printMessage("QV_Message_PaneEmbedToLayerReply from %s", control->getName());
        // Embedding the rack, or a control that holds it, would make the tree a cycle.
        if (isAncestorOrSelf(control) || (editMode_ & kEditInsideSelected) != 0) break;
        const float before = control->getBounds().x;
        control->redraw();
        // The control has to leave its old parent before addControl links it in here. The argument
        // is a layer mask, and the cast back to unsigned restores bit 31 for the last unit.
        QV_Tree::unlink(control);
        addControl(control, uint32_t(argument), false);
        QV_STD::printMessage("QV_Message_PaneEmbedToLayerReply %s - %f %f", control->getName(), double(before),
                             double(control->getBounds().x));
        break;
    }
    case QV_ControlMessage::kTextInputEnded:
        redraw();
        break;
    case QV_ControlMessage::kViewInitialized:
        if (hideOnInit) setVisible(false, kAllLayers, false);
        break;
    case QV_ControlMessage::kNameSelected:
        // Only scrolls or reorders. Going through setUnitState would change selectedUnit and
        // broadcast the selection again.
        if (argument >= 1 && autoScrollMode != kNoAutoScroll) {
            const int unit = findUnit(text);
            if (unit >= 0) bringUnitIntoView(unit);
        }
        break;
    case QV_ControlMessage::kMemberRenamed: {
        const int unit = findUnit(text);
        // Replaces the sender's whole mask, so it leaves any other units it belonged to.
        if (auto* control = dynamic_cast<QV_ViewControl*>(sender); control && unit >= 0)
            control->setLayerMask(1u << unit);
        break;
    }
    default:
        break;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

bool QV_View_Rack::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // Without an item the code is 0, which matches no rack command.
    const int code = item ? item->id : 0;
    const int command = code & 0xFFFF;
    const int entry = code >> 16;
    if (kind == 0) {
        if (command == kRackCommand) {
            // Choosing the active mode again switches it off; choosing the other one replaces it,
            // so the two never apply together.
            if (entry == 1) autoScrollMode = autoScrollMode == kAutoScroll ? kNoAutoScroll : kAutoScroll;
            else if (entry == 2) autoScrollMode = autoScrollMode == kSelectedOnTop ? kNoAutoScroll : kSelectedOnTop;
        }
        return true;
    }
    if (kind == kEditMenuKind && command == kRackCommand) {
        switch (entry) {
        case kItemMovable:
            movable = !movable;
            return true;
        case kItemEmbed:
            // A one-bit mask for the current layer, in the form the kEmbedToLayer case passes to
            // addControl.
            selectionMessage(this, QV_ControlMessage::kEmbedToLayer, int32_t(1u << currentLayer_), nullptr);
            return true;
        case kItemHideOnInit:
            hideOnInit = !hideOnInit;
            return true;
        case kItemRename:
            // The edit works on the unit's name buffer itself, hence the limit of kNameSize.
            controlHost().startTextInputInplace(this, kNameSize, unitNames[currentLayer_], 0);
            return true;
        default:
            break;
        }
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

// The base class is called with open false so that it only adds its entries; the rack's follow,
// and the finished menu is shown once at the end. With open false it stays unshown for the caller
// to extend in the same way.
bool QV_View_Rack::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    QV_ViewControl::performEditMenu(point, false);
    if (!menus) return true;
    auto item = [&](int menu, int entry, const char* text, int flags) {
        menus->addMenuItem(menu, (entry << 16) | kRackCommand, text, 0, flags, nullptr);
    };
    if (controlHost().getSelection() != nullptr) {
        item(0, 0, "-", QV_IMenuBuilder::kSeparator);
        const int selection = menus->beginSubMenu(0, "Selection", 0, true);
        item(selection, kItemEmbed, "embed to Layer", 0);
    }
    item(0, 0, "-", QV_IMenuBuilder::kSeparator);
    char rename[64];
    QV_STD::snprintf(rename, sizeof rename, "rename %s", unitNames[currentLayer_]);
    item(0, kItemRename, rename, 0);
    item(0, 0, "-", QV_IMenuBuilder::kSeparator);
    item(0, kItemMovable, "movable", QV_ControlHost::checkableFlags(movable));
    item(0, kItemHideOnInit, "hideOnInit", QV_ControlHost::checkableFlags(hideOnInit));
    return open ? menus->showMenu() : true;
}

void QV_View_Rack::draw(QV_Context* context) {
    if (!context) return;
    // Leaves its clip active so that children sticking out of the rack are cut off; drawOverlay
    // restores the state.
    QV_drawClippedRackGround(*context, bounds_, getGraphic(0), getColour(kRackBackground), getColour(kRackBorder));
    const float barX = bounds_.x + bounds_.w - kBarWidth;
    if (QV_Colour* frame = getColour(kRackScrollBorder)) {
        context->setColour(frame);
        context->strokeRect({barX + 0.5f, bounds_.y + 0.5f, kBarWidth, bounds_.h - 1.0f}, kLineWidth);
    }
    if (QV_Colour* bar = getColour(kRackScrollBar); bar && scrolls()) fillRoundedBar(*context, bar, thumbRect(), true, false);
}

QV_Rect QV_View_Rack::thumbRect() const {
    if (!scrolls()) return {};
    // The share of the content that is visible scales both thumb height and position. With a
    // height of 300 and content of 600 k is 0.5: the thumb is 148.5 high, starts at 1.5 for offset
    // 0 and at 151.5 for offset -300, where it ends at the rack's bottom.
    const float k = bounds_.h / contentHeight;
    return {bounds_.x + bounds_.w - kBarWidth + 1.5f, bounds_.y + 1.5f - k * scrollOffset, 10.0f, (bounds_.h - 3.0f) * k};
}

void QV_View_Rack::drawOverlay(QV_Context* context) {
    // Ends the clip that draw set around the children.
    if (context) context->restoreState();
    QV_ViewControl::drawOverlay(context);
}

void QV_View_Rack::drawEditOverlay(QV_Context* context) {
    QV_ViewControl::drawEditOverlay(context);
    // The label with the current layer, counted from 1, appears only in edit mode.
    if (!context || (editMode_ & kEditable) == 0) return;
    char text[80];
    QV_STD::snprintf(text, sizeof text, "%s - Layer %d", getName(), int(currentLayer_) + 1);
    context->setColour(0.0f, 0.0f, 0.4f, 0.2f);
    context->setFontSize(12.0f);
    context->drawText(text, &bounds_, 1, 1);
}

// The rack's own flag changes only if the mask meets its layers, and then its edit selection is
// dropped as well.
bool QV_View_Rack::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    if ((layerMask & layerMask_) != 0) {
        visible_ = visible;
        editMode_ &= ~kEditSelected;
    }
    if (QV_ViewControl* first = getFirstChildControl()) {
        // Closed units are hidden first and open ones set after, so that a child belonging to both
        // ends up following the open one. The next layout pass hides those scrolled out of view.
        first->setVisible(false, ~openUnits, true);
        first->setVisible(visible, openUnits, true);
    }
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->setVisible(visible, layerMask, true);
    redraw();
    return true;
}

void QV_View_Rack::addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) {
    if (!child) return;
    // A child meant for all layers gets a unit of its own: with 3 layers, addLayer makes it 4 and
    // the mask becomes 1 << 3 = 8. With 32 layers taken the mask stays as it was.
    if (layerMask == kAllLayers && layerCount_ < kMaxUnits) {
        addLayer();
        layerMask = 1u << (layerCount_ - 1);
    }
    QV_ViewControl::addControl(child, layerMask, relative);
    // The mask is read back from the child after the base class has added it. In a visible rack a
    // child of an open unit is laid out at once; otherwise it is hidden until a layout finds its
    // unit open.
    if (isVisible() && (child->getLayerMask() & openUnits) != 0) layoutUnits();
    else child->setVisible(false, kAllLayers, false);
}

void QV_View_Rack::outputControl(FILE* file) {
    QV_ViewControl::outputControl(file);
    if (!file) return;
    for (int i = 0; i < layerCount_; ++i)
        std::fprintf(file, "\nPROPERTY control='%s' name='layer' id='%d' value='%s'", getName(), i, unitNames[i]);
    // The flags are written only when they differ from their defaults, and setProperty accepts
    // just those values, so a missing property means the default.
    if (movable) std::fprintf(file, "\nPROPERTY control='%s' name='movable' id='0' value='YES'", getName());
    if (hideOnInit) std::fprintf(file, "\nPROPERTY control='%s' name='hideOnInit' id='0' value='YES'", getName());
    if (!allowSwapping) std::fprintf(file, "\nPROPERTY control='%s' name='allowSwapping' id='0' value='NO'", getName());
}

void QV_View_Rack::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value) return;
    if (std::strcmp(name, "layer") == 0) {
        // The id indexes unitNames, so it is checked before the name is copied.
        if (id < 0 || id >= kMaxUnits) {
            QV_STD::printMessage("Rack %s: layer id %d outside 0..31 refused", getName(), id);
            return;
        }
        QV_copyName(unitNames[id], value);
        // The count only grows, so layer properties may come in any order: id 4 alone makes 5
        // layers, the first four keeping the names they have.
        if (layerCount_ < id + 1) layerCount_ = uint8_t(id + 1);
    } else if (std::strcmp(name, "movable") == 0) {
        if (std::strcmp(value, "YES") == 0) movable = true;
    } else if (std::strcmp(name, "hideOnInit") == 0) {
        if (std::strcmp(value, "YES") == 0) hideOnInit = true;
    } else if (std::strcmp(name, "allowSwapping") == 0) {
        if (std::strcmp(value, "NO") == 0) allowSwapping = false;
    }
}
