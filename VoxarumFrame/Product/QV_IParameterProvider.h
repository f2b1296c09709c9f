#pragma once
// Parameter access without knowing who owns the parameters: the audio manager implements it for wrappers and
// the value-text code, the editor's view interface implements it on its copy of the records.
//
// Indexes are in parameter numbering, or in published (automatable) numbering where the flag says so.

#include <cstddef>
#include <cstdint>

#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

struct QV_ModuleInfo;
struct QV_ParameterInfo;

class QV_IParameterProvider {
public:
    virtual ~QV_IParameterProvider() = default;

    // The record, or null for an index the provider does not know.
    virtual QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) = 0;
    // Number of all parameters.
    virtual int32_t getNumParameters() = 0;
    // Number of parameters in the given numbering.
    virtual int32_t getParameterCount(bool automatable) = 0;
    virtual int32_t getModuleCount() = 0;
    // The module record, or null when the index is negative or not below the module count.
    virtual QV_ModuleInfo* getModuleInfo(int32_t moduleIndex) = 0;
    // The first module whose short name or one of its aliases has exactly these characters (name need not end
    // with NUL); null when none.
    virtual QV_ModuleInfo* findModuleInfo(const char* name, size_t length) = 0;
    virtual bool hasBypassParameter() = 0;
    virtual float getParameterValue(int32_t index, bool automatable) { return 0.0f; }
    virtual void setParameterValue(int32_t index, bool automatable, float value) = 0;
    // Value texts (of the current value, of a given value, and both in an alternative unit).
    virtual QV_ValueString getValueString(int32_t index, int flags) = 0;
    virtual QV_ValueString getValueStringForValue(int32_t index, QV_ValueVariant value, int flags) = 0;
    virtual QV_ValueString getAlternativeValueString(int32_t index, int32_t unitId, int flags) = 0;
    virtual QV_ValueString getAlternativeValueStringForValue(int32_t index, QV_ValueVariant value, int32_t unitId,
                                                             int flags) = 0;
};
