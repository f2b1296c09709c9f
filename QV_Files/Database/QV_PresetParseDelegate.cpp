/*
 * Fills a scanned preset from the text of its meta block. The parser calls the delegate in the
 * order of the text: beginKey chooses a plain field or a tag group, beginCategory narrows the
 * group to a sub-group, and addValue stores the value by what those two left behind. Tag names are
 * turned into ids through the lookup; names it does not know are not stored in the preset.
 */
#include "QV_Files/Database/QV_PresetParseDelegate.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_MetaBlockReader.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace QV_Presets {

namespace {

// Builds the name used in the log and in the count of dropped tags: "Key:Category:Value", or
// "Key:Value" when the category is empty, so that no double colon appears.
std::string fullTagName(std::string_view key, std::string_view category, std::string_view value) {
    std::string name(key);
    name += ':';
    if (!category.empty()) {
        name += category;
        name += ':';
    }
    name += value;
    return name;
}

// Old blocks ("/*@meta") were written in Mac OS Roman; both kinds may carry backslash escapes.
std::string plainText(std::string_view value, int encoding) {
    // Converted before unescaping, because unescapeText is given the UTF-8 text and its length,
    // which can differ from the length of the original bytes.
    const std::string utf8 = QV_STD::codepageToUTF8(value.data(), long(value.size()), encoding);
    return QV_STD::unescapeText(utf8.c_str(), utf8.size());
}

}  // namespace

void PresetParseDelegate::handleFavourites(int) {
    throw std::runtime_error("favourties can't be defined in presets");
}

void PresetParseDelegate::beginKey(std::string_view key) {
    // Both flags are cleared for each key; otherwise a value without a category could land in the
    // sub-group of an earlier key.
    groupFound = false;
    subGroupFound = false;
    if (key == "Author") {
        fieldType = Author;
    } else if (key == "Usage") {
        fieldType = Usage;
    } else if (key == "Description") {
        fieldType = Description;
    } else if (key == "Bank") {
        fieldType = Bank;
    } else {
        fieldType = Tags;
        std::tie(groupID, groupFound) = lookup->findGroupID(key, 0, false);
        if (!groupFound)
            QV_STD::printMessage("error: tag-category %s not in definition file!\n", std::string(key).c_str());
    }
}

void PresetParseDelegate::beginCategory(std::string_view key, std::string_view category,
                                        std::optional<std::string_view>) {
    auto [id, found] = lookup->findGroupID(key, 0, false);
    if (!found) {
        QV_STD::printMessage("error: tag list has not tag-category with name %s requested by %s\n",
                             std::string(key).c_str(), std::string(category).c_str());
        // The unknown key was already reported by beginKey; its group id is used again so that the
        // search below can still be made.
        id = groupID;
    } else if (id != groupID) {
        // The category must belong to the key just begun; a different group id means the two calls
        // do not match.
        throw std::runtime_error("error: tag list category set to different category");
    }
    std::tie(subGroupID, subGroupFound) = lookup->findGroupID(category, id, groupFound);
}

void PresetParseDelegate::addValue(std::string_view key, std::string_view category, std::string_view value,
                                   std::optional<std::string_view>, int encoding) {
    switch (fieldType) {
        // beginKey never chooses None, so a value arriving here had no key before it.
        case None: throw std::runtime_error("no tag type set");
        case Author:
            preset->author = plainText(value, encoding);
            // The placeholder is stored as an empty author, the same as no author at all; the bank
            // is treated alike below.
            if (preset->author == "[no Author]") {
                QV_STD::printMessage("[unknown] author name found.");
                preset->author.clear();
            }
            break;
        // Assigned, not appended: when the field has several values, the last one stays.
        case Usage: preset->usage = plainText(value, encoding); break;
        case Description: preset->description = plainText(value, encoding); break;
        case Bank:
            preset->bank = plainText(value, encoding);
            if (preset->bank == "[no Bank]") {
                QV_STD::printMessage("[no bank] bank name found.");
                preset->bank.clear();
            }
            break;
        case Tags: mergeTag(key, category, value); break;
    }
}

void PresetParseDelegate::mergeTag(std::string_view key, std::string_view category, std::string_view value) {
    int64_t group = 0;
    // The sub-group wins over the group. If the category is unknown but the key is known, the
    // value is looked up in the key's own group instead.
    if (subGroupFound) {
        group = subGroupID;
    } else if (groupFound) {
        group = groupID;
    } else {
        return;
    }
    const auto [tagID, found] = lookup->findTagID(value, group);
    if (!found) {
        // Counted by full name in the database, not in the preset, so the counts add up over all
        // presets parsed with it.
        ++database->droppedTags[fullTagName(key, category, value)];
        return;
    }
    // A tag id is kept once per preset, at the place of its first appearance.
    if (std::find(preset->tags.begin(), preset->tags.end(), tagID) != preset->tags.end()) {
        QV_FormattedLog::print("Tag '{}' found twice in meta data of '{}/{}'. Will merge tags in database.",
                               fullTagName(key, category, value), preset->dbPath,
                               boost::filesystem::path(preset->fsPath).filename().string());
        return;
    }
    preset->tags.push_back(tagID);
}

// The text is copied into a string of its own before the temporary reader is destroyed, so the
// result does not depend on it.
std::string readMetaBlockText(const std::string& fsPath) { return std::string(MetaBlockReader().read(fsPath)); }

// For a single preset: makes a lookup just for this call. A caller with many presets can pass one
// lookup to the overload below.
void parseMetaBlock(Database::Impl& database, ScannedPreset& preset, std::string_view text) {
    ScanTagLookup lookup(database.connection, database.tagDescription);
    parseMetaBlock(database, lookup, preset, text);
}

void parseMetaBlock(Database::Impl& database, ScanTagLookup& lookup, ScannedPreset& preset, std::string_view text) {
    // The delegate writes into the preset while parsing runs, so fields set before an exception
    // keep their new values.
    PresetParseDelegate delegate(&database, &lookup, &preset);
    QV_Parser::parse(text, &delegate);
}

}  // namespace QV_Presets
