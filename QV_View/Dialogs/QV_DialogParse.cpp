// The description format: a wrong JSON type counts as an absent key without a message, except for "Padding" and
// the size taken from the values map; every other fault is one log line and parsing goes on.
#include "QV_View/Dialogs/QV_DialogParse.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Dialog {

namespace {

using json = nlohmann::json;

template <typename... Args>
void logDialog(fmt::format_string<Args...> format, Args&&... args) {
    QV_STD::printText(fmt::format(format, std::forward<Args>(args)...).c_str());
}

// Returns null both for a missing key and for a value that is no object, so callers can ask
// without checking first. The pointer leads into the given JSON, which must outlive it and stay
// unchanged.
const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// A JSON integer (signed or unsigned) that fits 32 bits; anything else counts as absent.
std::optional<int32_t> integerOf(const json& value) {
    // Unsigned has to be tested first, because is_number_integer is true for unsigned values as
    // well and reading a huge one as int64_t would change it. 3000000000 is above the 32-bit
    // maximum and so counts as absent, as does a floating-point 5.0.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return int32_t(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return int32_t(number);
    }
    return std::nullopt;
}

std::optional<int32_t> integerMember(const json& object, const char* key) {
    const json* value = member(object, key);
    return value ? integerOf(*value) : std::nullopt;
}

// A negative box size would turn the layout's arithmetic upside down: it counts as absent.
std::optional<int32_t> sizeMember(const json& object, const char* key, std::string_view owner) {
    // Zero passes and stays an explicit size; only a missing size lets the layout choose one.
    std::optional<int32_t> size = integerMember(object, key);
    if (size && *size < 0) {
        logDialog("ERROR(dialog): negative {} in {} counts as absent.", key, owner);
        return std::nullopt;
    }
    return size;
}

std::optional<Alignment> alignmentMember(const json& object, const char* key) {
    std::optional<std::string> name = stringMember(object, key);
    return name ? alignmentFromName(*name) : std::nullopt;
}

// Values for a control are stored under its tag followed directly by the word: tag "Name" and word
// "Text" look up "NameText". A control without a tag can't be overridden. The pointer leads into
// the map.
const std::string* lookUp(const Values& values, const std::optional<std::string>& tag, const char* word) {
    if (!tag) return nullptr;
    auto found = values.find(*tag + word);
    return found == values.end() ? nullptr : &found->second;
}

// "Controls" as a list: an array, or one object as an array of one; anything else is empty.
std::vector<const json*> controlList(const json& object) {
    // The list holds pointers into the given JSON and copies nothing. Elements of any type are
    // taken over; parseControl sorts out those that are no objects.
    std::vector<const json*> list;
    const json* controls = member(object, "Controls");
    if (!controls) return list;
    if (controls->is_array()) {
        for (const json& element : *controls) list.push_back(&element);
    } else if (controls->is_object()) {
        list.push_back(controls);
    }
    return list;
}

// Accepts one integer for all four sides, so 8 means 8 everywhere, or an object with all four
// keys. An object with a side missing is rejected as a whole: control.padding stays unset and the
// layout falls back to the default of the metrics.
void readPadding(const json& object, ControlDescription& control) {
    const json* padding = member(object, "Padding");
    if (!padding) return;
    if (std::optional<int32_t> all = integerOf(*padding)) {
        const auto side = float(*all);
        control.padding = Padding{side, side, side, side};
        return;
    }
    if (padding->is_object()) {
        std::optional<int32_t> leading = integerMember(*padding, "Leading");
        std::optional<int32_t> trailing = integerMember(*padding, "Trailing");
        std::optional<int32_t> top = integerMember(*padding, "Top");
        std::optional<int32_t> bottom = integerMember(*padding, "Bottom");
        if (leading && trailing && top && bottom) {
            control.padding = Padding{float(*leading), float(*trailing), float(*top), float(*bottom)};
            return;
        }
        logDialog("ERROR(dialog): object for key {} requires int member for keys {}, {}, {}, {}.", "Padding",
                  "Leading", "Trailing", "Top", "Bottom");
        return;
    }
    logDialog("ERROR(dialog): element for key {} is neither object nor number", "Padding");
}

