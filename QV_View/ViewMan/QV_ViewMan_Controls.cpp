// What the controls ask of the editor: registration, the info display records, hover and key control, and the
// edit-mode rename.
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

#include <cstring>

// Answers requests from controls by passing them to the registry, the preferences, the context or
// the control itself. Hover control, modifier keys and the GUI-thread test belong to the context,
// which may be absent: the getters then give null and the setter does nothing.
void QV_ViewMan::registerControl(QV_ViewControl* control, QV_ViewControl* parent) {
    (void)parent;
    if (control) control->setRegistry(objectRegistry_.get());
}

// The pointer leads to the stored record itself, not to a copy; an index out of range gives null.
QV_InfoDisplayRecord* QV_ViewMan::getInfoDisplayRecord(int index) {
    return index >= 0 && index < int(infoDisplayRecords_.size()) ? &infoDisplayRecords_[size_t(index)] : nullptr;
}

bool QV_ViewMan::isKeyControlOn() {
    const char* value = getPreferenceValue(QV_PreferenceKeys::kKeyControl.group, QV_PreferenceKeys::kKeyControl.key, 0);
    // Nothing but the exact text "YES" turns key control on; a missing preference means off.
    return value && std::strcmp(value, "YES") == 0;
}

QV_ViewControl* QV_ViewMan::getHoverControl() { return context_ ? context_->hoverControl : nullptr; }

void QV_ViewMan::setHoverControl(QV_ViewControl* control) {
    if (context_) context_->hoverControl = control;
}

QV_ModifierKey::StateRecord* QV_ViewMan::getModifierKeys() { return context_ ? &context_->modifierKeys : nullptr; }

// Without a context there is no thread to compare with, and any caller counts as the GUI thread.
bool QV_ViewMan::isGuiThread() const { return !context_ || context_->isGuiThread(); }

void QV_ViewMan::deliverParameterValue(QV_ViewControl* control, int port, const void* value) {
    if (control) control->setParameterValue(port, value);
}

void QV_ViewMan::showPortValueHint(QV_ViewControl* control, int port, void* value) {
    if (control) control->showValueHint(port, value);
}

void QV_ViewMan::addParameterUndo(const char* stepName, QV_ParameterInfo* parameter) {
    // Closing the undo step is left to the caller.
    addUndoObject(new QV_ViewControl_ParameterUndo(this, stepName, parameter, nullptr));
}

void QV_ViewMan::setRenameTarget(QV_ViewControl* control, const char* oldName) {
    renameTarget_ = control;
    // The old name is copied because the rename edits the control's own name buffer; null is
    // stored as an empty name.
    QV_STD::strcpy32(renameOldName_, oldName ? oldName : "");
}
