// The LFO's parameter records, value lists, display names and the hertz text of "Rate".
#include <array>
#include <cstdio>

#include "ObjectLibrary/QV_Lfo.h"
#include "ObjectLibrary/QV_LfoMath.h"
#include "VoxarumFrame/QV_ProcessBlock.h"
#include "VoxarumFrame/QV_STD_Text.h"
#include "VoxarumFrame/QV_AudioManServices.h"
#include "VoxarumFrame/QV_ValueToString.h"

namespace {

// Makes row keep the order that make set, so an explicit order of 0 cannot be requested.
constexpr int32_t kNoOrder = 0;
constexpr uint32_t kAuto = QV_ParamFlag::k_automatable;
constexpr uint32_t kContinuous = 0xF;  // fine, smoothed, automatable, assignable
constexpr int32_t kHertzUnit = 5;

using Table = std::array<QV_ParameterInfo, 13>;

// Builds one record in steps. The with calls hand back the changed record, so each result is
// assigned to keep the change.
QV_ParameterInfo row(const char* shortName, const char* longName, int32_t style, float minimum, float maximum,
                     float defaultValue, uint32_t flags, int32_t order) {
    QV_ParameterInfo record = QV_ParameterInfo::make(shortName, longName, style, 0, minimum, maximum, defaultValue);
    record = record.withFlags(flags);
    if (order != kNoOrder) record = record.withOrder(order);
    return record;
}

// The array position is the parameter index that getParameterInfo and getValueStringList test by
// number, so moving a row means changing those tests as well. Style 1 goes with kContinuous
// throughout; the stepped parameters and the two source selectors use style 0.
Table productTable() {
    Table t;
    t[0] = row("Sync", "Sync", 0, -3, 23, 2, kAuto, kNoOrder);
    t[1] = row("Trig", "Restart", 0, 0, 3, 1, kAuto, 3500);
    t[2] = row("Wave", "Waveform", 0, 0, 7, 1, 0x24, 3500).withFlags2(0x400);
    t[3] = row("Phse", "Phase", 1, 0, 100, 0, kContinuous, 3500);
    t[4] = row("VMet", "ValueMeter", QV_ParamStyle::k_meter, -1, 1, 0, 0, kNoOrder);
    t[5] = row("Polar", "Polarity", 0, 0, 1, 0, kAuto, 3500);
    t[6] = row("Swing", "Swing", 1, 0, 100, 0, kContinuous, 8800);
    t[7] = row("Dly", "Delay", 1, 0, 100, 0, kContinuous, kNoOrder);
    t[8] = row("DMS1", "DepthMod Src1", 0, 0, 0, 0, 0x60010, kNoOrder);
    t[9] = row("DMD1", "DepthMod Dpt1", 1, 0, 100, 0, kContinuous, 3500);
    t[10] = row("Rate", "Rate", 1, -5, 5, 0, kContinuous, 3500).withIndex(kHertzUnit);
    t[11] = row("FMS1", "FreqMod Src1", 0, 0, 0, 0, 0x14, 11238);
    t[12] = row("FMD1", "FreqMod Dpt", 1, -5, 5, 0, kContinuous, 3500);
    return t;
}

// Index 2 holds a continuous Symmetry with its default in the middle, 50, in place of the
// waveform. Polarity has no flags here, while the product table makes it automatable.
Table symmetricTable() {
    Table t;
    t[0] = row("Sync", "Sync", 0, -3, 23, 2, kAuto, kNoOrder);
    t[1] = row("Trig", "Restart", 0, 0, 3, 1, kAuto, kNoOrder);
    t[2] = row("Sym", "Symmetry", 1, 0, 100, 50, kContinuous, kNoOrder);
    t[3] = row("Phse", "Phase", 1, 0, 100, 0, kContinuous, kNoOrder);
    t[4] = row("VMet", "ValueMeter", QV_ParamStyle::k_meter, -1, 1, 0, 0, kNoOrder);
    t[5] = row("Polar", "Polarity", 0, 0, 1, 0, 0, kNoOrder);
    t[6] = row("Swing", "Swing", 1, 0, 100, 0, kContinuous, 8800);
    t[7] = row("Dly", "Delay", 1, 0, 100, 0, kContinuous, kNoOrder);
    t[8] = row("DMS1", "DepthMod Src1", 0, 0, 0, 0, 0x60014, 9000);
    t[9] = row("DMD1", "DepthMod Dpt1", 1, 0, 100, 0, kContinuous, kNoOrder);
    t[10] = row("Rate", "Rate", 1, -5, 5, 0, kContinuous, kNoOrder).withIndex(kHertzUnit);
    t[11] = row("FMS1", "FreqMod Src1", 0, 0, 0, 0, 0x14, kNoOrder);
    t[12] = row("FMD1", "FreqMod Dpt", 1, -5, 5, 0, kContinuous, kNoOrder);
    return t;
}

Table plainTable() {
    Table t = productTable();
    // The wider range counts bars: 0 to 32 pairs with the 33 texts of BarNames. Unlike the product
    // row, this one is not automatable.
    t[1] = row("Trig", "Restart", 0, 0, 32, 0, 0, kNoOrder);
    t[3] = row("Phse", "Phase", 1, 0, 100, 0, kContinuous, kNoOrder);
    return t;
}

Table plainSymmetricTable() {
    Table t = symmetricTable();
    // Equals the Restart row that symmetricTable already sets, so a change to that row there does
    // not reach the plain symmetric LFO unless it is repeated here.
    t[1] = row("Trig", "Restart", 0, 0, 3, 1, kAuto, kNoOrder);
    return t;
}

// The statics are filled once, on the first call, whichever variant asks. They are shared and
// const, so per-instance defaults belong in the copy that getParameterInfo makes.
const Table& tableFor(bool extended, bool symmetric) {
    static const Table product = productTable();
    static const Table extendedSymmetric = symmetricTable();
    static const Table plain = plainTable();
    static const Table plainSymmetric = plainSymmetricTable();
    if (extended) return symmetric ? extendedSymmetric : product;
    return symmetric ? plainSymmetric : plain;
}

// Covers sync values -3 to 23 in order, so the text for a value is at value + 3: the default 2
// finds "1/16" and 6 finds "1/1".
const QV_ValueName kSyncNames[27] = {
    "0.1s", "1s", "10s", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1",
    "1/32 dot", "1/16 dot", "1/8 dot", "1/4 dot", "1/2 dot",
    "1/16 trip", "1/8 trip", "1/4 trip", "1/2 trip", "1/1 trip",
    "2/1", "3/1", "4/1", "5/1", "6/1", "7/1", "8/1"};
const QV_ValueName kFreeTriggerNames[2] = {"free", "gate"};
// One text for each Restart value from 0 to 3, the range of every table except the plain one.
const QV_ValueName kTriggerNames[4] = {"sync", "gate", "single", "random"};
const QV_ValueName kWaveNames[8] = {"sine", "triangle", "saw up", "saw down",
                                    "sqr hi-lo", "sqr lo-hi", "rand hold", "rand glide"};
const QV_ValueName kPolarityNames[2] = {"bipolar", "positive"};

// Generates the Restart texts of the plain LFO, with the array index equal to the parameter value:
// 1 is "each bar" and 32 is "32 bars".
struct BarNames {
    QV_ValueName names[33];
    BarNames() {
        std::snprintf(names[0], sizeof names[0], "off");
        std::snprintf(names[1], sizeof names[1], "each bar");
        for (int i = 2; i <= 32; ++i) std::snprintf(names[i], sizeof names[i], "%d bars", i);
    }
};

const char* const kGroupList[] = {"Sync", "Rate", "Wave", "Phse", "Polar", "Swing", nullptr};
// Read as pairs of short name and display text, each text no longer than eight characters. The
// null must stay last, after a complete pair.
const char* const kStr8Overrides[] = {
    "Trig", "Trigger", "Sym", "Symmetry", "Phse", "Phase", "VMet", "ValMeter", "Polar", "Polarity",
    "Swing", "Swing", "Dly", "Delay", "DMS1", "Amp Mod", "DMD1", "Amp MDpt", "FMS1", "Rate Mod",
    "FMD1", "RateMDpt", nullptr};

}  // namespace

