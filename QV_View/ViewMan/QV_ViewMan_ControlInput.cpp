// What controls ask of the editor while the user edits them: the text they copy (they paste through the control
// host's pasteText). Platform view managers replace the clipboard sessions with the system clipboard.
#include "QV_View/ViewMan/QV_ViewMan.h"

void QV_ViewMan::copyText(const std::string& text) {
    std::shared_ptr<QV::Copy::Session> session = createCopySession();
    QV_Clipboard::Clipboard* clipboard = session->getClipboard();
    clipboard->clear();
    QV_Clipboard::Item item;
    item.addString(text, QV_Clipboard::kText);
    clipboard->addItem(std::move(item));
}
