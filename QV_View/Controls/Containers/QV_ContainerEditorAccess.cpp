/*
 * Looks up the control's host on each call, so a control without one gets a null manager and
 * setWheelFocus leaves everything as it was.
 */
#include "QV_View/Controls/Containers/QV_ContainerEditorAccess.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/QV_ControlHost.h"

namespace QV_ControlEditorAccess {

QV::Animation::Manager* animationManager(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getAnimationManager() : nullptr;
}

WheelSteps normalizedWheelSteps(const QV_ViewControl& control, float dx, float dy) {
    // Fractions are cut toward zero before the direction is normalised: 0.9 gives no step, -1.7
    // gives -1.
    WheelSteps steps{int32_t(dx), int32_t(dy)};
    normalizeWheelDirection(control, &steps.dx, &steps.dy);
    return steps;
}

void setWheelFocus(QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->setWheelControl(&control);
}

}  // namespace QV_ControlEditorAccess
