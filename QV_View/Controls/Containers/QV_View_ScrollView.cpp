/*
 * Scrolls one child along an axis by moving the child itself: the bar holds the scroll position,
 * and placeContent turns it into the child's place. Mouse, wheel and animation code change the bar
 * first and then call placeContent, so the bar is the one source of the position. Messages drive
 * the rest: initialisation records the origin the moves count from, a bounds change from the first
 * child refreshes the bar's content length, and a changed placement or orientation rebuilds the
 * bar through updateContentRect. The bar is painted beneath the content when it sits beside it,
 * and above it as an overlay.
 */
#include "QV_View/Controls/Containers/QV_View_ScrollView.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"

namespace {
const QV_ViewControl::SlotName kScrollViewColours[] = {"Content Background", "Content Frame", "Scroll Background",
                                                       "Scroll Frame", "Scroll Handle"};
const QV_ViewControl::SlotName kScrollViewGraphics[] = {"Content Background"};
// Indexes into kScrollViewColours, so a name and its index must be moved together.
enum ScrollViewColour { kContentBackground, kContentFrame, kScrollBackground, kScrollFrame, kScrollHandle };
// Scripts store the misspelt choice; it stays.
const QV_View_Property::NameCell kDirectionNames[] = {"Vertical", "Horizonal", ""};
const QV_View_Property::NameCell kVisibilityNames[] = {"Always", "IfRequired", "OnScroll", ""};
const QV_View_Property::NameCell kPlacementNames[] = {"NextToView", "Overlay", ""};
const QV_View_Property::NameCell kHandleStyleNames[] = {"Square", "Rounded", ""};
constexpr float kFrameWidth = 0.8f;

QV_PreferenceDescriptor& scrollHorizontalPreference() {
    // getPreferenceDescriptors hands out the address of this item, so it has to be a static that
    // outlives the call.
    static QV_PreferenceDescriptor item = [] {
        QV_PreferenceDescriptor made;
        made.name = QV_PreferenceKeys::kScrollHorizontal.key;
        made.defaultText = "standard";
        made.kind = 1;
        made.scope = QV_PreferenceDescriptor::kAll;
        return made;
    }();
    return item;
}
}  // namespace

QV_ViewControl* QV_View_ScrollView::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ScrollView(host, bounds);
}

QV_View_ScrollView::QV_View_ScrollView(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("ScrollView");
    // The counts 5 and 1 must match the lengths of the two name arrays.
    initControl(0, 0, nullptr, 0, nullptr, 5, kScrollViewColours, 1, kScrollViewGraphics, true);
    scrollBar.setStep(wheelSpeed);
}

// Null for no child and also for two or more, so updateContentRect does not resize one child of a
// group. The scrolling methods take the first child regardless.
QV_ViewControl* QV_View_ScrollView::singleContent() const {
    QV_ViewControl* child = getFirstChildControl();
    return child && !child->getNextControl() ? child : nullptr;
}

// The settings enter the bar through its constructor, so a change means a new bar. Position,
// content length and wheel step are carried across by hand; without that a new setting would lose
// the scroll position.
void QV_View_ScrollView::applyBarSettings() {
    const float position = scrollBar.getPosition();
    const float length = scrollBar.getContentLength();
    scrollBar = QV_Scrollbar(orientation, visibility, placement, handleStyle);
    scrollBar.setStep(wheelSpeed);
    scrollBar.setContentLength(length);
    scrollBar.setPosition(position);
}

// Beside the content, the bar takes scrollSize off the cross axis: bounds of 200 by 100 and a size
// of 16 leave 184 by 100 when vertical and 200 by 84 when horizontal. An overlay bar takes
// nothing.
void QV_View_ScrollView::fitContentRect() {
    if (placement == QV_Scrollbar::kOverlay) contentRect = bounds_;
    else if (placement == QV_Scrollbar::kNextToView) {
        contentRect = bounds_;
        if (vertical()) contentRect.w -= scrollSize;
        else contentRect.h -= scrollSize;
    }
}

// The bar is rebuilt and contentRect refitted before the bar gets its bounds, which depend on
// both. With another mode, or without exactly one child, the work ends there and nothing is
// repainted.
void QV_View_ScrollView::updateContentRect(int mode) {
    applyBarSettings();
    fitContentRect();
    // The strip lies along the right or bottom edge of the view: with x 10, width 200 and
    // scrollSize 16, a vertical bar starts at 194.
    const QV_Rect bar = vertical() ? QV_Rect{bounds_.x + bounds_.w - scrollSize, bounds_.y, scrollSize, bounds_.h}
                                   : QV_Rect{bounds_.x, bounds_.y + bounds_.h - scrollSize, bounds_.w, scrollSize};
    scrollBar.setBounds(contentRect, bar, wheelSpeed);
    QV_ViewControl* content = singleContent();
    if (content && mode == 2) {
        content->moveTo({contentRect.x, contentRect.y}, false);
        // Read after the move, so that setBounds keeps the new corner.
        QV_Rect placed = content->getBounds();
        placed.w = contentRect.w;
        placed.h = contentRect.h;
        content->setBounds(placed);
    } else if (content && mode == 1) {
        // Just the cross size changes, so the child keeps its length and its scrolled place.
        QV_Rect placed = content->getBounds();
        if (vertical()) placed.w = contentRect.w;
        else placed.h = contentRect.h;
        content->setBounds(placed);
    } else {
        return;
    }
    redraw();
}

