/*
 * Looks through a drag session's items in clipboard order, passing over those without a product
 * tag, and tests the session's flags for the option key bit.
 */
#include "QV_Files/Clipboard/QV_DragSessionQueries.h"

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace QV_DragDrop {

std::optional<std::string> getProductId(Session& session) {
    for (const QV_Clipboard::Item& item : session.getClipboard()->getItems())
        if (std::optional<std::string> product = item.findString(QV_Clipboard::kProduct)) return product;
    return std::nullopt;
}

bool asksForCopy(const Session& session) { return (session.getFlags() & QV_Keys::kOption) != 0; }

}  // namespace QV_DragDrop
