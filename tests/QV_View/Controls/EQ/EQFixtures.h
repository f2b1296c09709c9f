#pragma once
// An engine of plain parameter records and a control host for the EQ views, which counts the menus it shows:
// parameters are added with a linear value curve, so a value sent through a bound port arrives unchanged; colours
// and graphics are owned here.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Host/FakeControlHost.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceDoubles.h"
#include "tests/QV_View/Input/ControlDoubles.h"

namespace EQFixtures {

// Value texts of stepped parameters by parameter id.
class EQEngine : public ViewInterfaceFixture::TableInterface {
public:
    QV_ValueString valueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value, int) override {
        const auto found = names.find(index);
        const int v = int(value.asFloat());
        if (found == names.end() || v < 0 || v >= int(found->second.size())) return QV_ValueString("?", "", "{value}");
        return QV_ValueString(found->second[size_t(v)], "", "{value}");
    }
    std::map<int32_t, std::vector<std::string>> names;
};

struct Rig {
    Rig() {
        module = engine.addModule({"EQ"}, "Equaliser");
        // Parameters are added before the editor exists (it copies the module records once).
    }
    // Adds a parameter of the module; call start() after the last one.
    int add(const char* name, int style, float minimum, float maximum, float defaultValue = 0.0f) {
        QV_ParameterInfo& record = engine.add(module, {name}, style, minimum, maximum);
        record.curvation = 0.5f;
        record.defaultValue = defaultValue;
        engine.values.back() = defaultValue;
        return record.ParamID;
    }
    void start() {
        engine.publishModules();
        host = std::make_unique<FakeControlHost>(&engine);
    }
    QV_ParameterInfo* parameter(int id) { return engine.getParameterInfo(id, false); }
    QV_Colour* colour(uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(host.get(), "test", rgba));
        return colours.back().get();
    }
    ControlFixtures::CountingGraphic* graphic(const char* name, float w, float h) {
        graphics.push_back(std::make_unique<ControlFixtures::CountingGraphic>(name, w, h));
        return graphics.back().get();
    }
    // The last value the engine received for a parameter; NaN when none.
    float lastSent(int id) const {
        for (auto it = engine.sent.rbegin(); it != engine.sent.rend(); ++it)
            if (it->index == id) return it->value;
        return std::numeric_limits<float>::quiet_NaN();
    }

    EQEngine engine;
    int module = 0;
    std::unique_ptr<FakeControlHost> host;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    std::vector<std::unique_ptr<ControlFixtures::CountingGraphic>> graphics;
};

}  // namespace EQFixtures
