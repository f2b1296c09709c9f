// Value texts of parameters and values read back from texts (main and editor threads).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {

// Turns parameter values into display texts and typed texts back into values. On the way out
// getValueStringForValue does the main work, choosing between the value list, the module's own
// text and the general converter; getValueString feeds it the current value, and the display
// methods switch to the alternative unit when the "Convert Units" preference is on. On the way
// back getValueForValueString wants an exact list entry, while getValueForText also takes
// beginnings of entries, numbers and single steps. Without a record the text methods answer an
// empty text.
constexpr int32_t kListUnitKind = 11;
constexpr int32_t kTextDataBits = 0x604;
constexpr size_t kMaxValueText = QV_ValueString::kFieldSize - 1;

QV_ValueString emptyValueText() { return QV_ValueString("", "", kQV_ValueTemplate); }

// The parameter's alternative units as an ascending set; the record carries at most one.
int32_t alternativeUnits(const QV_ParameterInfo& record, int32_t* units) {
    // With a result of 0 nothing is written to `units`, so callers must look at the count before
    // units[0].
    if (!record.hasAltUnit) return 0;
    units[0] = record.altUnitKind;
    return 1;
}

bool hasAlternativeUnit(const QV_ParameterInfo& record, int32_t unitId) {
    int32_t units[8];
    int32_t count = alternativeUnits(record, units);
    for (int32_t i = 0; i < count; ++i)
        if (units[i] == unitId) return true;
    return false;
}

float roundedForStyle(const QV_ParameterInfo& record, float value) {
    int32_t style = record.style & 0xFF;
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2, where std::round
    // would give -3.
    return QV_ParamStyle::isWholeNumber(style) ? std::floor(value + 0.5f) : value;
}

bool beginsWithIgnoringCase(const char* text, const char* prefix) {
    // A text shorter than the prefix ends the loop in time, because its NUL differs from the
    // prefix character. An empty prefix matches everything. The casts are needed since tolower is
    // undefined for negative char values.
    for (; *prefix; ++prefix, ++text)
        if (std::tolower(static_cast<unsigned char>(*prefix)) != std::tolower(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

}  // namespace

QV_ValueString QV_AudioMan::getValueStringForValue(int32_t index, QV_ValueVariant value, int flags) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, false) : nullptr;
    if (!record) return emptyValueText();
    if (record->unitKind == kListUnitKind) {
        if ((record->style & 0xFF) == QV_ParamStyle::k_integer) {
            const QV_ValueName* list = nullptr;
            int32_t count = parameterCore->getValueTextList(index, &list);
            // List positions count from the minimum: with a minimum of 1, value 3 is position 2,
            // the third entry. The 64-bit subtraction cannot overflow.
            int64_t position = int64_t(value.asInt()) - int64_t(record->minValue);
            if (list && position >= 0 && position < count)
                return QV_ValueString(std::string(list[position], strnlen(list[position], sizeof(QV_ValueName))), "",
                                      kQV_ValueTemplate);
        }
        // Reached by list parameters of other styles and by values outside the list. The module
        // knows the parameter by its index within the module, not by the global one. Without a
        // module the general converter takes over.
        QV_AudioObject* module = getModule(record->moduleID);
        if (module) return module->getValueString(record->moduleParamIndex, value.asFloat(), flags);
    }
    return QV_ValueToString::valueToString(this, record, value, flags);
}

QV_ValueString QV_AudioMan::getValueString(int32_t index, int flags) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, false) : nullptr;
    if (!record || record->isBinary()) return emptyValueText();
    // Whole-number styles are rounded first, so a stored 2.6 is shown as 3.
    float value = roundedForStyle(*record, parameterCore->getParameterValue(index, false));
    return getValueStringForValue(index, QV_ValueVariant::fromFloat(value), flags);
}

