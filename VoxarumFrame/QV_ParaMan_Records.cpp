// The records of the parameter core's own parameters: XY coordinates, meta assignments, usage words, matrix
// slots and the fixed instance settings.
#include <array>
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/QV_ParaMan.h"
#include "VoxarumFrame/QV_ParameterCoreHost.h"
#include "VoxarumFrame/QV_ProcessDescription.h"

namespace {

constexpr int32_t kText = QV_ParamStyle::k_text;
constexpr int32_t kMeterBlock = QV_ParamStyle::k_meterBlock;

// A row has no parameter id, since that depends on how many XY, meta and matrix parameters precede
// the fixed ones; getParameterInfo adds it.
struct FixedEntry {
    const char* shortName;
    const char* longName;
    int32_t style;
    float minimum;
    float maximum;
    float defaultValue;
    uint32_t flags;
};

// In the order of QV_ParaMan::Fixed.
constexpr FixedEntry kFixed[QV_ParaMan::kFixedParameters] = {
    {"SBase", "SwingBase", 0, 0, 23, 4, 0},
    {"Swing", "Swing", 1, 0, 100, 0, 0x3},
    {"SLite", "Swing Light", 3, 0, 1, 0, 0},
    {"STrig", "SwingTrigger", 0, 0, 1, 1, 0x1000000},
    {"SelMod", "SelectModule", 0, 0, 1000, 0, 0x1000100},
    {"PForm", "PatchFormat", 0, 0, 2, 1, 0x21000100},
    {"PComp", "PatchCompression", 0, 0, 1, 0, 0x21000100},
    {"PName", "PatchNamed", 0, 0, 1, 1, 0x1000100},
    {"PFold", "PatchFolder", kText, 0, 256, 0, 0x8000000},
    {"PFile", "PatchFileName", kText, 0, 64, 0, 0x8000080},
    {"GFile", "GUI FileName", kText, 0, 64, 0, 0x28008000},
    {"GScale", "GUI Scale", 0, -5, 10, 0, 0x21008000},
    {"MetaA", "MetaA", kText, 0, 128, 0, 0x100},
    {"MetaD", "MetaD", kText, 0, 512, 0, 0x100},
    {"MetaH", "MetaH", kText, 0, 512, 0, 0x100},
    {"ChLay", "Channel Layout", 0, 0, 8, 0, 0x1008000},
    {"SurrO", "Surround Options", 0, 0, 2, 1, 0x1008000},
    {"Levels", "Levels", kMeterBlock, 0, 16, 1, 0x400},
    {"MidiLed", "Midi Activity", 3, 0, 1, 0, 0},
    {"ChanMet", "ChanMet", 3, 0, 10, 0, 0},
    {"Rev", "Revision", 0, 20354, 20354, 20354, 0},
    {"LED", "LED Colour", 1, 0, 1, 0, 0x1000001},
    {"PAGE", "PAGE", 0, 0, 128, 0, 0x1008080},
    {"MidiL", "MIDI Learn", 0, 0, 7, 1, 0x1000100},
    {"MidiT", "MIDI Type", 0, 0, 3, 2, 0x1000100},
    {"MidiC", "MIDI Learn Cmd", 4, 0, 8, 1, 0x1001180},
    {"PagesOn", "Display PAGES", 0, 0, 1, 0, 0x1008000},
    {"UI_op", "GUI opens", 0, 0, 100, 0, 0x1009000},
    {"inVU", "input VU", 3, -100, 6, 0, 0},
    {"inPeak", "input Peak", 3, -100, 6, 0, 0},
    {"outVU", "output VU", 3, -100, 6, 0, 0},
    {"outPeak", "output Peak", 3, -100, 6, 0, 0},
    {"MidiA", "Midi A param", kText, 0, 256, 0, 0},
    {"MidiP", "Midi P param", kText, 0, 128, 0, 0},
    {"updCplx", "update complex", 4, 0, 4, 0, 0x100},
    {"CPU", "CPU Load", 3, 0, 100, 0, 0},
    {"MetaCat", "MetaCatebories", kText, 0, 512, 0, 0x100},
    {"MetaF", "MetaFeatures", kText, 0, 512, 0, 0x100},
    {"MetaCha", "MetaCharacter", kText, 0, 512, 0, 0x100},
    {"0Instnc", "Do Not Save Instance", 0, 0, 1, 0, 0x1000100},
    {"outDtd", "outDated", 3, 0, 1, 0, 0},
    {"DFold", "Display Folder", kText, 0, 256, 0, 0x8008000},
    {"API", "Plugin API", 0, 0, 0, 0, 0x100},
    {"Arch", "Architecture", 0, 0, 0, 0, 0x100},
    {"CtrlA", "Control A", 0, 0, 119, 2, 0x1008080},
    {"CtrlB", "Control B", 0, 0, 119, 11, 0x1008080},
    {"MetaB", "MetaBank", kText, 0, 128, 0, 0x100},
    {"BranchN", "Commit Branch Name", kText, 0, 255, 0, 0x100},
    {"HashSh", "Commit SHA1 Short", kText, 0, 255, 0, 0x100},
    {"GScSet", "GUI Scale Set", 0, 0, 1, 0, 0x21008000},
    {"ModGrps", "Module Display Groups", kText, 0, 512, 0, 0x100},
    {"EditorW", "Editor Width", 0, 0, 99999, 2048, 0x100},
    {"EditorH", "Editor Height", 0, 0, 99999, 1024, 0x100},
    {"ChOC", "Channel Out Count", 0, 0, 8, 2, 0x1008000},
    {"LFE", "LFE Channel Available", 0, 0, 1, 0, 0x1008000},
    {"Cen", "Center Channel Available", 0, 0, 1, 0, 0x1008000},
    {"MonoIn", "Mono Input PWFS*", 0, 0, 1, 0, 0x1008000},
    {"CtrlC", "Control C", 0, 0, 119, 75, 0x1008080},
    {"CtrlD", "Control D", 0, 0, 119, 76, 0x1008080},
};

// X and Y alternate, so an even index is an X axis and index / 2 + 1 is the pair: index 5 is
// "Y_3". The meta assignment names in getParameterInfo rely on this order.
const char* const kXYShortNames[QV_ParaMan::kMaxXY] = {"X_1", "Y_1", "X_2", "Y_2", "X_3", "Y_3", "X_4", "Y_4"};
const char* const kXYLongNames[QV_ParaMan::kMaxXY] = {"X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};

// Built once per process; the names are formatted into copies.
const QV_ParameterInfo& xyTemplate(int32_t i) {
    // The first call builds the list for all kMaxXY axes, whatever an instance uses; C++ makes
    // that initialisation thread-safe. The result is shared by the whole process, so callers copy
    // it before changing anything, and the index must already be in range.
    static const auto templates = [] {
        std::array<QV_ParameterInfo, QV_ParaMan::kMaxXY> list;
        for (int32_t k = 0; k < QV_ParaMan::kMaxXY; ++k)
            list[k] = QV_ParameterInfo::make(kXYShortNames[k], kXYLongNames[k], QV_ParamStyle::k_xy, 0, -100, 100, 0)
                          .withFlags(0x7);
        return list;
    }();
    return templates[i];
}

// The kinds are 0 for the target, 1 for the Up or Right amount and 2 for the Down or Left amount.
// This order must match the prefix and side tables in getParameterInfo.
const QV_ParameterInfo& metaTemplate(int32_t kind) {
    static const auto templates = [] {
        std::array<QV_ParameterInfo, 3> list;
        // The default of -1 means that no target is assigned.
        list[0] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_target, 0, -1, 0, -1).withFlags(0x10080);
        list[1] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_float, 0, -100, 100, 50).withFlags(0x1000081);
        list[2] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_float, 0, -100, 100, -50).withFlags(0x1000081);
        return list;
    }();
    return templates[kind];
}

