#pragma once
// Fills one scanned preset from its meta block: author, usage, description and bank as UTF-8 text, and the tags
// of each category as tag ids of the tags database, found through the scan's tag lookup. Tags that match nothing
// are counted in the database's dropped-tag table, which the full scan reports once per pass.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "QV_Files/Tags/QV_MetaBlockParser.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_ScanTagLookup.h"
#include "QV_Files/Database/QV_ScannedPreset.h"

namespace QV_Presets {

class PresetParseDelegate : public QV_Parser::Delegate {
public:
    PresetParseDelegate(Database::Impl* database, ScanTagLookup* lookup, ScannedPreset* preset)
        : database(database), lookup(lookup), preset(preset) {}

    // Favourite marks belong to the library, never to a file: throws.
    void handleFavourites(int number) override;
    void beginKey(std::string_view key) override;
    void beginCategory(std::string_view key, std::string_view category,
                       std::optional<std::string_view> alias) override;
    void addValue(std::string_view key, std::string_view category, std::string_view value,
                  std::optional<std::string_view> alias, int encoding) override;
    bool finish() override { return true; }
    bool categoryPerValue() override { return false; }
    bool requiresMetaHeader() override { return true; }
    void setDisplaysGroups(bool) override {}

private:
    enum FieldType { None = 0, Author = 1, Usage = 2, Description = 3, Bank = 4, Tags = 5 };

    void mergeTag(std::string_view key, std::string_view category, std::string_view value);

    Database::Impl* database;
    ScanTagLookup* lookup;
    int64_t groupID = 0;
    bool groupFound = false;
    int64_t subGroupID = 0;
    bool subGroupFound = false;
    FieldType fieldType = None;
    ScannedPreset* preset;
};

// The start of a preset file that holds its meta block, read into memory: a mapped file that shrinks while it is
// parsed would crash the host. Throws std::runtime_error when the file cannot be read.
std::string readMetaBlockText(const std::string& fsPath);
// Parses the text into the preset; the delegate's exceptions pass through, leaving what was set before. Without a
// lookup of the caller's, the tags are looked up for this text alone.
void parseMetaBlock(Database::Impl& database, ScannedPreset& preset, std::string_view text);
void parseMetaBlock(Database::Impl& database, ScanTagLookup& lookup, ScannedPreset& preset, std::string_view text);

}  // namespace QV_Presets