QV_ValueString QV_AudioMan::getAlternativeValueStringForValue(int32_t index, QV_ValueVariant value, int32_t unitId,
                                                              int flags) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, false) : nullptr;
    // The unit id is not passed on to the module, so this test is the only place where it counts.
    if (!record || !hasAlternativeUnit(*record, unitId)) return emptyValueText();
    QV_AudioObject* module = getModule(record->moduleID);
    if (!module) return emptyValueText();
    return module->getAlternativeValueString(record->moduleParamIndex, value.asFloat(), flags);
}

QV_ValueString QV_AudioMan::getAlternativeValueString(int32_t index, int32_t unitId, int flags) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, false) : nullptr;
    if (!record) return emptyValueText();
    // Numeric parameters go through the unit path; a binary one that holds text answers that text,
    // whatever unit was asked for.
    if (!record->isBinary()) {
        float value = roundedForStyle(*record, parameterCore->getParameterValue(index, false));
        return getAlternativeValueStringForValue(index, QV_ValueVariant::fromFloat(value), unitId, flags);
    }
    // Every binary style has the low bit of the text mark; only the bits above the low byte tell text apart.
    if ((record->style & kTextDataBits & ~0xFF) == 0) return emptyValueText();
    const char* text = static_cast<const char*>(getParameterValueComplex(index));
    if (!text) return emptyValueText();
    size_t capacity = record->maxValue > 0 ? size_t(record->maxValue) : 0;
    // The scan is bounded twice, by the parameter's capacity and by what a value text can hold, so
    // a text without a terminator is safe to cut here.
    size_t length = strnlen(text, std::min(capacity, kMaxValueText));
    return QV_ValueString(std::string(text, length), "", kQV_ValueTemplate);
}

QV_ValueString QV_AudioMan::getDisplayValueString(int32_t index, int flags) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, false) : nullptr;
    if (!record) return emptyValueText();
    int32_t units[8];
    // `item` is read only after getPreference has answered true, so a store without the preference
    // leads to the normal unit.
    QV_IAudioPreferenceStore::Item item;
    if (alternativeUnits(*record, units) > 0 && getPreference("Convert Units", &item) && item.number != 0)
        return getAlternativeValueString(index, units[0], flags);
    return getValueString(index, flags);
}

QV_ValueString QV_AudioMan::getDisplayValueStringForValue(int32_t index, QV_ValueVariant value, int flags) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, false) : nullptr;
    if (!record) return emptyValueText();
    int32_t units[8];
    QV_IAudioPreferenceStore::Item item;
    if (alternativeUnits(*record, units) > 0 && getPreference("Convert Units", &item) && item.number != 0)
        return getAlternativeValueStringForValue(index, value, units[0], flags);
    // The given value goes on unrounded; only the methods that read the current value round it for
    // whole-number styles.
    return getValueStringForValue(index, value, flags);
}

int32_t QV_AudioMan::getValueForValueString(int32_t index, const char* text, bool automatable) {
    if (!parameterCore) return 0;
    const QV_ValueName* list = nullptr;
    int32_t count = getParameterValueStrings(index, &list, automatable);
    // The 0 returned on failure here and below can also be a real value, so callers cannot tell
    // the two apart by the result.
    if (!list || count <= 0) {
        QV_STD::printMessage("ALERT: QV_AudioMan::getValueForValueString Param %d has no value strings", index);
        return 0;
    }
    QV_ParameterInfo* record = parameterCore->getParameterInfo(index, automatable);
    // The entry must match in full, case included. The length test refuses a text that agrees with
    // an entry in the first sizeof(QV_ValueName) bytes but is longer. The result counts from the
    // minimum: with a minimum of 1, a match at position 2 gives 3.
    for (int32_t i = 0; text && i < count; ++i)
        if (strncmp(list[i], text, sizeof(QV_ValueName)) == 0 && std::strlen(text) < sizeof(QV_ValueName))
            return int32_t(record ? record->minValue : 0) + i;
    QV_STD::printMessage("ALERT: QV_AudioMan::getValueForValueString Param %d has no value %s", index,
                         text ? text : "");
    return 0;
}

