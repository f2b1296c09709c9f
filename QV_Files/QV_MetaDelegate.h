#pragma once
// Reading a preset's meta block into its record: the author, usage, description and bank texts, as they stand.
#include <string_view>

#include "QV_Files/QV_MetaBlockParser.h"
#include "QV_Files/QV_PresetMetaData.h"

namespace QV_Parser {

class MetaDelegate : public Delegate {
public:
    explicit MetaDelegate(QV_Presets::MetaData& meta) : meta_(meta) {}
    void handleFavourites(int) override {}
    void beginKey(std::string_view) override {}
    void beginCategory(std::string_view, std::string_view, std::optional<std::string_view>) override {}
    void addValue(std::string_view key, std::string_view category, std::string_view value,
                  std::optional<std::string_view> alias, int encoding) override;
    bool finish() override { return true; }
    bool categoryPerValue() override { return true; }
    bool requiresMetaHeader() override { return true; }
    void setDisplaysGroups(bool) override {}

private:
    QV_Presets::MetaData& meta_;
};

// A fresh record filled from the meta block at the start of the text; empty without one.
QV_Presets::MetaData parseMetaData(std::string_view text);

}  // namespace QV_Parser
