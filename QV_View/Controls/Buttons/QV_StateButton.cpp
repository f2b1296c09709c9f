/*
 * Draws a button from its current state's graphic and colours and passes its input on to
 * delegates. Menu, mouse and progress delegates that were not set by hand are taken from the
 * parent control when the button is initialised or named; the key delegate has to be set
 * explicitly. Drawing goes from back to front: graphic, fill or progress, border, icon, text. Most
 * pointer events also clear the info text that mouseEnter put up.
 */
#include "QV_View/Controls/Buttons/QV_StateButton.h"

#include <algorithm>
#include <cmath>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_StateButton {

namespace {
const char* const kButtonInfoKey = "InfoDisplay";
const char* const kButtonInfo2Key = "Info2Display";

// Rectangles that merely touch do not intersect: x 0 with width 10 against x 10 gives left 10 and
// right 10, hence false. `out` is written in that case too, with zero size, which draw relies on
// for its text clip.
bool buttonIntersect(const QV_Rect& a, const QV_Rect& b, QV_Rect* out) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.w, b.x + b.w);
    const float bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top) {
        *out = {left, top, 0.0f, 0.0f};
        return false;
    }
    *out = {left, top, right - left, bottom - top};
    return true;
}
}  // namespace

QV_ViewControl* Control::create(QV_ControlHost* host, const QV_Rect& bounds) { return new Control(host, bounds); }

Control::Control(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("StateButton");
    initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
}

// Delegates are not owned, so each pointer to the one that is going away must be dropped before it
// dangles.
void Control::forgetDelegate(const QV_ControlDelegateBase* gone) {
    QV_clearDelegateIf(menuDelegate, gone);
    QV_clearDelegateIf(mouseDelegate, gone);
    QV_clearDelegateIf(progressDelegate, gone);
    QV_clearDelegateIf(keyDelegate, gone);
}

// A negative count empties the table. When the current state falls outside the new size it returns
// to 0, and with an empty table even 0 has no state, so shownState answers null.
void Control::setNumStates(int count) {
    states.resize(size_t(std::max(count, 0)));
    if (currentState >= count) currentState = 0;
}

void Control::setStateUserData(int state, int slot, void* data) {
    if (state < 0 || size_t(state) >= states.size() || slot < 0 || size_t(slot) >= states[size_t(state)].userData.size()) {
        QV_STD::printMessage("%s: no state %d with user-data slot %d", getName(), state, slot);
        return;
    }
    // The table stores the bare pointer and never deletes it. Draw casts these slots to QV_Colour
    // without a check, so only pointers that were QV_Colour* before the conversion to void* belong
    // here.
    states[size_t(state)].userData[size_t(slot)] = data;
}

void Control::setStateGraphic(int state, int slot, QV_Graphic* graphic) {
    if (state < 0 || size_t(state) >= states.size() || slot < 0 || size_t(slot) >= states[size_t(state)].graphics.size()) {
        QV_STD::printMessage("%s: no state %d with graphic slot %d", getName(), state, slot);
        return;
    }
    states[size_t(state)].graphics[size_t(slot)] = graphic;
}

const State* Control::shownState() const {
    if (currentState < 0 || size_t(currentState) >= states.size()) return nullptr;
    return &states[size_t(currentState)];
}

float Control::fitWidthToText(QV_Context* context) {
    if (!context) return bounds_.w;
    context->setFontSize(getFontSize());
    // A text 40.3 wide, marginX 4 and mode 1 at height 20 give 41 + 8 + 20 = 69; the last term is
    // the square that draw reserves for the icon.
    bounds_.w = std::ceil(context->getTextWidth(text)) + 2.0f * marginX + (mode == 1 ? bounds_.h : 0.0f);
    return bounds_.w;
}

std::string Control::getInfoString() { return getUserDataString(kButtonInfoKey).value_or(std::string()); }
std::string Control::getInfo2String() { return getUserDataString(kButtonInfo2Key).value_or(std::string()); }

void Control::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kViewInitialized || type == QV_ControlMessage::kControlNamed) {
        QV_ViewControl* parentControl = getParentControl();
        // Only empty delegates are filled, so one set by the owner stays. A parent that lacks the
        // interface, or no parent at all, leaves the pointer null for a later message to try
        // again.
        if (!menuDelegate) menuDelegate = dynamic_cast<QV_View_MenuDelegate*>(parentControl);
        if (!mouseDelegate) mouseDelegate = dynamic_cast<QV_View_MouseDelegate*>(parentControl);
        if (!progressDelegate) progressDelegate = dynamic_cast<QV_View_ProgressDelegate*>(parentControl);
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}

int Control::getAttributeNames(QV_View_Property* out) {
    // The base class writes its properties first; its count tells the resize properties where to
    // continue.
    const int count = QV_FontControl::getAttributeNames(out);
    return appendResizeProperties(out, count, nullptr, 0);
}

