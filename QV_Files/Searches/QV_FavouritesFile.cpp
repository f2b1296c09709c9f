// Favourites files (".krl-fav"): the presets of one or all favourite marks as JSON, by folder, name and extension,
// so that the marks can be carried into another library. The file is outside input: every value is checked for its
// type, and every failure becomes an error text instead of an exception.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <tuple>

#include "QV_Files/Searches/QV_FavouriteNames.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"

namespace QV_Presets {

namespace {

const char* const kMarksKey = "tag-category-fav";

// Refused when the file names another product; a missing or non-text member throws.
std::optional<std::string> checkHeader(const nlohmann::json& root, const char* key, const char* label,
                                       const std::string& expected) {
    const std::string found = root.at(key).get<std::string>();
    if (found == expected) return std::nullopt;
    return fmt::format("{} is {}, but expected {}.", label, found, expected);
}

// The given mark alone, else every mark of the favourites group from the first one on.
std::vector<int> marksToTransfer(std::optional<int> given, int first, const QV_Tags::Description& vocabulary) {
    if (given) return {*given};
    std::vector<int> marks;
    const int count = int(vocabulary.getGroups().front()->tags.size());
    for (int mark = first; mark < count; ++mark) marks.push_back(mark);
    return marks;
}

std::string targetMarkName(int mark) { return mark == 0 ? "Junk" : "Favourite " + std::to_string(mark); }

}  // namespace

bool Database::Impl::writeFavouritesFile(const std::string& path, const std::string& manufacturer,
                                         const std::string& mainProduct, const std::string& subProduct,
                                         std::optional<int> mark) {
    if (tagDescription.getGroups().empty()) return false;
    try {
        nlohmann::json root = nlohmann::json::object();
        root["file_type"] = "favourites";
        root["manufacturer"] = manufacturer;
        root["main_product"] = mainProduct;
        root["sub_product"] = subProduct;
        // Junk goes out only when asked for by itself.
        const std::vector<int> marks = marksToTransfer(mark, 1, tagDescription);
        nlohmann::json& exported = root[kMarksKey];
        exported = nlohmann::json::object();
        for (int exportedMark : marks) {
            const int64_t tagID = tagDescription.getFavouriteTagID(exportedMark);
            nlohmann::json& entries = exported[getFavouriteName(exportedMark)];
            entries = nlohmann::json::array();
            for (const auto& record : getPresets(sqlSelectPresetsWithTag(tagID, true, std::nullopt, false), {}, nullptr))
                entries.push_back({{"db_path", record->dbPath}, {"name", record->name}, {"extension", record->extension}});
        }
        // Everything is built before the file is touched, so a failing statement leaves an existing file as it was.
        const std::string text = root.dump(4) + "\n";
        // What earlier writes of this file left when they were killed goes with this one.
        QV_WriterLeftovers::removeTemporariesOf(path);
        QV_ReplacingFile file(path);
        if (!file.isOpen()) {
            QV_FormattedLog::print("ERROR: Could not open/create file at '{}'", path);
            return false;
        }
        file.write(text.data(), text.size());
        if (file.commit()) return true;
        QV_FormattedLog::print("Error writing favourties file to {} - {}", path, file.error());
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Error writing favourties file to {} - {}", path, e.what());
    }
    return false;
}

FavouritesImportResult Database::Impl::readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                                          const std::string& mainProduct,
                                                          const std::string& subProduct,
                                                          std::optional<int> sourceMark,
                                                          std::optional<int> targetMark) {
    FavouritesImportResult result;
    if (tagDescription.getGroups().empty()) return result;
    try {
        const nlohmann::json root = parseFavouritesFile(path);
        for (auto [key, label, expected] : {std::tuple{"manufacturer", "manufacturer", &manufacturer},
                                            std::tuple{"main_product", "main product", &mainProduct},
                                            std::tuple{"sub_product", "sub product", &subProduct}}) {
            if ((result.error = checkHeader(root, key, label, *expected))) return result;
        }
        const std::vector<int> marks = marksToTransfer(sourceMark, 0, tagDescription);
        const auto section = root.find(kMarksKey);
        if (section == root.end() || !section->is_object()) return result;
        for (int mark : marks) {
            const auto entries = section->find(getFavouriteName(mark));
            if (entries == section->end()) continue;
            result.marks.push_back(mark);
            const int target = targetMark.value_or(mark);
            for (const nlohmann::json& entry : *entries) {
                const std::string dbPath = entry.at("db_path").get<std::string>();
                const std::string name = entry.at("name").get<std::string>();
                const std::string extension = entry.at("extension").get<std::string>();
                const OptionalPresetID preset = findPresetID(name, extension, dbPath);
                if (!preset.second) {
                    QV_FormattedLog::print("Error: file '{}/{}{}' not found. Can not apply {}.", dbPath, name,
                                           extension, targetMarkName(target));
                    continue;
                }
                // Mark positions and tag ids of the favourites group are the same numbers.
                if (getFavourite(preset.first) != std::optional<int32_t>(target)) setFavourite(preset.first, target);
            }
        }
    } catch (const std::exception& e) {
        result.marks.clear();
        result.error = fmt::format("Error reading favourites file {} - {}", path, e.what());
    }
    return result;
}

}  // namespace QV_Presets
