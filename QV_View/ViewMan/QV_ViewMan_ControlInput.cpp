// What controls ask of the editor while the user edits them: the text they copy and paste. Platform view
// managers replace this with the system clipboard.
#include "QV_View/ViewMan/QV_ViewMan.h"

std::optional<std::string> QV_ViewMan::pasteText() {
    for (const QV_Clipboard::Item& item : clipboard_.getItems())
        if (std::optional<std::string> text = item.findString(QV_Clipboard::kText)) return text;
    return std::nullopt;
}

void QV_ViewMan::copyText(const std::string& text) {
    QV_Clipboard::Item item;
    item.addString(text, QV_Clipboard::kText);
    clipboard_ = QV_Clipboard::Clipboard{};
    clipboard_.addItem(item);
}
