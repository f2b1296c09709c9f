#pragma once
// Reading a preset's meta block into a QV_Presets::MetaData record: the four text fields, stored as their bytes
// stand in the block (still escaped, in the block's code page). Tags are left to delegates that know the
// vocabulary.
#include <string_view>

#include "QV_Files/Tags/QV_MetaBlockParser.h"
#include "QV_Files/Database/QV_PresetMetaData.h"

namespace QV_Parser {

class MetaDelegate : public Delegate {
public:
    explicit MetaDelegate(QV_Presets::MetaData& meta) : meta(meta) {}

    void handleFavourites(int) override {}
    void beginKey(std::string_view) override {}
    void beginCategory(std::string_view, std::string_view, std::optional<std::string_view>) override {}
    // "Author", "Usage", "Description" and "Bank" replace the field of that name; other keys are ignored.
    void addValue(std::string_view key, std::string_view category, std::string_view value,
                  std::optional<std::string_view> alias, int encoding) override;
    bool finish() override { return true; }
    bool categoryPerValue() override { return true; }
    bool requiresMetaHeader() override { return true; }
    void setDisplaysGroups(bool) override {}

private:
    QV_Presets::MetaData& meta;
};

// A fresh record filled from the block at the start of the text; empty when the text has no block.
QV_Presets::MetaData parseMetaData(std::string_view text);

}  // namespace QV_Parser