void Control::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect* clip = context->getClipRect();
    QV_Rect r = bounds_;
    if (clip && !buttonIntersect(bounds_, *clip, &r)) return;
    // A draw function replaces all the drawing below, but it too is skipped when the button lies
    // wholly outside the clip.
    if (drawFunction) {
        drawFunction(this, context);
        return;
    }
    const State* state = shownState();
    auto colourAt = [state](int slot) {
        return state ? static_cast<QV_Colour*>(state->userData[size_t(slot)]) : nullptr;
    };
    QV_Graphic* graphic = state ? state->graphics[0] : nullptr;
    if (mode == 0 && graphic) graphic->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    QV_Colour* fill = colourAt(State::kFillColour);
    QV_Colour* progress = colourAt(State::kProgressColour);
    if (progress && progressDelegate) {
        const float p = progressDelegate->progressDelegate_getProgress(this);
        if (p < 1.0f) {
            // With r.w 101 and p 0.25 the done part is floor(25.25) = 25 wide and the fill colour
            // takes the other 76, so the two meet without overlapping. A negative p counts as 0,
            // and from 1 on the progress colour covers everything.
            const float done = std::floor(std::max(p, 0.0f) * r.w);
            if (fill) {
                context->setColour(fill);
                context->fillRect({r.x + done, r.y, r.w - done, r.h});
            }
            context->setColour(progress);
            context->fillRect({r.x, r.y, done, r.h});
        } else {
            context->setColour(progress);
            context->fillRect(r);
        }
    } else if (fill) {
        context->setColour(fill);
        context->fillRect(r);
    }
    if (QV_Colour* border = colourAt(State::kBorderColour)) {
        context->setColour(border);
        // Uses the full bounds rather than the clipped r, otherwise a partly visible button would
        // get a border along the edge of the clip.
        context->strokeRect({bounds_.x + 1.0f, bounds_.y + 1.0f, bounds_.w - 2.0f, bounds_.h - 2.0f}, 1.0f);
    }
    float areaX = bounds_.x;
    float areaW = bounds_.w;
    if (mode == 1 && graphic) {
        // At height 20 the icon is a 16 by 16 square set in by 2, and the text area starts 20
        // further right and is 20 narrower.
        const QV_Rect icon{bounds_.x + 2.0f, bounds_.y + 2.0f, bounds_.h - 4.0f, bounds_.h - 4.0f};
        graphic->paint(context, &icon, 0, 0, 1.0f, 0.0f, 1.0f);
        areaX += bounds_.h;
        areaW -= bounds_.h;
    }
    if (text.empty()) return;
    if (QV_Colour* colour = colourAt(State::kTextColour)) context->setColour(colour);
    else context->setColour(0x000000FFu);
    const QV_Rect textRect{areaX + marginX, bounds_.y + marginY + getFontVOffset(), areaW - 2.0f * marginX,
                           (bounds_.h - 2.0f * marginY) * 1.5f};
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    // Without a clip the text rectangle is intersected with itself, which leaves it unchanged.
    const QV_Rect before = clip ? *clip : textRect;
    // The narrower clip must lie between saveState and restoreState, or it would stay in force for
    // whatever is drawn next.
    context->saveState();
    QV_Rect textClip;
    buttonIntersect(textRect, before, &textClip);
    context->setClipRect(textClip);
    context->drawText(text.c_str(), &textRect, getFontAlignment(), getFontVAlignment());
    context->restoreState();
}

void Control::clearInfoDisplay() {
    // Sent only by a button that has an info text of its own, so that others do not wipe a text
    // they never showed.
    if (hasUserData(kButtonInfoKey)) sendToRegistry(0, QV_ControlMessage::kInfoText, 0, nullptr);
}

void Control::doubleClick(vecT<float> point, uint32_t modifiers) {
    clearInfoDisplay();
    if (mouseDelegate) mouseDelegate->mouseDelegate_doubleClick(this, point, modifiers);
}

bool Control::mouseDown(vecT<float> point, uint32_t modifiers) {
    clearInfoDisplay();
    if ((modifiers & QV_Keys::kControl) != 0 && menuDelegate) {
        const QV_MenuDelegateResult answer = menuDelegate->menuDelegate_performMenu(this, point, modifiers);
        // A control-click that the menu delegate declines goes on to the mouse delegate like a
        // plain press; once handled, the menu's own result is the answer.
        if (answer.handled) return answer.result;
    }
    return mouseDelegate && mouseDelegate->mouseDelegate_mouseDown(this, point, modifiers);
}

bool Control::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    clearInfoDisplay();
    return mouseDelegate && mouseDelegate->mouseDelegate_mouseDrag(this, point);
}

void Control::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    clearInfoDisplay();
    if (mouseDelegate) mouseDelegate->mouseDelegate_mouseUp(this, point);
}

bool Control::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    // Leaves the info text standing, unlike the other mouse handlers; without a delegate the wheel
    // is reported as unhandled.
    return mouseDelegate && mouseDelegate->mouseDelegate_mouseWheel(this, dx, dy, modifiers, phase);
}

bool Control::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    // The message carries a void pointer, so `this` is cast to QV_StringProvider first: with
    // several base classes that part may lie at another address than the control itself.
    if (hasUserData(kButtonInfoKey))
        sendToRegistry(0, QV_ControlMessage::kInfoText, 0, static_cast<QV_StringProvider*>(this));
    return true;
}

void Control::mouseLeave() { clearInfoDisplay(); }

bool Control::handleKeyEvent(int character, uint32_t modifiers) {
    // Without a key delegate the key is reported as unhandled.
    return keyDelegate && keyDelegate->keyDelegate_handleKey(this, character, modifiers);
}

}  // namespace QV_StateButton
