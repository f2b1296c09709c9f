/*
 * Builds the matrix's parameter templates from two row tables on first use and hands out
 * references to that one shared copy. Common rows are looked up by position and entry rows by
 * Kind, so row order is part of the interface. Neither lookup checks its index.
 */
#include "Projects/Talvin3/Modulation/QV_ModMatrixTables.h"

namespace QV_ModMatrixTables {
namespace {
constexpr int32_t kListOrder = 16279;

struct Templates {
    QV_ParameterInfo common[kCommonCount];
    QV_ParameterInfo entry[kKindCount];

    // List ranges must match the name arrays in the header: Curve runs 0 to 4 over five names and
    // starts at 2, "none / linear"; Quantize runs 0 to 20 over twenty-one.
    Templates() {
        using namespace QV_ParamStyle;
        using namespace QV_ParamFlag;
        using QV_ParamFlag2::k_modRouting;
        static const QV_ParameterRow commonRows[kCommonCount] = {
            {"Active", "Active", k_integer, 0, 1, 1},
            {"Source", "Source", k_integer, 0, 0, 0, k_sourceSelector | k_notifyModule, k_modRouting},
            {"Via", "Via Source", k_integer, 0, 0, 0, k_sourceSelector | k_notifyModule, k_modRouting},
            {"ViaDpt", "Via Depth", k_float, 0, 100, 100, k_modulatable},
        };
        // In the order of Kind.
        static const QV_ParameterRow entryRows[kKindCount] = {
            {"Dest", "Target", k_target, -1, 0, -1, sourceKind(1) | k_notifyModule, k_modRouting},
            {"Depth", "Depth", k_float, -100, 100, 0, k_modulatable},
            {"Curve", "Curve", k_integer, 0, 4, 2, k_automatable, 0, kListOrder},
            {"Qntze", "Quantize", k_integer, 0, 20, 0, k_automatable, 0, kListOrder},
            {"Rect", "Rectify", k_integer, 0, 5, 0, k_automatable, 0, kListOrder},
            {"SH", "S+H Trigger", k_integer, 0, 0, 0, sourceKind(14) | k_modSource},
            {"Slew", "Slew Limiter", k_integer, 0, 3, 0, k_automatable, 0, kListOrder},
        };
        QV_ParameterInfo::fillTable(common, commonRows, kCommonCount);
        QV_ParameterInfo::fillTable(entry, entryRows, kKindCount);
    }
};

const Templates& templates() {
    // A local static is built once even if threads race for the first call, and does not depend on
    // initialisation order between source files.
    static const Templates built;
    return built;
}
}  // namespace

const QV_ParameterInfo& commonTemplate(int32_t index) { return templates().common[index]; }
const QV_ParameterInfo& entryTemplate(int32_t kind) { return templates().entry[kind]; }

}  // namespace QV_ModMatrixTables
