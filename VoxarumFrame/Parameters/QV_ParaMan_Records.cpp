// The records of the parameter core's own parameters: XY coordinates, meta assignments, usage words, matrix
// slots and the fixed instance settings.
#include <array>
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace {

namespace fixed_rows {
using namespace QV_ParamStyle;
using namespace QV_ParamFlag;

// In the order of QV_ParaMan::Fixed.
const QV_ParameterRow kFixed[QV_ParaMan::kFixedParameters] = {
    {"SBase", "SwingBase", k_integer, 0, 23, 4},
    {"Swing", "Swing", k_float, 0, 100, 0, k_fine | k_smoothed},
    {"SLite", "Swing Light", k_meter, 0, 1, 0},
    {"STrig", "SwingTrigger", k_integer, 0, 1, 1, k_noMidiLearn},
    {"SelMod", "SelectModule", k_integer, 0, 1000, 0, k_hidden | k_noMidiLearn},
    {"PForm", "PatchFormat", k_integer, 0, 2, 1, k_hidden | k_noMidiLearn | k_noUndoOrHint},
    {"PComp", "PatchCompression", k_integer, 0, 1, 0, k_hidden | k_noMidiLearn | k_noUndoOrHint},
    {"PName", "PatchNamed", k_integer, 0, 1, 1, k_hidden | k_noMidiLearn},
    {"PFold", "PatchFolder", k_text, 0, 256, 0, k_rawBytes},
    {"PFile", "PatchFileName", k_text, 0, 64, 0, k_notifyModule | k_rawBytes},
    {"GFile", "GUI FileName", k_text, 0, 64, 0, k_instanceSetting | k_rawBytes | k_noUndoOrHint},
    {"GScale", "GUI Scale", k_integer, -5, 10, 0, k_instanceSetting | k_noMidiLearn | k_noUndoOrHint},
    {"MetaA", "MetaA", k_text, 0, 128, 0, k_hidden},
    {"MetaD", "MetaD", k_text, 0, 512, 0, k_hidden},
    {"MetaH", "MetaH", k_text, 0, 512, 0, k_hidden},
    {"ChLay", "Channel Layout", k_integer, 0, 8, 0, k_instanceSetting | k_noMidiLearn},
    {"SurrO", "Surround Options", k_integer, 0, 2, 1, k_instanceSetting | k_noMidiLearn},
    {"Levels", "Levels", k_meterBlock, 0, 16, 1, k_displayOnly},
    {"MidiLed", "Midi Activity", k_meter, 0, 1, 0},
    {"ChanMet", "ChanMet", k_meter, 0, 10, 0},
    {"Rev", "Revision", k_integer, 20354, 20354, 20354},
    {"LED", "LED Colour", k_float, 0, 1, 0, k_fine | k_noMidiLearn},
    {"PAGE", "PAGE", k_integer, 0, 128, 0, k_notifyModule | k_instanceSetting | k_noMidiLearn},
    {"MidiL", "MIDI Learn", k_integer, 0, 7, 1, k_hidden | k_noMidiLearn},
    {"MidiT", "MIDI Type", k_integer, 0, 3, 2, k_hidden | k_noMidiLearn},
    {"MidiC", "MIDI Learn Cmd", k_binary, 0, 8, 1, k_hiddenNotify | k_reservedBit12 | k_noMidiLearn},
    {"PagesOn", "Display PAGES", k_integer, 0, 1, 0, k_instanceSetting | k_noMidiLearn},
    {"UI_op", "GUI opens", k_integer, 0, 100, 0, k_reservedBit12 | k_instanceSetting | k_noMidiLearn},
    {"inVU", "input VU", k_meter, -100, 6, 0},
    {"inPeak", "input Peak", k_meter, -100, 6, 0},
    {"outVU", "output VU", k_meter, -100, 6, 0},
    {"outPeak", "output Peak", k_meter, -100, 6, 0},
    {"MidiA", "Midi A param", k_text, 0, 256, 0},
    {"MidiP", "Midi P param", k_text, 0, 128, 0},
    {"updCplx", "update complex", k_binary, 0, 4, 0, k_hidden},
    {"CPU", "CPU Load", k_meter, 0, 100, 0},
    {"MetaCat", "MetaCatebories", k_text, 0, 512, 0, k_hidden},
    {"MetaF", "MetaFeatures", k_text, 0, 512, 0, k_hidden},
    {"MetaCha", "MetaCharacter", k_text, 0, 512, 0, k_hidden},
    {"0Instnc", "Do Not Save Instance", k_integer, 0, 1, 0, k_hidden | k_noMidiLearn},
    {"outDtd", "outDated", k_meter, 0, 1, 0},
    {"DFold", "Display Folder", k_text, 0, 256, 0, k_instanceSetting | k_rawBytes},
    {"API", "Plugin API", k_integer, 0, 0, 0, k_hidden},
    {"Arch", "Architecture", k_integer, 0, 0, 0, k_hidden},
    {"CtrlA", "Control A", k_integer, 0, 119, 2, k_notifyModule | k_instanceSetting | k_noMidiLearn},
    {"CtrlB", "Control B", k_integer, 0, 119, 11, k_notifyModule | k_instanceSetting | k_noMidiLearn},
    {"MetaB", "MetaBank", k_text, 0, 128, 0, k_hidden},
    {"BranchN", "Commit Branch Name", k_text, 0, 255, 0, k_hidden},
    {"HashSh", "Commit SHA1 Short", k_text, 0, 255, 0, k_hidden},
    {"GScSet", "GUI Scale Set", k_integer, 0, 1, 0, k_instanceSetting | k_noMidiLearn | k_noUndoOrHint},
    {"ModGrps", "Module Display Groups", k_text, 0, 512, 0, k_hidden},
    {"EditorW", "Editor Width", k_integer, 0, 99999, 2048, k_hidden},
    {"EditorH", "Editor Height", k_integer, 0, 99999, 1024, k_hidden},
    {"ChOC", "Channel Out Count", k_integer, 0, 8, 2, k_instanceSetting | k_noMidiLearn},
    {"LFE", "LFE Channel Available", k_integer, 0, 1, 0, k_instanceSetting | k_noMidiLearn},
    {"Cen", "Center Channel Available", k_integer, 0, 1, 0, k_instanceSetting | k_noMidiLearn},
    {"MonoIn", "Mono Input PWFS*", k_integer, 0, 1, 0, k_instanceSetting | k_noMidiLearn},
    {"CtrlC", "Control C", k_integer, 0, 119, 75, k_notifyModule | k_instanceSetting | k_noMidiLearn},
    {"CtrlD", "Control D", k_integer, 0, 119, 76, k_notifyModule | k_instanceSetting | k_noMidiLearn},
};
}  // namespace fixed_rows

// X and Y alternate, so an even position is horizontal. getParameterInfo relies on the same order
// when it picks the side names by axis % 2.
const char* const kXYShortNames[QV_ParaMan::kMaxXY] = {"X_1", "Y_1", "X_2", "Y_2", "X_3", "Y_3", "X_4", "Y_4"};
const char* const kXYLongNames[QV_ParaMan::kMaxXY] = {"X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};

// Built once per process; the names are formatted into copies.
const QV_ParameterInfo& xyTemplate(int32_t i) {
    static const auto templates = [] {
        std::array<QV_ParameterInfo, QV_ParaMan::kMaxXY> list;
        // The range of -100 to 100 fits the factor 0.01 in applyMetaOffsets, so full travel
        // applies the whole up or down amount of a slot.
        for (int32_t k = 0; k < QV_ParaMan::kMaxXY; ++k)
            list[k] = QV_ParameterInfo::fromRow({kXYShortNames[k], kXYLongNames[k], QV_ParamStyle::k_xy, -100, 100, 0,
                                                 QV_ParamFlag::k_smoothedAutomatable});
        return list;
    }();
    // The position is not tested here. getParameterInfo passes positions below xyCount, which
    // therefore must not exceed kMaxXY.
    return templates[i];
}

// Kind 0 is the target, 1 the up amount and 2 the down amount, the order in which
// getParameterPointer divides the meta range. A change to this order has to be made in both
// places, and in the name tables of getParameterInfo.
const QV_ParameterInfo& metaTemplate(int32_t kind) {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    // The names stay empty because they depend on axis and slot; setNames fills them in the
    // caller's copy. The target's default of -1 means unassigned. The default amounts of 50 and
    // -50 shift a target by +50 at x = 100 and by -50 at x = -100.
    static const QV_ParameterRow rows[3] = {
        {"", "", k_target, -1, 0, -1, sourceKind(1) | k_notifyModule},
        {"", "", k_float, -100, 100, 50, k_fine | k_notifyModule | k_noMidiLearn},
        {"", "", k_float, -100, 100, -50, k_fine | k_notifyModule | k_noMidiLearn},
    };
    static QV_ParameterInfo templates[3];
    // The static initialiser fills the templates during the first call and not again, and it must
    // stand after the rows and the storage it uses.
    static QV_ParameterInfo* const built = QV_ParameterInfo::fillTable(templates, rows, 3);
    return built[kind];
}

// The kinds are target, source, depth, via source and via depth, matching the remainders in
// getParameterPointer. Only the target row names k_notifyModule, in line with ownParameterChanged,
// which acts on remainder 0 and ignores the other four.
const QV_ParameterInfo& matrixTemplate(int32_t kind) {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    static const QV_ParameterRow rows[5] = {
        {"", "", k_target, -1, 0, -1, sourceKind(1) | k_notifyModule},
        {"", "", k_integer, 0, 0, 0, k_sourceSelector},
        {"", "", k_float, -100, 100, 0, k_smoothedAutomatable},
        {"", "", k_integer, 0, 0, 0, k_sourceSelector},
        {"", "", k_float, -100, 100, 0, k_smoothedAutomatable},
    };
    static QV_ParameterInfo templates[5];
    // Filled once, as in metaTemplate. Callers get a reference to the shared template and must
    // copy it before they write names or ids.
    static QV_ParameterInfo* const built = QV_ParameterInfo::fillTable(templates, rows, 5);
    return built[kind];
}

// Short names keep at most 7 characters, long names 59; the fields are cleared first so the alias list ends.
void setNames(QV_ParameterInfo& record, const char* shortName, const char* longName) {
    memset(record.shortName, 0, sizeof record.shortName);
    // Copies the characters without a terminator; the zero bytes left by the clearing end the
    // text. "MMVD100" just fits, while "MMVD1000" would lose its last digit.
    memcpy(record.shortName, shortName, strnlen(shortName, 7));
    memset(record.longName, 0, sizeof record.longName);
    memcpy(record.longName, longName, strnlen(longName, sizeof record.longName - 1));
}

}  // namespace

// Expects a position from 0 to kFixedParameters - 1 and does not test it. Each call builds a new
// record from the row, so the caller may change its copy without touching the table.
QV_ParameterInfo QV_ParaMan::fixedRecord(int32_t which) const {
    return QV_ParameterInfo::fromRow(fixed_rows::kFixed[which]);
}

// Builds the record in the member infoBuffer and returns its address, so the result holds only
// until the next call and has to be copied to be kept. An index outside the own parameters gives
// null.
QV_ParameterInfo* QV_ParaMan::getParameterInfo(int32_t index) {
    if (index < 0 || index >= numParameters) return nullptr;
    char shortText[32];
    char longText[64];
    if (index < xyCount) {
        infoBuffer = xyTemplate(index);
    } else if (index < usageIndex()) {
        // The offset is 3 * (axis * slots + slot) + kind. With 4 slots per axis, k = 17 is kind 2,
        // slot 1, axis 1, which gives the names "MR22" and "XY1 Down2".
        int32_t k = index - firstMetaIndex();
        int32_t kind = k % 3;
        int32_t slot = (k / 3) % metaSlotsPerXY;
        int32_t axis = k / 3 / metaSlotsPerXY;
        bool horizontal = axis % 2 == 0;
        static const char* const kPrefixes[3] = {"MT", "ML", "MR"};
        // Row 0 serves the vertical axes and row 1 the horizontal ones, because the bool
        // horizontal is used as the index.
        static const char* const kSides[2][3] = {{"TargetY", "Up", "Down"}, {"TargetX", "Right", "Left"}};
        infoBuffer = metaTemplate(kind);
        snprintf(shortText, sizeof shortText, "%s%d%d", kPrefixes[kind], axis + 1, slot + 1);
        snprintf(longText, sizeof longText, "XY%d %s%d", axis / 2 + 1, kSides[horizontal][kind], slot + 1);
        setNames(infoBuffer, shortText, longText);
        // This is the index among the core's own parameters, without the offset that ownId
        // accounts for.
        infoBuffer.ParamID = index;
        infoBuffer.moduleParamIndex = index;
    } else if (index < firstMatrixIndex()) {
        int32_t word = index - usageIndex();
        // The usage words have no template; the record is built from a row on every call. Word 0
        // gets the first pair of names and any later word the second.
        infoBuffer = QV_ParameterInfo::fromRow(
            {word == 0 ? "ModU1" : "ModU2", word == 0 ? "Mod usage1" : "Mod usage2", QV_ParamStyle::k_meter, 1, 2, 1});
    } else if (index < firstFixedIndex()) {
        // Five parameters make a slot, and slots are counted from 1 in the names: k = 13 is kind 3
        // of slot 3, so "MMVS3" and "Matrix3 ViaSrc".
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
        // Each selector also carries the short name of the depth that belongs to it: the source of
        // slot 2 gets "MMD2" and its via source "MMVD2". This has to follow setNames, which clears
        // the whole short name field.
        if (kind == 1 || kind == 3) {
            snprintf(shortText, sizeof shortText, kind == 1 ? "MMD%d" : "MMVD%d", slot);
            infoBuffer = infoBuffer.withSecondShortName(shortText);
        }
        infoBuffer.ParamID = index;
        infoBuffer.moduleParamIndex = index;
    } else {
        int32_t which = index - firstFixedIndex();
        // Remembers the last fixed setting asked for; the other ranges leave this member alone.
        lastOwnInfoIndex = index;
        infoBuffer = fixedRecord(which);
        infoBuffer.ParamID = index;
        // One host, matched by its exact name, gets layout 2 as the default. A missing host name
        // is replaced by an empty text, because strcmp must not be given null.
        if (which == kChLay && coreHost && strcmp(coreHost->getHostName() ? coreHost->getHostName() : "", "Live") == 0)
            infoBuffer.defaultValue = 2;
        const QV_ProcessDescription* info = coreHost ? coreHost->getPluginInfo() : nullptr;
        // With at most two channels per bus, only choice 0 remains for these settings. The test
        // comes after the host's special default, so that a default of 2 cannot end up above a
        // maximum of 0. Without a process description the limits of the row stand.
        if ((which == kChLay || which == kSurrO) && info && info->channelsPerBusMax <= 2) {
            infoBuffer.maxValue = 0;
            infoBuffer.defaultValue = 0;
        }
    }
    return &infoBuffer;
}
