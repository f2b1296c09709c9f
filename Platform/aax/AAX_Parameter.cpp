/*
 * Keeps parameters in an owning list for lookup by position, with a map of plain pointers for
 * lookup by id.
 */
#include "Platform/aax/AAX_Parameter.h"

void AAX_CParameterManager::AddParameter(AAX_IParameter* parameter) {
    if (!parameter) return;
    parameters_.emplace_back(parameter);
    // A repeated id now finds the newest parameter; the older one stays reachable by position.
    byId_[parameter->Identifier().StdString()] = parameter;
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t position) const {
    return position >= 0 && position < NumParameters() ? parameters_[size_t(position)].get() : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(const char* identifier) const {
    if (!identifier) return nullptr;
    auto found = byId_.find(identifier);
    return found == byId_.end() ? nullptr : found->second;
}

void AAX_CParameterManager::RemoveAllParameters() {
    byId_.clear();
    parameters_.clear();
}
