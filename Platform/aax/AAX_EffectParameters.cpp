/*
 * Answers host and GUI calls by looking parameters up by id in the manager, so an unknown or null
 * id gives an error before anything changes. A GUI edit goes out through the controller and then
 * into the same update method the host uses. Initialize supplies that controller; without one,
 * edits stay local.
 */
#include "Platform/aax/AAX_EffectParameters.h"

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller) {
    mController = controller;
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize() {
    // The manager owns the parameters, so pointers obtained from it earlier dangle after this.
    mParameterManager.RemoveAllParameters();
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID type, const void*, uint32_t) {
    notifications_.push_back(type);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char* id, double value, AAX_EUpdateSource) {
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->UpdateNormalizedValue(value);
    // Counts every accepted update, even one that repeats the current value.
    ++mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(const char* id, AAX_CString* text, int32_t maxLength) const {
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->GetValueString(maxLength, text);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(const char* id, double, AAX_CString*, int32_t) const {
    return mParameterManager.GetParameterByID(id) ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void*, uint32_t) const { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetCustomData(AAX_CTypeID, uint32_t, void*, uint32_t* size) const {
    // Zero bytes means there is no custom data; size itself may be null.
    if (size) *size = 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetCustomData(AAX_CTypeID, uint32_t, const void*) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(const char* id, double value) {
    if (!mParameterManager.GetParameterByID(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
    // The write goes out first. The update below is virtual, so a plug-in's override sees GUI
    // edits by the same path as host ones.
    if (mController) mController->AutomationWrite(id, value);
    return UpdateParameterNormalizedValue(id, value, AAX_eUpdateSource_Parameter);
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* id, double* value) const {
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    // A null output pointer gives the same error as an unknown id.
    if (!parameter || !value) return AAX_ERROR_INVALID_PARAMETER_ID;
    *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(const char* id) {
    if (!mParameterManager.GetParameterByID(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
    // Without a controller, a touch on a known id succeeds and nothing is sent.
    return mController ? mController->TouchParameter(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(const char* id) {
    if (!mParameterManager.GetParameterByID(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
    return mController ? mController->ReleaseParameter(id) : AAX_SUCCESS;
}
