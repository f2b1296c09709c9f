#include "QV_View/Controls/Base/QV_ControlCaption.h"

#include <cctype>
#include <cstring>
#include <string>

#include "QV_View/Controls/Base/QV_ControlLabel.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

const char* QV_captionText(const QV_ViewControl& control) {
    const QV_ViewControl* parentControl = control.getParentControl();
    if (!parentControl) return nullptr;
    const std::string captionName = std::string(control.getName()) + "Caption";
    for (QV_ViewControl* sibling = parentControl->getFirstChildControl(); sibling;
         sibling = sibling->getNextControl()) {
        if (captionName != sibling->getName()) continue;
        auto* label = dynamic_cast<QV_ControlLabel*>(sibling);
        const char* text = label ? label->getText() : nullptr;
        return text && *text ? text : nullptr;
    }
    return nullptr;
}

namespace {

// One blank-free word of a name written as code writes it: words run together ("FlipX"), a capital run that a
// lower-case word follows ("PCore", "RVel"; a plural "s" after the run is a word's: "RPNs"), a number inside a word
// ("O1Geo1", "Osc1FX1") or glued to a word ("OSC1", "Env1"; a note or a key, "C4", "F1", is one letter).
// "kHz" is the unit's own spelling.
bool isCodeWord(const std::string& word) {
    auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 1; i < word.size(); ++i) {
        const char before = word[i - 1], at = word[i];
        if (isLower(before) && isUpper(at) && word.compare(i - 1, 3, "kHz") != 0) return true;
        if (i >= 2 && isUpper(word[i - 2]) && isUpper(before) && isLower(at) && !(at == 's' && i + 1 == word.size()))
            return true;
        if (isDigit(at) && isLetter(before)) {
            size_t end = i;
            while (end < word.size() && isDigit(word[end])) ++end;
            if (end < word.size() && isLetter(word[end])) return true;
            if (i >= 2 && isLetter(word[i - 2])) return true;
        }
    }
    return false;
}

bool runsWordsTogether(const std::string& name) {
    if (name.size() > 1 && name.find_first_not_of('-') == std::string::npos) return true;
    size_t start = 0;
    while (start < name.size()) {
        const size_t blank = name.find(' ', start);
        const size_t end = blank == std::string::npos ? name.size() : blank;
        if (isCodeWord(name.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string QV_engineNameInWords(QV_ViewControl& control, const std::string& name) {
    return runsWordsTogether(name) ? control.localize(name) : name;
}

std::string QV_moduleNameInWords(QV_ViewControl& control, const QV_ModuleInfo& module) {
    const std::string longName(module.longName, strnlen(module.longName, sizeof module.longName));
    if (!longName.empty()) return control.localize(longName);
    return control.localize(std::string(module.shortName, strnlen(module.shortName, sizeof module.shortName)));
}

const char* QV_valueHintLabel(const QV_ViewControl& control, const QV_ParameterInfo& parameter) {
    const char* caption = QV_captionText(control);
    return caption ? caption : parameter.longName;
}

const QV_ModuleInfo* QV_valueHintModule(QV_View_Interface* engine, const QV_ParameterInfo& parameter) {
    if (!engine) return nullptr;
    // A circuit names the switch of one of its modules "#" and that module's short name; no other parameter's
    // name starts so.
    const size_t length = strnlen(parameter.shortName, sizeof parameter.shortName);
    if (length > 1 && parameter.shortName[0] == '#')
        if (const QV_ModuleInfo* switched = engine->findModuleInfo(parameter.shortName + 1, length - 1)) return switched;
    return engine->getModuleInfo(parameter.moduleID);
}
