/*
 * Fills the tables that translate a vocabulary's tags into NKS types and modes. Category rows pass
 * through resolveCategory, feature and character rows through addTagMode; both replace the given
 * names by the vocabulary's own before using them as keys, so lookups must use those names too.
 * Pre-defined types and modes are stored as given, without a check against the vocabulary.
 * Repeated calls append in order and keep duplicates.
 */
#include "QV_Files/Formats/NKS_DefaultMapping.h"

#include <cstring>
#include <optional>

#include "QV_Files/Tags/QV_TagDescription.h"

namespace {

void addTagMode(std::map<std::string, std::vector<std::string>>& table, const std::string& name,
                const std::string& mode, const QV_Tags::Group* group) {
    if (!group) return;
    // The key is the found tag's own name rather than the name passed in, so all modes of one tag
    // gather in one list.
    if (const QV_Tags::Tag* tag = QV_Tags::findTagInGroup(*group, name, std::strcmp)) table[tag->name].push_back(mode);
}

}  // namespace

std::optional<NKS_DefaultMapping::NamePair> NKS_DefaultMapping::resolveCategory(const std::string& category,
                                                                              const std::string& subCategory,
                                                                              const QV_Tags::Description& tags) {
    // The group may be found by an alternative name, yet the pair returned holds group->name, so
    // both spellings lead to the same key.
    const QV_Tags::Group* group = tags.findGroupByNameOrAlternative(category);
    if (!group) return std::nullopt;
    const QV_Tags::Tag* tag = QV_Tags::findTagInGroup(*group, subCategory, std::strcmp);
    if (!tag) return std::nullopt;
    return NamePair(group->name, tag->name);
}

void NKS_DefaultMapping::addPreDefinedType(const std::string& type, const std::string& subType) {
    preDefinedTypes.emplace_back(type, subType);
}

void NKS_DefaultMapping::addPreDefinedMode(const std::string& mode) { preDefinedModes.push_back(mode); }

void NKS_DefaultMapping::addType(int32_t mapType, const std::string& category, const std::string& subCategory,
                                 const std::string& type, const std::string& subType,
                                 const QV_Tags::Description& tags) {
    // mapType indexes an array of kMapTypes tables, so a row with -1 or 3 is dropped before the
    // array is touched.
    if (mapType < 0 || mapType >= kMapTypes) return;
    if (std::optional<NamePair> key = resolveCategory(category, subCategory, tags))
        types[mapType][*key].emplace_back(type, subType);
}

void NKS_DefaultMapping::addFeatureMode(const std::string& feature, const std::string& mode,
                                        const QV_Tags::Group* features) {
    addTagMode(featureModes, feature, mode, features);
}

void NKS_DefaultMapping::addCharacterMode(const std::string& character, const std::string& mode,
                                          const QV_Tags::Group* characters) {
    addTagMode(characterModes, character, mode, characters);
}

void NKS_DefaultMapping::addCategoryMode(const std::string& category, const std::string& subCategory,
                                         const std::string& mode, const QV_Tags::Description& tags) {
    if (std::optional<NamePair> key = resolveCategory(category, subCategory, tags)) categoryModes[*key].push_back(mode);
}
