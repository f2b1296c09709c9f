#pragma once
// Value-to-text converters: every parameter value shown to a person (value hints, value displays, value menus,
// host value texts) comes from the converter chosen by the record's unitKind.
//
// The engine builds a converter on the stack per request (valueToString); the editor keeps long-lived
// instances by type name and asks them directly (convertByStyle). Converters hold no state beyond their
// names, so any thread may format values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VoxarumFrame/ValueTexts/QV_NameList.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

class QV_IParameterProvider;
struct QV_ParameterInfo;

namespace QV_ValueToString {

// The generic converter and base of all others.
class Converter {
public:
    explicit Converter(std::string name = "generic") : name_(std::move(name)) {}
    virtual ~Converter() = default;

    std::string getName() const { return name_; }

    // Dispatches on the record's style: floats to convertFloat, integers to convertInt, target selectors to
    // "module: parameter" texts; a null record gives empty texts and styles without a form "unknown value".
    virtual QV_ValueString toString(QV_IParameterProvider* provider, const QV_ParameterInfo* record,
                                    QV_ValueVariant value, int flags) const;
    virtual QV_ValueString convertInt(int32_t value, int flags) const;
    virtual QV_ValueString convertFloat(int flags, float value) const;

    // rawValue points at the 4 bytes the engine stores for the parameter: int32 for integer and target
    // parameters, float otherwise. Binary parameters give empty texts.
    QV_ValueString convertByStyle(QV_IParameterProvider* provider, const QV_ParameterInfo* record,
                                  const void* rawValue, int flags) const;

private:
    std::string name_;
};

class RatioConverter : public Converter {
public:
    RatioConverter() : Converter("ratio") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

class HertzConverter : public Converter {
public:
    HertzConverter() : Converter("hertz") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

class MillisecondsConverter : public Converter {
public:
    MillisecondsConverter() : Converter("msec") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

class PercentConverter : public Converter {
public:
    PercentConverter() : Converter("percent") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

// Dry:wet pairs ("70:30").
class MixConverter : public Converter {
public:
    MixConverter() : Converter("mix") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

class MixFloatConverter : public Converter {
public:
    MixFloatConverter() : Converter("mixfloat") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

// Left : right levels of a 0..100 balance, 50 being both full.
class BalanceConverter : public Converter {
public:
    BalanceConverter() : Converter("balance") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

class DecibelConverter : public Converter {
public:
    DecibelConverter() : Converter("dbval") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

class NoteConverter : public Converter {
public:
    NoteConverter() : Converter("note") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

class IpsConverter : public Converter {
public:
    IpsConverter() : Converter("ips") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

// A stereo position from -100 (left) to 100 (right) as its side: "40.00 % L", "Center", "100 % R". A created-by-name
// converter like the two-state ones; no unit kind gives it.
class PanConverter : public Converter {
public:
    PanConverter() : Converter("pan") {}
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

// Semitones: the engine's own text of the value ("2", "36" or a list's "MPE"), a number followed by "st". Without an
// engine to ask, the plain number with "st". Created by name.
class SemitoneConverter : public Converter {
public:
    SemitoneConverter() : Converter("semitones") {}
    QV_ValueString toString(QV_IParameterProvider* provider, const QV_ParameterInfo* record, QV_ValueVariant value,
                            int flags) const override;
    QV_ValueString convertInt(int32_t value, int flags) const override;
    QV_ValueString convertFloat(int flags, float value) const override;
};

// Two-state texts. The texts are borrowed, not copied: they must outlive the converter.
class BooleanConverter : public Converter {
public:
    BooleanConverter(std::string name, const char* offText, const char* onText)
        : Converter(std::move(name)), offText(offText), onText(onText) {}
    QV_ValueString convertInt(int32_t value, int flags) const override;

    const char* offText;
    const char* onText;
};

// Shows nothing, whatever the parameter.
class EmptyConverter : public Converter {
public:
    EmptyConverter() : Converter("empty") {}
    QV_ValueString toString(QV_IParameterProvider* provider, const QV_ParameterInfo* record, QV_ValueVariant value,
                            int flags) const override;
};

// The engine's path: the converter of record->unitKind, built for this one call.
QV_ValueString valueToString(QV_IParameterProvider* provider, const QV_ParameterInfo* record, QV_ValueVariant value,
                             int flags);

// One 32-byte name per integer of the record's range, each the value text the provider gives for it; for value
// menus. Ranges beyond kMaxListedValues are cut there with a log line.
inline constexpr int64_t kMaxListedValues = 10000;
std::vector<QV_Name32> listValueStrings(QV_IParameterProvider* provider, const QV_ParameterInfo* record, int flags);

// Fixed notation with exactly `decimals` decimals.
std::string formatFixed(int decimals, float x);
// `digits` significant digits (one fewer below 1); decimals are chosen before rounding, so 99.95 gives "100.0".
std::string formatSignificant(int digits, float x);
// "C4" for 60: name of n mod 12, then floor(n / 12) - 1.
std::string noteName(int32_t n);

// The converter type names the editor's value-display settings show and accept, by unit kind ("" for none).
const char* getConverterTypeNames(int32_t kind);
// The kind whose type name equals name exactly (case and length included).
std::optional<int32_t> converterTypeFromName(std::string_view name);

}  // namespace QV_ValueToString
