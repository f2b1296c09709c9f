// The LFO's parameter records, value lists, display names and the hertz text of "Rate".
#include <array>
#include <cstdio>
#include <string_view>

#include "ObjectLibrary/Modulators/QV_Lfo.h"
#include "ObjectLibrary/Modulators/QV_LfoMath.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {

// Applied through withIndex to the Rate record of each table.
constexpr int32_t kHertzUnit = 5;
// Has to match the position of "Rate" in each row list, because build patches that record by
// number and not by name.
constexpr size_t kRateIndex = 10;

using Table = std::array<QV_ParameterInfo, 13>;
using Rows = std::array<QV_ParameterRow, 13>;

// "Rate" of every variant reads in hertz when units are converted.
Table build(const Rows& rows) {
    Table t;
    for (size_t i = 0; i < rows.size(); ++i) t[i] = QV_ParameterInfo::fromRow(rows[i]);
    t[kRateIndex] = t[kRateIndex].withIndex(kHertzUnit);
    for (QV_ParameterInfo& record : t) {
        // The view makes == compare characters, not pointers. These three names are the ones
        // getValueString formats itself, so the two places have to stay in step.
        const std::string_view name = record.shortName;
        if (name == "Rate" || name == "FMD1" || name == "Dly")
            record.unitKind = QV_ParameterInfo::kUnitTextsFromModule;
    }
    return t;
}

// A row's position is its parameter index, and the methods below test indices by number: 0, 1, 2
// and 5 choose value lists, 0, 1 and 9 get adjusted defaults or ranges. Integer ranges must fit
// the name lists too: Sync from -3 to 23 needs 27 texts.
Rows productRows() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    return {{
        {"Sync", "Sync", k_integer, -3, 23, 2, k_automatable},
        {"Trig", "Restart", k_integer, 0, 3, 1, k_automatable, 0, 3500},
        {"Wave", "Waveform", k_integer, 0, 7, 1, k_automatable | k_broadcastChange, QV_ParamFlag2::k_reservedBit10,
         3500},
        {"Phse", "Phase", k_float, 0, 100, 0, k_modulatable, 0, 3500},
        {"VMet", "ValueMeter", k_meter, -1, 1, 0},
        {"Polar", "Polarity", k_integer, 0, 1, 0, k_automatable, 0, 3500},
        {"Swing", "Swing", k_float, 0, 100, 0, k_modulatable, 0, 8800},
        {"Dly", "Delay", k_float, 0, 100, 0, k_modulatable},
        {"DMS1", "DepthMod Src1", k_integer, 0, 0, 0, sourceKind(6) | k_modSource},
        {"DMD1", "DepthMod Dpt1", k_float, 0, 100, 0, k_modulatable, 0, 3500},
        {"Rate", "Rate", k_float, -5, 5, 0, k_modulatable, 0, 3500},
        {"FMS1", "FreqMod Src1", k_integer, 0, 0, 0, k_sourceSelector, 0, 11238},
        {"FMD1", "FreqMod Dpt", k_float, -5, 5, 0, k_modulatable, 0, 3500},
    }};
}

// Keeps the positions of productRows, except that index 2 is a continuous Symmetry and not a
// waveform. That is why getValueStringList has no texts for index 2 on a symmetric LFO.
Rows symmetricRows() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    return {{
        {"Sync", "Sync", k_integer, -3, 23, 2, k_automatable},
        {"Trig", "Restart", k_integer, 0, 3, 1, k_automatable},
        {"Sym", "Symmetry", k_float, 0, 100, 50, k_modulatable},
        {"Phse", "Phase", k_float, 0, 100, 0, k_modulatable},
        {"VMet", "ValueMeter", k_meter, -1, 1, 0},
        {"Polar", "Polarity", k_integer, 0, 1, 0},
        {"Swing", "Swing", k_float, 0, 100, 0, k_modulatable, 0, 8800},
        {"Dly", "Delay", k_float, 0, 100, 0, k_modulatable},
        {"DMS1", "DepthMod Src1", k_integer, 0, 0, 0, sourceKind(6) | k_sourceSelector, 0, 9000},
        {"DMD1", "DepthMod Dpt1", k_float, 0, 100, 0, k_modulatable},
        {"Rate", "Rate", k_float, -5, 5, 0, k_modulatable},
        {"FMS1", "FreqMod Src1", k_integer, 0, 0, 0, k_sourceSelector},
        {"FMD1", "FreqMod Dpt", k_float, -5, 5, 0, k_modulatable},
    }};
}

