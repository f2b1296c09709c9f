/*
 * Takes a snapshot of the engine's modules and parameters for the edit menu. The constructor reads
 * both lists once, and the queries then filter the stored parameters by style without asking the
 * engine again. Names and parameters are kept as the engine's own pointers, so they must stay
 * valid as long as this object is used.
 */
#include "QV_View/QV_EditMenuModules.h"

#include <algorithm>

#include "QV_View/QV_View_Interface.h"
#include "VoxarumFrame/QV_ParameterInfo.h"

namespace {
constexpr int kEditMenuModuleLimit = 4096;

bool editMenuAccepts(const std::vector<int>& styles, int style) {
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}
}  // namespace

QV_EditMenuModules::QV_EditMenuModules(QV_View_Interface* engine) {
    if (!engine) return;
    // The list ends at the first null name; the limit stops the loop for an engine that never
    // returns one.
    for (int m = 0; m < kEditMenuModuleLimit; ++m) {
        const char* name = engine->getModuleInfo(m);
        if (!name) break;
        names_.push_back(name);
    }
    hasParameters_.assign(names_.size(), false);
    const int32_t total = engine->getParameterCount();
    for (int32_t i = 0; i < total; ++i) {
        QV_ParameterInfo* parameter = engine->getParameterInfo(i);
        if (!parameter) continue;
        if (parameter->moduleID >= 0 && size_t(parameter->moduleID) < hasParameters_.size())
            hasParameters_[size_t(parameter->moduleID)] = true;
        // An internal parameter still marks its module above but is left out of the counts and
        // visits.
        if ((parameter->flags & QV_ParamFlag::k_internal) == 0) parameters_.push_back(parameter);
    }
}

const char* QV_EditMenuModules::longName(int module) const {
    return module >= 0 && module < count() ? names_[size_t(module)] : "";
}

bool QV_EditMenuModules::hasParameters(int module) const {
    return module >= 0 && module < count() && hasParameters_[size_t(module)];
}

// The total also includes parameters without a valid module: three matches, one of them with
// module -1, return 3 while perModule adds up to 2.
int QV_EditMenuModules::countByStyle(const std::vector<int>& styles, std::vector<int>& perModule) const {
    perModule.assign(names_.size(), 0);
    int total = 0;
    for (const QV_ParameterInfo* parameter : parameters_) {
        if (!editMenuAccepts(styles, parameter->style)) continue;
        ++total;
        if (parameter->moduleID >= 0 && size_t(parameter->moduleID) < perModule.size())
            ++perModule[size_t(parameter->moduleID)];
    }
    return total;
}

// Visits the matches in the engine's index order.
void QV_EditMenuModules::forEachParameter(const std::vector<int>& styles,
                                          const std::function<void(QV_ParameterInfo*)>& visit) const {
    for (QV_ParameterInfo* parameter : parameters_)
        if (editMenuAccepts(styles, parameter->style)) visit(parameter);
}
