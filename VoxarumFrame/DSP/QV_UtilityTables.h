#pragma once
// Additions of the platform-utility code to the shared tables: the modulation-mix parameter template and the
// "Auto"/"Last"/"Max" choice names.

#include "VoxarumFrame/ValueTexts/QV_NameList.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

// "ModMx" "Modulation Mix": integer -1..1, default -1.
const QV_ParameterInfo& kQV_ModulationMixParam();

inline constexpr QV_NameList<3> kQV_AutoLastMaxNames = {{"Auto", "Last", "Max"}};
