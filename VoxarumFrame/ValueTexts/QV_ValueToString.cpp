// Dispatch of value texts: by the record's style inside a converter, by its unit kind between converters.
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "VoxarumFrame/Product/QV_IParameterProvider.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/ValueTexts/QV_ValueTextBuilder.h"

namespace QV_ValueToString {
namespace {

QV_ValueString emptyText() { return QV_ValueString("", "", kQV_ValueTemplate); }

// Names are read within their fields, so a record without a terminating NUL cannot lead the read astray.
std::string_view fieldText(const char* field, size_t size) { return std::string_view(field, strnlen(field, size)); }

QV_ValueString targetText(QV_IParameterProvider* provider, int32_t targetId) {
    // Checked before the provider is used, so an unassigned target reads "none" even without one.
    if (targetId == -1) return QV_ValueString("none", "", kQV_ValueTemplate);
    const QV_ParameterInfo* target = provider ? provider->getParameterInfo(targetId, false) : nullptr;
    if (!target) return emptyText();
    // A non-null target implies a non-null provider, so no second check is needed here.
    const QV_ModuleInfo* module = provider->getModuleInfo(target->moduleID);
    if (!module) return emptyText();
    detail::TextBuffer text;
    // Neither name is cut in this buffer, but the value field of the result holds 94 characters
    // and cuts a longer pair.
    detail::append(text, "{}: {}", fieldText(module->shortName, sizeof module->shortName),
                   fieldText(target->longName, sizeof target->longName));
    return detail::result(text, "");
}

template <class Kind>
QV_ValueString convertWith(QV_IParameterProvider* provider, const QV_ParameterInfo* record, QV_ValueVariant value,
                           int flags) {
    // The converter lives only for this call; the result is returned by value and holds its own
    // copies of the texts.
    Kind converter;
    return converter.toString(provider, record, value, flags);
}

}  // namespace

QV_ValueString Converter::toString(QV_IParameterProvider* provider, const QV_ParameterInfo* record,
                                   QV_ValueVariant value, int flags) const {
    if (!record) return emptyText();
    // Only the low byte of the style selects the form; higher bits are ignored here.
    switch (record->style & 0xFF) {
        case QV_ParamStyle::k_float:
        case QV_ParamStyle::k_xy:
        case QV_ParamStyle::k_meter:
            // The record's style decides the form, not the value's tag. An integer value for a
            // float parameter is converted here, and a float value for an integer parameter is
            // rounded by asInt(), so 2.6 reads as 3.
            return convertFloat(flags, value.asFloat());
        case QV_ParamStyle::k_integer:
            return convertInt(value.asInt(), flags);
        case QV_ParamStyle::k_target:
            return targetText(provider, value.asInt());
        default:
            return QV_ValueString("unknown value", "", kQV_ValueTemplate);
    }
}

QV_ValueString Converter::convertByStyle(QV_IParameterProvider* provider, const QV_ParameterInfo* record,
                                         const void* rawValue, int flags) const {
    if (!record || !rawValue || record->isBinary()) return emptyText();
    QV_ValueVariant value;
    if (QV_ParamStyle::isWholeNumber(record->style)) {
        int32_t stored;
        // Copying the bytes avoids any demand on the alignment or declared type of rawValue, which
        // a cast pointer would make.
        memcpy(&stored, rawValue, sizeof stored);
        value = QV_ValueVariant::fromInt(stored);
    } else {
        float stored;
        memcpy(&stored, rawValue, sizeof stored);
        value = QV_ValueVariant::fromFloat(stored);
    }
    // This call is virtual, so converters that replace toString, such as EmptyConverter and
    // SemitoneConverter, keep their behaviour on this path too.
    return toString(provider, record, value, flags);
}

namespace {

// "2", "-12", "0.50": digits with an optional sign and decimals, nothing else.
bool isBareNumberText(std::string_view text) {
    // Steps over one leading sign; a sign anywhere later fails the loop.
    size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') digits = true;
        else if (text[i] == '.' && !point) point = true;
        else return false;
    }
    // At least one digit is required, so "", "-" and "." are not numbers.
    return digits;
}

}  // namespace