std::pair<float, bool> QV_AudioMan::getValueForText(int32_t index, const char* text, bool automatable,
                                                    bool normalize) {
    QV_ParameterInfo* record = parameterCore ? parameterCore->getParameterInfo(index, automatable) : nullptr;
    if (!record || record->isBinary() || !text) return {0.0f, false};
    // `index` is counted in the list that `automatable` selects. From here on the record's own id
    // is used, with `false` for the full list; mixing the two would reach another parameter.
    const int32_t id = record->ParamID;
    float value = parameterCore->getParameterValue(id, false);
    const int32_t style = record->style & 0xFF;

    if (style == QV_ParamStyle::k_integer) {
        // A lone sign steps from the current value, while "-3" does not equal "-" and is read
        // further down as a number. In a range of 0 to 7, "+" at 7 gives 8 and is held at 7.
        if (std::strcmp(text, "+") == 0 || std::strcmp(text, "-") == 0) {
            value += text[0] == '+' ? 1.0f : -1.0f;
            value = std::trunc(std::fmin(std::fmax(value, record->minValue), record->maxValue));
        } else {
            const QV_ValueName* list = nullptr;
            int32_t count = parameterCore->getValueTextList(id, &list);
            // Both ends count, so a range of 0 to 3 has 4 values. List entries beyond that are not
            // tried, as they would lie above the maximum.
            int32_t values = int32_t(record->maxValue - record->minValue) + 1;
            int32_t matched = -1;
            // The typed text need only begin an entry, and the first match wins: "sa" finds "Saw".
            // The list is tried before the number, so with entries "1/4" and "1/8" a typed "1"
            // picks "1/4". An empty text matches the first entry.
            for (int32_t i = 0; list && i < count && i < values && matched < 0; ++i)
                if (strnlen(text, sizeof(QV_ValueName)) < sizeof(QV_ValueName) && beginsWithIgnoringCase(list[i], text))
                    matched = i;
            if (matched >= 0) {
                value = record->minValue + float(matched);
            } else {
                char* end = nullptr;
                // strtol sets errno on failure but does not clear it on success, so an old ERANGE
                // would spoil a good number.
                errno = 0;
                long number = std::strtol(text, &end, 10);
                // Only a text without a leading number or one too large for a long is refused.
                // What follows the digits is ignored, so "12 st" reads as 12.
                if (end == text || errno == ERANGE) return {0.0f, false};
                long low = long(record->minValue), high = long(record->maxValue);
                // Numbers outside the range are held at its ends: 900 in a range of 0 to 127 gives
                // 127.
                value = float(number < low ? low : number > high ? high : number);
            }
        }
    } else if (QV_ParamStyle::isContinuous(style)) {
        std::string typed(text);
        // The unit is taken from the text of the current value. strtod would stop at a unit behind
        // the number anyway; removing it matters when it is typed in front. Only its first
        // occurrence goes, and the match respects case.
        std::string unit = getValueString(id, 0).getUnit();
        if (!unit.empty()) {
            size_t at = typed.find(unit);
            if (at != std::string::npos) typed.erase(at, unit.size());
        }
        // A comma is a decimal sign here, never a thousands separator: "3,5" reads as 3.5 and
        // "1,000" as 1.
        for (char& c : typed)
            if (c == ',') c = '.';
        char* end = nullptr;
        errno = 0;
        double number = std::strtod(typed.c_str(), &end);
        if (end == typed.c_str() || errno == ERANGE) return {0.0f, false};
        // strtod also accepts "nan" and "inf". fmax drops a NaN in favour of the minimum, and
        // infinity is held at the maximum, so neither reaches the parameter.
        value = std::fmin(std::fmax(float(number), record->minValue), record->maxValue);
    } else {
        // Styles that are neither integer nor continuous cannot be typed in.
        return {0.0f, false};
    }

    if (normalize) {
        float span = record->maxValue - record->minValue;
        // A range of -12 to 12 maps 0 to 12 / 24 = 0.5. A range without width would divide by zero
        // and gives 0 instead.
        value = span == 0.0f ? 0.0f : std::fmin(std::fmax((value - record->minValue) / span, 0.0f), 1.0f);
    }
    return {value, true};
}
