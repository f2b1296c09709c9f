#pragma once
// An engine of parameter records whose list parameters may name their values and an editor over it (a control host
// without a view manager; KnobViewManBench.h has the bench over one), with helpers that bind a knob-like control to
// a new parameter, deliver engine values to it and set its styles as a skin script does; a drawing context that
// keeps the polylines it is asked to stroke.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"
#include "tests/QV_View/Controls/Host/FakeControlHost.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceDoubles.h"
#include "tests/QV_View/Input/ControlDoubles.h"

namespace KnobFixture {

// The table engine; a parameter listed in valueNames names its values from its minimum on (an empty text past
// the list), the others are shown as the base shows them.
class NamingInterface : public ViewInterfaceFixture::TableInterface {
public:
    QV_ValueString valueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                 int flags) override {
        const auto named = valueNames.find(index);
        if (named == valueNames.end()) return TableInterface::valueToString(provider, index, value, flags);
        const float entry = value.asFloat() - records[size_t(index)].minValue;
        const bool listed = entry >= 0.0f && size_t(entry) < named->second.size();
        return QV_ValueString(listed ? named->second[size_t(entry)] : "", "", kQV_ValueTemplate);
    }
    std::map<int, std::vector<std::string>> valueNames;
};

// A style line of a skin script: the attribute or script property `name` with a number.
inline void setStyle(QV_ViewControl& control, const char* name, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    control.setProperty(name, 0, text);
}

// The engine side of a bench: the modules, the parameters and their values.
struct EngineBench {
    EngineBench() {
        module = engine.addModule({"OSC1"}, "Oscillator 1");
        matrixModule = engine.addModule({"MM3"}, "Matrix 3");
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

    NamingInterface engine;
    int module = 0;
    int matrixModule = 0;

protected:
    // Call after the parameters were added: the editor sees the modules from now on.
    void publish() {
        engine.publishModules();
        engine.reflect = true;
    }
};

// The bench over a control host without a view manager, which keeps the items controls add to its menus.
struct HostBench : EngineBench {
    void open() {
        publish();
        host = std::make_unique<FakeControlHost>(&engine);
        host->menuBuilder = &menus;
    }
    QV_ControlHost* editor() { return host.get(); }
    ControlFixtures::MenuRecorder menus;
    std::unique_ptr<FakeControlHost> host;
};

// A graphic that shows its value: a disc filling its rectangle ("disc"), a bar as wide as the value ("bar"), or a
// filled square ("square"); every paint is kept with its rectangle and value.
class ValueShapeGraphic : public QV_Graphic {
public:
    enum Shape { Disc, Bar, Square };
    ValueShapeGraphic(const char* name, Shape shape, uint32_t rgba) : shape_(shape), rgba_(rgba) { setName(name); }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float, float) override {
        painted.push_back({*rect, value});
        if (!context || !context->hasTarget()) return;
        context->setColour(rgba_);
        if (shape_ == Disc)
            context->fillCircle({rect->x + rect->w * 0.5f, rect->y + rect->h * 0.5f}, rect->w * 0.5f);
        else if (shape_ == Bar)
            context->fillRect({rect->x, rect->y + rect->h - 4, rect->w * value, 4});
        else
            context->fillRect(*rect);
    }
    std::vector<std::pair<QV_Rect, float>> painted;

private:
    Shape shape_;
    uint32_t rgba_;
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