// Needs control.tag to be set, since the tag leads to the overrides in the values map. Text from
// that map replaces the description's text before translation, so it is translated as well.
void readTextAndTranslation(const json& object, const Values& values, const Translator& translator,
                            ControlDescription& control) {
    control.text = stringMember(object, "Text");
    if (const std::string* given = lookUp(values, control.tag, "Text")) control.text = *given;
    if (!control.text || !translator) return;
    bool translate = false;
    const json* flag = member(object, "TranslateText");
    // A boolean in the description decides, even when it is false. Only without one is the values
    // map asked, where nothing but the exact text "true" switches translation on.
    if (flag && flag->is_boolean()) {
        translate = flag->get<bool>();
    } else if (const std::string* asked = lookUp(values, control.tag, "TranslateText")) {
        translate = *asked == "true";
    }
    if (translate) control.text = translator(*control.text);
}

void readMaxTextSize(const json& object, const Values& values, ControlDescription& control) {
    control.maxTextSize = integerMember(object, "MaxTextSize");
    // A size in the values map wins over the one in the description.
    const std::string* given = lookUp(values, control.tag, "Size");
    if (!given) return;
    try {
        // std::stoi reads the leading number and ignores what follows, so "12px" gives 12, while
        // "px" throws. The assignment happens only after a successful conversion.
        control.maxTextSize = std::stoi(*given);
    } catch (const std::exception& error) {
        // Both invalid_argument and out_of_range: the earlier size stays.
        logDialog("ERROR(dialog): MaxTextSize parameter error: {}", error.what());
    }
}

// Runs once the control's keys and overrides are in place. It rejects nothing: apart from the
// action filled in for a Button, it only logs, and the control stays in the dialog.
void checkByType(ControlDescription& control) {
    const bool hasText = control.text.has_value();
    switch (control.type) {
    case ControlType::Label:
        if (!hasText) logDialog("ERROR(dialog): Label requries name.");
        break;
    case ControlType::Button:
        if (control.action && !hasText) {
            logDialog("ERROR(dialog): Button requries name.");
        } else if (hasText && !control.action) {
            // The text used here has already been through the values map and the translation, so a
            // Button shown as "Ja" reports "Ja" as its action. A Button whose action must not
            // depend on the language needs its own "Action" key.
            control.action = *control.text;
            logDialog("NOTE(dialog): Button '{}' has no action. Will use name as action.", *control.text);
        } else if (!hasText && !control.action) {
            logDialog("ERROR(dialog): Button '{}' requires name & action.", "");
        }
        break;
    case ControlType::CheckBox:
        if (!control.tag) logDialog("ERROR(dialog): CheckBox '{}' requires tag.", control.text.value_or(""));
        break;
    case ControlType::TextInput:
    case ControlType::MultilineTextInput:
        if (!control.tag)
            logDialog("ERROR(dialog): TextInput/MultilineTextInput '{}' requires tag.", control.text.value_or(""));
        break;
    default: break;
    }
    const bool takesSize = control.type == ControlType::TextInput || control.type == ControlType::MultilineTextInput;
    if (control.maxTextSize && !takesSize) logDialog("ERROR(dialog): Only (Multiline)TextInput can have key '{}'.", "MaxTextSize");
}

// Declared ahead because parseControl and parseList call each other, once for each level of
// nesting.
std::vector<ControlDescription> parseList(const std::vector<const json*>& list, std::string_view name,
                                          const Values& values, const Translator& translator, int depth);

