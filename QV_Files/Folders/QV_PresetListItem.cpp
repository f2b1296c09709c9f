/*
 * Builds the rows of a preset list from a file path or a database record and works out the name
 * each row shows. Both constructors end in updateDisplayName, which must run again if the record's
 * name or extension changes. A moved-from item has no record, so getters that read it must not be
 * called.
 */
#include "QV_Files/Folders/QV_PresetListItem.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>

#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"

namespace {

using QV_PresetFormatTable::extensionOf;
using QV_PresetFormatTable::Format;

// The suffix a list shows after the name of a preset in another format; null for the native formats, whose name
// alone is shown.
struct FormatSuffix {
    const char* extension;
    const char* suffix;
};
constexpr FormatSuffix kFormatSuffixes[] = {
    {extensionOf(Format::Native), nullptr},
    {".tun", nullptr},
    {extensionOf(Format::AudioUnit), " (AU)"},
    {extensionOf(Format::VST3Preset), " (VST3)"},
    {extensionOf(Format::VST2Program), " (VST)"},
    {extensionOf(Format::NKSSynth), " (NKS)"},
    {extensionOf(Format::NKSEffect), " (NKSFX)"},
    {extensionOf(Format::TFX), " (TFX)"},
};

}  // namespace

PresetListItem::PresetListItem(uint64_t presetID, const std::string& path, const std::string& dbPath,
                               PresetFolder* folder_)
    : record(std::make_unique<QV_Presets::PresetRecord>()), folder(folder_) {
    // "/Sets/Warm Pad.tun" is split into the folder "/Sets", the name "Warm Pad" and the extension
    // ".tun", dot included; getFilePath joins them again.
    boost::filesystem::path file(path);
    record->id = int64_t(presetID);
    record->name = file.stem().string();
    record->extension = file.extension().string();
    record->fsPath = file.parent_path().string();
    record->dbPath = dbPath;
    updateDisplayName();
}

PresetListItem::PresetListItem(std::unique_ptr<QV_Presets::PresetRecord> record_, PresetFolder* folder_)
    : record(std::move(record_)), folder(folder_) {
    updateDisplayName();
}

PresetListItem::PresetListItem(PresetListItem&& other) noexcept
    : record(std::move(other.record)), displayName(std::move(other.displayName)), folder(other.folder) {
    // A moved-from string may hold anything, so it is emptied explicitly.
    other.displayName.clear();
    other.folder = nullptr;
}

PresetListItem& PresetListItem::operator=(PresetListItem&& other) noexcept {
    if (this != &other) {
        record = std::move(other.record);
        displayName = std::move(other.displayName);
        folder = other.folder;
        other.displayName.clear();
        other.folder = nullptr;
    }
    return *this;
}

std::string PresetListItem::getFilePath() const {
    return (boost::filesystem::path(record->fsPath) / (record->name + record->extension)).string();
}

void PresetListItem::updateDisplayName() {
    for (const auto& format : kFormatSuffixes) {
        if (record->extension == format.extension) {
            // An empty displayName makes getDisplayName return the record's name, which saves a
            // second copy of it.
            displayName = format.suffix == nullptr ? std::string() : record->name + format.suffix;
            return;
        }
    }
    // An extension missing from the table stays visible, so the row shows the full file name.
    displayName = record->name + record->extension;
}

std::vector<PresetListItem> PresetListItem::makeItems(std::vector<std::unique_ptr<QV_Presets::PresetRecord>>& records,
                                                      PresetFolder* folder, const Comparator& comparator) {
    std::vector<PresetListItem> items;
    items.reserve(records.size());
    for (auto& record : records) {
        // Null records are skipped, so there can be fewer items than records. The caller's vector
        // keeps its size but is left with null entries.
        if (record) items.emplace_back(std::move(record), folder);
    }
    if (comparator) std::sort(items.begin(), items.end(), comparator);
    return items;
}
