/*
 * Supplies the parameter records of a modulation matrix: common ones by index, and those of a
 * target entry by kind. Both accessors read one Templates object, built on first use and constant
 * from then on, so callers share the same records and the returned references stay valid.
 */
#include "Projects/Talvin3/QV_ModMatrixTables.h"

namespace QV_ModMatrixTables {
namespace {
// Shared by the curve, quantise, rectify and slew records, which thus get the same order value.
constexpr int32_t kListOrder = 16279;

struct Templates {
    QV_ParameterInfo common[kCommonCount];
    QV_ParameterInfo entry[kKindCount];

    Templates() {
        auto make = &QV_ParameterInfo::make;
        common[0] = make("Active", "Active", 0, 0, 0, 1, 1);
        common[1] = make("Source", "Source", 0, 0, 0, 0, 0).withFlags(0x94).withFlags2(0x1000);
        common[2] = make("Via", "Via Source", 0, 0, 0, 0, 0).withFlags(0x94).withFlags2(0x1000);
        common[3] = make("ViaDpt", "Via Depth", 1, 0, 0, 100, 100).withFlags(0xF);
        entry[k_dest] = make("Dest", "Target", 5, 0, -1, 0, -1).withFlags(0x10080).withFlags2(0x1000);
        entry[k_depth] = make("Depth", "Depth", 1, 0, -100, 100, 0).withFlags(0xF);
        entry[k_curve] = make("Curve", "Curve", 0, 0, 0, 4, 2).withFlags(0x4).withOrder(kListOrder);
        entry[k_quantise] = make("Qntze", "Quantize", 0, 0, 0, 20, 0).withFlags(0x4).withOrder(kListOrder);
        entry[k_rectify] = make("Rect", "Rectify", 0, 0, 0, 5, 0).withFlags(0x4).withOrder(kListOrder);
        entry[k_sampleHold] = make("SH", "S+H Trigger", 0, 0, 0, 0, 0).withFlags(0xE0010);
        entry[k_slew] = make("Slew", "Slew Limiter", 0, 0, 0, 3, 0).withFlags(0x4).withOrder(kListOrder);
    }
};

const Templates& templates() {
    static const Templates built;
    return built;
}
}  // namespace

// The index is not checked: it must lie from 0 to kCommonCount - 1.
const QV_ParameterInfo& commonTemplate(int32_t index) { return templates().common[index]; }
// Likewise, kind must lie from 0 to kKindCount - 1.
const QV_ParameterInfo& entryTemplate(int32_t kind) { return templates().entry[kind]; }

}  // namespace QV_ModMatrixTables
