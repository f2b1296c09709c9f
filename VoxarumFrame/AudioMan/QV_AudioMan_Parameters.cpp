// Parameter values and records through the audio manager, in parameter or automatable numbering.
#include <cmath>
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Reads and writes parameters by index, where the automatable switch chooses between the parameter
// numbering and the shorter published one. Writes are translated to the parameter number, limited
// and rounded by the record's style, and passed to the parameter interface; plain reads come from
// the parameter core. Binary values take another path, straight from the owning module. Range
// checks rest on the parameter count, which is 0 without a core.
constexpr uint32_t kNoLastTouched = QV_ParamFlag::k_noMidiLearn;

// One bit per value, 32 to a word: value 37 is bit 5 of word 1. Values outside 0 to 127 count as
// disallowed, which also keeps the index inside the table.
bool isAllowed(const QV_ParameterInfo& record, int32_t value) {
    if (value < 0 || value >= 128) return false;
    return (record.allowedValues[value / 32] >> (value % 32)) & 1u;
}

// Moves a disallowed selector value up to the next allowed one, else down, else leaves it.
int32_t nearestAllowed(const QV_ParameterInfo& record, int32_t value) {
    if (isAllowed(record, value)) return value;
    // Upward wins even when the lower neighbour is closer: with only 2 and 9 allowed, 5 becomes 9.
    for (int32_t v = value + 1; v <= int32_t(record.maxValue); ++v)
        if (isAllowed(record, v)) return v;
    for (int32_t v = value - 1; v >= int32_t(record.minValue); --v)
        if (isAllowed(record, v)) return v;
    return value;
}

}  // namespace

void QV_AudioMan::setParameterValue(int32_t index, bool automatable, float value) {
    if (index < 0 || index >= getParameterCount(automatable)) {
        QV_STD::printMessage("ALERT! QV_AudioMan::setParameterValue - Something is requesting unknown ParamInfo %d",
                             index);
        return;
    }
    // The record lookup, the last-touched mark and the final write below all use the parameter
    // number, so an automatable index is translated once here.
    int32_t id = automatable ? getParameterIndexOfAutomatable(index) : index;
    QV_ParameterInfo* record = parameterCore->getParameterInfo(id, false);
    if (!record) return;
    const int32_t style = record->style & 0xFF;
    if (style == QV_ParamStyle::k_meter) return;
    if (style <= QV_ParamStyle::k_xy) {
        // This must come before the limiting: fmax drops a NaN and returns the other operand, so a
        // NaN would silently become the minimum.
        if (std::isnan(value)) {
            QV_STD::printMessage("ALERT! NAN passed to setParameterValue for id: %d", index);
            return;
        }
        value = std::fmin(std::fmax(value, record->minValue), record->maxValue);
    }
    if (QV_ParamStyle::isWholeNumber(style)) {
        // Halves round upward: 2.5 becomes 3 and -2.5 becomes -2.
        value = std::floor(value + 0.5f);
        // Styles above k_xy skip the NaN check above, and converting a NaN to an integer is
        // undefined, so it is excluded again here.
        if ((record->flags & QV_ParamFlag::k_modSource) && record->hasAllowedValues && !std::isnan(value))
            value = float(nearestAllowed(*record, int32_t(value)));
        setRunListCountdown(0);
    }
    const bool untracked = style == QV_ParamStyle::k_target || (record->flags & kNoLastTouched);
    // Stored before the comparison below, so setting a parameter to the value it already has still
    // marks it as touched.
    lastTouchedParameter.store(untracked ? 0 : id, std::memory_order_relaxed);

    float current = parameterCore->getParameterValue(id, false);
    // An unchanged value ends here and never reaches the interface. A NaN compares unequal to
    // everything and is passed on.
    if (value == current) return;
    if (parameterInterface)
        parameterInterface->setValue(id, value, processBlock ? processBlock->sampleRate : 44100.0f);
}

// Maps 0 to 1 linearly onto the record's range: 0.25 on a range of -12 to 12 gives -6. Positions
// outside 0 to 1 are not limited here; setParameterValue does that for the styles it limits.
void QV_AudioMan::setParameterValueNormalized(int32_t index, bool automatable, float normalized) {
    QV_ParameterInfo* record = getParameterInfo(index, automatable);
    if (!record) return;
    float value = record->maxValue == record->minValue
                      ? record->minValue
                      : record->minValue + (record->maxValue - record->minValue) * normalized;
    setParameterValue(index, automatable, value);
}

float QV_AudioMan::getParameterValue(int32_t index, bool automatable) {
    if (index < 0 || index >= getParameterCount(automatable)) {
        QV_STD::printMessage("ALERT! QV_AudioMan::getParameterValue - Something is requesting unknown ParamInfo %d",
                             index);
        return 0.0f;
    }
    return parameterCore->getParameterValue(index, automatable);
}

