#pragma once
// An editor for the modulation views' pictures and benchmarks: an engine with the modulators "Off", "LFO1" and
// "Env2", an oscillator "OSC1" whose "Cut" has a companion pair "Cut Source" / "Cut Depth" and whose further
// targets are modulatable, and matrix modules "MM1".."MMn" with a source, a via, two destinations with depths, a
// sample-and-hold and an active switch; a recording view manager and a visible root control that owns every
// control placed on it.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"

namespace ModulationScene {

// Every control type of the records, so that controls (slot views among them) can be made by type name, as the
// editor makes every control.
inline void registerControlTypes(QV_ViewMan& host) {
    if (QV_View_ControlsRegistrar* registrar = host.getControlsRegistrar())
        for (const QV_ControlTypeInfo& record : QV_ControlTypeRecords::all())
            if (!registrar->findControlTypeInfo(record.name)) registrar->chainControlType(record, 0);
}

class Engine : public ViewInterfaceFixture::TableInterface {
public:
    Engine(int matrixModules, int extraTargets) {
        std::memset(names_, 0, sizeof names_);
        std::strcpy(names_[0], "Off");
        std::strcpy(names_[1], "LFO1");
        std::strcpy(names_[2], "Env2");
        osc = addModule({"OSC1"}, "Oscillator");
        add(osc, {"Master"}, QV_ParamStyle::k_float, 0, 1);  // index 0 is no destination
        cut = target("Cut");
        cutSource = add(osc, {"Cut Source"}, QV_ParamStyle::k_integer, 0, 2).ParamID;
        cutDepth = add(osc, {"Cut Depth"}, QV_ParamStyle::k_float, -50, 50).ParamID;
        for (int i = 0; i < extraTargets; ++i) targets.push_back(target(("T" + std::to_string(i + 1)).c_str()));
        for (int m = 1; m <= matrixModules; ++m) {
            const std::string name = "MM" + std::to_string(m);
            const int module = addModule({name.c_str()}, ("Matrix " + std::to_string(m)).c_str());
            if (m == 1) firstMatrix = module;
            add(module, {"Source"}, QV_ParamStyle::k_integer, 0, 2);
            add(module, {"Via"}, QV_ParamStyle::k_integer, 0, 2);
            for (int d = 1; d <= 2; ++d) {
                add(module, {("Dest" + std::to_string(d)).c_str()}, QV_ParamStyle::k_integer, -1, 500).defaultValue = -1;
                add(module, {("Depth" + std::to_string(d)).c_str()}, QV_ParamStyle::k_float, -100, 100);
            }
            add(module, {"SH1"}, QV_ParamStyle::k_integer, 0, 2);
            add(module, {"Active"}, QV_ParamStyle::k_integer, 0, 1).defaultValue = 1;
        }
        for (size_t i = 0; i < records.size(); ++i) values[i] = records[i].defaultValue;
    }
    const char* getModulatorList() const override { return &names_[0][0]; }
    // Matrix module m (from 1) by its parameter's short name.
    QV_ParameterInfo* matrixParameter(int m, const char* name) { return findParameterInModule(firstMatrix + m - 1, name); }
    float& matrixValue(int m, const char* name) { return values[size_t(matrixParameter(m, name)->ParamID)]; }
    void route(int m, int source, int dest1, float depth1) {
        matrixValue(m, "Source") = float(source);
        matrixValue(m, "Dest1") = float(dest1);
        matrixValue(m, "Depth1") = depth1;
    }

    int osc = 0, cut = 0, cutSource = 0, cutDepth = 0, firstMatrix = 0;
    std::vector<int> targets;

private:
    int target(const char* name) {
        QV_ParameterInfo& record = add(osc, {name}, QV_ParamStyle::k_float, 0, 100, name);
        record.flags = QV_ParamFlag::k_modulatable | QV_ParamFlag::k_assignable;
        return record.ParamID;
    }
    char names_[4][32];
};

struct Editor {
    explicit Editor(int matrixModules, int extraTargets = 2) : engine(matrixModules, extraTargets) {
        engine.publishModules();
        engine.reflect = true;
        host = std::make_unique<ViewInterfaceFixture::RecordingViewMan>(&engine);
        registerControlTypes(*host);
        root = new QV_ViewControl(host.get(), {0, 0, 400, 300});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host->setRootControl(root);
    }
    ~Editor() {
        host->setRootControl(nullptr);
        delete root;
    }
    // A visible control on the root (or on `parent`), which owns it.
    template <typename Control>
    Control* place(const QV_Rect& bounds, QV_ViewControl* parent = nullptr, const char* name = nullptr) {
        auto* made = new Control(host.get(), bounds);
        if (name) made->setName(name);
        (parent ? parent : root)->addControl(made, QV_ViewControl::kAllLayers, parent != nullptr);
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        return made;
    }
    QV_ParameterInfo* parameter(int id) { return engine.getParameterInfo(id, false); }
    // The engine holds the value and the bound controls hear of it.
    void engineValue(int id, float value) {
        engine.values[size_t(id)] = value;
        engine.extern_setParameter(id, &value, false);
    }
    QV_Colour* colour(const char* name, uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(host.get(), name, rgba));
        return colours.back().get();
    }

    Engine engine;
    std::unique_ptr<ViewInterfaceFixture::RecordingViewMan> host;
    QV_ViewControl* root = nullptr;
    std::vector<std::unique_ptr<QV_Colour>> colours;
};

}  // namespace ModulationScene
