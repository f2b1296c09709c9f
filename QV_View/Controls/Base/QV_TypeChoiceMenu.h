#pragma once
// The edit-menu submenu that lists every control of one type for the user to choose from: each control of the type
// answers the request by adding itself, the current one checked.
#include <cstdint>
#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

// Begins the submenu under the top level of the menu being built and fills it; returns the submenu's id.
inline int32_t QV_addTypeChoiceMenu(QV_ViewControl& asker, QV_IMenuBuilder& menus, const char* title,
                                    const char* typeName, QV_ViewControl* current, int32_t code) {
    const int32_t submenu = menus.beginSubMenu(0, title, 0, false);
    QV_ControlMessage::TypeMenuRequest request{};
    std::strncpy(request.typeName, typeName, sizeof request.typeName - 1);
    request.current = current;
    request.code = code;
    asker.sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kTypeMenu, submenu, &request);
    return submenu;
}