const char* QV_AudioMan::getParameterValueText(int32_t index, bool automatable) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, automatable) : nullptr;
    if (!record) return "n/a";
    const QV_ValueName* list = nullptr;
    int32_t count = parameterCore->getValueTextList(record->ParamID, &list);
    // The list starts at the minimum, not at zero: with a minimum of 1, value 3 reads entry 2.
    float position = parameterCore->getParameterValue(index, automatable) - record->minValue;
    // Written as a negated comparison so that a NaN is refused along with negative positions.
    if (!list || !(position >= 0.0f) || position >= float(count)) return "n/a";
    return list[int32_t(position)];
}

void* QV_AudioMan::getParameterValueComplex(int32_t index) {
    if (index < 0 || index >= getParameterCount(false)) {
        QV_STD::printMessage(
            "ALERT! QV_AudioMan::getParameterValueComplex - Something is requesting unknown ParamInfo %d", index);
        return nullptr;
    }
    QV_ParameterInfo* record = parameterCore->getParameterInfo(index, false);
    if (!record || !record->isBinary()) return nullptr;
    // The module number comes from the record and is checked against the table before use; a
    // number outside it gives null.
    QV_AudioObject* module = record->moduleID >= 0 && record->moduleID < moduleCount && moduleTable
                                 ? moduleTable[record->moduleID]
                                 : nullptr;
    if (!module) return nullptr;
    // The module's parameter pointer has precedence; its parameter data is asked for only when
    // that is null.
    void* data = module->getParameterPointer(record->moduleParamIndex);
    return data ? data : module->getParameterData(record->moduleParamIndex);
}

void QV_AudioMan::setParameterValueComplex(int32_t index, const void* data, int32_t length) {
    if (index < 0 || index >= getParameterCount(false)) {
        QV_STD::printMessage(
            "ALERT! QV_AudioMan::setParameterValueComplex - Something is requesting unknown ParamInfo %d", index);
        return;
    }
    if (parameterInterface) parameterInterface->setComplex(index, data, length);
    setRunListCountdown(0);
}

// The list pointer is cleared before anything can return, so a caller that gets 0 from the early
// exits holds null and not an old list.
int32_t QV_AudioMan::getParameterValueStrings(int32_t index, const QV_ValueName** list, bool automatable) {
    *list = nullptr;
    if (!parameterCore) return 0;
    int32_t id = automatable ? getParameterIndexOfAutomatable(index) : index;
    return id < 0 ? 0 : parameterCore->getValueTextList(id, list);
}

// Counterpart of getParameterIndexOfAutomatable: one reads the record's published index, the other
// its ParamID. Both give -1 when there is no record.
int32_t QV_AudioMan::getAutomatableIndex(int32_t index) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, false) : nullptr;
    return record ? record->publishedIndex : -1;
}

int32_t QV_AudioMan::getParameterIndexOfAutomatable(int32_t automatableIndex) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(automatableIndex, true) : nullptr;
    return record ? record->ParamID : -1;
}

// An index out of range also prints a backtrace, which shows the caller that asked for it.
QV_ParameterInfo* QV_AudioMan::getParameterInfo(int32_t index, bool automatable) {
    if (index < 0 || index >= getParameterCount(automatable)) {
        QV_STD::printMessage("ALERT! Something is requesting unknown ParamInfo %d (773)", index);
        QV_STD::printBacktrace();
        return nullptr;
    }
    return parameterCore->getParameterInfo(index, automatable);
}

// The 0 returned without a core makes the range checks of the other methods refuse every index,
// and so guards their use of the core pointer.
int32_t QV_AudioMan::getParameterCount(bool automatable) {
    return parameterCore ? parameterCore->getParameterCount(automatable) : 0;
}

int32_t QV_AudioMan::getNumParameters() {
    if (!parameterCore) {
        QV_STD::printMessage("ALERT! QV_AudioMan::getNumParameters without a parameter core");
        return 0;
    }
    return parameterCore->getParameterCount(false);
}

void QV_AudioMan::setParameterInterface(QV_ParameterCoreAccess* given) { parameterInterface = given; }

// Gives an empty text, never null, for an unknown source or a missing core.
const char* QV_AudioMan::getModSourceName(int32_t sourceIndex) {
    int32_t count = 0;
    const QV_ModSourceName* names = parameterCore ? parameterCore->getModSourceNames(&count) : nullptr;
    return names && sourceIndex >= 0 && sourceIndex < count ? names[sourceIndex].name : "";
}