// Subtracts the position from the origin on the scroll axis and keeps the child's other
// coordinate: vertical, with origin.y 50 and position 120, the child goes to y -70.
void QV_View_ScrollView::placeContent() {
    QV_ViewControl* content = getFirstChildControl();
    if (!content) return;
    const float position = scrollBar.getPosition();
    const QV_Rect& at = content->getBounds();
    const vecT<float> target = vertical() ? vecT<float>{at.x, origin.y - position} : vecT<float>{origin.x - position, at.y};
    // A repeated call with an unchanged position neither moves nor repaints, so callers may call
    // freely after touching the bar.
    const bool moved = vertical() ? target.y != at.y : target.x != at.x;
    if (!moved) return;
    content->moveTo(target, false);
    redraw();
}

void QV_View_ScrollView::initializeScroll() {
    // The base for the moves in placeContent; it must be recorded before the content is placed.
    origin = {bounds_.x, bounds_.y};
    // The view's own extent stands in as the content length until contentResized puts in the
    // child's.
    scrollBar.setContentLength(vertical() ? bounds_.h : bounds_.w);
    fitContentRect();
    updateContentRect(1);
    if (QV_ViewControl* content = getFirstChildControl()) {
        content->moveTo(origin, false);
        content->receiveMessage(this, QV_ControlMessage::kContentDirection, orientation, nullptr);
    }
    // In edit mode the view stays visible, so that it can still be reached there.
    if (hideOnInit && (editMode_ & kEditable) == 0) setVisible(false, kAllLayers, false);
}

// Takes the child's new length into the bar and places the child again.
void QV_View_ScrollView::contentResized() {
    QV_ViewControl* content = getFirstChildControl();
    if (!content) return;
    scrollBar.setContentLength(vertical() ? content->getBounds().h : content->getBounds().w);
    placeContent();
    redraw();
    // Content that has shrunk to fit can no longer be scrolled back by the bar, so a leftover
    // position is reset to 0 and the child returns to the origin.
    if (!scrollBar.isScrollable() && scrollBar.getPosition() != 0.0f) {
        scrollBar.setPosition(0.0f);
        placeContent();
        redraw();
    }
}

void QV_View_ScrollView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    QV_ViewControl::receiveMessage(sender, type, argument, data);
    if (type == QV_ControlMessage::kViewInitialized) {
        initializeScroll();
    } else if (type == QV_ControlMessage::kBoundsChanged) {
        if (sender && sender == getFirstChildControl()) contentResized();
    } else if (type == QV_ControlMessage::kAttributeChanged) {
        // The changed attribute is recognised by the address of its field, the same address that
        // getAttributeNames hands out.
        if (data == &placement) {
            updateContentRect(1);
        } else if (data == &orientation) {
            // Turning the axis swaps which side is the cross size, so the child is given the whole
            // content area before it hears of the new direction.
            updateContentRect(2);
            if (QV_ViewControl* content = getFirstChildControl())
                content->receiveMessage(this, QV_ControlMessage::kContentDirection, orientation, nullptr);
        }
    }
}

// Scroll Size alters contentRect and the bar strip, hence the refit; other names need nothing
// here.
void QV_View_ScrollView::attributeChanged(const char* name) {
    if (name && std::strcmp(name, "Scroll Size") == 0) updateContentRect(1);
}

int QV_View_ScrollView::getAttributeNames(QV_View_Property* out) {
    QV_View_Property own[] = {
        QV_View_Property::integer("Scroll Direction", &orientation, 0, 1, 0, kDirectionNames),
        QV_View_Property::floatValue("Scroll Size", &scrollSize, 0, 99, 16, 1),
        QV_View_Property::integer("Scroll Visible", &visibility, 0, 2, 1, kVisibilityNames),
        QV_View_Property::integer("Scroll Position", &placement, 0, 1, 0, kPlacementNames),
        QV_View_Property::integer("Scroll Handle Style", &handleStyle, 0, 1, 1, kHandleStyleNames),
        QV_View_Property::yesNo("Hide on Init", &hideOnInit, false),
        QV_View_Property::floatValue("Mouse Wheel Scroll Speed", &wheelSpeed, 0.2f, 99, 1, 0.1f),
    };
    for (QV_View_Property& property : own)
        if (property.kind != QV_View_Property::kFloat) property.step = 1;
    return appendResizeProperties(out, 0, own, std::size(own));
}

