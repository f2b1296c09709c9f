/*
 * Forwards three pointer and wheel queries to the view manager the control belongs to. Each
 * function fetches the editor afresh and answers 0 or false without one, so a control outside an
 * editor can call them too.
 */
#include "QV_View/Controls/Base/QV_ControlWheelAccess.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace QV_ControlWheelAccess {

int32_t effectiveMouseHideMode(const QV_ViewControl& control, int32_t mode) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getEffectiveMouseHideMode(mode) : 0;
}

bool isScrollHorizontalInverted(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && editor->isScrollHorizontalInverted();
}

bool normalizeWheelDirection(const QV_ViewControl& control, int32_t* dx, int32_t* dy) {
    QV_ViewMan* editor = control.getViewMan();
    return editor && dx && dy && editor->normalizeWheelDirection(dx, dy);
}

}  // namespace QV_ControlWheelAccess
