/*
 * Checks how parameter values become display text, mostly through tables of a value and the exact
 * string expected for it. A value travels as a tagged int or float, the record's style and unit
 * kind choose the conversion, and the result holds a value, a unit and a template that format()
 * joins. Later tests take the pieces separately: single converters, number helpers, rounding in
 * the variant, cutting in the string fields, and the listing of a whole parameter range. The fake
 * provider supplies modules, parameter ids and target names where a text depends on other
 * parameters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"
#include "tests/VoxarumFrame/ValueTexts/ParameterProviderFake.h"
#include "support/LogCapture.h"

namespace ValueToStringTests {

using QV_ValueToString::valueToString;

namespace {

// One-letter makers keep the tables readable and fix the tag: the same number can print
// differently as int and float, such as 50 % against 50.00 %.
QV_ValueVariant I(int32_t v) { return QV_ValueVariant::fromInt(v); }
QV_ValueVariant F(float v) { return QV_ValueVariant::fromFloat(v); }

// The display text of a value given to the converter of a unit kind; integers through an integer parameter,
// floats through a float parameter, as the engine asks.
std::string shown(int unitKind, QV_ValueVariant value, int flags = 0) {
    // The record's style follows the value's tag, 1 for float and 0 for int, so value and
    // parameter agree. The provider is null, which limits this helper to unit kinds that need no
    // other parameter.
    QV_ParameterInfo record = QV_ParameterInfo::make("P", "P", value.isFloat() ? 1 : 0, unitKind, 0, 100, 0);
    return valueToString(nullptr, &record, value, flags).format();
}

// The position is the unit kind number stored in a record, so the order matters: Hertz is 5, the
// bare 5 used by records in other tests. Inserting a name in the middle would shift those behind
// it to other converters.
enum Kind { Generic = 0, Ratio, Mix, MixFloat, Percent, Hertz, Msec, Dbval, Ips, Note, Balance };

}  // namespace

TEST(ValueToString, DisplayTexts) {
    // Hertz and milliseconds move to the larger unit from the unrounded magnitude: 1500 reads 1.50
    // kHz and -1500 reads -1.50 kHz, while 999.5 is still below 1000 and reads 1000 Hz.
    const struct {
        // Kinds without a converter of their own, such as 42, fall back to the generic form, which
        // prints integers bare and floats with two decimals.
        int kind;
        // Mix and note texts truncate a float instead of rounding it. 30.6 becomes 30 and its
        // partner 100 - 30 = 70, where rounding would give 69:31; 60.7 stays C4 and does not
        // become C#4.
        QV_ValueVariant value;
        // Flags alter the form for one call: the base unit flag keeps 1500 Hz out of kHz, the fine
        // flag keeps the decimals of a mix or balance, and the plain flag drops the pair and shows
        // the stored number.
        int flags;
        // A balance doubles each side's share and caps it at 100. For 62.5 the left is 2 * 37.5 =
        // 75 and the right 2 * 62.5 = 125, capped to 100; at 50 both sides reach 100.
        const char* text;
    } cases[] = {
        {Generic, I(7), 0, "7"},
        {Generic, F(0.5f), 0, "0.50"},
        {Hertz, I(440), 0, "440 Hz"},
        {Hertz, I(1500), 0, "1.50 kHz"},
        {Hertz, I(1500), kQV_ValueText_BaseUnit, "1500 Hz"},
        {Hertz, I(-1500), 0, "-1.50 kHz"},
        {Hertz, F(0.5f), 0, "0.50 Hz"},
        {Hertz, F(12.345f), 0, "12.3 Hz"},
        {Hertz, F(999.5f), 0, "1000 Hz"},
        {Hertz, F(0.004f), 0, "0.00 Hz"},
        {Hertz, F(20000.0f), 0, "20.0 kHz"},
        {Msec, I(250), 0, "250 ms"},
        {Msec, I(1500), 0, "1.50 s"},
        {Msec, F(99.95f), 0, "100.0 ms"},
        {Ratio, I(2), 0, "2 : 1"},
        {Ratio, F(2.5f), 0, "2.50 : 1"},
        {Percent, I(50), 0, "50 %"},
        {Percent, F(50.0f), 0, "50.00 %"},
        {Dbval, I(-6), 0, "-6 dB"},
        {Dbval, F(-6.0f), 0, "-6.00 dB"},
        {Ips, F(7.5f), 0, "7.50 ips"},
        {Mix, I(30), 0, "70:30"},
        {Mix, I(30), kQV_ValueText_Plain, "30"},
        {Mix, F(30.6f), 0, "70:30"},
        {Mix, F(30.6f), kQV_ValueText_Fine, "69.40:30.60"},
        {Mix, F(30.6f), kQV_ValueText_Plain, "30.60"},
        {MixFloat, F(30.6f), 0, "69.40:30.60"},
        {MixFloat, I(30), 0, "70:30"},
        {Balance, I(0), 0, "100 : 0"},
        {Balance, I(25), 0, "100 : 50"},
        {Balance, I(50), 0, "100 : 100"},
        {Balance, I(75), 0, "50 : 100"},
        {Balance, F(62.5f), 0, "75 : 100"},
        {Balance, F(62.5f), kQV_ValueText_Fine, "75.0 : 100.0"},
        {Balance, F(62.5f), kQV_ValueText_Plain, "62.50"},
        {Note, I(60), 0, "C4"},
        {Note, I(61), 0, "C#4"},
        {Note, I(69), 0, "A4"},
        {Note, I(127), 0, "G9"},
        {Note, I(0), 0, "C-1"},
        {Note, I(-1), 0, "B-2"},
        {Note, F(60.7f), 0, "C4"},
        {11, I(3), 0, "3"},  // list kind formats as generic when it reaches a converter
        {42, F(1.0f), 0, "1.00"},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
        // names the row by kind, value and flags.
        EXPECT_EQ(shown(c.kind, c.value, c.flags), c.text)
            << "kind " << c.kind << " value " << (c.value.isFloat() ? c.value.payload.f : c.value.payload.i)
            << " flags " << c.flags;
    }
}

TEST(ValueToString, TextsWithoutUnitHaveNoTrailingBlank) {
    QV_ParameterInfo record = QV_ParameterInfo::make("P", "P", 0, Mix, 0, 100, 0);
    QV_ValueString text = valueToString(nullptr, &record, I(30), 0);
    // The pair form has no unit, so its template leaves out the blank between the two fields; with
    // a blank there the label would depend on format() to trim it.
    EXPECT_STREQ(text.templateText, "{value}{unit}");
    EXPECT_EQ(text.getValue(), "70:30");
    EXPECT_EQ(text.getUnit(), "");
    // Changing the kind on the same record is enough to change the template, because the converter
    // is looked up from the record on each call.
    record.unitKind = Hertz;
    EXPECT_STREQ(valueToString(nullptr, &record, I(30), 0).templateText, "{value} {unit}");
}

TEST(ValueToString, BooleanAndEmptyConverters) {
    // The arguments are the converter's name, the text for off and the text for on, in that order.
    QV_ValueToString::BooleanConverter onOff("onoff", "Off", "On");
    QV_ValueToString::BooleanConverter oneTwo("onetwo", "1", "2");
    QV_ParameterInfo integer = QV_ParameterInfo::make("P", "P", 0, 0, 0, 1, 0);
    QV_ParameterInfo floating = QV_ParameterInfo::make("P", "P", 1, 0, 0, 1, 0);
    EXPECT_EQ(onOff.toString(nullptr, &integer, I(0), 0).format(), "Off");
    EXPECT_EQ(onOff.toString(nullptr, &integer, I(1), 0).format(), "On");
    // A negative integer counts as off, so the test for on is not simply a value other than zero.
    EXPECT_EQ(onOff.toString(nullptr, &integer, I(-3), 0).format(), "Off");
    EXPECT_EQ(oneTwo.toString(nullptr, &integer, I(1), 0).format(), "2");
    // With a float parameter the two names are not used and the plain number appears instead.
    EXPECT_EQ(onOff.toString(nullptr, &floating, F(1.0f), 0).format(), "1.00");
    EXPECT_EQ(onOff.getName(), "onoff");

    QV_ValueToString::EmptyConverter empty;
    EXPECT_EQ(empty.getName(), "empty");
    EXPECT_EQ(empty.toString(nullptr, &integer, I(5), 0).format(), "");
    EXPECT_EQ(QV_ValueToString::HertzConverter().getName(), "hertz");
    EXPECT_EQ(QV_ValueToString::MillisecondsConverter().getName(), "msec");
}

// A pan names its side; what reads as zero is the centre, whichever sign it carries.
TEST(ValueToString, PanConverterNamesTheSide) {
    const QV_ValueToString::PanConverter pan;
    const QV_ParameterInfo integer = QV_ParameterInfo::make("Pan", "Pan", 0, 0, -100, 100, 0);
    const QV_ParameterInfo floating = QV_ParameterInfo::make("Pan", "Pan", 1, 0, -100, 100, 0);
    // The side is decided after rounding to the two decimals shown: -0.004 would print as 0.00 and
    // becomes Center, while 0.006 prints as 0.01 and keeps its side. The letter replaces the sign,
    // so -40 reads 40.00 % L.
    const struct {
        const QV_ParameterInfo* record;
        QV_ValueVariant value;
        const char* text;
    } cases[] = {
        {&floating, F(-40.0f), "40.00 % L"}, {&floating, F(80.0f), "80.00 % R"}, {&floating, F(0.0f), "Center"},
        {&floating, F(-0.004f), "Center"},   {&floating, F(0.006f), "0.01 % R"}, {&floating, F(-100.0f), "100.00 % L"},
        {&integer, I(-25), "25 % L"},        {&integer, I(3), "3 % R"},          {&integer, I(0), "Center"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pan.toString(nullptr, c.record, c.value, 0).format(), c.text)
            << (c.value.isFloat() ? c.value.payload.f : float(c.value.payload.i));
    EXPECT_EQ(pan.getName(), "pan");
}

// Semitones follow the engine's own text: a bare number gets "st", a name or a text with a unit of its own stays.
TEST(ValueToString, SemitoneConverterAddsItsUnitToTheEnginesNumbers) {
    ParameterProviderFake provider;
    const int voices = provider.addModule("VCC");
    const int transpose = provider.addParameter(QV_ParameterInfo::make("Trsp", "Transpose", 0, 0, -24, 24, 0), voices);
    const int rate = provider.addParameter(QV_ParameterInfo::make("Rate", "Rate", 1, Hertz, 0, 100, 0), voices);
    // A target parameter stores the id of another parameter, with -1 for none. Its text is
    // therefore a name, to which no "st" may be added.
    const int target = provider.addParameter(QV_ParameterInfo::make("Tgt", "Target", QV_ParamStyle::k_target, 0, -1, 10, -1), voices);
    const QV_ValueToString::SemitoneConverter semitones;
    // The row's provider goes to the converter only. The record is fetched from the local fake in
    // the loop, so the row with a null provider still has a valid record and shows that a plain
    // number needs no provider.
    const struct {
        QV_IParameterProvider* provider;
        int parameter;
        QV_ValueVariant value;
        const char* text;
    } cases[] = {
        {&provider, transpose, I(-12), "-12 st"}, {&provider, transpose, I(0), "0 st"},
        {&provider, rate, F(50.0f), "50.0 Hz"},   {&provider, target, I(transpose), "VCC: Transpose"},
        {nullptr, transpose, I(7), "7 st"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(semitones.toString(c.provider, provider.getParameterInfo(c.parameter, false), c.value, 0).format(), c.text)
            << c.text;
    EXPECT_EQ(semitones.getName(), "semitones");
}

TEST(ValueToString, TargetsBinaryAndMissingRecords) {
    ParameterProviderFake provider;
    int osc = provider.addModule("OSC1");
    // Ids count up from 0 in the order of adding, so this parameter is target 0 and the orphan
    // below is target 1.
    int cutoff = provider.addParameter(QV_ParameterInfo::make("Cut", "Cutoff Frequency", 1, 5, 0, 1, 0), osc);
    // Module 7 was not added to the fake, so the orphan has an id but no module name to put before
    // its own.
    provider.addParameter(QV_ParameterInfo::make("Orphan", "Orphan", 1, 0, 0, 1, 0), 7);
    QV_ParameterInfo target = QV_ParameterInfo::make("Tgt", "Target", QV_ParamStyle::k_target, 0, -1, 10, -1);

    EXPECT_EQ(valueToString(&provider, &target, I(-1), 0).format(), "none");
    EXPECT_EQ(valueToString(&provider, &target, I(cutoff), 0).format(), "OSC1: Cutoff Frequency");
    // A float target is rounded to the nearest id first: 0.2 becomes 0, the cutoff parameter.
    EXPECT_EQ(valueToString(&provider, &target, F(0.2f), 0).format(), "OSC1: Cutoff Frequency");
    EXPECT_EQ(valueToString(&provider, &target, I(99), 0).format(), "") << "unknown target id";
    EXPECT_EQ(valueToString(&provider, &target, I(1), 0).format(), "") << "target of an unknown module";
    EXPECT_EQ(valueToString(nullptr, &target, I(0), 0).format(), "");

    QV_ParameterInfo binary = QV_ParameterInfo::make("Data", "Data", QV_ParamStyle::k_binary, 0, 0, 64, 0);
    QV_ValueToString::Converter generic;
    float raw = 3.0f;
    // The two entries treat binary data differently: convertByStyle leaves both fields empty,
    // while toString on the same record answers "unknown value".
    QV_ValueString viaStyle = generic.convertByStyle(&provider, &binary, &raw, 0);
    EXPECT_STREQ(viaStyle.valueText, "");
    EXPECT_STREQ(viaStyle.unitText, "");
    EXPECT_EQ(generic.toString(&provider, &binary, F(3.0f), 0).format(), "unknown value");
    // A null record gives an empty text through both entries, so callers get a printable result
    // without checking first.
    EXPECT_EQ(valueToString(&provider, nullptr, I(1), 0).format(), "");
    EXPECT_EQ(generic.convertByStyle(&provider, nullptr, &raw, 0).format(), "");
}

TEST(ValueToString, ConvertByStyleReadsTheStoredBytes) {
    QV_ValueToString::HertzConverter hertz;
    QV_ParameterInfo integer = QV_ParameterInfo::make("P", "P", 0, 5, 0, 2000, 0);
    QV_ParameterInfo floating = QV_ParameterInfo::make("P", "P", 1, 5, 0, 2000, 0);
    // The pointer passed to convertByStyle carries no type; the record's style decides whether the
    // four bytes are read as int32 or as float. Variable and style must match, as 1500 with style
    // 0 and 12.345f with style 1 do here.
    int32_t storedInt = 1500;
    float storedFloat = 12.345f;
    EXPECT_EQ(hertz.convertByStyle(nullptr, &integer, &storedInt, 0).format(), "1.50 kHz");
    EXPECT_EQ(hertz.convertByStyle(nullptr, &floating, &storedFloat, 0).format(), "12.3 Hz");
}

TEST(ValueToString, NumberForms) {
    using namespace QV_ValueToString;
    // Decimals are counted from the digits before the point of the unrounded value. 99.95 has two,
    // so it gets one decimal and reads 100.0 with four digits; 0.999 counts its leading zero and
    // reads 1.00.
    EXPECT_EQ(formatSignificant(3, 99.95f), "100.0");
    EXPECT_EQ(formatSignificant(3, 0.999f), "1.00");
    EXPECT_EQ(formatSignificant(3, -12.345f), "-12.3");
    EXPECT_EQ(formatSignificant(3, 0.0f), "0.00");
    EXPECT_EQ(formatFixed(0, 440.0f), "440");
    EXPECT_EQ(formatFixed(3, 0.5f), "0.500");
    // Octaves are found by dividing downwards, not toward zero: -13 lies in group -2, and one less
    // gives octave -3, with B as the last of its twelve notes.
    EXPECT_EQ(noteName(-13), "B-3");
    EXPECT_EQ(noteName(12), "C0");
    // Values with no digits to count must not misbehave.
    EXPECT_FALSE(formatSignificant(3, std::numeric_limits<float>::quiet_NaN()).empty());
    EXPECT_FALSE(formatSignificant(3, std::numeric_limits<float>::infinity()).empty());
    // Floats beyond int32 are held at its limits before the pair is formed: 100 - 2147483647 =
    // -2147483547, which still fits.
    EXPECT_EQ(shown(Mix, F(3e38f)), "-2147483547:2147483647");
    EXPECT_EQ(shown(Note, F(-1e30f)), noteName(INT32_MIN));
}

TEST(ValueVariant, RoundsHalfAwayFromZero) {
    const struct {
        float in;
        int32_t out;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.4999f, 2}, {-0.4f, 0}, {0.5f, 1}, {1e12f, INT32_MAX}, {-1e12f, INT32_MIN}};
    // Halves move away from zero in both directions, 2.5 to 3 and -2.5 to -3, and values outside
    // int32 stop at its limits instead of overflowing.
    for (const auto& c : cases) EXPECT_EQ(QV_ValueVariant::fromFloat(c.in).asInt(), c.out) << c.in;
    QV_ValueVariant minusOneTag = QV_ValueVariant::fromInt(7);
    minusOneTag.tag = -1;
    EXPECT_EQ(minusOneTag.asInt(), 7) << "tag -1 counts as integer";
    EXPECT_EQ(QV_ValueVariant::fromInt(3).asFloat(), 3.0f);
}

TEST(ValueString, FieldsAreCutAndTemplatesChecked) {
    std::string longText(200, 'v');
    QV_ValueString text(longText, longText, "{value}");
    // A field keeps at most 94 characters and stays terminated, so longer texts are shortened
    // without an error.
    EXPECT_EQ(std::string(text.valueText), std::string(94, 'v'));
    EXPECT_EQ(std::string(text.unitText), std::string(94, 'v'));
    EXPECT_EQ(text.format(), std::string(94, 'v'));

    // With an empty unit the blank of the template disappears too, which leaves "5" and not "5 ".
    EXPECT_EQ(QV_ValueString("5", "", "{value} {unit}").format(), "5");
    EXPECT_EQ(QV_ValueString("5", "Hz", "{value} {unit}").format(), "5 Hz");
    EXPECT_EQ(QV_ValueString("5", "Hz", "{unit}:{value}").format(), "Hz:5");
    EXPECT_EQ(QV_ValueString("5", "Hz", "{value").format(), "5") << "a malformed template shows the value";
    // An unknown placeholder is handled like a broken template: the value alone is shown and the
    // unit is lost.
    EXPECT_EQ(QV_ValueString("5", "Hz", "{other}").format(), "5");
}

TEST(ListValueStrings, OneNamePerInteger) {
    ParameterProviderFake provider;
    int module = provider.addModule("LFO1");
    int rate = provider.addParameter(QV_ParameterInfo::make("Rate", "Rate", 0, 5, 0, 3, 0), module);
    QV_ParameterInfo* record = provider.getParameterInfo(rate, false);

    auto names = QV_ValueToString::listValueStrings(&provider, record, 0);
    // Both ends of the range are listed, so 0 to 3 gives four names, and name i belongs to the
    // value minimum + i.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_STREQ(names[0].data(), "0");
    EXPECT_STREQ(names[3].data(), "3");

    // The record is the provider's own, so writing to it changes the next listing. Limits of -1.7
    // and 1.9 become -1 and 1, which gives the three values -1, 0 and 1.
    record->minValue = -1.7f;  // truncated toward zero: -1
    record->maxValue = 1.9f;   // 1
    names = QV_ValueToString::listValueStrings(&provider, record, 0);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names[0].data(), "-1");

    record->minValue = 4;
    record->maxValue = 3;
    EXPECT_TRUE(QV_ValueToString::listValueStrings(&provider, record, 0).empty());
    EXPECT_TRUE(QV_ValueToString::listValueStrings(nullptr, record, 0).empty());
}

TEST(ListValueStrings, LongTextsAreCutAndHugeRangesCapped) {
    ParameterProviderFake provider;
    int module = provider.addModule("Mod");
    int target = provider.addParameter(QV_ParameterInfo::make("Long", std::string(59, 'n').c_str(), 1, 0, 0, 1, 0), module);
    provider.addParameter(QV_ParameterInfo::make("Sel", "Selector", QV_ParamStyle::k_target, 0, 0, 1, 0), module);
    auto names = QV_ValueToString::listValueStrings(&provider, provider.getParameterInfo(1, false), 0);
    ASSERT_EQ(names.size(), 2u);
    // The module prefix "Mod: " takes 5 characters, which leaves 26 of the 59 for the name. Ids
    // serve as indexes here because the selector's range starts at 0.
    EXPECT_EQ(std::string(names[target].data()), "Mod: " + std::string(26, 'n')) << "cut to 31 characters";

    QV_ParameterInfo* floating = provider.getParameterInfo(target, false);
    floating->minValue = 0;
    // 5e9 does not fit an int32, so the count in the log line stops at 2147483647 while the
    // listing itself ends at kMaxListedValues.
    floating->maxValue = 5e9f;
    LogCapture log;
    // Cleared so that the two names listed above don't count. The total then shows that the cap
    // limits the work done as well as the size of the result.
    provider.valueTextRequests = 0;
    names = QV_ValueToString::listValueStrings(&provider, floating, 0);
    EXPECT_EQ(names.size(), static_cast<size_t>(QV_ValueToString::kMaxListedValues));
    EXPECT_EQ(provider.valueTextRequests, QV_ValueToString::kMaxListedValues);
    EXPECT_TRUE(log.contains("ALERT: listValueStrings: Long has 2147483647 values, listing the first 10000"))
        << log.text();
}

}  // namespace ValueToStringTests
