#include "VoxarumFrame/DSP/QV_UtilityTables.h"

// Built on first use, so no other file's static initialiser can see it before it is filled.
const QV_ParameterInfo& kQV_ModulationMixParam() {
    static const QV_ParameterInfo record = [] {
        QV_ParameterInfo info;
        QV_ParameterInfo::copyChecked(
            info, QV_ParameterInfo::fromRow({"ModMx", "Modulation Mix", QV_ParamStyle::k_integer, -1.0f, 1.0f, -1.0f}));
        return info;
    }();
    return record;
}
