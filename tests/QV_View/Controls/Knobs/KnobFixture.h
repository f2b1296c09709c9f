#pragma once
// An engine of parameter records and an editor that records undo records and broadcasts, with helpers that bind
// a knob-like control to a new parameter and deliver engine values to it; a drawing context that keeps the
// polylines it is asked to stroke.
#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_Context.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"

namespace KnobFixture {

struct Bench {
    Bench() {
        module = engine.addModule({"OSC1"}, "Oscillator 1");
        matrixModule = engine.addModule({"MM3"}, "Matrix 3");
    }
    // Call after the parameters were added: the editor sees the modules from now on.
    void open() {
        engine.publishModules();
        engine.reflect = true;
        viewMan = std::make_unique<ViewInterfaceFixture::RecordingViewMan>(&engine);
    }
    QV_ParameterInfo* parameter(int id) { return engine.getParameterInfo(id, false); }
    int addParameter(const char* name, int32_t style, float minimum, float maximum, float defaultValue,
                     int inModule = -1) {
        QV_ParameterInfo& record = engine.add(inModule < 0 ? module : inModule, {name}, style, minimum, maximum);
        record.defaultValue = defaultValue;
        return record.ParamID;
    }
    // The engine holds the value and the bound controls hear of it.
    void engineValue(int id, float value) {
        engine.values[size_t(id)] = value;
        engine.extern_setParameter(id, &value, false);
    }
    float sentValue(int id) const { return engine.values[size_t(id)]; }

    ViewInterfaceFixture::TableInterface engine;
    std::unique_ptr<ViewInterfaceFixture::RecordingViewMan> viewMan;
    int module = 0;
    int matrixModule = 0;
};

class StrokeContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
    void strokePath(const vecT<float>* points, int count, bool, float width) override {
        strokes.push_back({std::vector<vecT<float>>(points, points + count), width});
    }
    struct Stroke {
        std::vector<vecT<float>> points;
        float width;
    };
    std::vector<Stroke> strokes;
};

}  // namespace KnobFixture
