/*
 * Translates the dialog enums to and from the names used in descriptions. The tables are indexed
 * by enum value, so their order must follow the enum declarations.
 */
#include "QV_View/Dialogs/QV_DialogTypes.h"

#include <algorithm>
#include <array>

namespace QV_Dialog {

namespace {

constexpr std::array<const char*, 11> kControlTypeNames = {
    "Unknown", "Label", "Button", "CheckBox", "TextInput", "MultilineTextInput", "ScrollableText",
    "VStack",  "HStack", "Spacer", "Fixed"};
constexpr std::array<const char*, 4> kAlignmentNames = {"None", "Center", "Leading", "Trailing"};

}  // namespace

bool ControlDescription::isDefault() const { return std::find(flags.begin(), flags.end(), "Default") != flags.end(); }

const char* typeName(Type type) {
    switch (type) {
    case Type::Unknown: return "Unknown";
    case Type::Alert: return "Alert";
    case Type::Dialog: return "Dialog";
    }
    return "";
}

const char* controlTypeName(ControlType type) {
    // A negative value turns into a huge size_t, so one comparison covers both ends: -1 and 11
    // both give an empty text.
    const auto index = size_t(int32_t(type));
    return index < kControlTypeNames.size() ? kControlTypeNames[index] : "";
}

// The match is case-sensitive: "button" gives nullopt, while "Unknown" is found and gives
// ControlType::Unknown.
std::optional<ControlType> controlTypeFromName(const std::string& name) {
    for (size_t i = 0; i < kControlTypeNames.size(); ++i)
        if (name == kControlTypeNames[i]) return ControlType(int32_t(i));
    return std::nullopt;
}

std::optional<Alignment> alignmentFromName(const std::string& name) {
    for (size_t i = 0; i < kAlignmentNames.size(); ++i)
        if (name == kAlignmentNames[i]) return Alignment(int32_t(i));
    return std::nullopt;
}

}  // namespace QV_Dialog
