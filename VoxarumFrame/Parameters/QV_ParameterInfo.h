#pragma once
// The description of one engine parameter: names, kind of value, range, default, display unit and the flag
// words that host wrappers, editor, state text, scripts and the modulation matrix consult.
//
// A plain value type, copied whole; it owns no memory. Modules declare their parameters as chained builder
// expressions on a temporary: make(...).withFlags(...).withOrder(...). Each builder changes the record it is
// applied to and returns a copy of the result.

#include <cstdint>

// Kinds of value (`style`). Only the composite styles use bits above the low byte; code that asks whether a
// parameter carries binary data compares the low byte with k_binary.
namespace QV_ParamStyle {
inline constexpr int32_t k_integer = 0;       // whole number or list entry, kept as int32
inline constexpr int32_t k_float = 1;         // continuous value
inline constexpr int32_t k_xy = 2;            // one coordinate of an XY control (float)
inline constexpr int32_t k_meter = 3;         // display value produced by the engine
inline constexpr int32_t k_binary = 4;        // binary data; maxValue is the capacity in bytes
inline constexpr int32_t k_target = 5;        // modulation target selector: a parameter id, -1 for none
inline constexpr int32_t k_meterBlock = 0x104;  // read-only block of meter data
inline constexpr int32_t k_text = 0x604;        // NUL-terminated text of at most maxValue - 1 characters

constexpr bool isBinary(int32_t style) { return (style & 0xFF) == k_binary; }
// Values of these styles are whole numbers: set paths and value texts round them.
constexpr bool isWholeNumber(int32_t style) { return style == k_integer || style == k_target; }
// A continuous value: the only styles hosts may modulate.
constexpr bool isContinuous(int32_t style) { return style == k_float || style == k_xy; }
// One number per parameter, as opposed to meters and binary or text blocks.
constexpr bool isPlainValue(int32_t style) { return isWholeNumber(style) || isContinuous(style); }
}  // namespace QV_ParamStyle

// Bits of `flags`.
namespace QV_ParamFlag {
inline constexpr uint32_t k_fine = 0x1;
inline constexpr uint32_t k_smoothed = 0x2;
inline constexpr uint32_t k_automatable = 0x4;
inline constexpr uint32_t k_assignable = 0x8;
inline constexpr uint32_t k_modSource = 0x10;
inline constexpr uint32_t k_broadcastChange = 0x20;
inline constexpr uint32_t k_notifyModule = 0x80;
inline constexpr uint32_t k_hidden = 0x100;
inline constexpr uint32_t k_cyclic = 0x200;
inline constexpr uint32_t k_displayOnly = 0x400;
inline constexpr uint32_t k_locked = 0x800;
inline constexpr uint32_t k_hostRescan = 0x2000;
inline constexpr uint32_t k_namedValue = 0x4000;
inline constexpr uint32_t k_instanceSetting = 0x8000;
inline constexpr uint32_t k_sourceKindMask = 0xF0000;
inline constexpr uint32_t k_defaultFirstFlagged = 0x100000;
inline constexpr uint32_t k_compactSourceList = 0x400000;
inline constexpr uint32_t k_defaultFirstMarked = 0x800000;
inline constexpr uint32_t k_noMidiLearn = 0x1000000;
inline constexpr uint32_t k_statePending = 0x4000000;
inline constexpr uint32_t k_rawBytes = 0x8000000;
inline constexpr uint32_t k_internal = 0x10000000;
// Either bit suppresses undo; k_noUndoOrHint also suppresses the value hint and wheel gestures.
inline constexpr uint32_t k_noUndo = 0x60000000;
inline constexpr uint32_t k_noUndoOrHint = 0x20000000;
inline constexpr uint32_t k_alwaysSend = 0x80000000;
// Declared on a few records and stored with them, but read by nothing in the engine.
inline constexpr uint32_t k_reservedBit12 = 0x1000;

// The combinations module declarations use most.
inline constexpr uint32_t k_smoothedAutomatable = k_fine | k_smoothed | k_automatable;
// A continuous control that hosts automate and the modulation matrix may target.
inline constexpr uint32_t k_modulatable = k_smoothedAutomatable | k_assignable;
// An automatable choice of modulation source.
inline constexpr uint32_t k_sourceSelector = k_automatable | k_modSource;
// An automatable setting whose change the owning module handles itself.
inline constexpr uint32_t k_automatableNotify = k_automatable | k_notifyModule;
inline constexpr uint32_t k_hiddenNotify = k_hidden | k_notifyModule;

// A source selector of a kind defaults to the first source of that kind; kinds 2 and 14 also limit its list.
constexpr uint32_t sourceKind(uint32_t kind) { return (kind << 16) & k_sourceKindMask; }
}  // namespace QV_ParamFlag

