/*
 * Finds a module's optional traits by a run-time cross-cast, so a null pointer and a module
 * without them both get the defaults.
 */
#include "VoxarumFrame/Circuits/QV_ModuleParameterTraits.h"

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

int32_t QV_ModuleParameterTraits::orderingBaseOf(QV_AudioObject* module) {
    auto* traits = dynamic_cast<QV_ModuleParameterTraits*>(module);
    return traits ? traits->getOrderingBase() : 0;
}

int32_t QV_ModuleParameterTraits::moduleIndexOf(QV_AudioObject* module) {
    auto* traits = dynamic_cast<QV_ModuleParameterTraits*>(module);
    return traits ? traits->getModuleIndex() : -1;
}
