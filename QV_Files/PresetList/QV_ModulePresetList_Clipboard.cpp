// Copying and pasting module presets through the editor's clipboard. Clipboard contents come from other
// applications too: every item is checked for product, sub-product and module type before it reaches the engine.
#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <iterator>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "QV_Files/Formats/QV_PresetHeader.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"

namespace fs = boost::filesystem;
using namespace QV_Clipboard;

namespace {

// A module's state is a few hundred kilobytes at most; a bigger file is not a module preset.
constexpr uintmax_t kMaxStateFileBytes = 16u << 20;

// The first matching entry wins, and entries still marked as promised are passed over. The result
// points at the item's entry, not at a copy, so use it while the item exists; null means there is
// no such entry.
const Entry* plainEntry(const Item& item, Type type) {
    for (const Entry& entry : item.getEntries())
        if (entry.type == type && !entry.promised) return &entry;
    return nullptr;
}

bool hasPendingEntry(const Item& item, Type type) {
    for (const Entry& entry : item.getEntries())
        if (entry.type == type && entry.promised) return true;
    return false;
}

// Looks at the first plain entry of the type and no further: if that one holds bytes or a path,
// the result is empty even when a later entry holds text. An empty string still counts as text, so
// callers can tell it from a missing entry.
std::optional<std::string> textOf(const Item& item, Type type) {
    const Entry* entry = plainEntry(item, type);
    if (entry == nullptr) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&entry->payload)) return *text;
    return std::nullopt;
}

// The state an entry holds: its bytes, its text or the content of the regular file it names (bounded).
std::optional<std::string> stateOf(const Entry& entry) {
    if (const auto* text = std::get_if<std::string>(&entry.payload)) return *text;
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&entry.payload))
        return std::string(bytes->begin(), bytes->end());
    if (const auto* path = std::get_if<fs::path>(&entry.payload)) {
        boost::system::error_code code;
        // symlink_status does not follow links, so a symbolic link is refused even when it leads
        // to a regular file. The size is tested before anything is read; a file of exactly 16 <<
        // 20 = 16777216 bytes still passes, one byte more does not.
        if (!fs::is_regular_file(fs::symlink_status(*path, code)) || fs::file_size(*path, code) > kMaxStateFileBytes ||
            code) {
            QV_STD::printMessage("Error: module preset file refused: %s\n", path->string().c_str());
            return std::nullopt;
        }
        std::ifstream in(path->string(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The size is tested again because the file can grow between file_size and the end of the
        // read.
        if (!in.bad() && content.size() <= kMaxStateFileBytes) return content;
    }
    return std::nullopt;
}

// Module type names match regardless of letter case, while product and sub-product names are
// compared exactly.
bool sameTypeName(const std::string& a, const std::string& b) { return boost::algorithm::iequals(a, b); }

}  // namespace

bool ModulePresetList::copyModulePresetToClipboard(Clipboard& clipboard, const std::string& presetName) {
    const std::vector<uint8_t> stateBytes = engine().getStateInfo(moduleName.c_str());
    const std::string state(stateBytes.begin(), stateBytes.end());
    Item item;
    // The same state goes in twice: here as the entry that pasteModulePreset looks for first, and
    // further down as plain text, which its second pass and text-reading applications can use.
    item.addString(state, kModulePreset);
    item.addModuleInfo(*this);
    item.addString(shortModuleName, kShortModuleName);
    // An empty name is left out, so that a later paste finds no name entry instead of an empty
    // name.
    if (!presetName.empty()) item.addString(presetName, kPresetName);
    item.addString(state, kText);
    clipboard.addItem(item);
    return true;
}

// The module type entry is required. Product and sub-product reject the item when they are present
// and differ; an item that lacks them is judged by its type alone.
std::optional<std::string> ModulePresetList::moduleTypeOfItem(const Item& item) const {
    auto type = textOf(item, kShortModuleType);
    if (!type) return std::nullopt;
    auto product = textOf(item, kProduct);
    if (product && *product != getProductName()) return std::nullopt;
    auto subProduct = textOf(item, kSubProduct);
    if (subProduct && *subProduct != getSubProductName()) return std::nullopt;
    return type;
}