// The plain LFO without symmetry restarts and phases differently; the plain symmetric one is the extended one.
Rows plainRows() {
    // A change to the product rows carries over here except in the two replaced ones. Restart runs
    // from 0 to 32, one value for each of the 33 texts in BarNames.
    Rows rows = productRows();
    rows[1] = {"Trig", "Restart", QV_ParamStyle::k_integer, 0, 32, 0};
    rows[3] = {"Phse", "Phase", QV_ParamStyle::k_float, 0, 100, 0, QV_ParamFlag::k_modulatable};
    return rows;
}

// All four tables are built on the first call and then shared by every LFO, so a record must be
// copied before it is adjusted, as getParameterInfo does.
const Table& tableFor(bool extended, bool symmetric) {
    static const Table product = build(productRows());
    static const Table extendedSymmetric = build(symmetricRows());
    static const Table plain = build(plainRows());
    static const Table plainSymmetric = build(symmetricRows());
    if (extended) return symmetric ? extendedSymmetric : product;
    return symmetric ? plainSymmetric : plain;
}

// Entry i belongs to sync value i - 3. Value -3 is "0.1s", where syncFactor gives 10 cycles per
// second, and the default 2 is entry 5, "1/16". The order has to follow syncFactor.
const QV_ValueName kSyncNames[27] = {
    "0.1s", "1s", "10s", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1",
    "1/32 dot", "1/16 dot", "1/8 dot", "1/4 dot", "1/2 dot",
    "1/16 trip", "1/8 trip", "1/4 trip", "1/2 trip", "1/1 trip",
    "2/1", "3/1", "4/1", "5/1", "6/1", "7/1", "8/1"};
const QV_ValueName kFreeTriggerNames[2] = {"free", "gate"};
const QV_ValueName kTriggerNames[4] = {"sync", "gate", "single", "random"};
const QV_ValueName kWaveNames[8] = {"sine", "triangle", "saw up", "saw down",
                                    "sqr hi-lo", "sqr lo-hi", "rand hold", "rand glide"};
const QV_ValueName kPolarityNames[2] = {"bipolar", "positive"};

// Restart value 0 reads "off", 1 "each bar", and n from 2 to 32 reads as n bars, so 4 gives "4
// bars".
struct BarNames {
    QV_ValueName names[33];
    BarNames() {
        std::snprintf(names[0], sizeof names[0], "off");
        std::snprintf(names[1], sizeof names[1], "each bar");
        for (int i = 2; i <= 32; ++i) std::snprintf(names[i], sizeof names[i], "%d bars", i);
    }
};

const char* const kGroupList[] = {"Sync", "Rate", "Wave", "Phse", "Polar", "Swing", nullptr};
// Alternates a short name with its replacement text of at most eight characters. Add entries in
// pairs, before the closing null.
const char* const kStr8Overrides[] = {
    "Trig", "Trigger", "Sym", "Symmetry", "Phse", "Phase", "VMet", "ValMeter", "Polar", "Polarity",
    "Swing", "Swing", "Dly", "Delay", "DMS1", "Amp Mod", "DMD1", "Amp MDpt", "FMS1", "Rate Mod",
    "FMD1", "RateMDpt", nullptr};

}  // namespace