// Returns nothing for an element that is no object or has no usable type; its children are then
// dropped with it.
std::optional<ControlDescription> parseControl(const json& object, std::string_view name, const Values& values,
                                               const Translator& translator, int depth) {
    if (!object.is_object()) return std::nullopt;
    std::optional<std::string> typeText = stringMember(object, "Type");
    std::optional<ControlType> type = typeText ? controlTypeFromName(*typeText) : std::nullopt;
    if (!type) {
        logDialog("ERROR(dialog): Dialog contains controls without Type field.");
        return std::nullopt;
    }
    ControlDescription control;
    control.type = *type;
    // The tag has to be read before the text, value and size, because their overrides are looked
    // up by it.
    control.tag = stringMember(object, "Tag");
    readTextAndTranslation(object, values, translator, control);
    control.action = stringMember(object, "Action");
    // A boolean is stored as the text "true" or "false", so that a value has one form whichever
    // way it was given. Other JSON types leave it unset, and an entry in the values map replaces
    // it in either case.
    if (const json* value = member(object, "Value")) {
        if (value->is_string()) control.value = value->get<std::string>();
        else if (value->is_boolean()) control.value = value->get<bool>() ? "true" : "false";
    }
    if (const std::string* given = lookUp(values, control.tag, "Value")) control.value = *given;
    readMaxTextSize(object, values, control);
    control.tabIndex = integerMember(object, "TabIndex");
    control.posX = integerMember(object, "PosX");
    control.posY = integerMember(object, "PosY");
    // The name passed along is that of the dialog, so a log line about a negative size points to
    // the dialog and not to the single control.
    control.width = sizeMember(object, "Width", name);
    control.height = sizeMember(object, "Height", name);
    control.hAlign = alignmentMember(object, "HAlign");
    control.vAlign = alignmentMember(object, "VAlign");
    readPadding(object, control);
    control.hWeight = integerMember(object, "HWeight");
    control.vWeight = integerMember(object, "VWeight");
    const json* isDefault = member(object, "Default");
    if (isDefault && isDefault->is_boolean() && isDefault->get<bool>()) control.flags.emplace_back("Default");
    const std::vector<const json*> children = controlList(object);
    if (!children.empty()) {
        // Bounds the recursion here and in the layout passes that later walk the same tree.
        // Outermost controls have depth 0, so one at depth kMaxNesting - 1 is kept while its
        // children are dropped.
        if (depth + 1 >= kMaxNesting)
            logDialog("ERROR(dialog): dialog '{}' nests controls deeper than {}; the deeper ones are dropped.", name,
                      kMaxNesting);
        else
            control.children = parseList(children, name, values, translator, depth + 1);
    }
    checkByType(control);
    return control;
}

// Keeps the order of the description, which is the order in which stacks place their children. A
// rejected element leaves no gap.
std::vector<ControlDescription> parseList(const std::vector<const json*>& list, std::string_view name,
                                          const Values& values, const Translator& translator, int depth) {
    std::vector<ControlDescription> result;
    for (const json* element : list) {
        if (std::optional<ControlDescription> control = parseControl(*element, name, values, translator, depth))
            result.push_back(std::move(*control));
    }
    return result;
}

}  // namespace

// Takes the list of controls itself instead of an object with a "Controls" key, but treats a
// single object in the same way, as a list of one.
std::vector<ControlDescription> parseControls(const json& controls, std::string_view name, const Values& values,
                                              const Translator& translator) {
    std::vector<const json*> list;
    if (controls.is_array()) {
        for (const json& element : controls) list.push_back(&element);
    } else if (controls.is_object()) {
        list.push_back(&controls);
    }
    return parseList(list, name, values, translator, 0);
}

// Always returns a description. After a fault it holds what was read up to that point, and the
// remaining members keep their initial values.
DialogDescription parseDescription(const json& description, std::string_view name, const Values& values,
                                   const Translator& translator) {
    DialogDescription dialog;
    const std::optional<std::string> typeText = stringMember(description, "Type");
    // Comparing optionals makes a missing type simply unequal, so it needs no check of its own.
    // The dereference below is reached only after a match with a name, when a value is present.
    if (typeText != std::optional<std::string>("Dialog")) {
        if (typeText == std::optional<std::string>("Alert") || typeText == std::optional<std::string>("Unknown"))
            logDialog("ERROR(dialog): type QV_Dialog::Type::{} not implemented.", *typeText);
        else
            logDialog("ERROR(dialog): dialog description {} has no type.", name);
        return dialog;
    }
    dialog.type = Type::Dialog;
    dialog.text = stringMember(description, "Text").value_or("");
    dialog.posX = integerMember(description, "PosX");
    dialog.posY = integerMember(description, "PosY");
    dialog.width = sizeMember(description, "Width", name);
    dialog.height = sizeMember(description, "Height", name);
    const std::vector<const json*> list = controlList(description);
    // Counts the raw elements before parsing, so an array with one good control and one unusable
    // element is refused too. The dialog then keeps its type, text and size, but no root from the
    // description.
    if (list.size() != 1) {
        logDialog("ERROR(dialog): dialog '{}' needs exact one root control.", name);
        return dialog;
    }
    std::vector<ControlDescription> root = parseList(list, name, values, translator, 0);
    // The list is empty when the only element was rejected; the root then stays as it was
    // initialised.
    if (!root.empty()) dialog.root = std::move(root.front());
    return dialog;
}

// Names a control in log lines, those of the layout included: the type name, then the text and the
// tag if present, such as :'OK' [confirm] after the type.
std::string describeControl(const ControlDescription& control) {
    std::string text = controlTypeName(control.type);
    if (control.text) text += fmt::format(":'{}'", *control.text);
    if (control.tag) text += fmt::format(" [{}]", *control.tag);
    return text;
}

}  // namespace QV_Dialog
