// The native view's input: window events in physical terms become the view manager's event calls. Ctrl is
// Command for keys and pointer alike (Ctrl-Z undoes, Ctrl-click toggles a list row, Ctrl-drag is a Command-drag);
// the right button, or Super with the pointer, gives Control (context clicks, Control-drags). The window system has
// no click count, so double clicks are found here. Nothing on this path allocates.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/AppKit/NativeWindow.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"

namespace AK = Platform::AppKit;

namespace {

constexpr uint32_t kLinuxViewLeftButton = 1u << 0;
constexpr uint32_t kLinuxViewRightButton = 1u << 2;

uint32_t linuxViewButtonBit(int32_t button) {
    return button == 1 ? kLinuxViewLeftButton : button == 3 ? kLinuxViewRightButton : 0u;
}

// Moves a wheel delta away from zero to a magnitude of at least 1.
float linuxWheelAwayFromZero(float value) {
    if (value > 0.0f && value < 1.0f) return 1.0f;
    if (value < 0.0f && value > -1.0f) return -1.0f;
    return value;
}

}  // namespace

uint32_t QV_LinuxView::pointerModifiers(uint32_t physical) {
    uint32_t bits = 0;
    if (physical & AK::PhysicalModifier::kShift) bits |= QV_Keys::kShift;
    if (physical & AK::PhysicalModifier::kCtrl) bits |= QV_Keys::kCommand;
    if (physical & AK::PhysicalModifier::kSuper) bits |= QV_Keys::kControl;
    if (physical & AK::PhysicalModifier::kAlt) bits |= QV_Keys::kOption;
    return bits;
}

uint32_t QV_LinuxView::keyModifiers(uint32_t physical) {
    uint32_t bits = 0;
    if (physical & AK::PhysicalModifier::kShift) bits |= QV_Keys::kShift;
    if (physical & AK::PhysicalModifier::kCtrl) bits |= QV_Keys::kCommand;
    if (physical & AK::PhysicalModifier::kAlt) bits |= QV_Keys::kOption;
    return bits;
}

