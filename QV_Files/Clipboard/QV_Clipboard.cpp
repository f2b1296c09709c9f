#include "QV_Files/Clipboard/QV_Clipboard.h"

#include <algorithm>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_PresetCompatibility.h"
#include "QV_Files/Folders/QV_PresetFolder.h"

namespace QV_Clipboard {

const std::string kUD_DropName = "DropName";
const std::string kUD_PromisedPath = "PromisedPath";

bool Filter::matches(const Entry& entry) const {
    if (kind && entry.kind != *kind) return false;
    if (promised && entry.promised != *promised) return false;
    return types.empty() || std::find(types.begin(), types.end(), entry.type) != types.end();
}

void Item::addEntry(int kind, Type type, bool promised, Payload payload) {
    Entry& entry = entries_.emplace_back();
    entry.kind = kind;
    entry.type = type;
    entry.promised = promised;
    entry.payload = std::move(payload);
}

void Item::addPath(const boost::filesystem::path& path, Type type) { addEntry(kEntryPath, type, false, path); }

void Item::addString(const std::string& text, Type type) { addEntry(kEntryString, type, false, text); }

void Item::addPromise(Promiser* promiser, int kind, Type type) { addEntry(kind, type, true, promiser); }

void Item::addModuleInfo(const ModulePresetList& list) {
    Type presetKind = Type(list.getPresetFileType());
    if (isProductBound(presetKind)) {
        addString(list.getProductName(), kProduct);
        addString(list.getSubProductName(), kSubProduct);
    }
    addString(list.getPresetTypeName(), kShortModuleType);
}

Entry* Item::findEntry(const Filter& filter) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return filter.matches(e); });
    return found == entries_.end() ? nullptr : &*found;
}

const Entry* Item::findEntry(const Filter& filter) const { return const_cast<Item*>(this)->findEntry(filter); }

std::optional<boost::filesystem::path> Item::getPath(std::optional<Type> type) const {
    if (entries_.empty()) return std::nullopt;
    Type wanted = type.value_or(entries_.front().type);
    const Entry* entry = findEntry({kEntryPath, {wanted}, false});
    if (entry == nullptr) return std::nullopt;
    if (const auto* path = std::get_if<boost::filesystem::path>(&entry->payload)) return *path;
    return std::nullopt;
}

std::optional<std::string> Item::findString(std::optional<Type> type, int entryKind) const {
    Filter filter{entryKind, {}, false};
    if (type) filter.types.push_back(*type);
    const Entry* entry = findEntry(filter);
    if (entry == nullptr) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&entry->payload)) return *text;
    if (const auto* path = std::get_if<boost::filesystem::path>(&entry->payload)) return path->string();
    return std::nullopt;
}

std::optional<boost::filesystem::path> Item::fulfilPromise(const boost::filesystem::path& folder, Type type) {
    Entry* entry = findEntry({kEntryPath, {type}, true});
    if (entry == nullptr) return std::nullopt;
    if (auto* promiser = std::get_if<Promiser*>(&entry->payload); promiser && *promiser)
        return (*promiser)->promisePath(*this, type, folder);
    if (auto* function = std::get_if<PathFunction>(&entry->payload); function && *function) return (*function)(*this, folder);
    return std::nullopt;
}

int Item::getShortModuleType(const ModulePresetList& list) const {
    auto moduleType = findString(kShortModuleType);
    if (!moduleType) return 3;
    auto product = findString(kProduct).value_or(std::string());
    return QV_Parser::checkCompatibility(list.getProductName(), product, list.getPresetTypeName(), *moduleType);
}

Item& Clipboard::addItem(const Item& item) {
    items_.push_back(item);
    return items_.back();
}

std::vector<std::pair<Item*, Entry*>> Clipboard::findEntries(const Filter& filter) {
    std::vector<std::pair<Item*, Entry*>> found;
    for (auto& item : items_) {
        if (Entry* entry = item.findEntry(filter)) found.emplace_back(&item, entry);
    }
    return found;
}

std::vector<std::string> Clipboard::getCompatiblePresetPaths(const ModulePresetList& list,
                                                             const std::optional<std::vector<int>>& kinds) {
    const std::vector<int> wanted = kinds.value_or(list.getFileExtensions());
    std::vector<std::string> paths;
    for (const auto& item : items_) {
        for (const auto& entry : item.getEntries()) {
            if (entry.kind != kEntryPath || entry.promised) continue;
            if (std::find(wanted.begin(), wanted.end(), int(entry.type)) == wanted.end()) continue;
            if (const auto* path = std::get_if<boost::filesystem::path>(&entry.payload)) paths.push_back(path->string());
        }
    }
    return paths;
}

}  // namespace QV_Clipboard

namespace QV_DragDrop {

int Session::chooseOperation(DropFeedback& feedback, int offered, bool preferMove) {
    static constexpr int kMoveFirst[] = {2, 4, 32, 16, 1};
    static constexpr int kCopyFirst[] = {4, 2, 16, 32, 1};
    const int usable = offered & clipboard_.getAllowedOperations();
    operation_ = 0;
    for (int candidate : (preferMove && !alternateOperation_) ? kMoveFirst : kCopyFirst) {
        if (usable & candidate) {
            operation_ = candidate;
            break;
        }
    }
    feedback.operation = operation_;
    return operation_;
}

}  // namespace QV_DragDrop
