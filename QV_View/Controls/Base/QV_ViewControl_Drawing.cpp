// The drawing pass over the control tree, the edit-mode frame with its handles, the hover frame, the lock marker
// and the MIDI-learn marker.
#include <algorithm>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr uint32_t kKeyControlFrame = 0xff800080u;
constexpr uint32_t kLockedText = 0xff8800ffu;
constexpr float kHandleSize = 5.0f;
constexpr float kHandleCentring = 2.0f;  // a handle on a half-way line starts this far before it
constexpr float kNameFontSize = 10.0f;

// Frame colours by selection state (rows: selected only, selected inside a selected control, inside a selected
// control only, neither) and by the control's flag bits (columns: bit 16, bit 14 or 15, none of them).
constexpr uint32_t kEditFrameColours[4][3] = {
    {0xff00ffu, 0xffffffu, 0xff0000ffu},
    {0xff00a0u, 0xffffa0u, 0xff0000a0u},
    {0x80ff80a0u, 0x8080ffa0u, 0x8080ffa0u},
    {0x80ff8040u, 0x80ffff40u, 0x8080ff40u},
};

}  // namespace

void QV_ViewControl::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                                 bool withSiblings) {
    paintSubtree(context, clip, drawSelf, drawOverlays);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->paintInRect(context, clip, drawSelf, drawOverlays, true);
}

void QV_ViewControl::paintSubtree(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays) {
    if (!isVisible(true)) return;
    context->setFont(nullptr);
    QV_ViewControl* child = getFirstChildControl();
    // A frame stroked on the bounds and antialiased edges reach up to a point past them (the view manager's
    // invalidation allows for as much): a control that close to the repainted area paints into it too, or a
    // repaint of its neighbour would cut what a whole paint shows.
    const QV_Rect reach{bounds_.x - 1.0f, bounds_.y - 1.0f, bounds_.w + 2.0f, bounds_.h + 2.0f};
    if (rectsMeet(reach, clip)) {
        if (drawSelf) draw(context);
        if (drawOverlays) drawEditOverlay(context);
        if (child) child->paintInRect(context, clip, drawSelf, drawOverlays, true);
        context->setFont(nullptr);
        if (drawOverlays) drawOverlay(context);
        return;
    }
    // Children may lie outside a control that does not clip them.
    if (child && ((editMode_ & kEditable) != 0 || !isContainer()))
        child->paintInRect(context, clip, drawSelf, drawOverlays, true);
}

void QV_ViewControl::drawEditOverlay(QV_Context* context) {
    if ((editMode_ & kEditable) != 0) {
        drawEditFrame(context);
        return;
    }
    // The hover test first: it is the cheap one, and fails for all controls but one.
    if (!host_ || host_->getHoverControl() != this || !host_->isKeyControlOn() || !wantsValueHint() ||
        !controlHost().isPlainFocusFrameShown())
        return;
    context->setColour(kKeyControlFrame);
    drawHoverFrame(context, false, nullptr, nullptr);
    hoverDrawn_ = true;
}

void QV_ViewControl::drawEditFrame(QV_Context* context) {
    const bool selected = (editMode_ & kEditSelected) != 0;
    const bool inside = (editMode_ & kEditInsideSelected) != 0;
    const int row = selected ? (inside ? 1 : 0) : (inside ? 2 : 3);
    const int column = (flags & 0x10000) != 0 ? 0 : (flags & 0xC000) != 0 ? 1 : 2;
    const uint32_t colour = kEditFrameColours[row][column];
    const QV_Rect frame{bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f};
    context->setColour(colour);
    context->strokeRect(frame, 1.0f);

    if (row == 0 && (editMode_ & (kEditLocked | kEditNoLockItem | kEditNoResize)) == 0 && host_ &&
        host_->showsHandles()) {
        const float x = bounds_.x, y = bounds_.y, w = bounds_.w, h = bounds_.h;
        const float d = kHandleCentring;
        const vecT<float> corners[8] = {{x, y},
                                        {x + w / 2 - d, y},
                                        {x + w - kHandleSize, y},
                                        {x, y + h / 2 - d},
                                        {x + w - kHandleSize, y + h / 2 - d},
                                        {x, y + h - kHandleSize},
                                        {x + w / 2 - d, y + h - kHandleSize},
                                        {x + w - kHandleSize, y + h - kHandleSize}};
        for (const vecT<float>& corner : corners) context->fillRect({corner.x, corner.y, kHandleSize, kHandleSize});
    }
    if ((flags & kFlagNameFrame) != 0) {
        context->setFontSize(kNameFontSize);
        context->drawText(name_, &frame, 1, 0);
    }
}

void QV_ViewControl::drawHoverFrame(QV_Context* context, bool fill, QV_Colour* frameColour, QV_Colour* fillColour) {
    const QV_Rect rect{bounds_.x + 1.0f, bounds_.y + 1.0f, bounds_.w - 2.0f, bounds_.h - 2.0f};
    if (isRound()) {
        const vecT<float> centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
        const float radius = std::min(rect.w, rect.h) / 2 - 1.0f;
        if (fill) {
            if (fillColour) context->setColour(fillColour);
            context->fillArc(centre, 0.0f, radius, 0.0f, 360.0f);
        }
        if (frameColour) context->setColour(frameColour);
        context->strokeCircle(centre, radius, 2.0f);
        return;
    }
    if (fill) {
        if (fillColour) context->setColour(fillColour);
        context->fillRect(rect);
    }
    if (frameColour) context->setColour(frameColour);
    context->strokeRect(rect, 2.0f);
}

void QV_ViewControl::drawOverlay(QV_Context* context) {
    if (visible_) drawLockState(context, bounds_);
}

void QV_ViewControl::drawLockState(QV_Context* context, const QV_Rect& rect) {
    if (isContainer()) return;
    bool locked = false;
    for (int i = 0; i < numPorts_ && !locked; ++i) {
        const QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        locked = parameter && (parameter->flags & QV_ParamFlag::k_locked) != 0;
    }
    if (!locked) return;
    QV_Graphic* lock = host_ ? host_->drawingResources().findGraphic("Lock") : nullptr;
    if (lock && lock->getWidth() > 0 && lock->getHeight() > 0) {
        lock->addUser(this);
        const float scale = std::min({1.0f, rect.w / lock->getWidth(), rect.h / lock->getHeight()});
        const float width = lock->getWidth() * scale, height = lock->getHeight() * scale;
        const QV_Rect placed{rect.x + (rect.w - width) / 2, rect.y + rect.h - height, width, height};
        lock->paint(context, &placed, 0, 0, 0.0f, 0.0f, 1.0f);
        return;
    }
    context->setColour(kLockedText);
    context->drawText("locked", &bounds_, 1, 1);
}

void QV_ViewControl::drawMidiLearnState(QV_Context* context) {
    std::vector<QV_ParameterInfo*> parameters;
    getEditableParameters(parameters);
    if (parameters.empty() || !host_) return;
    bool armed = false, assigned = false;
    for (const QV_ParameterInfo* parameter : parameters) {
        armed = armed || host_->isMidiLearnTarget(parameter->ParamID);
        assigned = assigned || host_->hasMidiAssignment(parameter->ParamID);
    }
    QV_Colour* frame = host_->drawingResources().findColour(armed ? "CC select" : "CC unset");
    QV_Colour* fillColour = assigned ? host_->drawingResources().findColour("CC set") : nullptr;
    drawHoverFrame(context, assigned, frame, fillColour);
}