std::optional<std::string> ModulePresetList::moduleTypeOfText(const std::string& text) const {
    std::string module, product;
    if (!QV_Parser::sniffPresetHeader(text, module, product)) return std::nullopt;
    // Logged before the product is compared, so text from another product shows up in the log as
    // well.
    QV_FormattedLog::print("Note: Found text with module preset type '{}' of product '{}' in clipboard", module,
                           product);
    if (product != getProductName()) return std::nullopt;
    return module;
}

// Both pointers are overwritten as the loop goes on, so the last matching item counts. A module
// preset item outranks text: if its type is rejected, the text is not consulted.
std::optional<std::string> ModulePresetList::readModulePresetFromClipboard(const Clipboard& clipboard) const {
    const Item* presetItem = nullptr;
    const Item* textItem = nullptr;
    for (const Item& item : clipboard.getItems()) {
        // An item whose module preset is still promised is skipped whole, including any text it
        // carries.
        if (hasPendingEntry(item, kModulePreset)) continue;
        if (plainEntry(item, kModulePreset)) presetItem = &item;
        if (plainEntry(item, kText)) textItem = &item;
    }
    if (presetItem) return moduleTypeOfItem(*presetItem);
    if (textItem) {
        if (auto text = textOf(*textItem, kText)) return moduleTypeOfText(*text);
    }
    return std::nullopt;
}

// Compares the type alone and reads no state, so a paste can still come back without a result, for
// instance when the entry names a file that stateOf refuses.
bool ModulePresetList::hasCompatibleModulePreset(const Clipboard& clipboard) const {
    auto type = readModulePresetFromClipboard(clipboard);
    return type && sameTypeName(*type, presetTypeName);
}

// Works in two passes: module preset entries first, then plain text if none of them was applied.
// An empty result means either that nothing was applied or that the applied preset had no name.
std::optional<std::string> ModulePresetList::pasteModulePreset(const Clipboard& clipboard, int undoMode,
                                                               int refreshMode) {
    // Has to come before the first handOverState, which replaces the state that the undo step is
    // there to bring back.
    if (undoMode == 1 && host) host->undoSteps().addStateUndo("preset", nullptr);
    bool applied = false;
    std::optional<std::string> resultName;
    for (const Item& item : clipboard.getItems()) {
        const Entry* entry = plainEntry(item, kModulePreset);
        if (entry == nullptr) continue;
        auto type = moduleTypeOfItem(item);
        if (!type || !sameTypeName(*type, presetTypeName)) {
            QV_STD::printMessage("Note: clipboard module preset of another product or module passed over\n");
            continue;
        }
        auto state = stateOf(*entry);
        if (!state) continue;
        // There is no break after this, so each matching item is handed over in clipboard order
        // and the last one decides both the sound and the returned name.
        handOverState(reinterpret_cast<const uint8_t*>(state->data()), state->size());
        applied = true;
        resultName = textOf(item, kPresetName);
        if (!resultName) {
            // Without a name entry, a preset given as a file is named after it: "Warm Bass.abc"
            // gives "Warm Bass".
            if (const auto* path = std::get_if<fs::path>(&entry->payload)) resultName = path->stem().string();
        }
    }
    if (!applied) {
        for (const Item& item : clipboard.getItems()) {
            auto text = textOf(item, kText);
            if (!text) continue;
            // A whole patch or another module's preset is not pasted into this module.
            auto type = moduleTypeOfText(*text);
            if (!type || !sameTypeName(*type, presetTypeName)) continue;
            handOverState(reinterpret_cast<const uint8_t*>(text->data()), text->size());
            applied = true;
            resultName = textOf(item, kPresetName);
        }
    }
    if (!applied) return std::nullopt;
    if (refreshMode == 1) {
        // Controls are refreshed just when the engine knows the module and its id is not negative.
        if (const QV_ModuleInfo* module = engine().findModuleByName(moduleName.c_str()); module && module->moduleId >= 0)
            engine().refreshModuleControls(module->moduleId, true);
    }
    return resultName;
}
