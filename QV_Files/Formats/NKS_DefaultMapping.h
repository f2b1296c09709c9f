#pragma once
// How the tags of a vocabulary translate into NKS types and modes, read from the tags database's NKS tables.
// Rows naming a category, sub-category, feature or character the vocabulary lacks are ignored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QV_Tags {
class Description;
struct Group;
}  // namespace QV_Tags

class NKS_Mapping {
public:
    virtual ~NKS_Mapping() = default;
};

class NKS_DefaultMapping : public NKS_Mapping {
public:
    using NamePair = std::pair<std::string, std::string>;  // (category, sub-category) or (type, sub-type)

    NKS_DefaultMapping() = default;

    // The vocabulary's own names of a category tag named by name or alternative name; none when the vocabulary
    // lacks the category or the tag. The tables below are keyed by these names.
    static std::optional<NamePair> resolveCategory(const std::string& category, const std::string& subCategory,
                                                   const QV_Tags::Description& tags);

    void addPreDefinedType(const std::string& type, const std::string& subType);
    void addPreDefinedMode(const std::string& mode);
    // Map types 0, 1 and 2 have a table each; category and sub-category are stored by the vocabulary's names.
    void addType(int32_t mapType, const std::string& category, const std::string& subCategory,
                 const std::string& type, const std::string& subType, const QV_Tags::Description& tags);
    void addFeatureMode(const std::string& feature, const std::string& mode, const QV_Tags::Group* features);
    void addCharacterMode(const std::string& character, const std::string& mode, const QV_Tags::Group* characters);
    void addCategoryMode(const std::string& category, const std::string& subCategory, const std::string& mode,
                         const QV_Tags::Description& tags);

    static constexpr int32_t kMapTypes = 3;
    const std::map<NamePair, std::vector<NamePair>>& getTypes(int32_t mapType) const { return types[mapType]; }
    const std::map<std::string, std::vector<std::string>>& getFeatureModes() const { return featureModes; }
    const std::map<std::string, std::vector<std::string>>& getCharacterModes() const { return characterModes; }
    const std::map<NamePair, std::vector<std::string>>& getCategoryModes() const { return categoryModes; }
    const std::vector<NamePair>& getPreDefinedTypes() const { return preDefinedTypes; }
    const std::vector<std::string>& getPreDefinedModes() const { return preDefinedModes; }

private:
    std::map<NamePair, std::vector<NamePair>> types[kMapTypes];
    std::map<std::string, std::vector<std::string>> featureModes;
    std::map<std::string, std::vector<std::string>> characterModes;
    std::map<NamePair, std::vector<std::string>> categoryModes;
    std::vector<NamePair> preDefinedTypes;
    std::vector<std::string> preDefinedModes;
};
