// The direction pad as a drop target: a modulation source dropped by name, or a parameter dropped from a beam,
// selects the mode whose name it carries, as on a value display.
#include "QV_View/Controls/Dials/QV_View_DPad.h"
#include "QV_View/Controls/Displays/QV_ModeValueDrops.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_View_DPad {

namespace {
constexpr int kPadDropBySourceName = 0;
constexpr int kPadDropOnTarget = 1;
}  // namespace

int Control::findDropValue(int kind, const char* name, QV_ParameterInfo* parameter) {
    QV_ParameterInfo* param = modeParameter();
    // A mode that itself selects modulation sources is left to the base's source selection.
    if (kind == kPadDropBySourceName && param && (param->flags & QV_ParamFlag::k_modSource)) return kQV_NoDropValue;
    QV_ModeValues values;
    values.parameter = param;
    values.minimum = minimum;
    values.maximum = maximum;
    values.valueNames = &valueNames;
    values.namedList = namedList;
    values.namedListIgnoresMask = true;
    return QV_findModeDropValue(*this, values, kind, name, parameter);
}

bool Control::findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    if (QV_FontControl::findModTargetForSource(kind, sourceName, source)) return true;
    return findDropValue(kind, sourceName, reinterpret_cast<QV_ParameterInfo*>(source)) != kQV_NoDropValue;
}

void Control::assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    const int v = findDropValue(kind, sourceName, reinterpret_cast<QV_ParameterInfo*>(source));
    if (v == kQV_NoDropValue) {
        QV_FontControl::assignModSource(kind, sourceName, source);
        return;
    }
    float next = float(v);
    ParameterValueSet(kModePort, &next);
}

QV_ParameterInfo* Control::getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    if (kind == kPadDropOnTarget && !sourceName && !source)
        if (QV_ParameterPort* matrix = portAt(kMatrixPort); matrix && matrix->parameter) return matrix->parameter;
    return QV_FontControl::getModTargetForDrop(kind, sourceName, source);
}

}  // namespace QV_View_DPad
