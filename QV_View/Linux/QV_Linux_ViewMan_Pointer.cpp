// The pointer of the Linux view manager: hidden while a drag hides it, the drag then moves by accumulated deltas
// while the window warps the pointer back; shown again at the press point or where the control wants it.
#include "Platform/AppKit/NativeWindow.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace {

// One pointer for the whole process (GUI thread only): the editor that hid it shows it again.
bool gLinuxPointerHidden = false;
Platform::CoreGraphics::Point gLinuxPointerHiddenAt{};

}  // namespace

bool QV_Linux_ViewMan::isPointerHidden() { return gLinuxPointerHidden; }

void QV_Linux_ViewMan::setMouseHidden(int32_t mode, QV_ViewControl* control) {
    if (mode != 0) {
        if (gLinuxPointerHidden) return;
        Platform::CoreGraphics::Point at{};
        if (window_ && window_->pointerLocation(at)) gLinuxPointerHiddenAt = at;
        gLinuxPointerHidden = true;
        QV_Cursor::hideCursor();
        if (view_) view_->setAccumulateMouseDrag(true);
        return;
    }
    if (!gLinuxPointerHidden) return;
    // The base stores the new mode after this call: the member still holds the mode of the drag that ends.
    if (getMouseHideMode() == 2) {
        if (window_) window_->warpPointer(gLinuxPointerHiddenAt);
    } else if (vecT<float> back{}; control && control->getMouseReturnPoint(&back)) {
        const float scale = getGUIScale();
        if (window_) window_->warpPointer({double(back.x * scale), double(back.y * scale)});
    }
    gLinuxPointerHidden = false;
    QV_Cursor::showCursor();
    if (view_) view_->setAccumulateMouseDrag(false);
}

vecT<float> QV_Linux_ViewMan::currentMouseLocation() {
    Platform::CoreGraphics::Point at{};
    if (!window_ || !window_->pointerLocation(at)) return {0.0f, 0.0f};
    const float scale = drawContext_ ? drawContext_->getScale() : 1.0f;
    const float divisor = scale > 0.0f ? scale : 1.0f;
    return {float(at.x) / divisor, float(at.y) / divisor};
}