// Interpolates from the position at the time of the call: from 40 to 100, a v of 0.5 gives 70.
// Without an animation manager the position stays as it is.
void QV_View_ScrollView::createScrollAnimator(int tag, float target) {
    QV::Animation::Manager* manager = controlHost().getAnimationManager();
    if (!manager) return;
    const float from = scrollBar.getPosition();
    auto apply = [from, target](QV_ViewControl* control, float v) {
        // The cast holds because the animation is created below with this view as its control.
        auto* view = static_cast<QV_View_ScrollView*>(control);
        view->scrollBar.setPosition(from + (target - from) * v);
        view->placeContent();
        view->redraw();
    };
    manager->start(manager->create(this, apply, &QV::Animation::easeOut, nullptr, uint64_t(tag)));
}

bool QV_View_ScrollView::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const float before = scrollBar.getPosition();
    bool handleHit = false;
    scrollBar.mouseDown(point, handleHit);
    // A press beside the handle may also move the position, so the content follows even when the
    // result is false, which reports just the handle.
    if (scrollBar.getPosition() != before) placeContent();
    return handleHit;
}

bool QV_View_ScrollView::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // The bar sees the movement only during a drag it has begun, and the content moves only if the
    // bar reports a change.
    if (scrollBar.isDragging() && scrollBar.mouseDrag(point)) placeContent();
    return false;
}

void QV_View_ScrollView::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (scrollBar.isDragging() && scrollBar.mouseUp(point)) placeContent();
}

bool QV_View_ScrollView::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)modifiers;
    (void)phase;
    const auto [ix, iy] = controlHost().normalizedWheelSteps(dx, dy);
    const bool twoDimensional = controlHost().useTwoDimensionalWheeling();
    // With two-dimensional wheeling, a step below 0.01 on this view's own axis is declined: a
    // vertical view returns false for iy 0.005, however large ix is.
    if (twoDimensional && std::fabs(float(vertical() ? iy : ix)) < 0.01f) return false;
    // The speed attribute may have changed since the bar was built, so the step is set before each
    // use.
    scrollBar.setStep(wheelSpeed);
    const float before = scrollBar.getPosition();
    const bool taken = scrollBar.mouseWheel(ix, iy, controlHost().isScrollHorizontalInverted(),
                                            twoDimensional);
    if (scrollBar.getPosition() != before) placeContent();
    return taken;
}

void QV_View_ScrollView::timer() {
    // The fade advances with the timer, so each tick has to repaint to show it.
    scrollBar.updateFade();
    redraw();
}

void QV_View_ScrollView::drawBar(QV_Context* context) {
    scrollBar.draw(*context, getColour(kScrollBackground), getColour(kScrollFrame), getColour(kScrollHandle));
}

void QV_View_ScrollView::draw(QV_Context* context) {
    QV_ViewControl* content = getFirstChildControl();
    if (!context || !content || !content->isVisible(true)) return;
    context->saveState();
    // Graphic, fill and frame are painted in this order, so an opaque fill covers the graphic.
    if (QV_Graphic* graphic = getGraphic(0)) graphic->paintInRect(context, &contentRect, 1.0f);
    if (QV_Colour* fill = getColour(kContentBackground)) {
        context->setColour(fill);
        context->fillRect(contentRect);
    }
    if (QV_Colour* frame = getColour(kContentFrame)) {
        context->setColour(frame);
        context->strokeRect(contentRect, kFrameWidth);
    }
    if (placement == QV_Scrollbar::kNextToView) drawBar(context);
    context->restoreState();
}

void QV_View_ScrollView::drawOverlay(QV_Context* context) {
    QV_ViewControl::drawOverlay(context);
    // Painted after the base overlay and after the content, so the bar stays on top.
    if (context && placement == QV_Scrollbar::kOverlay && getFirstChildControl()) drawBar(context);
}

void QV_View_ScrollView::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                                     bool withSiblings) {
    // The content is clipped to the view; the base pass paints it between the view and its overlay.
    if (!context) return;
    context->saveState();
    context->setClipRect(bounds_);
    // Siblings are held back with false, since inside the clip they would be cut off at this
    // view's bounds.
    QV_ViewControl::paintInRect(context, clip, drawSelf, drawOverlays, false);
    context->restoreState();
    // This loop visits the followers itself, so each gets false; with true, a sibling would paint
    // the ones after it again.
    if (withSiblings) {
        for (QV_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
            sibling->paintInRect(context, clip, drawSelf, drawOverlays, false);
    }
}

void QV_View_ScrollView::getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) {
    if (!vertical()) out.push_back(&scrollHorizontalPreference());
}
