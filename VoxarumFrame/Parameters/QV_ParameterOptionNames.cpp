#include "VoxarumFrame/Parameters/QV_ParameterOptionNames.h"

#include <cstring>

#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {

constexpr uint32_t kStereoChannels = 2;
// Modes from "none" to "fineSelected": the page modes are not chosen through this parameter.
constexpr int32_t kLearnModeCount = 8;
// "nksf" is written by its own export, not chosen as the patch format.
constexpr int32_t kChoosablePatchFormats = 3;

template <size_t N>
QV_OptionNames whole(const QV_NameList<N>& list, int32_t count = static_cast<int32_t>(N)) {
    return {list.data(), count};
}

bool isControllerChoice(const char* shortName) {
    return strcmp(shortName, "CtrlA") == 0 || strcmp(shortName, "CtrlB") == 0 || strcmp(shortName, "CtrlC") == 0 ||
           strcmp(shortName, "CtrlD") == 0;
}

}  // namespace

QV_OptionNames QV_coreOptionNames(const char* shortName, uint32_t channelsPerBusMax) {
    if (!shortName) return {};
    bool surround = channelsPerBusMax > kStereoChannels;
    if (strcmp(shortName, "SBase") == 0) return whole(kQV_SyncNames);
    if (strcmp(shortName, "PForm") == 0) return whole(kQV_PatchFormatNames, kChoosablePatchFormats);
    if (strcmp(shortName, "PComp") == 0) return whole(kQV_ModuleScopeNames);
    if (strcmp(shortName, "ChLay") == 0) return whole(kQV_ChannelLayoutNames, surround ? 9 : 1);
    if (strcmp(shortName, "SurrO") == 0) return whole(kQV_SurroundOptionNames, surround ? 3 : 1);
    if (strcmp(shortName, "MidiL") == 0) return whole(kQV_AssignModeNames, kLearnModeCount);
    if (isControllerChoice(shortName)) {
        const std::vector<QV_Name32>& options = kQV_MidiControllerOptions();
        // QV_Name32 is exactly 32 chars with no padding, so the vector's storage is a run of 32-byte fields.
        static_assert(sizeof(QV_Name32) == 32);
        return {reinterpret_cast<const char(*)[32]>(options.data()), static_cast<int32_t>(options.size())};
    }
    return {};
}