int32_t QV_LinuxView::keyCode(AK::Key key, const char* text) {
    switch (key) {
        case AK::Key::None: return 0;
        case AK::Key::BackSpace:
        case AK::Key::Delete: return QV_Keys::kDelete;
        case AK::Key::Tab: return QV_Keys::kTab;
        case AK::Key::Return: return QV_Keys::kReturn;
        case AK::Key::Escape: return QV_Keys::kEscape;
        case AK::Key::Left: return QV_Keys::kLeft;
        case AK::Key::Right: return QV_Keys::kRight;
        case AK::Key::Up: return QV_Keys::kUp;
        case AK::Key::Down: return QV_Keys::kDown;
        case AK::Key::Other: return 0;
        case AK::Key::Character: break;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    uint32_t character = 0;
    if (bytes[0] < 0x80)
        character = bytes[0];
    else if ((bytes[0] == 0xC2 || bytes[0] == 0xC3) && (bytes[1] & 0xC0) == 0x80)
        character = ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
    // Beyond Latin-1 the editor has no code for the character.
    if (character == 127) character = uint32_t(QV_Keys::kDelete);
    return int32_t(static_cast<signed char>(character));
}

bool QV_LinuxView::isDoubleClick(const AK::InputEvent& event) const {
    return event.button == lastPressButton_ && lastPressTime_ >= 0.0 &&
           event.time - lastPressTime_ <= kDoubleClickSeconds &&
           std::fabs(float(event.x) - lastPressPoint_.x) <= kDoubleClickDistance &&
           std::fabs(float(event.y) - lastPressPoint_.y) <= kDoubleClickDistance;
}

bool QV_LinuxView::handleEvent(const AK::InputEvent& event) {
    // An open text input takes its keys and the presses on it before the editor sees them.
    if (viewMan_ && viewMan_->textInputTakesEvent(event)) return true;
    const vecT<float> p{float(event.x), float(event.y)};
    switch (event.kind) {
        case AK::EventKind::ButtonPress: {
            const uint32_t bit = linuxViewButtonBit(event.button);
            if (!bit) return false;
            clickCount_ = isDoubleClick(event) ? clickCount_ + 1 : 1;
            lastPressButton_ = event.button;
            lastPressTime_ = event.time;
            lastPressPoint_ = p;
            pressedButtons_ |= bit;
            if (event.button == 1)
                mouseDown(p, pointerModifiers(event.modifiers), event.time, clickCount_);
            else
                rightMouseDown(p, pointerModifiers(event.modifiers));
            return true;
        }
        case AK::EventKind::ButtonRelease: {
            const uint32_t bit = linuxViewButtonBit(event.button);
            if (!bit) return false;
            pressedButtons_ &= ~bit;
            if (event.button == 1)
                mouseUp(p);
            else
                rightMouseUp(p);
            return true;
        }
        case AK::EventKind::Motion:
        case AK::EventKind::Enter:
            lastDragModifiers_ = event.modifiers;
            if (pressedButtons_ == 0)
                mouseMoved(p);
            else if (currentMouseButton_ == 1)
                mouseDragged(p, event.time);
            else if (currentMouseButton_ == 2)
                rightMouseDragged(p);
            return true;
        case AK::EventKind::Leave:
            // With no button held the pointer has left the editor; a drag that leaves it goes on.
            if (pressedButtons_ == 0 && viewMan_) viewMan_->handleMouseExited();
            return true;
        case AK::EventKind::Wheel:
            scrollWheel(p, pointerModifiers(event.modifiers), event.wheelDx, event.wheelDy, false, false);
            return true;
        case AK::EventKind::FocusIn:
            if (viewMan_) viewMan_->windowDidBecomeKey();
            return true;
        case AK::EventKind::FocusOut:
            if (viewMan_) viewMan_->windowDidResignKey();
            return true;
        case AK::EventKind::KeyPress:
            // Keys the editor never uses go back to the host.
            if (event.key == AK::Key::Other) return false;
            if (event.key == AK::Key::None) {
                flagsChanged(keyModifiers(event.modifiers));
                return true;
            }
            return keyDown(keyCode(event.key, event.text), keyModifiers(event.modifiers));
        case AK::EventKind::KeyRelease:
            // Releasing a modifier changes the flags; other releases do not reach the editor.
            if (event.key != AK::Key::None) return false;
            flagsChanged(keyModifiers(event.modifiers));
            return true;
        case AK::EventKind::Expose:
            setNeedsDisplayInRect({float(event.x), float(event.y), float(event.width), float(event.height)});
            displayIfNeeded();
            return true;
        case AK::EventKind::Resize:
            setFrame(float(event.width), float(event.height));
            return true;
        case AK::EventKind::None:
        case AK::EventKind::Close: return false;
    }
    return false;
}

void QV_LinuxView::mouseDown(vecT<float> p, uint32_t m, double time, int32_t clickCount) {
    if (!viewMan_ || currentMouseButton_ == 2) return;
    currentMouseButton_ = 1;
    mouseDragType_ = 0;
    sessionCore_.mouseDownLocation = p;
    lastDragPoint_ = p;
    vecT<float> point = p;
    if (clickCount >= 2 && !(m & QV_Keys::kControl) && viewMan_->wantsDoubleClick(&point, m)) {
        point = p;
        viewMan_->handleDoubleClick(&point, m);
        return;
    }
    point = p;
    if (viewMan_->handleMouseDown(&point, m))
        mouseDragType_ = 1;
    else
        currentMouseButton_ = 0;
    sessionCore_.mouseDownEventTime = time;
}

void QV_LinuxView::mouseDragged(vecT<float> p, double time) {
    if (!viewMan_ || currentMouseButton_ == 2) return;
    vecT<float> point = p;
    if (accumulateMouseDrag_) {
        // The pointer stays where the drag hid it: every motion is a delta that is summed, then undone.
        const vecT<float> delta{p.x - accumulateAnchor_.x, p.y - accumulateAnchor_.y};
        accumulateMouseDragDelta_ = {accumulateMouseDragDelta_.x + delta.x, accumulateMouseDragDelta_.y + delta.y};
        point = {accumulateAnchor_.x + accumulateMouseDragDelta_.x, accumulateAnchor_.y + accumulateMouseDragDelta_.y};
        if ((delta.x != 0.0f || delta.y != 0.0f) && window_)
            window_->warpPointer({double(accumulateAnchor_.x), double(accumulateAnchor_.y)});
    } else {
        lastDragPoint_ = p;
    }
    if (mouseDragType_ != 1) return;
    // A drag of the editor's own moves over the editor as a drop target; the control no longer follows it.
    if (dragDrop_.isDragging()) {
        dragDrop_.dropUpdated(p.x, p.y, lastDragModifiers_);
        moveDragImage(p);
        return;
    }
    const vecT<float> from = sessionCore_.mouseDownLocation;
    if (sessionCore_.getState() == QV_LinuxViewDragCore::kArmed && sessionCore_.getInitiator() &&
        std::fabs(p.x - from.x) + std::fabs(p.y - from.y) >= kDragStartDistance &&
        time - sessionCore_.mouseDownEventTime >= kDragStartSeconds) {
        sessionCore_.beginDrag();
        dragDrop_.beginDrag();
        if (dragDrop_.isDragging()) moveDragImage(p);
    }
    viewMan_->handleMouseDrag(&point);
}

void QV_LinuxView::mouseUp(vecT<float> p) {
    if (!viewMan_) return;
    if (dragDrop_.isDragging()) dragDrop_.finishDrag(p.x, p.y, lastDragModifiers_);
    hideDragImage();
    sessionCore_.reset();
    if (currentMouseButton_ != 1) return;
    if (mouseDragType_ == 1) {
        vecT<float> point = p;
        viewMan_->handleMouseUp(&point);
        mouseDragType_ = 0;
    }
    currentMouseButton_ = 0;
}

void QV_LinuxView::rightMouseDown(vecT<float> p, uint32_t m) {
    if (!viewMan_ || currentMouseButton_ == 1) return;
    currentMouseButton_ = 2;
    mouseDragType_ = 0;
    vecT<float> point = p;
    if (viewMan_->handleMouseDown(&point, m | QV_Keys::kControl))
        mouseDragType_ = 1;
    else
        currentMouseButton_ = 0;
}

void QV_LinuxView::rightMouseDragged(vecT<float> p) {
    if (!viewMan_ || currentMouseButton_ != 2 || mouseDragType_ != 1) return;
    vecT<float> point = p;
    viewMan_->handleMouseDrag(&point);
}

void QV_LinuxView::rightMouseUp(vecT<float> p) {
    if (!viewMan_ || currentMouseButton_ != 2) return;
    if (mouseDragType_ == 1) {
        vecT<float> point = p;
        viewMan_->handleMouseUp(&point);
    }
    currentMouseButton_ = 0;
    mouseDragType_ = 0;
}

void QV_LinuxView::mouseMoved(vecT<float> p) {
    if (!viewMan_ || currentMouseButton_ != 0) return;
    vecT<float> point = p;
    viewMan_->handleMouseMoved(&point);
}

void QV_LinuxView::scrollWheel(vecT<float> p, uint32_t m, float dx, float dy, bool precise, bool invertedFromDevice) {
    if (!viewMan_) return;
    const bool inverted = invertedFromDevice && viewMan_->getNaturalScrollingMode() != 2;
    if (inverted) {
        dx = -dx;
        dy = -dy;
    }
    if (precise) viewMan_->setTwoDimensionalWheeling(true);
    viewMan_->setDirectionInvertedFromDevice(inverted);
    if (!precise) {
        // A Mac turns Shift with the wheel into a sideways step, which this puts back upright. X11 leaves the
        // step upright (buttons 4 and 5 keep their axis with Shift), so only a sideways step moves here: a Shift
        // turn of the wheel reaches the knobs' fine turn as it does on a Mac.
        if ((m & QV_Keys::kShift) && dx != 0.0f) {
            dy = dx;
            dx = 0.0f;
        }
        if (m & QV_Keys::kCommand) {
            dx = viewMan_->isScrollHorizontalInverted() ? -dy : dy;
            dy = 0.0f;
        }
    }
    const char* raster = viewMan_->getPreferenceValue(QV_PreferenceKeys::kWheelRaster.group, QV_PreferenceKeys::kWheelRaster.key, 0);
    if (raster && std::strcmp(raster, "YES") == 0) {
        dx = linuxWheelAwayFromZero(dx);
        dy = linuxWheelAwayFromZero(dy);
    }
    if (std::fabs(dx) < 0.2f && std::fabs(dy) < 0.2f) return;
    const float sendY = linuxWheelAwayFromZero(dy);
    const float sendX = std::fabs(dx) > 2.0f * std::fabs(sendY) ? linuxWheelAwayFromZero(dx) : 0.0f;
    vecT<float> point = p;
    viewMan_->handleMouseWheel(&point, m, sendX, sendY, 0);
}

bool QV_LinuxView::keyDown(int32_t code, uint32_t m) {
    if (!viewMan_) return false;
    return viewMan_->handleKeyEvent(uint32_t(code), m);
}

void QV_LinuxView::flagsChanged(uint32_t m) {
    if (viewMan_) viewMan_->handleKeyEvent(0, m);
}

void QV_LinuxView::cancelOperation() {
    if (viewMan_) viewMan_->cancelOperation();
}

void QV_LinuxView::setAccumulateMouseDrag(bool on) {
    accumulateMouseDrag_ = on;
    accumulateMouseDragDelta_ = {0.0f, 0.0f};
    accumulateAnchor_ = lastDragPoint_;
}

QV_LinuxViewDragCore* QV_LinuxView::setInitiator(QV_ViewControl* initiator, vecT<float> point) {
    sessionCore_.setInitiator(initiator, point);
    return &sessionCore_;
}
