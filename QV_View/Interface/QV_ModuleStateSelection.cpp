/*
 * Looks up the preset list of the given name and, when its kind is 2, writes the module's id as a
 * float into the selector parameter. The destructor writes 0 back if that parameter was found, so
 * the state transfer must run while the object lives.
 */
#include "QV_View/Interface/QV_ModuleStateSelection.h"

#include <cstdio>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_ModuleStateSelection::QV_ModuleStateSelection(QV_View_Interface& view, const char* moduleName) : view_(view) {
    const ModulePresetList* list = moduleName ? view.findModulePresetList(moduleName) : nullptr;
    moduleList_ = list && list->getListKind() == 2;
    if (!moduleList_) return;
    // The id is kept before the module is looked up, so the destructor resets the selector even
    // when the look-up fails and nothing was selected.
    const QV_ParameterInfo* selector = view.findParameter("PCore", "SelMod");
    if (selector) selector_ = selector->ParamID;
    const QV_ModuleInfo* module = view.findModuleByName(moduleName);
    if (!module) {
        QV_STD::printMessage("getStateInfo Module not found: %s/n", moduleName);
        return;
    }
    const float index = float(module->moduleId);
    std::printf("setting ModuleSelect %f - %s\n", double(index), moduleName);
    if (selector)
        view.view_setParameter(selector_, &index);
    else
        QV_STD::printMessage("findParameter ( PCore, SelMod ) FAILED");
}

QV_ModuleStateSelection::~QV_ModuleStateSelection() {
    if (!moduleList_ || selector_ < 0) return;
    const float none = 0.0f;
    view_.view_setParameter(selector_, &none);
}