// Copies the shared record into the member scratch and adapts it there to this instance. The next
// call overwrites what the returned pointer shows, so a caller that needs two records must copy
// the first. An index out of range gives null.
QV_ParameterInfo* QV_Lfo::getParameterInfo(int32_t index) {
    if (index < 0 || index >= numParameters) return nullptr;
    scratch = tableFor(extended, symmetric)[index];
    if (extended) {
        // "LFO1: LFO 1" is the first LFO, "LFO2: LFO 2" is not; a leading "1" does not count.
        bool first = QV_STD::findString("1", name) > 0;
        if (index == 9) scratch.defaultValue = first ? 100.0f : 0.0f;
        if (index == 0) scratch.defaultValue = first ? 2.0f : 6.0f;
    }
    // Holds for all four tables: Restart shrinks to 0 and 1, matching the two entries of
    // kFreeTriggerNames.
    if (freeRunning && index == 1) {
        scratch.minValue = 0.0f;
        scratch.maxValue = 1.0f;
        scratch.defaultValue = 0.0f;
    }
    return &scratch;
}

// Returns the number of texts. On 0 the list pointer is left unwritten, so callers have to check
// the count before using it.
int32_t QV_Lfo::getValueStringList(int32_t index, const QV_ValueName** list) {
    static const BarNames barNames;
    switch (index) {
    case 0:
        *list = kSyncNames;
        return 27;
    case 1:
        if (freeRunning) {
            *list = kFreeTriggerNames;
            return 2;
        }
        // Only the plain LFO without symmetry has the 0 to 32 Restart range; the other three
        // tables stop at 3.
        if (extended || symmetric) {
            *list = kTriggerNames;
            return 4;
        }
        *list = barNames.names;
        return 33;
    case 2:
        if (symmetric) return 0;
        *list = kWaveNames;
        return 8;
    case 5:
        *list = kPolarityNames;
        return 2;
    default:
        return 0;
    }
}

// The text depends on the current Sync entry as well as on the value, so it changes when Sync
// does. Without a record named "Rate", a process block or parameters, the result is the empty
// string.
QV_ValueString QV_Lfo::getAlternativeValueString(int32_t index, float value, int flags) {
    QV_ValueString empty("", "", kQV_ValueTemplate);
    QV_ParameterInfo* record = audioMan ? audioMan->getParameterInfo(parameterOffset + index, false) : nullptr;
    if (!record || std::string_view(record->shortName) != "Rate") return empty;
    QV_ProcessBlock* block = audioMan->getProcessBlock();
    QV_LfoParameters* block80 = parameters();
    if (!block || !block80) return empty;
    int32_t sync = block80->sync;
    // Rate counts octaves around the sync factor: value 1 at sync -2 gives about 2 * 1 = 2 Hz,
    // value -1 at sync -3 about 0.5 * 10 = 5 Hz.
    double hertz = double(QV_LfoMath::fastPow2(value)) * double(block->sampleRate) *
                   QV_LfoMath::syncFactor(sync) * block->secondsPerSample;
    // Synced factors are cycles per quarter note, and tempo / 60 is quarter notes per second: at
    // tempo 120 a factor of 4 gives 8 Hz.
    if (QV_LfoMath::isTempoSynced(sync)) hertz *= block->tempo / 60.0;
    return QV_ValueToString::HertzConverter().convertFloat(flags, float(hertz));
}

QV_ValueString QV_Lfo::getValueString(int32_t index, float value, int flags) {
    QV_ParameterInfo* record = audioMan ? audioMan->getParameterInfo(parameterOffset + index, false) : nullptr;
    // Without a record the name stays empty and the base class supplies the text.
    const std::string_view name = record ? std::string_view(record->shortName) : std::string_view();
    if (name == "Rate") return getAlternativeValueString(index, value, flags);
    // The delay holds the LFO at 0 for the delay time scale's share of the value (16-sample units of the scale
    // times the rate, times value / 100) before its fade-in starts: the text is that hold.
    if (name == "Dly" && delayTimeScale > 0.0f)
        return QV_ValueToString::MillisecondsConverter().convertFloat(flags, delayTimeScale * value * 0.01f * 1000.0f);
    // A "Dly" whose time scale is not above zero also ends here.
    if (name != "FMD1") return QV_AudioObject::getValueString(index, value, flags);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return QV_ValueString(text, "oct", kQV_ValueTemplate);
}

const char* const* QV_Lfo::getParameterGroupList() { return kGroupList; }
const char* const* QV_Lfo::getParamStr8Overrides() { return kStr8Overrides; }