// The kinds run target, source, depth, via source, via depth, in step with the name formats in
// getParameterInfo. Names stay empty here because they depend on the slot number.
const QV_ParameterInfo& matrixTemplate(int32_t kind) {
    static const auto templates = [] {
        std::array<QV_ParameterInfo, 5> list;
        list[0] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_target, 0, -1, 0, -1).withFlags(0x10080);
        list[1] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_integer, 0, 0, 0, 0).withFlags(0x14);
        list[2] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_float, 0, -100, 100, 0).withFlags(0x7);
        list[3] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_integer, 0, 0, 0, 0).withFlags(0x14);
        list[4] = QV_ParameterInfo::make("", "", QV_ParamStyle::k_float, 0, -100, 100, 0).withFlags(0x7);
        return list;
    }();
    return templates[kind];
}

// Short names keep at most 7 characters, long names 59; the fields are cleared first so the alias list ends.
void setNames(QV_ParameterInfo& record, const char* shortName, const char* longName) {
    memset(record.shortName, 0, sizeof record.shortName);
    // Seven characters hold the longest matrix prefix with a slot number up to 999, as in
    // "MMVS999"; a longer name loses its last digits.
    memcpy(record.shortName, shortName, strnlen(shortName, 7));
    memset(record.longName, 0, sizeof record.longName);
    memcpy(record.longName, longName, strnlen(longName, sizeof record.longName - 1));
}

}  // namespace

// Builds a fresh record from the table row, so the caller may adjust it without touching the
// table. The row number is not checked and must lie below kFixedParameters.
QV_ParameterInfo QV_ParaMan::fixedRecord(int32_t which) const {
    const FixedEntry& e = kFixed[which];
    return QV_ParameterInfo::make(e.shortName, e.longName, e.style, 0, e.minimum, e.maximum, e.defaultValue)
        .withFlags(e.flags);
}

