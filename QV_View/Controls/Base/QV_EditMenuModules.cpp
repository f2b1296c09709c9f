/*
 * Takes a snapshot of the engine's module names and non-internal parameters on construction, then
 * answers the menu queries from it without calling the engine again. Names and parameters are kept
 * as plain pointers to the engine's data, so that data must outlive the object. Both style queries
 * filter through editMenuAccepts, so an empty style list matches nothing.
 */
#include "QV_View/Controls/Base/QV_EditMenuModules.h"

#include <algorithm>

#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
bool editMenuAccepts(const std::vector<int>& styles, int style) {
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}
}  // namespace

QV_EditMenuModules::QV_EditMenuModules(QV_View_Interface* engine) {
    if (!engine) return;
    const int32_t modules = engine->getNumModules();
    for (int32_t m = 0; m < modules; ++m) {
        const QV_ModuleInfo* module = engine->getModuleInfo(m);
        // A module without a record still gets an entry, so list positions stay equal to the
        // engine's module indices.
        names_.push_back(module ? module->longName : "");
        hasParameters_.push_back(module && module->hasParameters != 0);
    }
    const int32_t total = engine->getNumParameters();
    for (int32_t i = 0; i < total; ++i) {
        QV_ParameterInfo* parameter = engine->getParameterInfo(i);
        if (parameter && (parameter->flags & QV_ParamFlag::k_internal) == 0) parameters_.push_back(parameter);
    }
}

const char* QV_EditMenuModules::longName(int module) const {
    return module >= 0 && module < count() ? names_[size_t(module)] : "";
}

bool QV_EditMenuModules::hasParameters(int module) const {
    return module >= 0 && module < count() && hasParameters_[size_t(module)];
}

int QV_EditMenuModules::countByStyle(const std::vector<int>& styles, std::vector<int>& perModule) const {
    perModule.assign(names_.size(), 0);
    int total = 0;
    for (const QV_ParameterInfo* parameter : parameters_) {
        if (!editMenuAccepts(styles, parameter->style)) continue;
        ++total;
        // Parameters whose module index is outside the list count only in the total: with two
        // modules and module ids 0, 1, 1 and -1, perModule becomes {1, 2} and the total 4.
        if (parameter->moduleID >= 0 && size_t(parameter->moduleID) < perModule.size())
            ++perModule[size_t(parameter->moduleID)];
    }
    return total;
}

void QV_EditMenuModules::forEachParameter(const std::vector<int>& styles,
                                          const std::function<void(QV_ParameterInfo*)>& visit) const {
    for (QV_ParameterInfo* parameter : parameters_)
        if (editMenuAccepts(styles, parameter->style)) visit(parameter);
}
