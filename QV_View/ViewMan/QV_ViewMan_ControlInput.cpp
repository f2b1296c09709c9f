// What controls ask of the editor while the user edits them: the text they copy and paste. Platform view
// managers replace this with the system clipboard.
#include "QV_View/ViewMan/QV_ViewMan.h"

std::optional<std::string> QV_ViewMan::pasteText() {
    std::shared_ptr<QV::Paste::Session> session = createPasteSession();
    for (const QV_Clipboard::Item& item : session->getClipboard()->getItems())
        if (std::optional<std::string> text = item.findString(QV_Clipboard::kText)) return text;
    return std::nullopt;
}

void QV_ViewMan::copyText(const std::string& text) {
    std::shared_ptr<QV::Copy::Session> session = createCopySession();
    QV_Clipboard::Clipboard* clipboard = session->getClipboard();
    clipboard->clear();
    QV_Clipboard::Item item;
    item.addString(text, QV_Clipboard::kText);
    clipboard->addItem(std::move(item));
}
