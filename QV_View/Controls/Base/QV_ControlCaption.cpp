#include "QV_View/Controls/Base/QV_ControlCaption.h"

#include <cctype>
#include <cstring>
#include <string>

#include "QV_View/Controls/Base/QV_ControlLabel.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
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

bool runsWordsTogether(const std::string& name) {
    if (name.size() > 1 && name.find_first_not_of('-') == std::string::npos) return true;
    for (size_t i = 1; i < name.size(); ++i) {
        const auto before = static_cast<unsigned char>(name[i - 1]), at = static_cast<unsigned char>(name[i]);
        // "kHz" is the unit's own spelling.
        if (std::islower(before) && std::isupper(at) && name.compare(i - 1, 3, "kHz") != 0) return true;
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
