/*
 * Plays scripted steps into the view manager's open dialog. Queued answers run in order, one per
 * call, and each step goes through apply.
 */
#include "QV_View/Linux/QV_DialogResponder.h"

#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Linux/QV_DialogLinuxDelegate.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace QV_Dialog {

bool Responder::apply(QV_ViewMan& viewMan, const Step& step) {
    // Looked up anew for each step, because an earlier step may have closed the dialog.
    auto* dialog = dynamic_cast<Impl::LinuxDelegate*>(openDialog(&viewMan));
    if (!dialog) return false;
    switch (step.kind) {
    case Step::Kind::SetText: return dialog->setText(step.name, step.text);
    case Step::Kind::Toggle: return dialog->toggle(step.name);
    case Step::Kind::Press: return dialog->press(step.name);
    case Step::Kind::Key: dialog->handleKeyEvent(step.code, step.modifiers); return true;
    }
    return false;
}

bool Responder::answer(QV_ViewMan& viewMan) {
    if (answers_.empty() || !openDialog(&viewMan)) return false;
    // Moved out and popped before any step runs, so the steps don't depend on the queue.
    const Answer steps = std::move(answers_.front());
    answers_.pop_front();
    // A step that ends the dialog leaves the later ones nothing to act on.
    for (const Step& step : steps) apply(viewMan, step);
    return true;
}

}  // namespace QV_Dialog
