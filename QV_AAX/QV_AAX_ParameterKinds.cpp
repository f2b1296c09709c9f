/*
 * Turns one engine parameter record into a newly allocated host parameter, choosing its value
 * type, taper, display and step count from the record's style and range.
 */
#include "QV_AAX/QV_AAX_ParameterKinds.h"

#include <cstdint>

#include "QV_AAX/QV_AAX_CStateDisplayDelegate.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

AAX_IParameter* QV_AAX_makeParameter(const QV_ParameterInfo& record, const char* id, const char* name, float value,
                                     int32_t nameCount, const QV_ValueName* names) {
    const int32_t style = record.style;
    if (style == QV_ParamStyle::k_meter) return nullptr;
    if (QV_ParamStyle::isWholeNumber(style)) {
        // Fractions in the range limits are dropped toward zero, as is the default value below;
        // the step count is derived from these whole limits.
        const int32_t minimum = int32_t(record.minValue), maximum = int32_t(record.maxValue);
        AAX_IParameter* parameter;
        // A named list needs both a positive count and a table; if either is missing the parameter
        // still works, but shows plain numbers.
        if (nameCount > 0 && names)
            parameter = new AAX_CParameter<int32_t>(id, name, int32_t(value),
                                                    AAX_CStateTaperDelegate<int32_t>(minimum, maximum),
                                                    QV_AAX_CStateDisplayDelegate<int32_t>(nameCount, names, minimum),
                                                    true);
        else
            parameter = new AAX_CParameter<int32_t>(id, name, int32_t(value),
                                                    AAX_CLinearTaperDelegate<int32_t, 1>(minimum, maximum),
                                                    AAX_CNumberDisplayDelegate<int32_t, 2u, 0u>(), true);
        // Both ends of the range count as steps: 0 to 3 gives 3 - 0 + 1 = 4.
        parameter->SetNumberOfSteps(uint32_t(maximum - minimum + 1));
        parameter->SetType(AAX_eParameterType_Discrete);
        return parameter;
    }
    auto* parameter = new AAX_CParameter<float>(id, name, value,
                                                AAX_CLinearTaperDelegate<float, 0>(record.minValue, record.maxValue),
                                                AAX_CNumberDisplayDelegate<float, 2u, 0u>(), true);
    // One step per hundredth of a unit: -12 to 12 gives 24 * 100 = 2400. An empty or reversed
    // range gives 0, since converting a negative float to unsigned is undefined.
    const float steps = (record.maxValue - record.minValue) * 100.0f;
    parameter->SetNumberOfSteps(steps > 0.0f ? uint32_t(steps) : 0u);
    return parameter;
}