// Finds the block an index falls in (XY axes, meta assignments, usage words, matrix slots, fixed
// settings) and builds its record there. The blocks are tested in ascending order, so each branch
// can subtract its own start. The result points into the one infoBuffer of this object: the next
// successful call overwrites it, so a caller that needs two records must copy the first.
QV_ParameterInfo* QV_ParaMan::getParameterInfo(int32_t index) {
    if (index < 0 || index >= numParameters) return nullptr;
    char shortText[32];
    char longText[64];
    if (index < xyCount) {
        infoBuffer = xyTemplate(index);
    } else if (index < usageIndex()) {
        // The three kinds of a slot lie side by side, then the slots of an axis, then the axes.
        // With 4 slots per axis, k = 17 gives kind 2, slot 1 and axis 1, which is named "MR22" and
        // "XY1 Down2".
        int32_t k = index - firstMetaIndex();
        int32_t kind = k % 3;
        int32_t slot = (k / 3) % metaSlotsPerXY;
        int32_t axis = k / 3 / metaSlotsPerXY;
        bool horizontal = axis % 2 == 0;
        static const char* const kPrefixes[3] = {"MT", "ML", "MR"};
        // The first row serves Y axes and the second X axes, picked by the bool used as an index.
        static const char* const kSides[2][3] = {{"TargetY", "Up", "Down"}, {"TargetX", "Right", "Left"}};
        infoBuffer = metaTemplate(kind);
        // The short name counts single axes while the long name counts XY pairs, so axis 2 appears
        // as 3 in one and as XY2 in the other.
        snprintf(shortText, sizeof shortText, "%s%d%d", kPrefixes[kind], axis + 1, slot + 1);
        snprintf(longText, sizeof longText, "XY%d %s%d", axis / 2 + 1, kSides[horizontal][kind], slot + 1);
        setNames(infoBuffer, shortText, longText);
        // The id is written to the copy, as the shared template serves every slot.
        infoBuffer.ParamID = index;
        infoBuffer.moduleParamIndex = index;
    } else if (index < firstMatrixIndex()) {
        int32_t word = index - usageIndex();
        infoBuffer = QV_ParameterInfo::make(word == 0 ? "ModU1" : "ModU2", word == 0 ? "Mod usage1" : "Mod usage2",
                                            QV_ParamStyle::k_meter, 0, 1, 2, 1);
    } else if (index < firstFixedIndex()) {
        // Each slot takes five consecutive indices: k = 13 gives kind 3 and slot 3, hence "MMVS3"
        // and "Matrix3 ViaSrc".
        int32_t k = index - firstMatrixIndex();
        int32_t kind = k % 5;
        int32_t slot = k / 5 + 1;
        static const char* const kShort[5] = {"MMT%d", "MMS%d", "MMD%d", "MMVS%d", "MMVD%d"};
        static const char* const kLong[5] = {"Matrix%d Target", "Matrix%d Source", "Matrix%d Depth",
                                             "Matrix%d ViaSrc", "Matrix%d Via"};
        infoBuffer = matrixTemplate(kind);
        snprintf(shortText, sizeof shortText, kShort[kind], slot);
        snprintf(longText, sizeof longText, kLong[kind], slot);
        setNames(infoBuffer, shortText, longText);
        // A source also answers to the short name of its depth: "MMS3" gets "MMD3" and "MMVS3"
        // gets "MMVD3". This has to follow setNames, which clears the name field.
        if (kind == 1 || kind == 3) {
            snprintf(shortText, sizeof shortText, kind == 1 ? "MMD%d" : "MMVD%d", slot);
            infoBuffer = infoBuffer.withSecondShortName(shortText);
        }
        infoBuffer.ParamID = index;
        infoBuffer.moduleParamIndex = index;
    } else {
        int32_t which = index - firstFixedIndex();
        // Only fixed settings are remembered here; the other branches leave the last index as it
        // was.
        lastOwnInfoIndex = index;
        infoBuffer = fixedRecord(which);
        infoBuffer.ParamID = index;
        // The host name must match exactly, case included. A null name counts as empty, and
        // without a core host the default from the table stands.
        if (which == kChLay && coreHost && strcmp(coreHost->getHostName() ? coreHost->getHostName() : "", "Live") == 0)
            infoBuffer.defaultValue = 2;
        const QV_ProcessDescription* info = coreHost ? coreHost->getPluginInfo() : nullptr;
        // This comes after the host-specific default so that the channel limit wins: with at most
        // two channels per bus, a channel layout default of 2 drops to 0 and its maximum from 8 to
        // 0, leaving a single choice. Without a process description the table's range stays.
        if ((which == kChLay || which == kSurrO) && info && info->channelsPerBusMax <= 2) {
            infoBuffer.maxValue = 0;
            infoBuffer.defaultValue = 0;
        }
    }
    return &infoBuffer;
}