QV_ValueString SemitoneConverter::toString(QV_IParameterProvider* provider, const QV_ParameterInfo* record,
                                           QV_ValueVariant value, int flags) const {
    // The base version still reaches this class's convertInt and convertFloat, so an integer
    // parameter gets its "st" without a provider. A null record gives empty texts.
    if (!provider || !record) return Converter::toString(provider, record, value, flags);
    // The provider may answer through valueToString without coming back here, since no unit kind
    // there builds a SemitoneConverter. A new kind that did so could make the two call each other
    // endlessly.
    const QV_ValueString own = provider->getValueStringForValue(record->ParamID, value, flags);
    // A text that already has a unit, or is a word such as "MPE", is passed on with its own
    // template; only a bare number such as "2" goes on to become "2 st".
    if (own.unitText[0] != 0 || !isBareNumberText(own.valueText)) return own;
    return QV_ValueString(own.valueText, "st", kQV_ValueTemplate);
}

QV_ValueString EmptyConverter::toString(QV_IParameterProvider*, const QV_ParameterInfo*, QV_ValueVariant,
                                        int) const {
    return emptyText();
}

QV_ValueString valueToString(QV_IParameterProvider* provider, const QV_ParameterInfo* record, QV_ValueVariant value,
                             int flags) {
    if (!record) return emptyText();
    // The case numbers are the values held in the records, so renumbering them changes how
    // existing parameters read. Kinds without a case, 0 included, get the generic number.
    switch (record->unitKind) {
        case 1: return convertWith<RatioConverter>(provider, record, value, flags);
        case 2: return convertWith<MixConverter>(provider, record, value, flags);
        case 3: return convertWith<MixFloatConverter>(provider, record, value, flags);
        case 4: return convertWith<PercentConverter>(provider, record, value, flags);
        case 5: return convertWith<HertzConverter>(provider, record, value, flags);
        case 6: return convertWith<MillisecondsConverter>(provider, record, value, flags);
        case 7: return convertWith<DecibelConverter>(provider, record, value, flags);
        case 8: return convertWith<IpsConverter>(provider, record, value, flags);
        case 9: return convertWith<NoteConverter>(provider, record, value, flags);
        case 10: return convertWith<BalanceConverter>(provider, record, value, flags);
        default: return convertWith<Converter>(provider, record, value, flags);
    }
}

std::vector<QV_Name32> listValueStrings(QV_IParameterProvider* provider, const QV_ParameterInfo* record, int flags) {
    std::vector<QV_Name32> names;
    if (!provider || !record) return names;
    // Both bounds are truncated toward zero and then held in 64 bits, so the count below cannot
    // overflow even for the full int32 range. A range of 0 to 24 gives 25 names; a reversed one
    // gives none.
    int64_t first = detail::saturateToInt(std::trunc(record->minValue));
    int64_t last = detail::saturateToInt(std::trunc(record->maxValue));
    if (first > last) return names;
    if (last - first + 1 > kMaxListedValues) {
        // A float parameter handed in by mistake would otherwise ask for millions of names.
        char shortName[sizeof record->shortName + 1] = {};
        // The buffer is one byte longer than the field and starts zeroed, so the text ends even
        // when the name fills its field.
        memcpy(shortName, record->shortName, sizeof record->shortName);
        // The count is capped for printing because a full int32 range has 4294967296 values, more
        // than %d can show.
        QV_STD::printMessage("ALERT: listValueStrings: %s has %d values, listing the first %d", shortName, static_cast<int>(std::min<int64_t>(last - first + 1, INT32_MAX)),
                             static_cast<int>(kMaxListedValues));
        // The end is inclusive, hence the -1: starting at 0, the last value listed is 9999.
        last = first + kMaxListedValues - 1;
    }
    names.reserve(static_cast<size_t>(last - first + 1));
    // A 64-bit counter lets the loop step past INT32_MAX and end when that is the last value.
    for (int64_t v = first; v <= last; ++v) {
        // Entry i belongs to the value first + i. A name is added even when its text is empty,
        // since skipping one would shift all later positions.
        QV_ValueString text =
            provider->getValueStringForValue(record->ParamID, QV_ValueVariant::fromInt(static_cast<int32_t>(v)), flags);
        QV_Name32& name = names.emplace_back();
        // Only the value text is stored; the unit is left out, so "440 Hz" is listed as "440".
        QV_STD::strcpy32(name.data(), text.valueText);
    }
    return names;
}

}  // namespace QV_ValueToString
