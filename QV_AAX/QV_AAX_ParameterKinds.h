#pragma once
// Which host parameter an engine parameter becomes: lists with value names, whole numbers, or floats; engine
// meters (style 3) get none.

#include <cstdint>

#include "Platform/aax/AAX_Parameter.h"

struct QV_ParameterInfo;
using QV_ValueName = char[32];

// A new automatable host parameter with the engine's current value as default, or null for style 3.
AAX_IParameter* QV_AAX_makeParameter(const QV_ParameterInfo& record, const char* id, const char* name, float value,
                                     int32_t nameCount, const QV_ValueName* names);
