#pragma once
// What the preset folders' paste and drop commands need besides the list's own operations: the verdict on one
// clipboard item's content, and the one alert about items that were left out because they do not fit the list.
// Main thread only.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"

class ModulePresetList;
class QV_EditorServices;

namespace QV_Clipboard {

// Stored on an item under kUD_ClipboardError when its content does not fit the list.
enum Error : int32_t { kIncompatibleProduct = 1, kIncompatibleModule = 2, kIncompatibleFile = 3 };

}  // namespace QV_Clipboard

namespace QV_Presets {

// 0 the content fits the list, 1 another product, 2 another kind of module, 3 not a preset or unreadable. An item
// tagged with a short module type is judged by its tags; otherwise a folder by the presets below it, a file by its
// header.
int checkClipboardCompatibility(QV_Clipboard::Item& item, const ModulePresetList& list,
                                const boost::filesystem::path& content);

}  // namespace QV_Presets

namespace QV_Clipboard_Detail {

// One informational alert when items of the types carry a stored error: titleSomeCompatible when at least one such
// item fitted, else titleNoneCompatible. Nothing when no item carries an error.
void reportIncompatibleItems(QV_EditorServices* host, QV_Clipboard::Clipboard& clipboard,
                             const std::vector<QV_Clipboard::Type>& types, const std::string& titleNoneCompatible,
                             const std::string& titleSomeCompatible);

}  // namespace QV_Clipboard_Detail
