// Names of the converter types, as the editor's value-display settings show and accept them.
#include <array>
#include <string_view>

#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace QV_ValueToString {
namespace {

struct KindName {
    int32_t kind;
    const char* name;
};

// Ascending by kind: the name look-up returns the lowest kind with a matching name. "Balace" is the stored
// spelling that saved display settings use.
constexpr std::array<KindName, 10> kTypeNames = {{{0, "Generic"},
                                                  {1, "Ratio"},
                                                  {2, "Mix"},
                                                  {4, "Percent"},
                                                  {5, "Hertz"},
                                                  {6, "Milliseconds"},
                                                  {7, "Decibel"},
                                                  {8, "InchPerSecond"},
                                                  {10, "Balace"},
                                                  {11, "Custom"}}};

}  // namespace

const char* getConverterTypeNames(int32_t kind) {
    for (const KindName& entry : kTypeNames)
        if (entry.kind == kind) return entry.name;
    return "";
}

std::optional<int32_t> converterTypeFromName(std::string_view name) {
    for (const KindName& entry : kTypeNames)
        if (name == entry.name) return entry.kind;
    return std::nullopt;
}

}  // namespace QV_ValueToString
