// Which delegate a view manager's modal dialog is. The view manager owns the delegate (as its modal dialog, deleted
// when replaced, closed or when the editor goes); this table only names it, and every delegate strikes itself out
// when it is deleted, so the table never names a deleted one. Main thread only.
#include <map>
#include <memory>
#include <utility>

#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace QV_Dialog {

namespace {

std::map<const QV_ViewMan*, Delegate*>& openDialogs() {
    static std::map<const QV_ViewMan*, Delegate*> table;
    return table;
}

}  // namespace

Delegate::~Delegate() {
    auto& table = openDialogs();
    for (auto at = table.begin(); at != table.end();) {
        if (at->second == this) at = table.erase(at);
        else ++at;
    }
}

Delegate* openDialog(const QV_ViewMan* viewMan) {
    auto& table = openDialogs();
    auto found = table.find(viewMan);
    return found == table.end() ? nullptr : found->second;
}

Delegate* setDialog(QV_ViewMan* viewMan, std::unique_ptr<Delegate> delegate) {
    Delegate* opened = delegate.get();
    viewMan->setModal(true);
    // The dialog open before is deleted here and strikes itself out.
    viewMan->setModalDialog(std::shared_ptr<void>(std::shared_ptr<Delegate>(std::move(delegate))));
    openDialogs()[viewMan] = opened;
    return opened;
}

void closeDialog(QV_ViewMan* viewMan) {
    openDialogs().erase(viewMan);
    viewMan->clearModalDialog();
    viewMan->setModal(false);
}

bool interceptKey(QV_ViewMan* viewMan, uint32_t charCode, uint32_t modifiers) {
    if (Delegate* dialog = openDialog(viewMan)) return dialog->handleKeyEvent(charCode, modifiers);
    return viewMan->handleTextInputKey(charCode, modifiers);
}

}  // namespace QV_Dialog
