/*
 * Gives a stand-alone host two parameters: a 4-byte interface number and, directly behind it, the
 * interface list text. The records are built once and shared by all objects, while the values lie
 * in each object's parameter region.
 */
#include "VoxarumFrame/Product/QV_StandAloneParams.h"

#include <cstring>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

QV_ParameterInfo* records() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    static const QV_ParameterRow rows[2] = {
        {"IF", "Audio Interface", k_integer, 0, 100, 0, k_hiddenNotify},
        {"IFList", "Interface List", k_text, 0, QV_StandAloneParams::kListSize, 1, k_hiddenNotify},
    };
    // Function statics are initialised once, on the first call, so later calls return the same two
    // records.
    static QV_ParameterInfo table[2];
    static QV_ParameterInfo* const built = QV_ParameterInfo::fillTable(table, rows, 2);
    return built;
}

}  // namespace

QV_StandAloneParams::QV_StandAloneParams(QV_AudioManServices* audioMan, const char* name)
    : QV_AudioObject(audioMan, name) {
    setLayout(0x10, 2, 2, 0, 0);
    // Gives "comma separated,list", 20 characters plus the NUL, which fits the 32 bytes.
    QV_STD::snprintf(listText, sizeof listText, "%s,%s", "comma separated", "list");
}

QV_ParameterInfo* QV_StandAloneParams::getParameterInfo(int32_t index) {
    return index == 0 || index == 1 ? &records()[index] : nullptr;
}

void* QV_StandAloneParams::getParameterPointer(int32_t index) {
    // Without a parameter region there is no address to offer, so both indexes give null.
    if (!parameterRegion) return nullptr;
    if (index == 0) return parameterRegion;
    if (index == 1) return parameterRegion + 4;
    return nullptr;
}

void* QV_StandAloneParams::getParameterData(int32_t index) { return index == 1 ? listText : nullptr; }

void QV_StandAloneParams::memoryAssigned(QV_ProcessBlock* processBlock) {
    // Zeroes the 4 state bytes of each replica, one stride apart; without a state region nothing
    // is written.
    for (int32_t copy = 0; copy < replicaCount && stateRegion; ++copy)
        std::memset(stateRegion + int64_t(copy) * replicaStride, 0, 4);
}
