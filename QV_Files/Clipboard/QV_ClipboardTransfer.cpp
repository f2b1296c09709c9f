/*
 * Judges whether a clipboard item fits a preset list, and sums up the errors stored on a
 * clipboard's items in one alert. The two halves share no variables: the check only returns its
 * code, and the report reads the kUD_ClipboardError value of each item, so errors have to be
 * stored before the report runs.
 */
#include "QV_Files/Clipboard/QV_ClipboardTransfer.h"

#include <any>

#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/Formats/QV_PresetCompatibility.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace QV_Presets {

int checkClipboardCompatibility(QV_Clipboard::Item& item, const ModulePresetList& list,
                                const boost::filesystem::path& content) {
    // The tag decides before the path is looked at, so content plays no part in the verdict on a
    // tagged item.
    if (item.findEntry({std::nullopt, {QV_Clipboard::kShortModuleType}, std::nullopt}))
        return item.checkCompatibility(list);
    return QV_Parser::checkClipboardPath(content.string(), list.getProductName(), list.getShortModuleName());
}

}  // namespace QV_Presets

namespace QV_Clipboard_Detail {

namespace {

// The stored error of an item; 0 when it has none. Set by this program only, but read defensively.
int storedClipboardError(const QV_Clipboard::Item& item) {
    const std::any* value = item.getUserData(QV_Clipboard::kUD_ClipboardError);
    if (value == nullptr) return 0;
    // any_cast matches the exact stored type only, so an Error and a plain int each need their own
    // attempt. A value of another type counts as an incompatible file rather than as no error.
    if (const auto* error = std::any_cast<QV_Clipboard::Error>(value)) return int(*error);
    if (const auto* error = std::any_cast<int>(value)) return *error;
    return QV_Clipboard::kIncompatibleFile;
}

}  // namespace

void reportIncompatibleItems(QV_EditorServices* host, QV_Clipboard::Clipboard& clipboard,
                             const std::vector<QV_Clipboard::Type>& types, const std::string& titleNoneCompatible,
                             const std::string& titleSomeCompatible) {
    const QV_Clipboard::Filter filter{std::nullopt, types, std::nullopt};
    int compatible = 0, product = 0, module = 0, file = 0;
    for (const QV_Clipboard::Item& item : clipboard.getItems()) {
        // Items without one of the types are left out of all four counts, so they cannot turn the
        // title into the "some compatible" one.
        if (item.findEntry(filter) == nullptr) continue;
        switch (storedClipboardError(item)) {
            case 0: ++compatible; break;
            case QV_Clipboard::kIncompatibleProduct: ++product; break;
            case QV_Clipboard::kIncompatibleModule: ++module; break;
            default: ++file; break;
        }
    }
    const char* message = nullptr;
    // The most general problem wins: one unreadable file beside two items of another product gives
    // "Contains incompatible files."
    if (file > 0) {
        message = "Contains incompatible files.";
    } else if (product > 0 && module > 0) {
        message = "Contains incompatible product or modules files.";
    } else if (product > 0) {
        message = "Contains incompatible product files.";
    } else if (module > 0) {
        message = "Contains incompatible module files.";
    }
    if (message == nullptr) return;
    showAlert(host, {compatible > 0 ? titleSomeCompatible : titleNoneCompatible, 1}, {message, 1},
              QV_Alerts::kButtonsOK, 0);
}

}  // namespace QV_Clipboard_Detail
