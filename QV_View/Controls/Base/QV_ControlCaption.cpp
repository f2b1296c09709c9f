#include "QV_View/Controls/Base/QV_ControlCaption.h"

#include <string>

#include "QV_View/Controls/Base/QV_ControlLabel.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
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

const char* QV_valueHintLabel(const QV_ViewControl& control, const QV_ParameterInfo& parameter) {
    const char* caption = QV_captionText(control);
    return caption ? caption : parameter.longName;
}
