#pragma once
// An engine whose core module has the eight meta axes and their links, and a product name in the editor's
// description: what the pads and the meta range edit.
#include <cstdio>
#include <string>

#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"

namespace MetaFixture {

struct CoreBench : KnobFixture::HostBench {
    enum Link { ML = 0, MR = 1, MT = 2 };
    CoreBench() {
        core = engine.addModule({"PCore"}, "Core");
        const char* axisNames[8] = {"X_1", "Y_1", "X_2", "Y_2", "X_3", "Y_3", "X_4", "Y_4"};
        for (int a = 0; a < 8; ++a) axes[a] = addParameter(axisNames[a], 1, -100, 100, 0, core);
        for (int a = 1; a <= 8; ++a)
            for (int k = 1; k <= 8; ++k)
                for (int kind : {ML, MR, MT}) {
                    const std::string name = std::string(kind == ML ? "ML" : kind == MR ? "MR" : "MT") +
                                             std::to_string(a) + std::to_string(k);
                    QV_ParameterInfo& record = engine.add(core, {name.c_str()}, kind == MT ? 5 : 1,
                                                          kind == MT ? -1 : -100, kind == MT ? 4000 : 100,
                                                          ("Meta " + name).c_str());
                    link[kind][a - 1][k - 1] = record.ParamID;
                }
    }
    // Call after every parameter was added.
    void openAs(const char* product) {
        open();
        QV_ProcessDescription description{};
        std::snprintf(description.sub, sizeof description.sub, "%s", product);
        host->setProcessDescription(&description);
    }
    int linkId(int kind, int axis, int slot) const { return link[kind][axis - 1][slot - 1]; }
    float linkValue(int kind, int axis, int slot) { return sentValue(linkId(kind, axis, slot)); }

    int core = 0;
    int axes[8] = {};
    int link[3][8][8] = {};
};

}  // namespace MetaFixture
