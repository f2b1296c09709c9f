#pragma once
// The records a JSON dialog description is parsed into, the layout results written into them, and the defaults a
// dialog delegate hands the layout. Plain values: a description owns its whole control tree.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"

namespace QV_Dialog {

enum class Type : int32_t { Unknown = 0, Alert = 1, Dialog = 2 };

enum class ControlType : int32_t {
    Unknown = 0,
    Label = 1,
    Button = 2,
    CheckBox = 3,
    TextInput = 4,
    MultilineTextInput = 5,
    ScrollableText = 6,
    VStack = 7,
    HStack = 8,
    Spacer = 9,
    Fixed = 10,
};

enum class Alignment : int32_t { None = 0, Center = 1, Leading = 2, Trailing = 3 };

// Leading is left and Trailing right; in points.
struct Padding {
    float leading = 0.0f;
    float trailing = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

struct ControlDescription {
    ControlType type = ControlType::Unknown;
    std::optional<std::string> tag;
    std::optional<std::string> text;
    std::optional<int32_t> maxTextSize;
    std::optional<std::string> value;
    std::optional<std::string> action;
    std::optional<int32_t> posX;
    std::optional<int32_t> posY;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    std::optional<Padding> padding;
    std::optional<Alignment> hAlign;
    std::optional<Alignment> vAlign;
    std::optional<int32_t> hWeight;
    std::optional<int32_t> vWeight;
    std::optional<int32_t> tabIndex;
    std::vector<std::string> flags;
    std::vector<ControlDescription> children;
    // Written by the layout.
    QV_Rect frame;
    Padding paddingInEffect;
    int32_t hAlignInEffect = 0;
    int32_t vAlignInEffect = 0;

    bool isDefault() const;
};

struct DialogDescription {
    Type type = Type::Unknown;
    std::string text;
    std::optional<int32_t> posX;
    std::optional<int32_t> posY;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    ControlDescription root;
    // The dialog box in editor coordinates, written by the layout.
    QV_Rect rect;
};

// The defaults a delegate gives the layout.
struct Metrics {
    Padding defaultPadding;
    int32_t defaultVAlign = 0;
    int32_t defaultHAlign = 0;
    float unused = 0.0f;
    Padding rootPadding;
    float scale = 1.0f;
};

// "Unknown" .. "Dialog"; an empty text outside the range.
const char* typeName(Type type);
// "Unknown" .. "Fixed", matched exactly; an empty text above 10.
const char* controlTypeName(ControlType type);
std::optional<ControlType> controlTypeFromName(const std::string& name);
std::optional<Alignment> alignmentFromName(const std::string& name);

}  // namespace QV_Dialog
