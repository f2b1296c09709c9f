/*
 * Reads the modifier flags through the control's view manager; the null check covers controls that
 * have none.
 */
#include "QV_View/PresetTools/QV_PresetToolsEditorAccess.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace QV_PresetToolsEditorAccess {

uint32_t lastModifiers(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getLastModifiers() : 0;
}

}  // namespace QV_PresetToolsEditorAccess
