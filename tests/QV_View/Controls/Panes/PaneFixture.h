#pragma once
// A headless editor whose offscreen contexts are real pixel contexts, a pane on it with named layers, and probe
// children that count how often they are painted and fill their bounds with a colour.
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace PaneFixture {

class PixelViewMan : public ControlFixtures::ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    QV_Context* createDrawContext(QV_Rect* size) override {
        return new QV_CG_Context(size ? int(size->w) : 0, size ? int(size->h) : 0);
    }
    // The script-file actions are recorded, not carried out: "save <control>", "editor", "inject <placeholder>".
    void saveScriptPart(QV_ViewControl* control) override {
        scriptActions.push_back(std::string("save ") + control->getName());
    }
    void openTextEditor() override { scriptActions.emplace_back("editor"); }
    void injectSetup(int32_t editSetup, const char* placeholder) override {
        scriptActions.push_back("inject " + std::string(placeholder ? placeholder : "") +
                                (editSetup != 0 ? " editable" : ""));
    }
    std::vector<std::string> scriptActions;
};

// Fills its bounds with its colour on every paint, and counts the paints.
class Probe : public QV_ViewControl {
public:
    Probe(QV_ControlHost* host, const QV_Rect& bounds, uint32_t rgba = 0xFF0000FFu, uint32_t objectFlags = 0)
        : QV_ViewControl(host, bounds), rgba_(rgba) {
        initControl(objectFlags, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    void draw(QV_Context* context) override {
        ++paints;
        context->setColour(rgba_);
        context->fillRect(bounds_);
    }
    int paints = 0;

private:
    uint32_t rgba_;
};

struct Editor {
    Editor() { host.setEditMode(false); }
    // A visible pane outside edit mode with that many layers, named "Layer 1"...; owned by the parent when one is
    // given (on all its layers), else by the editor.
    QV_View_Pane* makePane(const QV_Rect& bounds, int layers = 1, QV_ViewControl* parent = nullptr) {
        auto* pane = new QV_View_Pane(&host, bounds);
        if (parent)
            parent->QV_ViewControl::addControl(pane, QV_ViewControl::kAllLayers, false);
        else
            owned.emplace_back(pane);
        for (int layer = 1; layer < layers; ++layer) pane->setProperty("layer", layer, pane->layerNames[layer]);
        pane->setEditMode(false);
        pane->setVisible(true, QV_ViewControl::kAllLayers, false);
        return pane;
    }
    Probe* addProbe(QV_View_Pane* pane, uint32_t layerMask, const QV_Rect& bounds = {0, 0, 10, 10},
                    uint32_t rgba = 0xFF0000FFu, uint32_t objectFlags = 0) {
        auto* probe = new Probe(&host, bounds, rgba, objectFlags);
        probe->setEditMode(false);
        pane->addControl(probe, layerMask, false);
        return probe;
    }
    // A parameter of the style bound to the pane's "LayerMem" port.
    QV_ParameterInfo* bindLayerParameter(QV_View_Pane* pane, int32_t style, float value = 0.0f) {
        QV_ParameterInfo info = ControlFixtures::parameter(nextId, "Layer", "Layer", style, 0, 31);
        info.defaultValue = value;
        QV_ParameterInfo* stored = engine.add("PCore", info);
        ++nextId;
        pane->connectParameterPort(0, stored);
        return stored;
    }

    ControlFixtures::FakeControlInterface engine;
    PixelViewMan host{&engine};
    std::vector<std::unique_ptr<QV_View_Pane>> owned;
    int nextId = 1;
};

}  // namespace PaneFixture