// The result points at the member scratch, so it stays valid only until the next call on this LFO.
// The check against numParameters also protects the table access, which has no bounds check of its
// own.
QV_ParameterInfo* QV_Lfo::getParameterInfo(int32_t index) {
    if (index < 0 || index >= numParameters) return nullptr;
    scratch = tableFor(extended, symmetric)[index];
    if (extended) {
        // "LFO1: LFO 1" is the first LFO, "LFO2: LFO 2" is not; a leading "1" does not count.
        bool first = QV_STD::findString("1", name) > 0;
        // The first LFO starts with a depth amount of 100 and Sync at 2, the others with 0 and 6.
        if (index == 9) scratch.defaultValue = first ? 100.0f : 0.0f;
        if (index == 0) scratch.defaultValue = first ? 2.0f : 6.0f;
    }
    // Runs last so that it overrides the table's Restart range in every variant and keeps it in
    // line with the two free-running texts.
    if (freeRunning && index == 1) {
        scratch.minValue = 0.0f;
        scratch.maxValue = 1.0f;
        scratch.defaultValue = 0.0f;
    }
    return &scratch;
}

// The count returned has to equal the number of steps in the record's range, so a changed range
// needs a changed list. For parameters without texts the count is 0 and the list pointer is
// untouched.
int32_t QV_Lfo::getValueStringList(int32_t index, const QV_ValueName** list) {
    static const BarNames barNames;
    switch (index) {
    case 0:
        *list = kSyncNames;
        return 27;
    case 1:
        // Comes before the variant test because a free-running LFO has two Restart values
        // whichever table it uses.
        if (freeRunning) {
            *list = kFreeTriggerNames;
            return 2;
        }
        if (extended || symmetric) {
            *list = kTriggerNames;
            return 4;
        }
        *list = barNames.names;
        return 33;
    case 2:
        // Index 2 is Symmetry here, a continuous value without texts.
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

QV_ValueString QV_Lfo::getAlternativeValueString(int32_t index, float value, int flags) {
    QV_ValueString empty("", "", kQV_ValueTemplate);
    // The record is looked up at this LFO's offset in the whole parameter list and recognised by
    // name. With no audioMan it stays null, and the check below returns the empty string before
    // audioMan is used again.
    QV_ParameterInfo* record = audioMan ? audioMan->getParameterInfo(parameterOffset + index, false) : nullptr;
    if (!record || std::string_view(record->shortName) != "Rate") return empty;
    QV_ProcessBlock* block = audioMan->getProcessBlock();
    QV_LfoParameters* block80 = parameters();
    if (!block || !block80) return empty;
    int32_t sync = block80->sync;
    // Each step of 1 in value doubles the frequency. At sync -1 the factor is about 0.1, so value
    // 2 gives about 4 * 0.1 = 0.4 Hz.
    double hertz = double(QV_LfoMath::fastPow2(value)) * double(block->sampleRate) *
                   QV_LfoMath::syncFactor(sync) * block->secondsPerSample;
    // Only synced factors count cycles per quarter note. At tempo 90 they are multiplied by 1.5,
    // while the three free entries are already per second.
    if (QV_LfoMath::isTempoSynced(sync)) hertz *= block->tempo / 60.0;
    return QV_ValueToString::HertzConverter().convertFloat(flags, float(hertz));
}

const char* const* QV_Lfo::getParameterGroupList() { return kGroupList; }
const char* const* QV_Lfo::getParamStr8Overrides() { return kStr8Overrides; }