// Bits of `flags2`.
namespace QV_ParamFlag2 {
inline constexpr uint32_t k_skipInModulePreset = 0x2;
inline constexpr uint32_t k_hasMenuName = 0x4;
inline constexpr uint32_t k_ownSources = 0x8;
inline constexpr uint32_t k_noPropertyWrite = 0x10;
inline constexpr uint32_t k_hostModulatable = 0x20;
inline constexpr uint32_t k_hostModulatablePerVoice = 0xC0;  // both bits are set together
inline constexpr uint32_t k_noValueHint = 0x800;
inline constexpr uint32_t k_modRouting = 0x1000;
// Declared and stored, read by nothing in the engine.
inline constexpr uint32_t k_reservedBit8 = 0x100;
inline constexpr uint32_t k_reservedBit10 = 0x400;
}  // namespace QV_ParamFlag2

// One row of a parameter table: the one form in which modules declare their parameters, one row per
// parameter in the module's own order. Every module passes unit kind 0; a row that needs more (an alternative
// unit, aliases) applies the builders below to its record.
struct QV_ParameterRow {
    const char* shortName;
    const char* longName;
    int32_t style;
    float minimum;
    float maximum;
    float defaultValue;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    int32_t order = 0;
};

struct QV_ParameterInfo {
    // The unit kind whose value texts the owning module gives (through the editor's value-text operation).
    static constexpr int32_t kUnitTextsFromModule = 11;

    int32_t ParamID = 0;
    char shortName[32] = {};  // short name, then aliases, each NUL-terminated; two NULs end the list
    char longName[60] = {};
    char shortName2[8] = {};  // up to 8 characters, NUL-terminated only when shorter
    int32_t unitKind = 0;
    int32_t altUnitKind = 0;  // valid only while hasAltUnit is non-zero
    int32_t hasAltUnit = 0;
    char unitText[12] = {};
    char menuName[16] = {};   // valid while flags2 has k_hasMenuName
    int32_t style = 0;
    float minValue = 0;
    float maxValue = 0;
    float defaultValue = 0;
    float curvation = 0;
    uint32_t flags = 0;
    int32_t moduleID = 0;
    int32_t moduleParamIndex = 0;
    int32_t publishedIndex = 0;
    int32_t order = 0;
    uint32_t flags2 = 0;
    uint32_t allowedValues[4] = {};  // bit v allows value v of a modulation-source selector
    uint8_t hasAllowedValues = 0;
    uint8_t hasAliases = 0;

    static QV_ParameterInfo make(const char* shortName, const char* longName, int32_t style, int32_t unitKind,
                                 float minimum, float maximum, float defaultValue);

    static QV_ParameterInfo fromRow(const QV_ParameterRow& row);
    // table[i] = fromRow(rows[i]) for the first `count` rows, each through copyChecked; returns the table.
    static QV_ParameterInfo* fillTable(QV_ParameterInfo* table, const QV_ParameterRow* rows, int32_t count);

    QV_ParameterInfo withFlags(uint32_t bits);
    QV_ParameterInfo withFlags2(uint32_t bits);
    QV_ParameterInfo withOrder(int32_t number);
    // Declares the alternative unit kind used while the "Convert Units" preference is on.
    QV_ParameterInfo withIndex(int32_t kind);
    QV_ParameterInfo withSecondShortName(const char* name);
    // Appends an alias after the names already in shortName; without room the record stays as it was.
    QV_ParameterInfo withAlias(const char* alias);

    // At most 14 characters; a longer name is refused with a log line and the record is left alone.
    void setMenuName(const char* name);

    // Every module stores its declarations through this: a modulation-source selector must be an integer.
    static void copyChecked(QV_ParameterInfo& destination, const QV_ParameterInfo& record);

    // The unit text copied into unitText by make; "" for kinds without one.
    static const char* unitTextForKind(int32_t kind);

    bool isBinary() const { return QV_ParamStyle::isBinary(style); }
};
