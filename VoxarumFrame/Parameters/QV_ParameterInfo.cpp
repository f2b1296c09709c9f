/*
 * Builds parameter records, renders unit kinds as text and stores finished records in module
 * tables. A table row passes through fromRow, which calls make for a zeroed record with names,
 * range and defaults and then lets the builders add flags and order; fillTable hands each result
 * to copyChecked. Builders work on the record itself and also return a copy, so a chain carries
 * all earlier changes forward. Names that are too long are logged and cut, except menu names,
 * which are refused.
 */
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr size_t kShortNameKept = 8;
constexpr size_t kLongNameKept = 59;
constexpr size_t kAliasKept = 7;
constexpr size_t kMenuNameKept = 14;
// An alias may start no later than position 23: with at most 7 characters and its NUL it then ends by
// position 30, so the field always keeps the two zero bytes that end the name list.
constexpr size_t kLastAliasPairStart = 22;

const char* orEmpty(const char* text) { return text ? text : ""; }

// Copies up to `limit` characters and a terminating NUL when the text is shorter than `limit`.
void copyCut(char* field, const char* text, size_t limit) {
    size_t length = strnlen(text, limit);
    memcpy(field, text, length);
    // At full length no NUL is written, because for the 8-byte shortName2 field[8] would lie
    // outside the array. Callers therefore clear the field first or end the text themselves.
    if (length < limit) field[length] = 0;
}

}  // namespace

QV_ParameterInfo QV_ParameterInfo::make(const char* shortName, const char* longName, int32_t style,
                                        int32_t unitKind, float minimum, float maximum, float defaultValue) {
    shortName = orEmpty(shortName);
    longName = orEmpty(longName);
    QV_ParameterInfo info;  // every member starts at zero

    if (strlen(shortName) >= kShortNameKept) QV_STD::printMessage("Error! short name is too long!");
    if (strlen(longName) >= kLongNameKept + 1) QV_STD::printMessage("Error! long name is too long!");
    copyCut(info.shortName, shortName, kShortNameKept);
    copyCut(info.longName, longName, kLongNameKept);

    info.unitKind = unitKind;
    strcpy(info.unitText, unitTextForKind(unitKind));

    // Module ids start at 0, so the zeroed member would name a real module.
    info.moduleID = -1;
    info.style = style;
    info.minValue = minimum;
    info.maxValue = maximum;
    info.defaultValue = defaultValue;
    info.curvation = 0.5f;
    // All 128 bits set allows values 0 to 127; hasAllowedValues stays 0.
    for (uint32_t& word : info.allowedValues) word = 0xFFFFFFFFu;
    return info;
}

QV_ParameterInfo QV_ParameterInfo::fromRow(const QV_ParameterRow& row) {
    return make(row.shortName, row.longName, row.style, 0, row.minimum, row.maximum, row.defaultValue)
        .withFlags(row.flags)
        .withFlags2(row.flags2)
        .withOrder(row.order);
}

QV_ParameterInfo* QV_ParameterInfo::fillTable(QV_ParameterInfo* table, const QV_ParameterRow* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) copyChecked(table[i], fromRow(rows[i]));
    return table;
}

QV_ParameterInfo QV_ParameterInfo::withFlags(uint32_t bits) {
    // Bits accumulate over repeated calls and can't be cleared here, while withOrder replaces its
    // number.
    flags |= bits;
    return *this;
}

QV_ParameterInfo QV_ParameterInfo::withFlags2(uint32_t bits) {
    flags2 |= bits;
    return *this;
}

QV_ParameterInfo QV_ParameterInfo::withOrder(int32_t number) {
    order = number;
    return *this;
}

QV_ParameterInfo QV_ParameterInfo::withIndex(int32_t kind) {
    altUnitKind = kind;
    hasAltUnit = 1;
    return *this;
}

QV_ParameterInfo QV_ParameterInfo::withSecondShortName(const char* name) {
    memset(shortName2, 0, sizeof shortName2);
    copyCut(shortName2, orEmpty(name), sizeof shortName2);
    return *this;
}

QV_ParameterInfo QV_ParameterInfo::withAlias(const char* alias) {
    alias = orEmpty(alias);
    for (size_t i = 0; i <= kLastAliasPairStart; ++i) {
        // Two zero bytes in a row mark the end of the list. With "Cut" the loop stops at i = 3,
        // keeps that NUL as separator and writes the alias from position 4.
        if (shortName[i] != 0 || shortName[i + 1] != 0) continue;
        if (strlen(alias) > kAliasKept) QV_STD::printMessage("Error! alias is too long!");
        copyCut(shortName + i + 1, alias, kAliasKept);
        // copyCut leaves a 7-character alias without a NUL, so it is ended here.
        shortName[i + 1 + strnlen(alias, kAliasKept)] = 0;
        hasAliases = 1;
        break;
    }
    return *this;
}

void QV_ParameterInfo::setMenuName(const char* name) {
    name = orEmpty(name);
    if (strlen(name) > kMenuNameKept) {
        QV_STD::printMessage("ALERT: Menu Name too long %s\n", name);
        // Leaving before the memset keeps an earlier menu name and its flag intact.
        return;
    }
    memset(menuName, 0, sizeof menuName);
    strcpy(menuName, name);
    flags2 |= QV_ParamFlag2::k_hasMenuName;
}

void QV_ParameterInfo::copyChecked(QV_ParameterInfo& destination, const QV_ParameterInfo& record) {
    // Checked when storing, since flags are still zero inside make and arrive through the
    // builders.
    if ((record.flags & QV_ParamFlag::k_modSource) && record.style != QV_ParamStyle::k_integer) {
        // The line keeps the location that support scripts and log readers have always searched for.
        QV_STD::failAssertion("Assert failed at VoxarumFrame/QV_Types line 238: \"ModSources must be integers!\"");
    }
    destination = record;
}

const char* QV_ParameterInfo::unitTextForKind(int32_t kind) {
    switch (kind) {
        case 1: return ":1";
        case 4: return "%";
        case 5: return "Hz";
        case 6: return "ms";
        case 7: return "dB";
        default: return "";
    }
}
