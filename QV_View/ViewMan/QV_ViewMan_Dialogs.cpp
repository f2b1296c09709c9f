// The view manager's JSON dialogs: it owns the delegate of the one open dialog and hands it the keys while the
// modal-input flag is set.
#include <utility>

#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

void QV_ViewMan::showDialog(const std::string& name, const std::map<std::string, std::string>& values) {
    QV_Dialog::showDialog(this, name, QV_Dialog::Callback(), values);
}

void QV_ViewMan::runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                           DialogAnswer onClose) {
    QV_Dialog::showDialog(this, name, QV_Dialog::Callback(std::move(onClose)), values);
}

QV_Dialog::Delegate* QV_ViewMan::setModalDialog(std::unique_ptr<QV_Dialog::Delegate> delegate) {
    QV_Dialog::Delegate* opened = delegate.get();
    // Through the virtual form, so that the platform sets its modal-input flag; the dialog open before is deleted.
    setModalDialog(std::shared_ptr<void>(std::shared_ptr<QV_Dialog::Delegate>(std::move(delegate))));
    dialog_ = opened;
    return opened;
}

bool QV_ViewMan::interceptKey(uint32_t charCode, uint32_t modifiers) {
    if (dialog_) return dialog_->handleKeyEvent(charCode, modifiers);
    return handleTextInputKey(charCode, modifiers);
}
