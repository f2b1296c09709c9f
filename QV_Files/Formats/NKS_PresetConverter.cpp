#include "QV_Files/Formats/NKS_PresetConverter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "QV_Files/Formats/NKS_DefaultMapping.h"
#include "QV_Files/Tags/QV_MetaBlockParser.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace {

// The meta block at the head of a preset text, in UTF-8, with its tags by the names the block gives them.
struct BlockMeta {
    std::string author;
    std::string description;
    std::string usage;
    std::string bank;
    std::vector<NKS_DefaultMapping::NamePair> categories;  // (category, tag)
    std::vector<std::string> features;
    std::vector<std::string> characters;
};

class BlockMetaReader : public QV_Parser::Delegate {
public:
    explicit BlockMetaReader(BlockMeta& meta) : meta(meta) {}

    void handleFavourites(int) override {}
    void beginKey(std::string_view) override {}
    void beginCategory(std::string_view, std::string_view, std::optional<std::string_view>) override {}
    void addValue(std::string_view key, std::string_view category, std::string_view value,
                  std::optional<std::string_view>, int encoding) override {
        if (key == "Author") {
            meta.author = unescaped(value, encoding);
        } else if (key == "Description") {
            meta.description = unescaped(value, encoding);
        } else if (key == "Usage") {
            meta.usage = unescaped(value, encoding);
        } else if (key == "Bank") {
            meta.bank = unescaped(value, encoding);
        } else if (key == "Categories") {
            meta.categories.emplace_back(utf8(category, encoding), utf8(value, encoding));
        } else if (key == "Features") {
            meta.features.push_back(utf8(value, encoding));
        } else if (key == "Character") {
            meta.characters.push_back(utf8(value, encoding));
        }
    }
    bool finish() override { return true; }
    // A tag written without its category names a sub-group by the tag that stands for it.
    bool categoryPerValue() override { return true; }
    bool requiresMetaHeader() override { return true; }
    void setDisplaysGroups(bool) override {}

private:
    // Old blocks ("/*@meta") are in Mac OS Roman; tag names are written unescaped, the four texts escaped.
    static std::string utf8(std::string_view text, int encoding) {
        return QV_STD::codepageToUTF8(text.data(), long(text.size()), encoding);
    }
    static std::string unescaped(std::string_view text, int encoding) {
        const std::string converted = utf8(text, encoding);
        return QV_STD::unescapeText(converted.c_str(), converted.size());
    }

    BlockMeta& meta;
};

template <typename T>
void appendOnce(std::vector<T>& list, T value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

void appendModes(std::vector<std::string>& modes, const std::vector<std::string>& more) {
    for (const std::string& mode : more) appendOnce(modes, mode);
}

// The vocabulary's own names of the tags the block lists under a group.
std::vector<std::string> resolveTags(const QV_Tags::Description& vocabulary, const char* groupName,
                                     const std::vector<std::string>& names) {
    std::vector<std::string> resolved;
    const QV_Tags::Group* group = vocabulary.findGroup(groupName, std::strcmp);
    if (group == nullptr) return resolved;
    for (const std::string& name : names)
        if (const QV_Tags::Tag* tag = QV_Tags::findTagInGroup(*group, name, std::strcmp)) resolved.push_back(tag->name);
    return resolved;
}

// Types and modes of the block's tags. A mono or poly character picks the mapping's mono or poly types of a
// category, where it has any; the plain ones otherwise.
std::pair<std::vector<std::vector<std::string>>, std::vector<std::string>> typesAndModes(
    const BlockMeta& meta, const QV_Tags::Description& vocabulary, const NKS_DefaultMapping& mapping) {
    std::vector<std::vector<std::string>> types;
    std::vector<std::string> modes;
    const std::vector<std::string> characters = resolveTags(vocabulary, "Character", meta.characters);
    const auto hasCharacter = [&](const char* name) {
        return std::find(characters.begin(), characters.end(), name) != characters.end();
    };
    const int32_t voicing = hasCharacter("Mono") ? 1 : hasCharacter("Poly") ? 2 : 0;

    for (const auto& [category, tag] : meta.categories) {
        const std::optional<NKS_DefaultMapping::NamePair> key =
            NKS_DefaultMapping::resolveCategory(category, tag, vocabulary);
        if (!key) continue;
        const std::vector<NKS_DefaultMapping::NamePair>* mapped = nullptr;
        for (int32_t mapType : {voicing, 0}) {
            const auto& table = mapping.getTypes(mapType);
            if (auto found = table.find(*key); found != table.end() && !mapped) mapped = &found->second;
        }
        if (mapped)
            for (const auto& [type, subType] : *mapped)
                appendOnce(types, subType.empty() ? std::vector<std::string>{type} : std::vector<std::string>{type, subType});
        if (auto categoryModes = mapping.getCategoryModes().find(*key); categoryModes != mapping.getCategoryModes().end())
            appendModes(modes, categoryModes->second);
    }
    for (const std::string& feature : resolveTags(vocabulary, "Features", meta.features))
        if (auto found = mapping.getFeatureModes().find(feature); found != mapping.getFeatureModes().end())
            appendModes(modes, found->second);
    for (const std::string& character : characters)
        if (auto found = mapping.getCharacterModes().find(character); found != mapping.getCharacterModes().end())
            appendModes(modes, found->second);
    return {std::move(types), std::move(modes)};
}

}  // namespace

bool NKS_PresetConverter::convert(NKS_Data& data, const Input& input, const uint8_t* state, size_t length,
                                  QV_Tags::Description* vocabulary) {
    if (input.name.empty() || state == nullptr || length == 0) return false;
    BlockMeta meta;
    BlockMetaReader reader(meta);
    QV_Parser::parse(std::string_view(reinterpret_cast<const char*>(state), length), &reader);

    SoundInfoChunk& info = data.soundInfo;
    info.setTextValue("name", input.name);
    info.setTextValue("vendor", input.vendor);
    info.setTextValue("deviceType", input.deviceType);
    std::vector<std::string> bankChain = input.bankChain;
    if (!meta.bank.empty()) bankChain.push_back(meta.bank);
    info.setTextListValue("bankchain", std::move(bankChain));
    if (!meta.author.empty()) info.setTextValue("author", meta.author);
    std::string comment = meta.description;
    if (!meta.usage.empty()) comment += (comment.empty() ? "" : "\n\n") + meta.usage;
    if (!comment.empty()) info.setTextValue("comment", comment);

    const NKS_DefaultMapping* mapping = vocabulary ? vocabulary->getNKSMapping() : nullptr;
    if (mapping == nullptr) return false;
    auto [types, modes] = typesAndModes(meta, *vocabulary, *mapping);
    if (!modes.empty()) info.setTextListValue("modes", std::move(modes));
    if (types.empty()) return false;
    info.setTextTableValue("types", std::move(types));
    return true;
}
