/*
 * Arms a drag from a control, or disarms it when given null.
 */
#include "QV_View/Linux/QV_LinuxViewDragCore.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"

void QV_LinuxViewDragCore::setInitiator(QV_ViewControl* initiator, vecT<float> point) {
    // The cast gives null for a control that is no initiator; state_ still becomes kArmed.
    armDrag(dynamic_cast<QV_Clipboard::Initiator*>(initiator), point);
    if (!initiator) mState = QV_DragDrop::SessionCore::kIdle;
    initiator_ = initiator;
    initiatorPoint_ = point;
    state_ = initiator ? kArmed : kIdle;
}
